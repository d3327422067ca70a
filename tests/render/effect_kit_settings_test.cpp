// The demo data's effect settings and sprite sequences, read from the game folder as a level
// reads them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "app/core/lookup_tables.h"
#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "platform/os/debug.h"
#include "render/effect_shape.h"
#include "render/flash_def.h"
#include "world/effects/multi_effect.h"
#include "world/effects/smoke.h"
#include "render/sprite_sequence.h"

namespace {

// Works inside the game folder with its real archives and is skipped where they are missing.
// TearDown runs after a skip as well, so the old working directory comes back then too.
class EffectKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    if (chdir(SARNHOLD_GAME_DIR) != 0) GTEST_SKIP() << "no game folder " << SARNHOLD_GAME_DIR;
    OpenClnArchives();
    if (!FindArchiveEntry("text\\flash.stg")) GTEST_SKIP() << "the game folder holds no effect settings yet";
    BuildTrigTables();
    BuildRandomTable();
    gTextureImages = 0;
    // Capturing starts last, so messages from opening the archives and building the tables stay
    // out of log_.
    os::SetDebugCapture(&log_);
  }
  void TearDown() override {
    os::SetDebugCapture(nullptr);
    FreeClnArchives();
    ASSERT_EQ(chdir(cwd_), 0);
  }

  // The diagnostics other than the effect textures that a build without a texture manager
  // cannot load; those textures must be in the archives.
  std::string UnexpectedLines() const {
    std::istringstream lines(log_);
    std::string line, rest;
    while (std::getline(lines, line)) {
      const std::string prefix = "Error: Texture '";
      if (line.rfind(prefix, 0) == 0) {
        const std::string name = line.substr(prefix.size(), line.find('\'', prefix.size()) - prefix.size());
        if (FindArchiveEntry(("bitmaps\\effects\\" + name).c_str())) continue;
      }
      if (line.find("using bitmaps\\mryukman.bmp in its place") != std::string::npos) continue;
      rest += line + "\n";
    }
    return rest;
  }

  char cwd_[4096];
  std::string log_;
};

TEST_F(EffectKitTest, FlashSettingsParseWithoutDiagnostics) {
  InitMultiFxTable();
  InitFlashPools();
  EXPECT_EQ(UnexpectedLines(), "");
  // These are lower bounds, so the data can gain shapes and flashes without breaking the test.
  EXPECT_GE(EffectShapeCount(), 8);
  EXPECT_GE(FlashDefCount(), 20);
  for (int type = 1; type < kMultiFxTypes; ++type) {
    const MultiFxBlock* block = GetMultiFxBlock(type, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_defined, 1) << "multi-effect type " << type;
    EXPECT_FALSE(block->m_entries.Empty()) << "multi-effect type " << type;
  }
  EXPECT_FALSE(MultiFxHasMover(4, 0) == 0);  // FX_MTRAIL follows its missile
  FreeFlashPools();
  FreeMultiFxTable();
}

TEST_F(EffectKitTest, SmokeSettingsAndSequencesLoadWithoutDiagnostics) {
  ResetSmokeTypes();
  LoadSmoke();
  // The log is compared unfiltered here: a single message while the smoke art loads fails the
  // test.
  EXPECT_EQ(log_, "");
  for (int i = 0; i < kSmokeArtCount; ++i) {
    ASSERT_NE(SmokeArt(i), nullptr);
    EXPECT_GT(SmokeArt(i)->m_width, 0) << i;
    EXPECT_NE(SmokeArt(i)->Frame(0, 0), nullptr) << i;
  }
  EXPECT_EQ(GetSmokeType(kSmokeBldg)->m_loops, 3);
  FreeSmoke();
  ResetSmokeTypes();
}

TEST_F(EffectKitTest, TheBattlefieldSequencesAreThere) {
  const SequenceDesc descs[] = {
      {"explosion\\exp2", 20, 1, 47, 300.0f, 0x14},
      {"explosion\\pwe3c", 20, 1, 120, 250.0f, 0x14},
      {"debris\\ea01", 10, 1, 14, 23.0f, 0x11},
      {"debris\\chunk", 4, 1, 10, 30.0f, 0x1},
      {"fire\\fire", 10, 1, 22, 200.0f, 0x5},
  };
  for (const SequenceDesc& d : descs) {
    // Each sequence lives for one turn of the loop. Asking for frame frames - 1 shows that the
    // data reaches as far as the description claims.
    Sequence s(d);
    EXPECT_GT(s.m_width, 0) << d.name;
    EXPECT_NE(s.Frame(0, d.frames - 1), nullptr) << d.name;
  }
  EXPECT_EQ(log_, "");
  EXPECT_NE(FindArchiveEntry("bitmaps\\effects\\snow.bfx"), nullptr);
  EXPECT_NE(FindArchiveEntry("bitmaps\\mryukman.bmp"), nullptr);
  EXPECT_NE(FindArchiveEntry("data\\spot3dfx.bmp"), nullptr);
}

}  // namespace
