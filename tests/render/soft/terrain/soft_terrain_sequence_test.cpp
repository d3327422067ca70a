// The software builds' sprite sequences: frames from the packed file or built from bitmaps (and
// the packed file written), mirrored directions, the frame cache keyed by name, glow masks.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/detail_settings.h"
#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "platform/os/debug.h"
#include "render/sprite3d.h"
#include "render/sprite_sequence.h"
#include "soft_terrain_fixture.h"
#include "tools/datakit/cln_writer.h"
#include "tools/datakit/sprite_pack.h"

namespace {

using namespace soft_terrain;

class SoftTerrainSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    saved_ = GetDetailOption(14);
    SetDetailOption(14, 1);
  }
  void TearDown() override {
    SetDetailOption(14, saved_);
    FreeGlowMaskCache();
  }
  // Frame bitmaps of a sequence: frame j of direction i (from 1) filled with 10 i + j.
  static void WriteFrames(const std::string& name, int directions, int frames, int side = 8) {
    for (int i = 1; i <= directions; ++i)
      for (int j = 0; j < frames; ++j) {
        char path[128];
        // Files count directions from 1 and frames from 0: walk with i = 3, j = 1 gives
        // sprites/walk03_0001.bmp filled with 31. Frame counts directions from 0, so Frame(2, 1)
        // returns it. One texel then tells which frame came back, as long as a direction has at
        // most ten frames.
        std::snprintf(path, sizeof path, "sprites/%s%02d_%04d.bmp", name.c_str(), i, j);
        WriteTileImage(path, side, [=](int, int) { return 10 * i + j; });
      }
  }
  static int FrameValue(const Sequence& s, int direction, int frame) {
    return static_cast<const uint8_t*>(s.Frame(direction, frame))[0];
  }
  ScratchFolder folder_;
  int saved_ = 1;
};

TEST_F(SoftTerrainSequence, MirroredDirectionsShareTheFramesOfTheirPartners) {
  WriteFrames("walk", 5, 2);
  Sequence s(SequenceDesc{"walk", 2, 8, 10, 100.0f, kSeqLoop});
  for (int d : {0, 1, 2, 3, 4}) EXPECT_EQ(FrameValue(s, d, 1), 10 * (d + 1) + 1) << d;
  for (int d : {5, 6, 7}) EXPECT_EQ(s.Frame(d, 0), s.Frame(8 - d, 0)) << d;
  const std::vector<uint8_t> sqc = FileBytes("sprites/walk.sqc");
  // A 16-byte header, then 64 bytes for each 8 x 8 frame of the five stored directions, 656 in
  // all; the three mirrored directions add nothing.
  ASSERT_EQ(sqc.size(), 16u + 5 * 2 * 64);
  EXPECT_EQ(sqc[8], 10);  // 5 stored directions x 2 frames
  Sprite3D sprite;
  for (int heading : {0, 1024 + 128 + 10, 2048 - 300}) {
    s.PickFrame(&sprite, heading, 0, 0.0f);
    const int d = s.DirectionOf(heading);
    // 8 - d < d holds for directions 5, 6 and 7 alone. Direction 4 is its own partner and 0 has
    // none, so neither is mirrored.
    EXPECT_EQ((sprite.poly.flags & kPolyMirrored) != 0, 8 - d < d) << heading;
    EXPECT_EQ(sprite.poly.flags & kPolyTranslucent, 0u);
  }
  WriteFrames("walk1", 1, 1);
  Sequence one(SequenceDesc{"walk1", 1, 1, 10, 0.0f, 0});  // one direction: every angle
  EXPECT_EQ(one.DirectionOf(1500), 0);
}

