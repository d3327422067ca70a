// The path planner: the walkability grid from flags, slopes and borders; searches within and
// beyond the window, spread over calls, partial answers and a search carried through a save;
// straightening, reachability and the pools.

#include "units/path_planner.h"

#include <gtest/gtest.h>

#include <string>

#include "app/files/save_stream.h"
#include "units_fixture.h"

namespace {

class UnitsCorePlanner : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    gPathPlanner.BuildWalkabilityMap();  // the flat test terrain: only the borders
    paths = GetPathPoolCounts();
  }
  void TearDown() override {
    result.ReleaseChunks();
    gPathPlanner.Reset();
    const PathPoolCounts now = GetPathPoolCounts();
    EXPECT_EQ(now.pathsMade - now.pathsFree, paths.pathsMade - paths.pathsFree);
    EXPECT_EQ(now.chunksMade - now.chunksFree, paths.chunksMade - paths.chunksFree);
    UnitsTest::TearDown();
  }
  static float W(int cell) { return cell * 512.0f + 256.0f; }
  // A search run to its end within 20 calls; the number of calls.
  int Plan(int gx, int gz, int sx, int sz, float limit = -1.0f) {
    int calls = 1;
    int32_t search = gPathPlanner.StartSearch(W(gx), W(gz), W(sx), W(sz), &result, limit);
    while (search && calls < 20) {
      search = gPathPlanner.ContinueSearch(search, &result);
      ++calls;
    }
    if (search) gPathPlanner.Abandon(search);  // as a caller that gives up
    return search ? -1 : calls;
  }
  void Wall(int x, int z0, int z1) {
    for (int z = z0; z <= z1; ++z) gPathPlanner.SetCellBlocked(x, z, true);
  }

  TestTerrain terrain;
  Path result;
  PathPoolCounts paths;
};

TEST_F(UnitsCorePlanner, WalkabilityComesFromFlagsTwoAndFourAndTheBorders) {
  terrain.At(40, 40).flags = 0x02;
  terrain.At(41, 40).flags = 0x04;
  terrain.At(42, 40).flags = 0x01 | 0x10 | 0x40;  // neither 2 nor 4
  gPathPlanner.BuildWalkabilityMap();
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(40, 40));
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(41, 40));
  EXPECT_FALSE(gPathPlanner.IsCellBlocked(42, 40));
  for (int i : {0, 100, 255}) {
    EXPECT_TRUE(gPathPlanner.IsCellBlocked(i, 0));
    EXPECT_TRUE(gPathPlanner.IsCellBlocked(i, 255));
    EXPECT_TRUE(gPathPlanner.IsCellBlocked(0, i));
    EXPECT_TRUE(gPathPlanner.IsCellBlocked(255, i));
  }
  EXPECT_FALSE(gPathPlanner.IsCellBlocked(1, 1));
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(-1, 10));
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(10, 256));
}

