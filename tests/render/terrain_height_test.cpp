/*
 * Checks what the terrain answers about a point: ground height, normal, drag, shade level and
 * light. The fixture loads a flat 256 x 256 grid with cells of 512 units, and the tests then write
 * heights, flags and light straight into the global arrays before asking. Heights follow the two
 * triangles of a cell, whereas CellHeight and the drag factor take the cell as a whole.
 * Coordinates wrap at 256 * 512 = 131072.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/terrain_fixture.h"

namespace {

class TerrainHeight : public TerrainTest {
 protected:
  void SetUp() override {
    // The base step comes first because it frees the grid; loading before it would leave nothing
    // to read.
    TerrainTest::SetUp();
    LoadFlat();
  }
};

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

TEST_F(TerrainHeight, FlatGroundAnswersItsHeightAndAnUpwardNormalEverywhere) {
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].height = 300;
  // The points include a grid corner, places just short of a cell's and the world's edge, and
  // negative coordinates. CellHeight is asked only with their absolute values.
  const float points[][2] = {{0, 0}, {100.5f, 7}, {511.9f, 0.1f}, {65536, 65536}, {131071.5f, 3}, {-20, -700}};
  for (const auto& p : points) {
    EXPECT_EQ(GroundHeight(p[0], p[1]), 300.0f);
    EXPECT_EQ(CellHeight(std::fabs(p[0]), std::fabs(p[1])), 300.0f);
    const Vector3 n = GroundNormal(p[0], p[1]);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(n.z, 0.0f);
  }
}

// Cells (10, 20) (even) and (11, 20) (odd) with distinct corner heights.
void SetBlock() {
  const int h[3][3] = {{100, 260, -40}, {380, 20, 900}, {-200, 640, 75}};  // [row][column]
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) CellAt(10 + c, 20 + r).height = static_cast<int16_t>(h[r][c]);
  }
}

TEST_F(TerrainHeight, HeightsAreExactAtGridPointsAndFollowTheSplitInside) {
  SetBlock();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(GroundHeight((10 + c) * 512.0f, (20 + r) * 512.0f), CellAt(10 + c, 20 + r).height)
          << c << "," << r;
    }
  }
  // The even cell splits from (c, r) to (c + 1, r + 1), the odd one from (c + 1, r) to (c, r + 1):
  // the centre of each lies on its diagonal.
  EXPECT_FLOAT_EQ(GroundHeight(10 * 512.0f + 256, 20 * 512.0f + 256), (100 + 20) / 2.0f);
  EXPECT_FLOAT_EQ(GroundHeight(11 * 512.0f + 256, 20 * 512.0f + 256), (-40 + 20) / 2.0f);
  // Any point of the diagonal gets the same height from both triangles.
  for (float t : {0.1f, 0.37f, 0.5f, 0.81f}) {
    const float even = (1 - t) * 100 + t * 20;
    EXPECT_NEAR(GroundHeight(10 * 512.0f + 512 * t, 20 * 512.0f + 512 * t), even, 1e-3) << t;
    const float odd = (1 - t) * -40 + t * 20;  // from (12, 20) to (11, 21)
    EXPECT_NEAR(GroundHeight(12 * 512.0f - 512 * t, 20 * 512.0f + 512 * t), odd, 1e-3) << t;
  }
}

TEST_F(TerrainHeight, InsideATriangleTheHeightIsItsPlaneAndTheNormalIsUpAndPerpendicular) {
  SetBlock();
  struct Case {
    float fx, fz;  // offsets inside the cell
  } cases[] = {{400, 100}, {100, 400}, {50, 60}, {480, 470}};
  // The offsets reach both triangles of both cells: fx against fz decides in the even one, fx + fz
  // against 512 in the odd one. They keep far enough from the diagonal for a step of 1 to stay in
  // the same triangle, as 400 + 100 + 1 is below 512. In the even cell (400, 100) gives 100 + 160
  // * 400 / 512 - 240 * 100 / 512 = 178.125.
  for (int column : {10, 11}) {
    for (const Case& c : cases) {
      const float x = column * 512.0f + c.fx, z = 20 * 512.0f + c.fz;
      const float y = GroundHeight(x, z);
      const Vector3 n = GroundNormal(x, z);
      EXPECT_NEAR(Dot(n, n), 1.0f, 1e-5);
      EXPECT_GT(n.y, 0.0f);
      // Two more points of the same triangle (a step of 1 unit) lie in the plane of the normal.
      for (const auto& d : {std::pair<float, float>{1, 0}, {0, 1}}) {
        const Vector3 edge{d.first, GroundHeight(x + d.first, z + d.second) - y, d.second};
        EXPECT_NEAR(Dot(n, edge), 0.0f, 1e-3) << column << " " << c.fx << " " << c.fz;
      }
    }
  }
}

TEST_F(TerrainHeight, ReadsNearTheWorldsEdgeWrapToTheOtherSide) {
  // From column 255 to column 0 the ground rises by 512 over 512 units, a slope of 1, so half a
  // unit before the edge it is 611.5. Row 8 repeats row 7, which keeps the slope free of z.
  CellAt(255, 7).height = 100;
  CellAt(0, 7).height = 612;
  CellAt(255, 8).height = 100;
  CellAt(0, 8).height = 612;
  const float z = 7 * 512.0f;
  EXPECT_FLOAT_EQ(GroundHeight(131072.0f - 0.5f, z), 612 - 0.5f) << "towards column 0";
  EXPECT_FLOAT_EQ(GroundHeight(131072.0f + 100.0f, z + 30), GroundHeight(100.0f, z + 30));
  EXPECT_FLOAT_EQ(GroundHeight(-0.5f, z), 612 - 0.5f);
  EXPECT_EQ(CellHeight(131072.0f + 10.0f, z), 612.0f);
  EXPECT_EQ(GroundDragFactor(131072.0f + 10.0f, z), 0.5f);
}

TEST_F(TerrainHeight, CellHeightIsTheRawHeightOfTheCellAndDragFollowsItsFlags) {
  SetBlock();
  // Almost at the far corner the answer is still the cell's own 100: nothing is interpolated.
  EXPECT_EQ(CellHeight(10 * 512.0f + 511, 20 * 512.0f + 400), 100.0f);
  struct Case {
    uint8_t flags;
    float drag;
  } cases[] = {{0, 0.5f}, {kCellSlow, 0.8f}, {kCellWater, 0.8f}, {kCellSwell, 0.8f}, {kCellNoDeform, 0.5f}, {0x01 | 0x02 | 0x08 | 0x80, 0.5f}};
  for (const Case& c : cases) {
    CellAt(3, 4).flags = c.flags;
    EXPECT_EQ(GroundDragFactor(3 * 512.0f + 5, 4 * 512.0f + 500), c.drag) << int(c.flags);
  }
}

TEST_F(TerrainHeight, ShadeLevelInterpolatesBaseLightAndFadesOutHighAbove) {
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].baseLight = 48;  // 3 shade levels
  CellAt(5, 5).baseLight = 16;
  const float x = 5 * 512.0f, z = 5 * 512.0f;
  EXPECT_EQ(TerrainShadeAt(x, 0, z), 1);
  EXPECT_EQ(TerrainShadeAt(x + 256, 0, z), 2) << "(16 + 48) / 2 * 0.0625";
  // Near the far corner the light is just under 48, a level just under 3, which is cut down to 2.
  // At 3500 half of it is left, about 1.5, giving 1.
  EXPECT_EQ(TerrainShadeAt(x + 511, 2999, z + 511), 2);
  EXPECT_EQ(TerrainShadeAt(x + 511, 3500, z + 511), 1) << "halfway through the fade";
  EXPECT_EQ(TerrainShadeAt(x + 511, 4000, z + 511), 0);
  EXPECT_EQ(TerrainShadeAt(x + 511, 90000, z + 511), 0);
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].baseLight = 250;
  EXPECT_EQ(TerrainShadeAt(x, 0, z), 4) << "levels above 4 are 4";
}

TEST_F(TerrainHeight, GroundLightInterpolatesTheComputedLightAndBlendsIntoTheAverage) {
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainLight[i] = 40;
  gTerrainLight[TerrainCellIndex(9, 9)] = 140;
  gTerrainAverageLight = 90.0f;
  const float x = 9 * 512.0f, z = 9 * 512.0f;
  EXPECT_FLOAT_EQ(GroundLightAt(Vector3{x, 0, z}), 140.0f);
  // All four corners count here, (140 + 3 * 40) / 4 = 65. Following the height's diagonal would
  // give 90.
  EXPECT_FLOAT_EQ(GroundLightAt(Vector3{x + 256, 0, z + 256}), 65.0f);
  EXPECT_FLOAT_EQ(GroundLightAt(Vector3{x, 300, z}), 140.0f);
  // Up to 300 the ground light is kept whole, and at 2000 only the average remains. At 1150, 850
  // of 1700 units are passed: (140 + 90) / 2 = 115.
  EXPECT_FLOAT_EQ(GroundLightAt(Vector3{x, 300 + 850, z}), 115.0f) << "halfway to 2000";
  EXPECT_FLOAT_EQ(GroundLightAt(Vector3{x, 2000, z}), 90.0f);
  EXPECT_FLOAT_EQ(GroundLightAt(Vector3{x + 100, 1e6f, z}), 90.0f);
}

TEST(TerrainWithoutGrid, TheGroundIsFlatAndDryAtHeightZero) {
  // No fixture is used, so the grid is freed here in case one is loaded; each query must answer
  // without reading it.
  FreeTerrainGrid();
  EXPECT_EQ(GroundHeight(5000, 5000), 0.0f);
  EXPECT_EQ(GroundNormal(5000, 5000).y, 1.0f);
  EXPECT_EQ(CellHeight(5000, 5000), 0.0f);
  EXPECT_EQ(GroundDragFactor(5000, 5000), 0.5f);
  EXPECT_EQ(TerrainShadeAt(5000, 0, 5000), 0);
}

}  // namespace
