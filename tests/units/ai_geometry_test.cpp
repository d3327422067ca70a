// The units' geometry: angles, octants and distance estimates, grid and terrain lines of
// sight, the terrain ray, random points near the world's corner, the targeting matrix and the
// order names.

#include "units/ai_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/lookup_tables.h"
#include "units/unit_order.h"
#include "units_fixture.h"

namespace {

// Two angles in units of 2048 to the full turn, and the shorter way between them.
struct AngleCase {
  int a, b, expected;
};
class UnitsCoreAngleDifference : public ::testing::TestWithParam<AngleCase> {};
// The result does not depend on the order of the angles and never exceeds half a turn.
TEST_P(UnitsCoreAngleDifference, IsTheShorterWayRound) {
  EXPECT_EQ(AngleDifference(int16_t(GetParam().a), int16_t(GetParam().b)), GetParam().expected);
}
// From 2000 to 10 the plain difference is 1990, so the way through zero is shorter: 2048 - 1990 =
// 58. Half a turn, 1024, is the largest answer; one more step, 1025, already comes back as 1023.
INSTANTIATE_TEST_SUITE_P(UnitsCoreAngles, UnitsCoreAngleDifference,
                         ::testing::Values(AngleCase{2000, 10, 58}, AngleCase{10, 2000, 58}, AngleCase{0, 1024, 1024},
                                           AngleCase{100, 100, 0}, AngleCase{0, 1025, 1023}, AngleCase{512, 0, 512}));

struct OctantCase {
  float x, z;
  int expected;
};
class UnitsCoreOctant : public ::testing::TestWithParam<OctantCase> {};
// Angle 0 points along +z and 512 along +x. An axis is chosen only if one coordinate is more than
// twice the other: (3, 1) gives 512, while (2, 1) is exactly twice and gives the diagonal 256.
TEST_P(UnitsCoreOctant, SnapsToAxisBeyondTwiceElseToDiagonal) {
  EXPECT_EQ(OctantAngle(GetParam().x, GetParam().z), GetParam().expected);
}
// The zero vector has no direction but still gets a fixed answer, 1792, the same as (-2, 2).
INSTANTIATE_TEST_SUITE_P(UnitsCoreOctants, UnitsCoreOctant,
                         ::testing::Values(OctantCase{3, 1, 512}, OctantCase{2, 1, 256}, OctantCase{-1, -3, 1024},
                                           OctantCase{0, 0, 1792}, OctantCase{0, 5, 0}, OctantCase{-5, 0, 1536},
                                           OctantCase{2, -2, 768}, OctantCase{-2, -2, 1280}, OctantCase{-2, 2, 1792}));

TEST(UnitsCoreGeometry, ApproxDistanceTakesTheLargerPlusHalfTheSmaller) {
  // 4 + 3 / 2 = 5.5, where the true length is 5. The estimate avoids a square root and is the same
  // in both directions.
  EXPECT_FLOAT_EQ(ApproxDistance(0, 0, 3, 4), 5.5f);
  EXPECT_FLOAT_EQ(ApproxDistance(3, 4, 0, 0), 5.5f);
  EXPECT_FLOAT_EQ(ApproxLength(-10, 2), 11.0f);
  EXPECT_FLOAT_EQ(ApproxLength(0, 0), 0.0f);
}

// Cells are 512 wide and the position is rounded to a whole unit first: 511.4 becomes 511, in cell
// 0, and 511.6 becomes 512, in cell 1. The world unit 131072 is 256 cells, which wraps to 0 in
// eight bits.
TEST(UnitsCoreGeometry, CellsRoundToTheNearestUnitAndKeepEightBits) {
  EXPECT_EQ(WorldToCell(511.4f), 0);
  EXPECT_EQ(WorldToCell(511.6f), 1);
  EXPECT_EQ(WorldToCell(131072.0f), 0);  // wraps
  EXPECT_EQ(WorldToCell(-1.0f), 255);
  EXPECT_EQ(WorldToCell(1.0e30f), 0);  // far outside does not overflow
}

class UnitsCoreGridSight : public UnitsTest {
 protected:
  // Gives a point 100 units inside the cell on both axes, well clear of the rounding at its edge.
  static Vector3 Cell(int x, int z) { return Vector3{x * 512.0f + 100.0f, 0.0f, z * 512.0f + 100.0f}; }
};

TEST_F(UnitsCoreGridSight, FollowsTheWalkabilityGrid) {
  gPathPlanner.SetCellBlocked(11, 10, true);
  // Both points lie in cell (10, 10), so no other cell matters, not even the blocked neighbour.
  EXPECT_TRUE(HasGridLineOfSight(Cell(10, 10), Vector3{10 * 512.0f + 400.0f, 0.0f, 10 * 512.0f + 300.0f}));
  EXPECT_FALSE(HasGridLineOfSight(Cell(10, 10), Cell(11, 10)));  // blocked neighbour
  EXPECT_FALSE(HasGridLineOfSight(Cell(11, 10), Cell(10, 10)));  // blocked start
  // The row passes through (11, 10); row 11 and column 10 below do not touch it and stay open.
  EXPECT_FALSE(HasGridLineOfSight(Cell(8, 10), Cell(14, 10)));   // along the row
  EXPECT_TRUE(HasGridLineOfSight(Cell(8, 11), Cell(14, 11)));
  EXPECT_TRUE(HasGridLineOfSight(Cell(10, 5), Cell(10, 15)));  // along the column
}

TEST_F(UnitsCoreGridSight, ADiagonalBetweenTwoCornerCellsIsBlocked) {
  gPathPlanner.SetCellBlocked(21, 20, true);
  gPathPlanner.SetCellBlocked(20, 21, true);
  EXPECT_FALSE(HasGridLineOfSight(Cell(20, 20), Cell(21, 21)));
  // The longer diagonal takes the same step from (20, 20) to (21, 21) on its way, so the corner
  // check applies to every step and not just to the first.
  EXPECT_FALSE(HasGridLineOfSight(Cell(18, 18), Cell(24, 24)));
  gPathPlanner.SetCellBlocked(20, 21, false);
  EXPECT_FALSE(HasGridLineOfSight(Cell(20, 20), Cell(21, 21)));  // one corner is enough
  gPathPlanner.SetCellBlocked(21, 20, false);
  EXPECT_TRUE(HasGridLineOfSight(Cell(20, 20), Cell(21, 21)));
}

TEST_F(UnitsCoreGridSight, AGeneralLineChecksTheCornersWhereItChangesBothAxes) {
  // From (30, 30) to (36, 33): the line steps into the next row between columns.
  EXPECT_TRUE(HasGridLineOfSight(Cell(30, 30), Cell(36, 33)));
  // Halfway along, at column 33, the exact line is at row 31.5, so this cell lies right where the
  // row changes.
  gPathPlanner.SetCellBlocked(33, 31, true);
  EXPECT_FALSE(HasGridLineOfSight(Cell(30, 30), Cell(36, 33)));
}

class UnitsCoreTerrain : public UnitsTest {};

TEST_F(UnitsCoreTerrain, SightEndsBeyond18000UnitsAndAtARidge) {
  const Vector3 a{10000, 100, 10000};
  EXPECT_TRUE(HasTerrainLineOfSight(a, Vector3{20000, 100, 15000}));
  // 18001 units along x is too far, while 17999 below is still seen. The limit applies along z as
  // well.
  EXPECT_FALSE(HasTerrainLineOfSight(a, Vector3{28001, 100, 10000}));
  EXPECT_TRUE(HasTerrainLineOfSight(a, Vector3{27999, 100, 10000}));
  EXPECT_FALSE(HasTerrainLineOfSight(a, Vector3{10000, 100, 28001}));
  // Ground rising with x: a line at height 100 toward +x meets it.
  render.slopeX = 0.02f;  // 200 at x = 10000, more beyond
  // The ground is at 20 below the start and at 180 below the end, so the line at height 100 runs
  // into it at x = 5000. The line at 900 stays above it all the way.
  EXPECT_FALSE(HasTerrainLineOfSight(Vector3{1000, 100, 10000}, Vector3{9000, 100, 10000}));
  EXPECT_TRUE(HasTerrainLineOfSight(Vector3{1000, 900, 10000}, Vector3{9000, 900, 10010}));
}

TEST_F(UnitsCoreTerrain, TheRayStopsWhereItMeetsTheGround) {
  render.groundHeight = 100.0f;
  Vector3 hit;
  // Straight down from 1100: the ground at 100 is met between the second and third step.
  ASSERT_TRUE(RayHitsTerrain(Vector3{5000, 1100, 5000}, Vector3{0, -1, 0}, 5000.0f, &hit));
  // The hit is refined between the two steps and not simply taken from one of them, hence the
  // narrow tolerance.
  EXPECT_NEAR(hit.y, 100.0f, 0.01f);
  EXPECT_FLOAT_EQ(hit.x, 5000.0f);
  // A start below the ground is the hit itself.
  ASSERT_TRUE(RayHitsTerrain(Vector3{5000, 50, 5000}, Vector3{1, 0, 0}, 5000.0f, &hit));
  EXPECT_FLOAT_EQ(hit.y, 50.0f);
  // Level above the ground, or too short: no hit, (-1, -1, -1).
  EXPECT_FALSE(RayHitsTerrain(Vector3{5000, 300, 5000}, Vector3{1, 0, 0}, 5000.0f, &hit));
  EXPECT_FLOAT_EQ(hit.x, -1.0f);
  // After 400 units the ray is at 700, still well above the ground at 100.
  EXPECT_FALSE(RayHitsTerrain(Vector3{5000, 1100, 5000}, Vector3{0, -1, 0}, 400.0f, &hit));
  // Leaving the world stops the march.
  EXPECT_FALSE(RayHitsTerrain(Vector3{131000, 300, 5000}, Vector3{1, -0.01f, 0}, 100000.0f, &hit));
}

TEST(UnitsCoreRandom, APointNearTheCornerTurnsUpToFourQuarters) {
  // The sine and random tables must be built before the geometry functions read them.
  BuildTrigTables();
  BuildRandomTable(0);
  // A first draw that points south-west (angle 1280) out of the world at the corner.
  const float saved = RandomTable[0];
  // The draw is multiplied by 2048 to give the angle, so this fraction yields exactly 1280.
  RandomTable[0] = 1280.0f / 2048.0f;
  gRandomTableIndex = 0;
  float x = 0, z = 0;
  // Each failed try turns by a quarter, 512: 1280, then 1792, then 2304, which wraps to 256.
  ASSERT_TRUE(RandomPointAround(10.0f, 10.0f, 100.0f, &x, &z));
  // 1280 and 1792 fall outside; 256 (north-east) lies inside.
  EXPECT_NEAR(x, 10.0f + 100.0f * TableSin(256), 0.001f);
  EXPECT_NEAR(z, 10.0f + 100.0f * TableCos(256), 0.001f);
  EXPECT_EQ(gRandomTableIndex, 1);  // one draw only
  // Outside the world every quarter fails.
  gRandomTableIndex = 0;
  // The centre is farther outside than the radius of 10 can reach, so none of the four turns
  // helps.
  EXPECT_FALSE(RandomPointAround(-1000.0f, -1000.0f, 10.0f, &x, &z));
  // The random table is shared by all tests, so the forced entry is put back.
  RandomTable[0] = saved;
}

TEST(UnitsCoreRandom, DirectionsComeFromTheSharedTable) {
  BuildTrigTables();
  BuildRandomTable(0);
  gRandomTableIndex = 0;
  const Vector3 d = RandomDirection3();
  // One direction uses up three entries of the table and is scaled to length 1.
  EXPECT_EQ(gRandomTableIndex, 3);
  EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-5f);
  EXPECT_GE(d.x, 0.0f);
  Vector3 p{100, 7, 100};
  gRandomTableIndex = 0;
  // Read before the call, so that the expected angle can be worked out from the same draw.
  const float r = RandomTable[0];
  RandomPointInArc(512, 0, 1000.0f, Vector3{100, 7, 100}, &p);
  // An arc of 512 around angle 0 runs from -256 up to 256, with the draw as the position in it.
  const int a = int(512.0f * r) - 256;
  EXPECT_NEAR(p.x, 100.0f + TableSin(a) * 1000.0f, 0.01f);
  EXPECT_FLOAT_EQ(p.y, 7.0f);
}