struct SlopeCase {
  int height;
  bool blocked;
};
class UnitsCorePlannerSlope : public UnitsCorePlanner, public ::testing::WithParamInterface<SlopeCase> {};
TEST_P(UnitsCorePlannerSlope, BlocksTheCellsWhoseCornersDifferTooMuch) {
  terrain.At(60, 60).height = int16_t(GetParam().height);
  gPathPlanner.BuildWalkabilityMap();
  // The cells whose corner pairs include (60, 60) in a row or column.
  for (const auto& c : {std::pair{60, 60}, {59, 60}, {60, 59}})
    EXPECT_EQ(gPathPlanner.IsCellBlocked(c.first, c.second), GetParam().blocked) << c.first << "," << c.second;
  EXPECT_FALSE(gPathPlanner.IsCellBlocked(61, 61));
}
INSTANTIATE_TEST_SUITE_P(UnitsCoreSlopes, UnitsCorePlannerSlope,
                         ::testing::Values(SlopeCase{371, false}, SlopeCase{372, true}, SlopeCase{-372, true}),
                         [](const ::testing::TestParamInfo<SlopeCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(UnitsCorePlanner, SixtyThreeCellsApartPlansSixtyFourFails) {
  EXPECT_GT(Plan(10, 100, 73, 100), 0);
  EXPECT_LE(result.m_remaining, 1.0f);
  EXPECT_EQ(result.WaypointCount(), 64);
  int x = 0, z = 0;
  ASSERT_TRUE(result.Waypoint(0, &x, &z));
  EXPECT_EQ(x, 10);  // from the goal ...
  ASSERT_TRUE(result.LastWaypoint(&x, &z));
  EXPECT_EQ(x, 73);  // ... to the unit
  EXPECT_EQ(Plan(10, 100, 74, 100), 1);
  EXPECT_FLOAT_EQ(result.m_remaining, 65.0f);
  EXPECT_FALSE(gPathPlanner.IsBusy());
  // The same on z, and near the grid's edge.
  EXPECT_GT(Plan(5, 190, 5, 253), 0);
  EXPECT_LE(result.m_remaining, 1.0f);
}

TEST_F(UnitsCorePlanner, ALongSearchResumesOnTheNextCall) {
  // A wall with a gap far to the side makes the search wander.
  Wall(50, 71, 128);
  int32_t search = gPathPlanner.StartSearch(W(40), W(100), W(60), W(100), &result, -1.0f);
  ASSERT_NE(search, 0);
  EXPECT_EQ(gPathPlanner.IsBusy(), search);
  int calls = 1;
  while (search) {
    search = gPathPlanner.ContinueSearch(search, &result);
    EXPECT_EQ(search, gPathPlanner.IsBusy());
    ++calls;
    ASSERT_LT(calls, 100);
  }
  EXPECT_GT(calls, 2);
  EXPECT_LE(result.m_remaining, 1.0f);
  // The path goes round the wall's end.
  bool passedGap = false;
  for (int i = 0, x = 0, z = 0; result.Waypoint(i, &x, &z); ++i) {
    EXPECT_FALSE(gPathPlanner.IsCellBlocked(x, z));
    if (x == 50) passedGap = z < 71 || z > 128;
  }
  EXPECT_TRUE(passedGap);
}

TEST_F(UnitsCorePlanner, ADiagonalStepBetweenTwoCornerCellsIsRefused) {
  // Two rows of blocks touching at corners only: a staircase the search cannot slip through.
  for (int i = 0; i < 40; ++i) {
    gPathPlanner.SetCellBlocked(80 + i, 80 + i, true);
    gPathPlanner.SetCellBlocked(81 + i, 80 + i, true);
  }
  Plan(100, 90, 90, 100);
  int x = 0, z = 0;
  for (int i = 0; result.Waypoint(i, &x, &z); ++i) EXPECT_FALSE(gPathPlanner.IsCellBlocked(x, z));
  EXPECT_FALSE(gPathPlanner.IsReachable(100, 90, 90, 100) && result.m_remaining > 1.0f);
}

TEST_F(UnitsCorePlanner, AnUnreachableStartGivesTheBestPartialPath) {
  // The goal is walled in: cells 108..112 x 118..122 inside.
  for (int i = 107; i <= 113; ++i) {
    gPathPlanner.SetCellBlocked(i, 117, true);
    gPathPlanner.SetCellBlocked(i, 123, true);
    gPathPlanner.SetCellBlocked(107, i + 10, true);
    gPathPlanner.SetCellBlocked(113, i + 10, true);
  }
  EXPECT_GT(Plan(110, 120, 120, 120), 0);
  EXPECT_GT(result.m_remaining, 1.0f);
  int x = 0, z = 0;
  ASSERT_TRUE(result.LastWaypoint(&x, &z));
  EXPECT_EQ(x, 112);  // the inside cell nearest the unit
  EXPECT_EQ(z, 120);
  EXPECT_FLOAT_EQ(result.m_remaining, 8.0f);
}

TEST_F(UnitsCorePlanner, ACostLimitEndsTheSearchAsFailed) {
  EXPECT_GT(Plan(100, 100, 130, 100, 10.0f), 0);
  EXPECT_FLOAT_EQ(result.m_remaining, 65.0f);
}

TEST_F(UnitsCorePlanner, TheSameCellIsAPathOfOneWaypoint) {
  EXPECT_EQ(Plan(70, 70, 70, 70), 1);
  EXPECT_EQ(result.WaypointCount(), 1);
  EXPECT_LE(result.m_remaining, 1.0f);
}

TEST_F(UnitsCorePlanner, StraighteningKeepsTheTurningPoints) {
  Path p;
  for (int i = 0; i < 10; ++i) p.Append(10 + i, 20, 1.0f, 0);
  p.Straighten(0);
  EXPECT_EQ(p.WaypointCount(), 2);
  Path q;
  for (int i = 0; i < 5; ++i) q.Append(10 + i, 20, 1.0f, 0);       // east
  for (int i = 1; i <= 5; ++i) q.Append(14 + i, 20 + i, 1.0f, 0);  // then north-east
  q.Straighten(0);
  ASSERT_EQ(q.WaypointCount(), 3);
  int x = 0, z = 0;
  q.Waypoint(1, &x, &z);
  EXPECT_EQ(x, 14);
  EXPECT_EQ(z, 20);
  EXPECT_FLOAT_EQ(q.m_cost, 10.0f);
  // Paths longer than a chunk read back in order.
  Path r;
  for (int i = 0; i < 70; ++i) r.Append(i, 255 - i, 1.0f, 0);
  EXPECT_EQ(r.WaypointCount(), 70);
  for (int i = 0; i < 70; ++i) {
    ASSERT_TRUE(r.ReadWaypoint(&x, &z));
    EXPECT_EQ(x, i);
  }
  EXPECT_FALSE(r.ReadWaypoint(&x, &z));
}

TEST_F(UnitsCorePlanner, ReachabilityFloodsTheWindow) {
  EXPECT_TRUE(gPathPlanner.IsReachable(30, 30, 60, 50));
  // From a cell to itself: true once a neighbour has been visited.
  EXPECT_TRUE(gPathPlanner.IsReachable(30, 30, 30, 30));
  for (const auto& n : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) gPathPlanner.SetCellBlocked(30 + n.first, 30 + n.second, true);
  EXPECT_FALSE(gPathPlanner.IsReachable(30, 30, 30, 30));
  EXPECT_FALSE(gPathPlanner.IsReachable(30, 30, 50, 50));
  EXPECT_FALSE(gPathPlanner.IsReachable(31, 30, 50, 50));  // a blocked start
  // A window wide open: the flood visits all of it without overflowing its stack.
  EXPECT_FALSE(gPathPlanner.IsReachable(100, 100, 164, 100));
}

TEST_F(UnitsCorePlanner, ASaveTakenDuringASearchResumesAfterLoading) {
  Wall(50, 71, 128);
  int32_t search = gPathPlanner.StartSearch(W(40), W(100), W(60), W(100), &result, -1.0f);
  ASSERT_NE(search, 0);
  TempFile file;
  SaveStream out(file.file);
  gPathPlanner.Save(out);
  ASSERT_FALSE(out.Failed());
  while (search) search = gPathPlanner.ContinueSearch(search, &result);
  std::vector<std::pair<int, int>> straight;
  for (int i = 0, x = 0, z = 0; result.Waypoint(i, &x, &z); ++i) straight.emplace_back(x, z);

  gPathPlanner.Reset();
  gPathPlanner.BuildWalkabilityMap();
  Wall(50, 71, 128);
  SaveStream in(file.Rewound());
  ASSERT_TRUE(gPathPlanner.Load(in));
  search = gPathPlanner.IsBusy();
  ASSERT_NE(search, 0);
  while (search) search = gPathPlanner.ContinueSearch(search, &result);
  std::vector<std::pair<int, int>> resumed;
  for (int i = 0, x = 0, z = 0; result.Waypoint(i, &x, &z); ++i) resumed.emplace_back(x, z);
  EXPECT_EQ(resumed, straight);
  EXPECT_LE(result.m_remaining, 1.0f);
}

TEST_F(UnitsCorePlanner, ADamagedRecordFailsTheLoad) {
  Wall(50, 71, 128);
  ASSERT_NE(gPathPlanner.StartSearch(W(40), W(100), W(60), W(100), &result, -1.0f), 0);
  TempFile file;
  SaveStream out(file.file);
  gPathPlanner.Save(out);
  const long size = std::ftell(file.file);
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  std::rewind(file.file);
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.file), bytes.size());
  // Cut short at every few bytes, or with a chunk count of 200: the load fails and leaves
  // the planner idle.
  for (long cut = 0; cut < size; cut += 97) {
    TempFile part;
    std::fwrite(bytes.data(), 1, size_t(cut), part.file);
    SaveStream in(part.Rewound());
    EXPECT_FALSE(gPathPlanner.Load(in)) << cut;
    EXPECT_FALSE(gPathPlanner.IsBusy());
  }
  // The first chunk's count of the best path: after 8 header items, the closed map, the
  // goal, the heuristic parameters and the path's costs and chunk count.
  const size_t countAt = 8 * 8 + (4 + 8192) + 2 * 5 + 8 + 2 * 8 + 3 * 8 + 8 + 8 + 4;
  ASSERT_LT(countAt, bytes.size());
  ASSERT_EQ(bytes[countAt - 4], 0x91);  // the tag of a char item
  ASSERT_GE(bytes[countAt], 1);         // the best path so far
  ASSERT_LE(bytes[countAt], 32);
  bytes[countAt] = 200;
  TempFile damaged;
  std::fwrite(bytes.data(), 1, bytes.size(), damaged.file);
  SaveStream in(damaged.Rewound());
  EXPECT_FALSE(gPathPlanner.Load(in));
}

TEST_F(UnitsCorePlanner, PoolsGiveEveryRecordBack) {
  const PathPoolCounts before = GetPathPoolCounts();
  Wall(50, 71, 128);
  for (int i = 0; i < 5; ++i) Plan(40, 100, 60, 100 + i);
  result.ReleaseChunks();
  const PathPoolCounts after = GetPathPoolCounts();
  EXPECT_EQ(after.pathsMade - after.pathsFree, before.pathsMade - before.pathsFree);
  EXPECT_EQ(after.chunksMade - after.chunksFree, before.chunksMade - before.chunksFree);
  // An abandoned search gives its queue back as well.
  const int32_t search = gPathPlanner.StartSearch(W(40), W(100), W(60), W(100), &result, -1.0f);
  gPathPlanner.Abandon(search);
  EXPECT_FALSE(gPathPlanner.IsBusy());
}

}  // namespace
