// The units on the demo map: a unit plans its way over the river through the ford and
// arrives; units of both sides that come within sight of each other attack.

#include <cmath>

#include "demo_terrain_cells.h"
#include "units/ai_geometry.h"
#include "units_behaviour_fixture.h"

namespace {

// A unit that runs the base MOVE_TO handler and walks straight toward each destination.
class StraightWalker : public AIObject {
 public:
  // Declaring the copy constructor below stops the compiler from supplying this one.
  StraightWalker() = default;
  StraightWalker(const StraightWalker& p) : AIObject(p) {}
  // Scales the offset to the target to a step of m_speed: 300 by 400 away at speed 10 gives 6 and
  // 8. A target at the unit's own position returns before the division by zero and leaves the old
  // step.
  void SetMoveTarget(float x, float z) override {
    AIObject::SetMoveTarget(x, z);
    const float dx = x - m_placement.position.x, dz = z - m_placement.position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length <= 0.0f) return;
    m_stepX = dx / length * m_speed;
    m_stepZ = dz / length * m_speed;
  }
};

class UnitsBehaviourDemo : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    LoadDemoTerrainCells(terrain);
  }
};

TEST_F(UnitsBehaviourDemo, AUnitFromTheEastBankPlansThroughTheFordAndArrives) {
  // Must come before PlaceUnit, so that the tank placed is a StraightWalker.
  ObBank::SetMakers(kTypeAITank, &MakePrototypeOf<StraightWalker>, &MakeCloneOf<StraightWalker>);
  const int ford = DemoRiverColumn(200);
  // Start and goal lie 12 cells either side of the river, on rows 212 and 190, so the unit has to
  // turn aside to reach the ford at row 200. The 256 puts each in the middle of its cell.
  const float sx = (ford + 12) * 512.0f + 256.0f, sz = 212 * 512.0f + 256.0f;
  const float gx = (ford - 12) * 512.0f + 256.0f, gz = 190 * 512.0f + 256.0f;
  ASSERT_FALSE(gPathPlanner.IsCellBlocked(WorldToCell(sx), WorldToCell(sz)));
  ASSERT_FALSE(gPathPlanner.IsCellBlocked(WorldToCell(gx), WorldToCell(gz)));
  AIObject* u = PlaceUnit(sx, sz, kWorldPlayerSlot, kTypeAITank);
  u->AddMoveOrder(0, Vector3{gx, 0.0f, gz});
  int crossedAtRow = -1;
  int ticks = 0;
  for (; ticks < 20000 && !(u->m_orders->m_kind == kOrderGuardActive && u->IsAtPoint(gx, gz)); ++ticks) {
    const float before = u->m_placement.position.x;
    u->DispatchOrder();
    u->Move();
    ++gGameTick;
    const int cell = WorldToCell(u->m_placement.position.z);
    // Notes the row where x passes westward over the river's middle column. Without a crossing it
    // stays -1, which fails the check for rows 194 to 206.
    if (before >= ford * 512.0f && u->m_placement.position.x < ford * 512.0f) crossedAtRow = cell;
  }
  EXPECT_TRUE(u->IsAtPoint(gx, gz)) << "stopped at " << u->m_placement.position.x << ", " << u->m_placement.position.z;
  EXPECT_NEAR(crossedAtRow, 200, 6);
}

TEST_F(UnitsBehaviourDemo, UnitsOfBothSidesWithinSightAttackEachOther) {
  HumanPlayer* human = Human(0);
  const float x = 150 * 512.0f, z = 30 * 512.0f;  // the south-west plain
  WalkingUnit* enemy = Armed(x, z);
  // The two stand 3000 units apart, just under six cells, and the loop never calls Move.
  WalkingUnit* mine = Armed(x + 3000.0f, z, 0);
  human->AddObject(mine);
  gGameTick = 100;
  for (int t = 0; t < 40; ++t, ++gGameTick) {
    enemy->DispatchOrder();
    mine->DispatchOrder();
  }
  ASSERT_EQ(enemy->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(enemy->m_orders->m_object, mine);
  ASSERT_EQ(mine->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(mine->m_orders->m_object, enemy);
}

}  // namespace
