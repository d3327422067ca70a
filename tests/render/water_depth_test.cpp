/*
 * Checks the water-depth map, a grid of rings counted in steps from the shore, and the depths
 * blended from it at world points. The map is either built from the terrain's water cells or read
 * from a level's file. Most tests flood part of a flat terrain, build or load the map and then
 * query it. The last group compares the demo level's stored map with one built from its terrain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/os/debug.h"
#include "render/terrain_fixture.h"

namespace {

class WaterDepth : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    LoadFlat();
  }
  // Takes terrain cells, both ends included; each is 512 units wide, or two map cells. Flags are
  // replaced rather than added to, so flooding a cell again changes its kind.
  static void Flood(int c0, int r0, int c1, int r1, uint8_t kind = kCellWater) {
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) CellAt(c, r).flags = kind | kCellNoDeform;
    }
  }
  // The centre of map cell (x, z).
  static float Centre(int cell) { return cell * 256.0f + 128.0f; }
};

TEST_F(WaterDepth, ALakeOfOneTerrainCellIsTwoByTwoMapCellsOfRingOne) {
  Flood(100, 60, 100, 60);
  BuildDepthMap();
  for (int x = 199; x <= 202; ++x) {
    for (int z = 119; z <= 122; ++z) {
      const bool lake = x >= 200 && x <= 201 && z >= 120 && z <= 121;
      EXPECT_EQ(DepthRingAt(x, z), lake ? 1 : 0) << x << "," << z;
    }
  }
  EXPECT_FLOAT_EQ(WaterDepthAt(Centre(200), Centre(120)), -8.0f);
  EXPECT_FLOAT_EQ(WaterDepthAt(Centre(201), Centre(121)), -8.0f);
  // Towards the shore the depth blends with the dry neighbour: the lake's edge is at -4.
  EXPECT_FLOAT_EQ(WaterDepthAt(200 * 256.0f + 1.0f, Centre(120)), -8.0f * (1 - 127.0f / 256));
  // Here the point is 128 of 256 units away from the cell's centre, so half of ring 1's -8
  // remains. The point before it, one unit further in, loses only 127 / 256 and gives about -4.03.
  EXPECT_FLOAT_EQ(WaterDepthAt(200 * 256.0f, 120 * 256.0f + 128.0f), -4.0f);
  EXPECT_EQ(WaterDepthAt(Centre(50), Centre(50)), 0.0f);
}

// The water covers map columns 40 to 121, with shores at 39 and 122. Row 79 is 40 cells or more
// from the shores in z, so only the distance in x counts. Each ring is worth -8, down to 15 * -8 =
// -120.
TEST_F(WaterDepth, RingsCountStepsFromTheShoreAndStopAtFifteen) {
  Flood(20, 20, 59, 59);              // 80 x 80 map cells of water
  Flood(60, 20, 60, 59, kCellSwell);  // two more map columns of swell beside it
  BuildDepthMap();
  for (int k = 1; k <= 14; ++k) {
    EXPECT_EQ(DepthRingAt(40 + k - 1, 79), k) << "k cells in from the shore at x = 39";
    EXPECT_FLOAT_EQ(WaterDepthAt(Centre(40 + k - 1), Centre(79)), -8.0f * k);
  }
  EXPECT_EQ(DepthRingAt(79, 79), kDepthRingFar) << "20 cells from any shore";
  EXPECT_FLOAT_EQ(WaterDepthAt(Centre(79), Centre(79)), -120.0f);
  EXPECT_EQ(DepthRingAt(121, 79), 1) << "swell counts as water";
  EXPECT_EQ(DepthRingAt(119, 79), 3) << "the shore lies beyond the swell";
}

// The world ends at 256 * 512 = 131072, which is already outside. NaN and huge values must be
// refused before they become a cell number, because C++ leaves converting them to an integer
// undefined.
TEST_F(WaterDepth, PointsOutsideTheWorldAreDry) {
  Flood(0, 0, 255, 255);
  BuildDepthMap();
  EXPECT_EQ(DepthRingAt(0, 0), kDepthRingFar) << "no shore anywhere";
  EXPECT_EQ(WaterDepthAt(131072.0f, 500.0f), 0.0f);
  EXPECT_EQ(WaterDepthAt(500.0f, -1.0f), 0.0f);
  EXPECT_EQ(WaterDepthAt(-1e30f, 5.0f), 0.0f);
  EXPECT_EQ(WaterDepthAt(std::nanf(""), 5.0f), 0.0f);
  EXPECT_EQ(WaterDepthAt(-0.5f, 5.0f), -120.0f) << "-0.5 truncates to cell 0";
}

// The level "lake.lfl" in a game folder of its own.
class DepthMapFile : public WaterDepth {
 protected:
  void SetUp() override {
    WaterDepth::SetUp();
    folder_ = std::make_unique<ScratchFolder>();
    ASSERT_TRUE(folder_->ok());
    std::filesystem::create_directories("grids/depths");
    std::snprintf(gTerrainLevelSettings.levelFileName, kTerrainNameSize, "lake.lfl");
    // This floods map cells 20 and 21 each way, which the one-block file calls dry. The ring at
    // (20, 20) thus tells whether the map came from the terrain or from the file.
    Flood(10, 10, 10, 10);
  }
  void TearDown() override {
    WaterDepth::TearDown();
    folder_.reset();
  }
  // A file with one present block (5, 7) whose first cell is ring 9.
  static std::vector<uint8_t> OneBlockFile() {
    // A table of 32 * 32 entries of 4 bytes comes first, then 128 bytes a block: 16 * 16 cells of
    // 4 bits. Entry (5, 7) is at byte 668, and its block starts at map cell (5 * 16, 7 * 16) =
    // (80, 112).
    std::vector<uint8_t> bytes(4096, 0);
    bytes[4 * (5 * 32 + 7)] = 1;
    std::vector<uint8_t> block(128, 0);
    block[0] = 0x39;  // z even: 9, z odd: 3
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
  }
  static void Write(const std::vector<uint8_t>& bytes) {
    std::ofstream("grids/depths/lake.dph", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::unique_ptr<ScratchFolder> folder_;
};

TEST_F(DepthMapFile, TheLevelsFileIsReadWhenItIsWhole) {
  Write(OneBlockFile());
  LoadOrBuildDepthMap();
  EXPECT_EQ(DepthRingAt(80, 112), 9);
  EXPECT_EQ(DepthRingAt(80, 113), 3);
  EXPECT_EQ(DepthRingAt(20, 20), 0) << "the file says dry, whatever the terrain";
}

TEST_F(DepthMapFile, AShortFileIsBuiltFromTheTerrainInstead) {
  std::string log;
  os::SetDebugCapture(&log);
  const std::vector<uint8_t> whole = OneBlockFile();
  // The cuts leave the block one byte short, the table alone, the table one byte short, and a
  // single byte. In the first case ring 9 is still in the file, so the 0 expected at (80, 112)
  // shows that nothing of a partial read may remain.
  for (std::size_t cut : {std::size_t{1}, std::size_t{128}, std::size_t{129}, whole.size() - 1}) {
    Write(std::vector<uint8_t>(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut)));
    LoadOrBuildDepthMap();
    EXPECT_EQ(DepthRingAt(80, 112), 0) << cut;
    EXPECT_EQ(DepthRingAt(20, 20), 1) << "built from the terrain's lake, cut " << cut;
  }
  // The capture points at the local string, so it has to end before that string goes out of scope.
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("lake.dph"), std::string::npos);
}

TEST_F(DepthMapFile, WithoutAFileTheMapIsBuilt) {
  LoadOrBuildDepthMap();
  EXPECT_EQ(DepthRingAt(20, 20), 1);
  // Without a map a query answers 0, and freeing a second time must do no harm.
  FreeDepthMap();
  EXPECT_EQ(DepthRingAt(20, 20), 0);
  FreeDepthMap();
}

}  // namespace

namespace {

// The demo level of the game folder: its terrain section and its water-depth map.
class DemoLevelWater : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    FILE* f = std::fopen(SARNHOLD_GAME_DIR "/grids/demo.trn", "rb");
    ASSERT_NE(f, nullptr) << "the data kit writes grids/demo.trn";
    ASSERT_EQ(LoadTerrainGrid(f), 1);
    // What follows the heights is the software builds' light block (256 rows of 257 bytes).
    const long end = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    EXPECT_EQ(std::ftell(f) - end, 256L * 257L) << "the section is read to its light block";
    std::fclose(f);
  }
};

TEST_F(DemoLevelWater, TheMapFileMatchesTheMapBuiltFromTheTerrain) {
  BuildDepthMap();
  // Loading the file replaces the map that DepthRingAt reads, so the built rings are copied out
  // first, one run of z for each x.
  std::vector<int> built;
  for (int x = 0; x < kDepthMapCells; ++x) {
    for (int z = 0; z < kDepthMapCells; ++z) built.push_back(DepthRingAt(x, z));
  }
  FILE* f = std::fopen(SARNHOLD_GAME_DIR "/grids/depths/demo.dph", "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(LoadDepthMapFile(f));
  std::fclose(f);
  int differ = 0, wet = 0;
  for (int x = 0; x < kDepthMapCells; ++x) {
    for (int z = 0; z < kDepthMapCells; ++z) {
      differ += DepthRingAt(x, z) != built[x * kDepthMapCells + z];
      wet += DepthRingAt(x, z) > 0;
    }
  }
  EXPECT_EQ(differ, 0);
  // Two empty maps would agree as well, so the comparison counts only if there is plenty of water.
  EXPECT_GT(wet, 4000);
}

TEST_F(DemoLevelWater, TheLakeIsDeepInItsMiddleAndShallowAtItsShore) {
  gTerrainLevelSettings = TerrainLevelSettings{};
  BuildDepthMap();
  // The lake lies around cell (176, 150) with a radius of 14 cells; the swell in its middle.
  const float cx = 176 * 512.0f + 256, cz = 150 * 512.0f + 256;
  EXPECT_NE(CellAt(176, 150).flags & kCellSwell, 0);
  EXPECT_FLOAT_EQ(WaterDepthAt(cx, cz), -120.0f);
  float previous = WaterDepthAt(cx, cz);
  // Samples every two terrain cells, from 1024 to 7168 units out. Depths are negative, so
  // shallower means greater.
  for (float d = 1024; d <= 14 * 512; d += 1024) {
    const float depth = WaterDepthAt(cx + d, cz);
    EXPECT_GE(depth, previous) << d << ": shallower towards the shore";
    previous = depth;
  }
  EXPECT_LT(WaterDepthAt(cx + 13 * 512, cz), 0.0f);
  EXPECT_EQ(WaterDepthAt(cx + 20 * 512, cz), 0.0f) << "dry land beyond the shore";
  EXPECT_GT(GroundHeight(cx + 40 * 512, cz), GroundHeight(cx, cz)) << "the lake lies in a valley";
}

}  // namespace
