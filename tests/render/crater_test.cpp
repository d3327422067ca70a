/*
 * Digs, relights and scorches cells of a flat terrain and compares heights, budgets and light with
 * values worked out by hand, then loads the pockmark bitmap from disk. The terrain tests work
 * directly on the global grid and light arrays, which the fixture sets up before each test.
 * Digging spends a cell's budget and changes the light around it, while scorching changes light
 * alone. The image tests share one global record and look for the file relative to the working
 * directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/files/cln_archive.h"
#include "render/pockmarks.h"
#include "render/terrain_deform.h"
#include "render/terrain_fixture.h"

namespace {

class Crater : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    // Set after the base set-up and before the level is loaded, so that flat cells all get the
    // same light. The relight test needs this when it compares a cell with its neighbour's old
    // value.
    gTerrainLevelSettings.lightBumpiness = 0.0f;
    LoadFlat();
  }
  // A cell is 512 wide, so column 30 has its centre at 30 x 512 + 256 = 15616.
  static Vector3 CellCentre(int column, int row) {
    return Vector3{column * 512.0f + 256.0f, 0.0f, row * 512.0f + 256.0f};
  }
};

TEST_F(Crater, LowerCellDigsBySquareRootAndStrengthAndSpendsHalfTheDepth) {
  TerrainCell& cell = CellAt(50, 50);
  cell.budget = 100;
  const Vector3 grid{50 * 512.0f, 0, 50 * 512.0f};
  struct Case {
    float dx, radius, strength;
    int depth;
  } cases[] = {
      {0, 1024, 1.0f, 8},       // sqrt(1024^2) >> 7
      {600, 1024, 1.0f, 6},     // sqrt(1024^2 - 600^2) = 829.8 >> 7
      {0, 1024, 0.01f, 1},      // at least 1
      {0, 1024, 1000.0f, 200},  // at most twice the budget
  };
  for (const Case& c : cases) {
    // Each call digs further from the present height and spends budget, so both are set back for
    // every case. The weak case digs 1 and costs 1 / 2 = 0, leaving the budget at 100; the strong
    // one would dig 8000, is held to 200 and leaves 0.
    cell.height = 0;
    cell.budget = 100;
    LowerCellHeight(Vector3{grid.x + c.dx, 0, grid.z}, grid, c.radius, c.strength,
                    TerrainCellIndex(50, 50));
    EXPECT_EQ(cell.height, -c.depth) << c.dx << " " << c.strength;
    EXPECT_EQ(cell.budget, 100 - c.depth / 2);
  }
  cell.height = 0;
  // The root is zero here, and the minimum depth of 1 must not apply: the distance has to be
  // tested before the depth is raised to 1.
  LowerCellHeight(Vector3{grid.x + 1024, 0, grid.z}, grid, 1024, 1.0f, TerrainCellIndex(50, 50));
  EXPECT_EQ(cell.height, 0) << "on the radius nothing is dug";
}

TEST_F(Crater, ABudgetOfThreeGivesAtMostSixAndThenTheCellNoLongerDeforms) {
  TerrainCell& cell = CellAt(20, 20);
  cell.budget = 3;
  const Vector3 grid{20 * 512.0f, 0, 20 * 512.0f};
  LowerCellHeight(grid, grid, 4096, 50.0f, TerrainCellIndex(20, 20));
  EXPECT_EQ(cell.height, -6);
  EXPECT_EQ(cell.budget, 0);
  // With the budget at 0 the cell refuses, although the minimum depth of 1 would otherwise still
  // lower it.
  LowerCellHeight(grid, grid, 4096, 50.0f, TerrainCellIndex(20, 20));
  EXPECT_EQ(cell.height, -6);
}

TEST_F(Crater, ACraterStopsEachRowAtItsFirstCellThatIsNotDeformable) {
  // Rows are worked from low to high columns, and a blocked cell ends its row instead of just
  // being skipped. Column 32 therefore stays whole in row 30 but is dug in row 31.
  CellAt(31, 30).flags = kCellNoDeform;
  DeformTerrainCrater(CellCentre(30, 30), 1.0f, 2);
  EXPECT_LT(CellAt(29, 30).height, 0) << "left of the road";
  EXPECT_LT(CellAt(30, 30).height, 0);
  EXPECT_EQ(CellAt(31, 30).height, 0);
  EXPECT_EQ(CellAt(32, 30).height, 0) << "right of the road, same row";
  EXPECT_LT(CellAt(32, 31).height, 0) << "the next row deforms";
  EXPECT_EQ(CellAt(30, 34).height, 0) << "outside the square";
  // The crater used up budget where it dug.
  EXPECT_LT(CellAt(30, 30).budget, kInitialCellBudget);
}

TEST_F(Crater, TheLightsAroundACraterAreComputedAgainAndKeepTheirNoise) {
  // The 5 stands for the noise between base and computed light. Relighting must shift the base by
  // the change in light and not overwrite it, or this difference would be lost.
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].baseLight = gTerrainLight[i] + 5;
  const int flat = gTerrainLight[TerrainCellIndex(60, 60)];
  DeformTerrainCrater(CellCentre(60, 60), 20.0f, 3);
  // Every cell whose height or whose neighbours' heights changed has its light again, up to
  // the last row and column of the square and one beyond.
  for (int r = 56; r <= 65; ++r) {
    for (int c = 56; c <= 65; ++c) {
      const int index = TerrainCellIndex(c, r);
      float expected = CellLight(c, r, gTerrainSun);
      // The stored light is a whole number from 0 to 255. Values above 254 become 255 and are not
      // rounded down, so 254.5 gives 255 while 253.5 gives 253.
      expected = expected <= 0 ? 0 : (expected > 254 ? 255 : std::floor(expected));
      EXPECT_EQ(gTerrainLight[index], expected) << c << "," << r;
      EXPECT_EQ(gTerrainGrid[index].baseLight, std::min(255, gTerrainLight[index] + 5)) << c << "," << r;
    }
  }
  // Without this check the loop above would also pass if nothing had been dug or relit.
  EXPECT_NE(gTerrainLight[TerrainCellIndex(57, 60)], flat) << "the rim beside the pit";
}

TEST_F(Crater, RelightAppliesTheChangeToBaseAndShownLight) {
  const int index = TerrainCellIndex(10, 10);
  gTerrainGrid[index].height = 300;
  gTerrainGrid[index].baseLight = 200;
  gTerrainGrid[index].shownLight = 3;
  const int old = gTerrainLight[index];
  RelightTerrainRect(10 * 512.0f, 10 * 512.0f, 11 * 512.0f, 11 * 512.0f);
  // The change is old minus new and is subtracted from both lights, each from its own value and
  // each held to 0 to 255.
  const int change = old - gTerrainLight[index];
  EXPECT_NE(change, 0);
  EXPECT_EQ(gTerrainGrid[index].baseLight, std::clamp(200 - change, 0, 255));
  EXPECT_EQ(gTerrainGrid[index].shownLight, std::clamp(3 - change, 0, 255));
  EXPECT_EQ(gTerrainLight[TerrainCellIndex(11, 10)], old) << "the end is not included";
}

TEST_F(Crater, CratersAtTheWorldsEdgeStayInsideTheGrid) {
  // The world is 256 x 512 = 131072 wide, so this point lies in column 0, row 255. The two calls
  // after it have their centres outside the world and must clip their squares to the grid, even
  // where a coordinate is too large for an int.
  DeformTerrainCrater(Vector3{10.0f, 0, 131070.0f}, 5.0f, 4);
  DeformTerrainCrater(Vector3{-9000.0f, 0, 200000.0f}, 5.0f, 300);
  DeformTerrainCrater(Vector3{1e30f, 0, -1e30f}, 1e30f, 1 << 30);
  EXPECT_LT(CellAt(0, 255).height, 0);
}

TEST_F(Crater, ScorchDarkensTowards244StrongestAtTheCentre) {
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].baseLight = 44;
  ScorchTerrain(100 * 512.0f, 100 * 512.0f, 1024, 1024);
  // half sizes 768, r^2 = 0.8 * 2 * 768^2: the centre gets 200 * 0.7 = 140.
  EXPECT_EQ(CellAt(100, 100).baseLight, 44 + 140);
  EXPECT_EQ(CellAt(100, 100).shownLight, 44 + 140);
  const int side = CellAt(101, 100).baseLight;
  EXPECT_GT(side, 44);
  EXPECT_LT(side, 184);
  // This cell is 1024 away, and 1024^2 = 1048576 is more than r^2 = 943718. The cell at 512 is
  // well inside, so it darkens, but less than the centre. A higher value means darker.
  EXPECT_EQ(CellAt(102, 100).baseLight, 44) << "outside the ellipse";
  ScorchTerrain(100 * 512.0f, 100 * 512.0f, 1024, 1024);
  EXPECT_EQ(CellAt(100, 100).baseLight, 184 + 42) << "again: 70% of the way left to 244";
}

TEST_F(Crater, APockmarkTestsItsBlockAndScorchesOnlyFrom512) {
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].baseLight = 44;
  const float x = 40 * 512.0f + 256, z = 40 * 512.0f + 256;
  AddPockmark(x, z, 511);
  EXPECT_EQ(CellAt(40, 40).baseLight, 44) << "below 512 nothing changes";
  AddPockmark(x, z, 0);
  EXPECT_EQ(CellAt(40, 40).baseLight, 44);
  AddPockmark(x, z, 512);
  EXPECT_GT(CellAt(40, 40).baseLight, 44);

  // Size 512 tests the 2 x 2 block from the cell under (x - 256, z - 256).
  for (int c = 80; c <= 82; ++c) {
    for (int r = 80; r <= 82; ++r) {
      for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].baseLight = 44;
      CellAt(c, r).flags = kCellNoDeform;
      AddPockmark(81 * 512.0f, 81 * 512.0f, 512);
      // The block starts at (81 x 512 - 256) / 512 = 80.5, which is cell 80, and covers 80 and 81.
      // One cell in it that refuses stops the whole scorch, while a flag in column or row 82 has
      // no effect.
      const bool inBlock = c <= 81 && r <= 81;
      EXPECT_EQ(CellAt(81, 81).baseLight == 44, inBlock) << c << "," << r;
      CellAt(c, r).flags = 0;
    }
  }
}

TEST_F(Crater, APockmarkAtTheWorldsEdgeTestsCellsAcrossIt) {
  CellAt(0, 0).flags = kCellNoDeform;
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].baseLight = 44;
  // Cell numbers past 255 wrap round to 0 in this test, unlike a crater, which stops at the edge.
  AddPockmark(131071.0f, 131071.0f, 1024);
  EXPECT_EQ(CellAt(255, 255).baseLight, 44) << "the block reaches cell (0, 0), which refuses";
  AddPockmark(1e30f, -1e30f, 1 << 30);  // held to the grid, no read outside it
}

class PockmarkImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    CloseClnArchives();
  }
  void TearDown() override { FreePockmarks(); }
  ScratchFolder folder_;
};

TEST_F(PockmarkImageTest, AMissingImageEndsTheProgramWith13579) {
  // An exit status keeps only its low eight bits, so 13579 arrives as 11.
  EXPECT_EXIT(LoadPockmarks(), ::testing::ExitedWithCode(13579 & 0xFF), "pockmark");
}

TEST_F(PockmarkImageTest, TheImageIsLoadedAtEveryLevelStartIntoOneRecord) {
  std::filesystem::create_directories("data");
  {
    // An 8-bit 4 x 2 bitmap.
    std::vector<uint8_t> bmp(54 + 1024 + 8, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto put32 = [&](std::size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 54 + 1024);
    put32(14, 40);
    put32(18, 4);
    put32(22, 2);
    bmp[26] = 1;
    bmp[28] = 8;
    put32(46, 256);
    for (int i = 0; i < 8; ++i) bmp[54 + 1024 + i] = static_cast<uint8_t>(i + 1);
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before it is loaded.
    std::ofstream("data/POCKMARK.BMP", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  ASSERT_EQ(LoadPockmarks(), 1);
  PockmarkImage* record = gPockmarkImage;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->width, 4);
  EXPECT_EQ(record->height, 2);
  ASSERT_NE(record->pixels, nullptr);
  // A second load fills the same record again, so a pointer to it taken earlier stays good until
  // FreePockmarks. Freeing twice is allowed, and TearDown does it once more.
  ASSERT_EQ(LoadPockmarks(), 1);
  EXPECT_EQ(gPockmarkImage, record);
  FreePockmarks();
  EXPECT_EQ(gPockmarkImage, nullptr);
  FreePockmarks();
}

TEST(DemoPockmark, TheGameFolderHoldsTheImage) {
  char previous[4096];
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end for the tests that follow.
  ASSERT_EQ(::getcwd(previous, sizeof previous), previous);
  ASSERT_EQ(::chdir(SARNHOLD_GAME_DIR), 0);
  ASSERT_EQ(LoadPockmarks(), 1);
  EXPECT_EQ(gPockmarkImage->width, 32);
  EXPECT_EQ(gPockmarkImage->height, 32);
  FreePockmarks();
  ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
