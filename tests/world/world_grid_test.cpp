// World grid: registration by cell and layer, re-registration of moving objects, the exit
// for things outside the world, neighbourhoods, view cones, counting, and the player
// proximity grid.

#include <algorithm>

#include "world/proximity_grid.h"
#include "world_fixture.h"

namespace {

using WorldGridTest = WorldTest;

// Searches the ground layer alone, so an object in the air layer, or in no list, gives -1.
int CellOf(const GameObject* o) {
  for (int i = 0; i < kGridCellCount; ++i) {
    for (ListLink* l = gWorldGrid.m_ground[i].m_next; l; l = l->m_next) {
      if (l == static_cast<const ListLink*>(o)) return i;
    }
  }
  return -1;
}

TEST_F(WorldGridTest, ObjectRegistersInTheCellOfItsPosition) {
  // A cell number is column x / 4096 times 32 plus row z / 4096: x = 70000 lies in column 17 and z
  // = 131071.9 in row 31, giving 17 * 32 + 31 = 575.
  struct Case {
    float x, z;
    int cell;
  } cases[] = {{0.0f, 0.0f, 0}, {4095.9f, 4096.0f, 1}, {131071.9f, 0.5f, 31 * 32}, {70000.0f, 131071.9f, 17 * 32 + 31}};
  for (const Case& c : cases) {
    TestUnit* o = Enter(kTypeSoldier, c.x, c.z);
    EXPECT_EQ(CellOf(o), c.cell) << c.x << ", " << c.z;
    EXPECT_EQ(WorldGrid::CellIndex(c.x, c.z), c.cell);
    o->RemoveFromWorld();
  }
}

void RegisterObjectAt(float x, float z) {
  GameObject o;
  o.m_placement.position = Vector3{x, 0.0f, z};
  WorldGrid::Register(&o);
}

void RegisterEntityAt(float x, float z) {
  EffectEntity e;
  e.m_position = Vector3{x, 0.0f, z};
  WorldGrid::Register(&e);
}

TEST_F(WorldGridTest, RegisteringOutsideTheWorldEndsWithCode666) {
  // The world runs from 0 up to but not including 32 * 4096 = 131072. The case -0.5 matters
  // because cutting it off to a whole number would give cell 0.
  const float outside[][2] = {{131072.0f, 100.0f}, {100.0f, 131072.0f}, {-0.5f, 100.0f}};
  for (const auto& p : outside) {
    // An exit status keeps the low eight bits, so 666 arrives as 154.
    EXPECT_EXIT(RegisterObjectAt(p[0], p[1]), ::testing::ExitedWithCode(666 & 0xFF), "stepped out of the world");
  }
  EXPECT_EXIT(RegisterEntityAt(200000.0f, 5.0f), ::testing::ExitedWithCode(666 & 0xFF),
              "Object of type 0 stepped out of the world");
}

TEST_F(WorldGridTest, MovingAcrossACellBoundaryReRegisters) {
  auto* shell = static_cast<TestShell*>(ObBank::CreateObject(kTypeLaser));
  Placement p = At(4090.0f, 100.0f, 500.0f);
  // Starts 6 units short of the border at 4096, so one Update has to carry it from column 0 to
  // column 1, which is cell 32.
  p.velocity = Vector3{10.0f, 0.0f, 0.0f};
  shell->AddToWorld(8 | 64, nullptr, p);
  EXPECT_EQ(CellOf(shell), 0);
  shell->Update();
  EXPECT_EQ(CellOf(shell), 32);
  EXPECT_EQ(gWorldGrid.m_ground[0].m_next, nullptr);
  shell->RemoveFromWorld();
}

TEST_F(WorldGridTest, NeighbourhoodAtTheCornerUsesTheEmptyList) {
  ListLink** n = WorldGrid::Neighbourhood(10.0f, 10.0f);
  ASSERT_NE(n, nullptr);
  // Places beyond the grid point to the shared empty list, so a caller can walk nine lists without
  // a null check. A position that is itself outside gives null for the whole array.
  for (int i : {0, 1, 2, 5, 8}) EXPECT_EQ(n[i], &gWorldGrid.m_empty) << i;
  EXPECT_EQ(n[3], &gWorldGrid.m_ground[1 * 32 + 0]);
  EXPECT_EQ(n[4], &gWorldGrid.m_ground[0]);
  EXPECT_EQ(n[6], &gWorldGrid.m_ground[1 * 32 + 1]);
  EXPECT_EQ(n[7], &gWorldGrid.m_ground[0 * 32 + 1]);
  EXPECT_EQ(WorldGrid::Neighbourhood(-1.0f, 10.0f), nullptr);
  EXPECT_EQ(WorldGrid::Neighbourhood(10.0f, 131072.0f), nullptr);
}

TEST_F(WorldGridTest, NeighbourhoodOrderInside) {
  ListLink** n = WorldGrid::Neighbourhood(5 * 4096 + 1, 7 * 4096 + 1);
  // Entry i is the cell at x offset 1 - i % 3 and z offset i / 3 - 1: i = 2 gives (5 - 1, 7 - 1) =
  // (4, 6).
  const int expected[9][2] = {{6, 6}, {5, 6}, {4, 6}, {6, 7}, {5, 7}, {4, 7}, {6, 8}, {5, 8}, {4, 8}};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(n[i], &gWorldGrid.m_ground[expected[i][0] * 32 + expected[i][1]]) << i;
}

bool Listed(const ViewConeSector& s, int dx, int dz) {
  for (int i = 0; i < s.count; ++i) {
    if (s.cells[i][0] == dx && s.cells[i][1] == dz) return true;
  }
  return false;
}

TEST_F(WorldGridTest, ViewConesListTheWidenedConeAhead) {
  WorldGrid::BuildViewCones();
  const ViewConeSector& ahead = gViewCones[0];  // heading 0 looks along +z, cone 1792 .. 256
  // Headings run 2048 to the circle and a sector spans 64, so the cone reaches 256, or 45 degrees,
  // to either side. The widening brings in the cell just behind, (0, -1), but not (0, -2).
  struct Case {
    int dx, dz;
    bool listed;
  } cases[] = {
      {0, 0, true},
      {0, 5, true},
      {3, 4, true},
      {-3, 4, true},
      {0, -1, true},
      {0, -2, false},
      {0, -5, false},
      {5, 0, false},
      {-5, 0, false},
      {5, 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(ahead, c.dx, c.dz), c.listed) << c.dx << ", " << c.dz;
  EXPECT_LE(ahead.count, kMaxViewConeCells);
  // Listed in the order dx = -5 .. 5, then dz = -5 .. 5.
  for (int i = 1; i < ahead.count; ++i) {
    // dz stays within -5 .. 5, so a factor of 100 keeps the order by dx first: (-5, 5) gives -495
    // and (-4, -5) gives -405. Strictly rising keys also rule out duplicates.
    const auto key = [&](int k) { return ahead.cells[k][0] * 100 + ahead.cells[k][1]; };
    EXPECT_LT(key(i - 1), key(i));
  }
  const ViewConeSector& right = gViewCones[8];  // heading 512 looks along +x
  EXPECT_TRUE(Listed(right, 5, 0));
  EXPECT_FALSE(Listed(right, -5, 0));
  EXPECT_FALSE(Listed(right, 0, 5));
}

TEST_F(WorldGridTest, VisibleCellsKeepToTheGrid) {
  WorldGrid::BuildViewCones();
  WorldGrid::BuildVisibleCells(100.0f, 100.0f, 0);
  EXPECT_GT(gVisibleCells.count, 0);
  // The camera is in cell (0, 0), so cells of the cone with a negative index are dropped.
  EXPECT_LT(gVisibleCells.count, gViewCones[0].count);
  for (int i = 0; i < gVisibleCells.count; ++i) {
    EXPECT_GE(gVisibleCells.cells[i][0], 0);
    EXPECT_GE(gVisibleCells.cells[i][1], 0);
  }
  WorldGrid::BuildVisibleCells(16 * 4096.0f, 16 * 4096.0f, 2047);  // sector 31
  EXPECT_EQ(gVisibleCells.count, gViewCones[31].count);
  // A camera just outside the grid still sees the cone's cells that lie inside it.
  WorldGrid::BuildVisibleCells(-5.0f, 100.0f, 0);
  EXPECT_GT(gVisibleCells.count, 0);
  for (int i = 0; i < gVisibleCells.count; ++i) EXPECT_GE(gVisibleCells.cells[i][0], 0);
}

TEST_F(WorldGridTest, CountObjectsByTypeAndOwner) {
  TestUnit* a = Enter(kTypeSoldier, 5000, 5000, 2);
  TestUnit* b = Enter(kTypeSoldier, 9000, 5000, 2);
  TestUnit* c = Enter(kTypeSoldier, 5000, 5000, 3);
  TestUnit* d = Enter(kTypeAITank, 5000, 5000, 2);
  TestUnit* far = Enter(kTypeSoldier, 20000, 5000, 2);
  EXPECT_EQ(WorldGrid::CountObjects(4096, 4096, 12000, 8000, kTypeSoldier, 2), 2);
  // Whole cells are counted: the object at (5000, 5000) lies outside this one-unit rectangle but
  // inside cell (1, 1). Below, a start x beyond the end x gives 0.
  EXPECT_EQ(WorldGrid::CountObjects(4096, 4096, 4097, 4097, kTypeSoldier, 2), 1);
  EXPECT_EQ(WorldGrid::CountObjects(12000, 4096, 4096, 8000, kTypeSoldier, 2), 0);
  for (TestUnit* o : {a, b, c, d, far}) o->RemoveFromWorld();
}

TEST_F(WorldGridTest, ClearDeletesWhatIsStillRegistered) {
  Enter(kTypeSoldier, 5000, 5000);
  auto* e = ObBank::CreateEffect(kTypeSmoke);
  e->AddToWorld(Vector3{100, 0, 100});
  // Nothing is removed by hand here; Clear deletes both, so their pointers are dead afterwards.
  WorldGrid::Clear();
  EXPECT_EQ(gWorldGrid.m_ground[1 * 32 + 1].m_next, nullptr);
  EXPECT_EQ(gWorldGrid.m_effects[0].m_next, nullptr);
}

TEST_F(WorldGridTest, ProximityMarksNineByNineCellsClippedToTheGrid) {
  players.tankPresent[5] = true;
  players.tanks[5] = Vector3{2 * 4096 + 100.0f, 0, 30 * 4096 + 100.0f};  // cell (2, 30)
  UpdatePlayerProximityGrid();
  for (int cz = 0; cz < 32; ++cz) {
    for (int cx = 0; cx < 32; ++cx) {
      // Four cells to each side of (2, 30), clipped: columns -2 .. 6 become 0 .. 6 and rows 26 ..
      // 34 become 26 .. 31. This grid is indexed by z * 32 + x, the other way round from the world
      // grid.
      const bool near = cx <= 6 && cz >= 26;
      EXPECT_EQ(gPlayerProximityGrid[cz * 32 + cx], near ? 1 << 5 : 0) << cx << ", " << cz;
    }
  }
  EXPECT_EQ(PlayersNearPoint(Vector3{3 * 4096, 0, 27 * 4096}), 1 << 5);
  EXPECT_EQ(PlayersNearPoint(Vector3{7 * 4096, 0, 27 * 4096}), 0);
}

TEST_F(WorldGridTest, ProximityAtTheFarEdgeStaysInTheGrid) {
  players.tankPresent[0] = true;
  players.tanks[0] = Vector3{131071.6f, 0, 131071.6f};  // rounds to 131072, cell 32 unclamped
  UpdatePlayerProximityGrid();
  EXPECT_EQ(gPlayerProximityGrid[31 * 32 + 31], 1);
  EXPECT_EQ(gPlayerProximityGrid[27 * 32 + 27], 1);
  EXPECT_EQ(gPlayerProximityGrid[26 * 32 + 31], 0);
  EXPECT_EQ(PlayersNearPoint(Vector3{131071.9f, 0, 131071.9f}), 1);
}

TEST_F(WorldGridTest, PlayersNearEitherOfTwoObjects) {
  players.tankPresent[1] = true;
  players.tanks[1] = Vector3{1000, 0, 1000};
  UpdatePlayerProximityGrid();
  GameObject near, far;
  near.m_placement.position = Vector3{2000, 0, 2000};
  far.m_placement.position = Vector3{100000, 0, 100000};
  // With one object the answer is a mask of players, here 1 << 1 = 2; with two it is plain 1 or 0.
  EXPECT_EQ(PlayersNearObject(&near, nullptr), 2);
  EXPECT_EQ(PlayersNearObject(&far, nullptr), 0);
  EXPECT_EQ(PlayersNearObject(&far, &near), 1);
  EXPECT_EQ(PlayersNearObject(&far, &far), 0);
}

TEST_F(WorldGridTest, NearCameraIsStrictlyInside24576Units) {
  render.camera = Vector3{50000, 900, 50000};
  EXPECT_EQ(IsPointNearCamera(Vector3{50000 + 24576, 0, 50000}), 0);
  EXPECT_EQ(IsPointNearCamera(Vector3{50000 + 24575, 0, 50000}), 1);
  EXPECT_EQ(IsPointNearCamera(Vector3{50000, 90000, 50000 - 24575}), 1);  // height does not count
}

}  // namespace
