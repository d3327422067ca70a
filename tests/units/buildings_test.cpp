// Buildings: the footprint they block in the path planner, its removal and reload, and how
// they fall or burst when destroyed.

#include "app/files/save_stream.h"
#include "structures_fixture.h"

namespace {

// Places buildings on the map and checks the cells they block in gPathPlanner, then what they
// leave behind when they die or are removed. A footprint case feeds the parameterised test, which
// compares the blocked cells with a fixed list. The other tests share the planner bitmap, the
// battle recorder and the fixture's placed list, so a test that removes or creates a building
// itself must keep that list in step.
struct FootprintCase {
  const char* name;
  // Centre and half sizes: 2560 with a half size of 600 covers x from 1960 to 3160, which is
  // columns 3 to 6.
  float x, z, a, b;
  int16_t yaw;
  // Compared as a sequence, so the cells must be listed row by row, with x rising inside each row.
  std::vector<std::pair<int, int>> cells;  // within x 0..12, z 0..12
};

class UnitsStructuresFootprint : public UnitsStructuresTest, public ::testing::WithParamInterface<FootprintCase> {};

TEST_P(UnitsStructuresFootprint, BlocksTheCellsUnderTheTurnedRectangle) {
  const FootprintCase& c = GetParam();
  Place(kTypeBasicBuilding, c.x, c.z, c.a, c.b, c.yaw);
  EXPECT_EQ(Blocked(0, 12, 0, 12), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    UnitsStructures, UnitsStructuresFootprint,
    ::testing::Values(
        FootprintCase{"OneCell", 2800, 3300, 100, 100, 0, {{5, 6}}},
        FootprintCase{"WideAtYaw0", 2560, 2560, 600, 300, 0, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
        // A square of half side 400 turned by 45 degrees: a diamond reaching 566 from (3000, 3000).
        FootprintCase{"DiamondAt45", 3000, 3000, 400, 400, 256, {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}}}),
    [](const ::testing::TestParamInfo<FootprintCase>& info) { return std::string(info.param.name); });

// Blocked cells are not counted per building. Removing the first one frees column 6 although the
// second still stands there; column 7 stays blocked, as the first reached only to x = 3160.
TEST_F(UnitsStructuresTest, RemovalClearsItsCellsEvenWhereAnotherBuildingStands) {
  auto* a = Place<BasicBuildingObject>(kTypeBasicBuilding, 2560, 2560, 600, 300);
  Place(kTypeBasicBuilding, 3300, 2560, 300, 300);  // shares column 6 with the first
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(6, 4));
  a->RemoveFromWorld();
  // The test has removed this building itself, so it is taken off the fixture's list.
  placed.erase(placed.begin());
  EXPECT_FALSE(gPathPlanner.IsCellBlocked(6, 4));
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(7, 4));
}

// Half sizes of ten million reach over 19000 cells each way, far past the edges, so the footprint
// has to be clipped before cells are written. Cells well inside must still be blocked.
TEST_F(UnitsStructuresTest, AHugeFootprintStaysInsideTheMap) {
  Place(kTypeBasicBuilding, 1000, 1000, 1.0e7f, 1.0e7f, 100);
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(1, 1));
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(200, 200));
}

TEST_F(UnitsStructuresTest, ALoadedBuildingBlocksItsFootprintAgain) {
  auto* a = Place<BasicBuildingObject>(kTypeBasicBuilding, 2560, 2560, 600, 300);
  TempFile file;
  SaveStream out(file.file);
  a->Save(out);
  gPathPlanner.Reset();  // a load builds the bitmap afresh from the terrain
  ASSERT_TRUE(Blocked(0, 12, 0, 12).empty());
  auto* b = static_cast<BasicBuildingObject*>(ObBank::CreateObject(kTypeBasicBuilding));
  // Has to come before Load, which blocks the cells from these extents.
  b->m_extents = a->m_extents;  // the size its model gives it
  SaveStream in(file.Rewound());
  ASSERT_TRUE(b->Load(in));
  placed.push_back(b);
  EXPECT_EQ(Blocked(0, 12, 0, 12).size(), 8u);
  EXPECT_TRUE(gPathPlanner.IsCellBlocked(3, 4));
}

// The fall follows the attacker's velocity, here along x alone, while the wreck keeps the
// building's yaw of 100.
TEST_F(UnitsStructuresTest, ToppleOverFallsAwayFromAnAttackerMovingAlongX) {
  UnitAttrib topple;
  topple.SetStringAttrib(kUAExtraInfo, "TOPPLE_OVER");
  auto* b = Place<BasicBuildingObject>(kTypeBasicBuilding, 5000, 5000, 50, 50, 100, &topple);
  WalkingUnit* attacker = Unit(4000, 5000);
  attacker->m_placement.velocity = Vector3{30.0f, 0.0f, 0.0f};
  b->Die(attacker);
  ASSERT_EQ(battle.wrecks.size(), 1u);
  const WreckageSpawn& w = battle.wrecks[0];
  EXPECT_EQ(w.placement.pitchRate, 5);
  EXPECT_EQ(w.placement.yaw, 100);
  EXPECT_EQ(w.flags, 0x1003u);
  EXPECT_EQ(w.sourceGUID, b->m_GUID);
  EXPECT_EQ(w.burstCount, 2);
  EXPECT_EQ(w.burstSound, -1);
  EXPECT_FLOAT_EQ(w.burstOffset.y, 100.0f);
  // Without an attacker it falls along (1, 1): pitch rate 10.
  battle.wrecks.clear();
  b->Die(nullptr);
  ASSERT_EQ(battle.wrecks.size(), 1u);
  EXPECT_EQ(battle.wrecks[0].placement.pitchRate, 10);
}

TEST_F(UnitsStructuresTest, WithoutExtraInfoABuildingBurstsIntoItsPieces) {
  auto* b = Place<BasicBuildingObject>(kTypeBasicBuilding, 5000, 5000);
  b->Die(nullptr);
  EXPECT_EQ(battle.wrecks.size(), 2u);  // one per debris piece
  EXPECT_EQ(battle.wrecks[0].model, nullptr);
}

// Only one of the fire slots is filled, and not the first, so removal has to look past empty slots
// and put out exactly that fire.
TEST_F(UnitsStructuresTest, LeavingPutsOutTheFiresOnTheBuilding) {
  auto* b = Place<BasicBuildingObject>(kTypeBasicBuilding, 5000, 5000);
  GameObject fire;
  b->m_fires[2] = &fire;
  b->RemoveFromWorld();
  placed.clear();
  ASSERT_EQ(battle.extinguished.size(), 1u);
  EXPECT_EQ(battle.extinguished[0], &fire);
}

}  // namespace