// One row of the targeting matrix. Without a unit the target is judged with no attacker at all,
// and the unit's flags and the alliance then play no part.
struct TargetCase {
  const char* what;
  uint32_t targetFlags;
  int targetType;
  uint32_t wreckFlags;
  bool withUnit;
  uint32_t unitFlags;
  bool allied;
  bool expected;
};

class UnitsCoreTargets : public UnitsTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(UnitsCoreTargets, FollowTheMatrix) {
  const TargetCase& c = GetParam();
  // Both objects enter the world as plain world objects; flags and type are overwritten
  // afterwards, so entering works the same way for every row.
  TestUnit* target = Enter(kTypeWorldObject, 5000, 5000, 2);
  target->m_flags = c.targetFlags;
  target->m_type = uint8_t(c.targetType);
  target->wreckFlags = c.wreckFlags;
  TestUnit* unit = Enter(kTypeWorldObject, 6000, 6000, 8);
  unit->m_flags = c.unitFlags;
  // The row is the attacker's slot, 8, and the column the target's, 2. The matrix is global, so
  // the entry is cleared again after the check.
  gAllianceMatrix[8][2] = c.allied ? 1 : 0;
  EXPECT_EQ(IsValidTarget(target, c.withUnit ? unit : nullptr), c.expected) << c.what;
  gAllianceMatrix[8][2] = 0;
  // The object leaves the test with the type it entered the world with.
  target->m_type = kTypeWorldObject;
}