// A level loads its bitmaps top row first; the frames it draws and the packed files it writes
// keep that order. A packed file in the archives (as the data kit packs it) holds its rows
// bottom first, as the bitmaps do, and is turned over on reading.
TEST_F(SoftTerrainSequence, FramesLieTopRowFirstWhereverTheyComeFrom) {
  const int saved = gTextureImages;
  gTextureImages = 1;
  WriteTileImage("sprites/flame01_0000.bmp", 8, [](int, int y) { return y == 0 ? 7 : 3; });
  {
    Sequence s(SequenceDesc{"flame", 1, 1, 10, 0.0f, 0});
    const auto* top = static_cast<const uint8_t*>(s.Frame(0, 0));
    EXPECT_EQ(top[0], 7);
    EXPECT_EQ(top[8 * 7], 3);
  }
  const std::vector<uint8_t> written = FileBytes("sprites/flame.sqc");
  ASSERT_EQ(written.size(), 16u + 64u);
  EXPECT_EQ(written[16], 7);
  EXPECT_EQ(written[16 + 8 * 7], 3);

  datakit::Frame frame(8, 8, 3);
  // Row 0 is the top row here, and the kit stores it last, at 16 + 56 = 72. The test writes no
  // bitmap named kit, so the texels checked below have to come from the archive.
  for (int x = 0; x < 8; ++x) frame.At(x, 0) = 9;
  std::vector<uint8_t> kit = datakit::PackSequence({frame});
  EXPECT_EQ(kit[16 + 8 * 7], 9) << "the kit packs the bottom row first";
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(datakit::BuildArchive({{"sprites\\kit.sqc", kit}}, &archive, &error)) << error;
  // fmemopen reads straight from the vector's memory, so archive must stay alive and unchanged
  // until CloseClnArchives has run.
  FILE* mounted = fmemopen(archive.data(), archive.size(), "rb");
  ASSERT_TRUE(AttachClnArchive(mounted, 0));
  {
    Sequence s(SequenceDesc{"kit", 1, 1, 10, 0.0f, 0});
    const auto* top = static_cast<const uint8_t*>(s.Frame(0, 0));
    EXPECT_EQ(top[0], 9);
    EXPECT_EQ(top[8 * 7], 3);
  }
  CloseClnArchives();
  gTextureImages = saved;
}

TEST_F(SoftTerrainSequence, ThePackedFileRoundTripsAndADamagedOneIsBuiltAgain) {
  WriteFrames("puff", 1, 3);
  std::vector<uint8_t> first;
  {
    Sequence s(SequenceDesc{"puff", 3, 1, 10, 0.0f, 0});
    first = FileBytes("sprites/puff.sqc");
    ASSERT_EQ(first.size(), 16u + 3 * 64);
    EXPECT_EQ(s.m_pixels, nullptr);  // the frames are the bitmaps' own
  }
  // The end of the block destroyed the last user of these frames and emptied the cache. Otherwise
  // the next Sequence would share the frames in memory and the packed file would go unread.
  EXPECT_EQ(SequenceCacheSize(), 0);
  // With a bitmap missing, building from the bitmaps would end the program, so the second load has
  // to succeed from the packed file.
  std::filesystem::remove_all("sprites/puff01_0000.bmp");
  {
    Sequence s(SequenceDesc{"puff", 3, 1, 10, 0.0f, 0});
    EXPECT_NE(s.m_pixels, nullptr);  // read from the packed file
    EXPECT_EQ(FrameValue(s, 0, 2), 12);
    EXPECT_EQ(s.m_width, 8);
  }
  WriteFrames("puff", 1, 3);
  for (int damage = 0; damage < 2; ++damage) {
    // Byte 8 holds the number of frames, here 3; the other case cuts the 208 bytes to 203. Either
    // mismatch must send the loader back to the bitmaps and make it write the file afresh.
    std::vector<uint8_t> bad = first;
    if (damage == 0) bad[8] = 7;  // another frame count
    else bad.resize(bad.size() - 5);
    std::ofstream("sprites/puff.sqc", std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
    Sequence s(SequenceDesc{"puff", 3, 1, 10, 0.0f, 0});
    EXPECT_EQ(s.m_pixels, nullptr) << damage;  // from the bitmaps again
    EXPECT_EQ(FileBytes("sprites/puff.sqc"), first) << damage;
  }
}

TEST_F(SoftTerrainSequence, FramesOfUnequalSizesWriteNoPackedFile) {
  WriteFrames("odd", 1, 2);
  // Overwrites frame 1, so the sides are now 8 and 16, which a packed file with one frame size
  // can't hold.
  WriteTileImage("sprites/odd01_0001.bmp", 16, [](int, int) { return 3; });
  Sequence s(SequenceDesc{"odd", 2, 1, 10, 0.0f, 0});
  EXPECT_FALSE(std::filesystem::exists("sprites/odd.sqc"));
  EXPECT_EQ(s.m_width, 16);
}

TEST_F(SoftTerrainSequence, SequencesOfOneNameShareTheirFramesAndAGlowingOneAddsMasks) {
  WriteFrames("fx", 1, 2, 32);
  Sequence plain(SequenceDesc{"fx", 2, 1, 10, 200.0f, 0});
  EXPECT_EQ(plain.m_glowTable, nullptr);
  // Asks for 5 frames and 2 directions though two bitmaps exist. The name is already cached, so
  // the frames and their counts come from there, while the glow flag still belongs to this
  // sequence alone.
  Sequence glowing(SequenceDesc{"fx", 5, 2, 10, 200.0f, kSeqGlowMasks});
  EXPECT_EQ(SequenceCacheSize(), 1);
  EXPECT_EQ(glowing.m_frames, plain.m_frames);
  EXPECT_EQ(glowing.m_frameCount, 2);  // the frame set's counts
  EXPECT_EQ(glowing.m_directionCount, 1);
  ASSERT_NE(glowing.m_glowTable, nullptr);
  const TextureHandle* mask = glowing.m_glowTable[0];
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->width, 32);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(mask->record)[16 * 32 + 16], 49);
  EXPECT_EQ(glowing.m_glowTable[1], mask);
  EXPECT_EQ(GlowMaskCount(), 1);
  Sprite3D sprite;
  glowing.PickFrame(&sprite, 0, 0, 0.0f);
  EXPECT_NE(sprite.poly.flags & kSoftDepthOffset, 0u);
  EXPECT_EQ(sprite.poly.secondTexture, mask);
  // Reuses the sprite that the glowing sequence has just filled, so PickFrame must also take the
  // flag away, not just set it.
  plain.PickFrame(&sprite, 0, 0, 0.0f);
  EXPECT_EQ(sprite.poly.flags & kSoftDepthOffset, 0u);
}

