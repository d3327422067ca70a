// Cache tiles of the demo level's terrain against golden images (through the game palette): a
// block of hills and a block of the river bank composed in every pool, dithered and not, then
// scorched and with a crater mark.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/files/cln_archive.h"
#include "render/pockmarks.h"
#include "render/soft/scan_convert.h"
#include "render/soft/scan_tables.h"
#include "render/soft/soft_fixture.h"
#include "render/soft/soft_golden.h"
#include "soft_terrain_fixture.h"
#include "world/level_file.h"

namespace {

using namespace soft_terrain;

// A block of the hills and one of the river's bank (water, shore, mud and grass).
constexpr int kHillX = 40, kHillZ = 40;
constexpr int kBankX = 20, kBankZ = 25;

class SoftTerrainGolden : public SoftTerrainTest {
 protected:
  void SetUp() override {
    SoftTerrainTest::SetUp();
    palette_ = soft_test::DemoPalette();
    if (palette_.empty()) GTEST_SKIP() << "no game folder at " << SARNHOLD_GAME_DIR;
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(SARNHOLD_GAME_DIR), 0);
    moved_ = true;
    saved_ = *GetViewDistance();
    *GetViewDistance() = 17000;
    savedDetail_ = GetDetailOption(2);
    gLevelVars.ditherOn = 1;  // the scorch's rebuild takes the level's variant
    gLevelVars.randdcOn = 0;
    ASSERT_EQ(InitScanTables(), 1);
    BuildColourKeyTable();
    SetScanTargetSize(640, 480);
    std::snprintf(gTerrainLevelSettings.startFileName, sizeof gTerrainLevelSettings.startFileName, "demo.slk");
    FILE* f = std::fopen("grids/demo.trn", "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(LoadTerrainGrid(f), 1);
    std::fclose(f);
    ASSERT_EQ(gSoftTileSource, SoftTileSource::kPacks);
    ASSERT_EQ(LoadPockmarks(), 1);
  }
  void TearDown() override {
    if (moved_) {
      FreePockmarks();
      FreeScanTables();
      *GetViewDistance() = saved_;
      SetDetailOption(2, savedDetail_);
      EXPECT_EQ(chdir(previous_), 0);
    }
    SoftTerrainTest::TearDown();
  }
  // The tile of the block in the pool composed whole into the canvas at (x, y).
  void Place(int bx, int bz, int pool, bool dithered, int x, int y) {
    CacheTile* t = FindCacheTile(bx * 4, bz * 4, pool);
    t->staleCells = 0xFFFFFFFFu;
    const uint32_t built = BuildCacheTileVariant(t, kAllCells, dithered, false);
    DrawTerrainDecal(t, built);
    Blit(t, x, y);
  }
  void Blit(const CacheTile* t, int x, int y) {
    const int side = t->texture.width;
    const auto* texels = reinterpret_cast<const uint8_t*>(t->texture.record);
    for (int r = 0; r < side; ++r) std::memcpy(&canvas_[std::size_t(y + r) * kWidth + x], texels + r * side, side);
  }
  static constexpr int kWidth = 640, kHeight = 256;
  std::vector<uint8_t> canvas_ = std::vector<uint8_t>(std::size_t(kWidth) * kHeight, 0);
  std::vector<dd::PaletteEntry> palette_;
  char previous_[4096] = {};
  bool moved_ = false;
  int saved_ = 0, savedDetail_ = 0;
};

TEST_F(SoftTerrainGolden, DemoBlocksInEveryPoolDitheredOrNotScorchedAndCratered) {
  SetDetailOption(2, 1);  // pool sides 256, 128, 64, 32
  ASSERT_EQ(InitTerrainRenderer(), 1);
  const int blocks[2][2] = {{kHillX, kHillZ}, {kBankX, kBankZ}};
  for (int b = 0; b < 2; ++b) {
    const int bx = blocks[b][0], bz = blocks[b][1], y = 128 * b;
    Place(bx, bz, 1, true, 0, y);     // 128, dithered
    Place(bx, bz, 1, false, 128, y);  // 128, undithered
    Place(bx, bz, 2, true, 256, y);   // 64
    Place(bx, bz, 2, false, 320, y);
    Place(bx, bz, 3, true, 256, y + 64);  // 32
    Place(bx, bz, 3, false, 320, y + 64);
  }
  // A crater mark and a scorch on the hill block, at the largest size.
  const float x = kHillX * 2048.0f, z = kHillZ * 2048.0f;
  AddPockmark(x + 700.0f, z + 600.0f, 300);
  Place(kHillX, kHillZ, 1, true, 384, 0);
  AddPockmark(x + 1300.0f, z + 1400.0f, 1024);
  CacheTile* t = FindCacheTile(kHillX * 4, kHillZ * 4, 1);  // rebuilt by the scorch, marks lost
  Blit(t, 512, 0);
  Place(kHillX, kHillZ, 1, true, 384, 128);  // composed again: the mark comes back
  soft_test::ExpectGoldenFrame(canvas_, kWidth, kHeight, palette_, "terrain_cache_tiles");
}

TEST_F(SoftTerrainGolden, The256TexelTilesDoubleTheLargestTileImages) {
  SetDetailOption(2, 1);
  ASSERT_EQ(InitTerrainRenderer(), 1);
  std::vector<uint8_t> big(256 * 256);
  CacheTile* b0 = FindCacheTile(kBankX * 4, kBankZ * 4, 0);
  BuildCacheTileVariant(b0, kAllCells, true, false);
  std::memcpy(big.data(), b0->texture.record, big.size());
  soft_test::ExpectGoldenFrame(big, 256, 256, palette_, "terrain_cache_tile_256");
}

}  // namespace
