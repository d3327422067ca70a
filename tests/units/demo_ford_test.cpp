// The demo terrain's river: ground units cross it at the ford where the road meets it, and
// nowhere else.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "demo_terrain_cells.h"

namespace {

class UnitsCoreDemoFord : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    LoadDemoTerrainCells(terrain);
  }
  // The river's middle column on a row (as the kit winds it).
  static int RiverColumn(int row) { return DemoRiverColumn(row); }
  // Every cell that a ground unit reaches from the cell by the planner's steps.
  std::vector<char> Flood(int x, int z) {
    std::vector<char> seen(kTerrainCellCount, 0);
    std::vector<int> stack{z * 256 + x};
    seen[size_t(z * 256 + x)] = 1;
    while (!stack.empty()) {
      const int c = stack.back();
      stack.pop_back();
      const int cx = c & 255, cz = c >> 8;
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
          const int nx = cx + dx, nz = cz + dz;
          if ((!dx && !dz) || gPathPlanner.IsCellBlocked(nx, nz)) continue;
          if (dx && dz && (gPathPlanner.IsCellBlocked(cx + dx, cz) || gPathPlanner.IsCellBlocked(cx, cz + dz))) continue;
          const int n = nz * 256 + nx;
          if (!seen[size_t(n)]) {
            seen[size_t(n)] = 1;
            stack.push_back(n);
          }
        }
      }
    }
    return seen;
  }
  TestTerrain terrain;
};

TEST_F(UnitsCoreDemoFord, APathRunsFromBankToBankThroughTheFord) {
  const int middle = RiverColumn(200);
  EXPECT_NEAR(middle, 44, 1);
  Path path;
  const float z = 200 * 512.0f + 256.0f;
  int32_t search = gPathPlanner.StartSearch((middle - 8) * 512.0f, z, (middle + 8) * 512.0f, z, &path, -1.0f);
  for (int calls = 1; search && calls < 20; ++calls) search = gPathPlanner.ContinueSearch(search, &path);
  ASSERT_EQ(search, 0);
  EXPECT_LE(path.m_remaining, 1.0f);
  for (int i = 0, x = 0, cz = 0; path.Waypoint(i, &x, &cz); ++i) EXPECT_NEAR(cz, 200, 6);
}

TEST_F(UnitsCoreDemoFord, NoWhereElseCanGroundUnitsCross) {
  const int west = RiverColumn(100) - 8, east = RiverColumn(100) + 8;
  ASSERT_FALSE(gPathPlanner.IsCellBlocked(west, 100));
  ASSERT_FALSE(gPathPlanner.IsCellBlocked(east, 100));
  EXPECT_TRUE(Flood(west, 100)[size_t(100 * 256 + east)]);  // round by the ford
  // Without the ford's firm banks the two sides do not meet.
  for (int z = 199; z <= 202; ++z)
    for (int x = RiverColumn(z) - 4; x <= RiverColumn(z) + 4; ++x)
      if (terrain.At(x, z).flags == 0 && !gPathPlanner.IsCellBlocked(x, z) &&
          std::abs(x - RiverColumn(z)) >= 2)
        gPathPlanner.SetCellBlocked(x, z, true);
  EXPECT_FALSE(Flood(west, 100)[size_t(100 * 256 + east)]);
}

}  // namespace