TEST_F(SoftTerrainSequence, GrowingGlowsScaleWithTheFrameAndDetailOption14TurnsThemOff) {
  WriteFrames("grow", 1, 4, 32);
  std::ofstream("sprites/grow.zmw") << "1 2\n";  // short: reported, no effect
  std::string log;
  os::SetDebugCapture(&log);
  Sequence s(SequenceDesc{"grow", 4, 1, 10, 100.0f, kSeqGlowMasks | kSeqGlowGrows});
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("Error reading line 3 in (zmw) width file"), std::string::npos) << log;
  ASSERT_NE(s.m_glowTable, nullptr);
  // Halved, these give the radii 7, 10, 13 and 16. For the first, texel 16 - 7 = 9 of the middle
  // row is 0 and texel 10 is lit. Each frame has its own diameter and so its own mask, hence the
  // count of four below.
  const int diameters[4] = {15, 20, 26, 32};
  for (int k = 0; k < 4; ++k) {
    const uint8_t* m = reinterpret_cast<const uint8_t*>(s.m_glowTable[k]->record);
    const int r = diameters[k] >> 1;
    EXPECT_EQ(m[16 * 32 + 16 - r], 0) << k;  // the rim lies at the radius
    EXPECT_GT(m[16 * 32 + 16 - r + 1], 0) << k;
  }
  EXPECT_EQ(GlowMaskCount(), 4);
  SetDetailOption(14, 0);
  WriteFrames("grow2", 1, 1);
  Sequence off(SequenceDesc{"grow2", 1, 1, 10, 100.0f, kSeqGlowMasks | kSeqGlowGrows});
  EXPECT_EQ(off.m_flags & (kSeqGlowMasks | kSeqGlowGrows), 0);
}

TEST_F(SoftTerrainSequence, GlowMasksOfRadiusZeroAreEmptyAndBrightnessIsCapped) {
  uint8_t* zero = MakeGlowMask(8, 8, 1, 500.0f);
  ASSERT_NE(zero, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zero[i], 0);
  // MakeGlowMask leaves its buffer to the caller to free, while the masks from GetGlowMask stay in
  // the cache until FreeGlowMaskCache.
  MemFree(zero);
  TextureHandle* capped = GetGlowMask(32, 32, 32, 1020.0f);
  TextureHandle* above = GetGlowMask(32, 32, 32, 5000.0f);
  // The cache goes by the brightness asked for, so 1020 and 5000 get separate handles although the
  // cap gives both the same texels.
  EXPECT_NE(capped, above);
  EXPECT_EQ(0, std::memcmp(capped->record, above->record, 32 * 32));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(capped->record)[16 * 32 + 16], 254);
  EXPECT_EQ(ReadZmwWidthFile("sprites/none.zmw", 3), nullptr);
}

TEST_F(SoftTerrainSequence, AMissingFrameBitmapEndsTheProgramWithStatus241) {
  // The threadsafe style starts the test program anew for the child process, so SetUp runs there
  // as well and the exit leaves this process alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(Sequence(SequenceDesc{"absent", 1, 1, 10, 0.0f, 0}), ::testing::ExitedWithCode(241), "");
}

}  // namespace