constexpr uint32_t kAI = OF_ORDERED, kStructure = OF_TARGETABLE_STRUCTURE, kAir = OF_AIR_UNIT;
constexpr uint32_t kHitsAir = OF_ATTACKS_AIR, kHitsGround = OF_ATTACKS_GROUND;
// An attacker must have the flag that matches its target, air or ground. A wreck with 0x200 is
// valid even for an ally and for an attacker without either flag. The descriptions contain blanks,
// so the tests are named by their index and the text is printed on failure.
INSTANTIATE_TEST_SUITE_P(
    UnitsCoreTargetMatrix, UnitsCoreTargets,
    ::testing::Values(
        TargetCase{"ground unit, no attacker", kAI, kTypeSoldier, 0, false, 0, false, true},
        TargetCase{"ground unit, ground attacker", kAI, kTypeSoldier, 0, true, kHitsGround, false, true},
        TargetCase{"ground unit, air-only attacker", kAI, kTypeSoldier, 0, true, kHitsAir, false, false},
        TargetCase{"air unit, air attacker", kAI | kAir, kTypeAAV, 0, true, kHitsAir, false, true},
        TargetCase{"air unit, ground-only attacker", kAI | kAir, kTypeAAV, 0, true, kHitsGround, false, false},
        TargetCase{"structure", kStructure, kTypeBasicBuilding, 0, true, kHitsGround, false, true},
        TargetCase{"player's tank", 0, kTypeHumanTank, 0, true, kHitsGround | kHitsAir, false, true},
        TargetCase{"ally", kAI, kTypeSoldier, 0, true, kHitsGround, true, false},
        TargetCase{"scenery", 0, kTypeWorldObject, 0, true, kHitsGround, false, false},
        TargetCase{"marked wreck", 0, kTypeWreckage, 0x200, true, 0, false, true},
        TargetCase{"ally's marked wreck", 0, kTypeWreckage, 0x200, true, 0, true, true},
        TargetCase{"plain wreck", 0, kTypeWreckage, 0x100, true, kHitsGround, false, false}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(UnitsTest, UnitsCoreTargetableNotLocalTankLeavesOutTheLocalTank) {
  TestUnit* unit = Enter(kTypeWorldObject, 5000, 5000, 2);
  unit->m_flags = OF_ORDERED;
  EXPECT_TRUE(IsTargetableNotLocalTank(unit));
  // Without the flag the object is no target, and a null pointer is answered with false as well.
  unit->m_flags = 0;
  EXPECT_FALSE(IsTargetableNotLocalTank(unit));
  EXPECT_FALSE(IsTargetableNotLocalTank(nullptr));
}

// 15 stands for no match and follows the last valid index. The whole name must match: a trailing
// blank is enough to fail, and null is accepted and gives 15 too. For priorities the answer for an
// unknown name is 3.
TEST(UnitsCoreOrderNames, LookUpWithoutRegardToCase) {
  EXPECT_EQ(OrderNameToIndex("attack"), 5);
  EXPECT_EQ(OrderNameToIndex("MOVE_TO"), 0);
  EXPECT_EQ(OrderNameToIndex("Unstick"), 14);
  EXPECT_EQ(OrderNameToIndex("attack "), 15);
  EXPECT_EQ(OrderNameToIndex(""), 15);
  EXPECT_EQ(OrderNameToIndex(nullptr), 15);
  EXPECT_EQ(OrderPriorityFromName("clan_priority"), 2);
  EXPECT_EQ(OrderPriorityFromName("SOME_PRIORITY"), 3);
  EXPECT_STREQ(OrderPriorityName(1), "LEADER_PRIORITY");
  EXPECT_STREQ(OrderPriorityName(3), "");
  EXPECT_STREQ(OrderPriorityName(-1), "");
}

}  // namespace

#include "render/sprite3d.h"
#include "units/model_animation.h"
#include "world/sim_ticks.h"

namespace {

TEST(UnitsCoreAnimation, StartRestartsAndChangeOnlySwitches) {
  // The third number becomes the sprite's scale, and the ratio is that scale times the second
  // number over the first: 100 × 64 / 32 = 200.
  const ModelAnimationEntry entries[2] = {{32, 64, 100.0f}, {16, 16, 50.0f}};
  Sprite3D sprite;
  ModelAnimationHolder holder;
  holder.entries = entries;
  holder.count = 2;
  holder.sprite = &sprite;
  // The start tick is taken from this global clock, so moving it between calls shows which of them
  // restart the animation.
  gGameTick = 10;
  StartModelAnimation(&holder, 0);
  EXPECT_EQ(holder.current, 0);
  EXPECT_EQ(holder.startTick, 10);
  EXPECT_FLOAT_EQ(sprite.scale, 100.0f);
  EXPECT_FLOAT_EQ(sprite.ratio, 200.0f);
  gGameTick = 20;
  ChangeModelAnimation(&holder, 0);  // the same entry: not restarted
  EXPECT_EQ(holder.startTick, 10);
  StartModelAnimation(&holder, 0);  // restarted
  EXPECT_EQ(holder.startTick, 20);
  ChangeModelAnimation(&holder, 1);
  EXPECT_EQ(holder.current, 1);
  EXPECT_FLOAT_EQ(sprite.scale, 50.0f);
  // The table has two entries, so index 2 is ignored and entry 1 stays current.
  StartModelAnimation(&holder, 2);  // outside the table
  EXPECT_EQ(holder.current, 1);
  // The clock is global and is set back for the tests that follow.
  gGameTick = 0;
}

}  // namespace
