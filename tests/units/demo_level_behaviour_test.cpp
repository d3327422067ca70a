// The computer units on the demo level started headless: a unit ordered over the river plans
// its way through the ford and arrives; units of both sides that come within sight of each
// other take ATTACK orders, and an attack ends when its target is gone.

#include "demo_level.h"
#include "demo_terrain_cells.h"
#include "units/ai_geometry.h"
#include "units/path_planner.h"
#include "units/unit_order.h"
#include "app/core/object_types.h"

namespace {

class UnitsBehaviourDemoLevel : public DemoLevelTest {};

TEST_F(UnitsBehaviourDemoLevel, AUnitOrderedFromTheEastBankPlansThroughTheFordAndArrives) {
  const int ford = DemoRiverColumn(200);
  const float sx = At(ford + 12.5), sz = At(212.5), gx = At(ford - 11.5), gz = At(194.5);
  ASSERT_FALSE(gPathPlanner.IsCellBlocked(WorldToCell(sx), WorldToCell(sz)));
  ASSERT_FALSE(gPathPlanner.IsCellBlocked(WorldToCell(gx), WorldToCell(gz)));
  auto* unit = static_cast<AIObject*>(AddUnit("LIGHT_TANK", sx, sz, kWorldPlayerSlot));
  ASSERT_NE(unit, nullptr);
  const int32_t guid = unit->m_GUID;
  unit->ClearOrders(2);
  unit->AddMoveOrder(2, Vector3{gx, 0.0f, gz});
  int crossedAtRow = -1;
  float before = unit->m_placement.position.x;
  const bool arrived = PlayUntil(6000, [&] {
    if (unit->m_GUID != guid) return false;
    const float x = unit->m_placement.position.x;
    if (before >= ford * 512.0f && x < ford * 512.0f) crossedAtRow = WorldToCell(unit->m_placement.position.z);
    before = x;
    return ApproxDistance(x, unit->m_placement.position.z, gx, gz) < 512.0f;
  });
  ASSERT_EQ(unit->m_GUID, guid) << "the unit left the world";
  EXPECT_TRUE(arrived) << "stopped at " << unit->m_placement.position.x / 512.0f << ", "
                       << unit->m_placement.position.z / 512.0f;
  EXPECT_NEAR(crossedAtRow, 200, 6);
}

// The wingman waits on the start flank; a computer tank is brought within its sight.
TEST_F(UnitsBehaviourDemoLevel, UnitsOfBothSidesWithinSightTakeAttackOrdersUntilTheTargetIsGone) {
  AIObject* wingman = nullptr;
  for (GameObject* o = gPlayerArray[0]->OrderedList()->NextLive(); o && !wingman; o = o->NextLive())
    if (o->m_type == kTypeAITank) wingman = static_cast<AIObject*>(o);
  ASSERT_NE(wingman, nullptr);
  auto* enemy = static_cast<AIObject*>(
      AddUnit("LIGHT_TANK", wingman->m_placement.position.x, wingman->m_placement.position.z + At(5), kWorldPlayerSlot));
  ASSERT_NE(enemy, nullptr);
  const int32_t enemyGUID = enemy->m_GUID;
  auto attacks = [](AIObject* u, int ownerSlot) {
    return u->m_orders && u->m_orders->m_kind == kOrderAttack && u->m_orders->m_object &&
           (u->m_orders->m_object->m_GUID & 63) == ownerSlot;
  };
  bool wingmanAttacked = false, enemyAttacked = false;
  PlayUntil(200, [&] {
    wingmanAttacked |= attacks(wingman, kWorldPlayerSlot);
    enemyAttacked |= enemy->m_GUID == enemyGUID && attacks(enemy, 0);
    return wingmanAttacked && enemyAttacked;
  });
  EXPECT_TRUE(enemyAttacked);
  ASSERT_TRUE(wingmanAttacked);
  ASSERT_EQ(wingman->m_orders->m_object, enemy);

  // The target leaves the world: the attack is given up within a few ticks.
  enemy->QueueForRemoval();
  EXPECT_TRUE(PlayUntil(40, [&] { return !attacks(wingman, kWorldPlayerSlot); }));
}

}  // namespace
