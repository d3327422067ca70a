// The AI unit base: entering the world (the blocked-cell diagnostic, the set-up), the unit's
// own random stream, the straight-line step, side steps and the squad links.

#include "units/ai_object.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "units/ai_geometry.h"
#include "units/ai_links.h"
#include "units_fixture.h"

namespace {

class UnitsCoreBase : public UnitsTest {};

TEST_F(UnitsCoreBase, EnteringSetsUpTheAIState) {
  WalkingUnit* u = Unit(5000, 6000);
  EXPECT_TRUE(u->m_flags & OF_ORDERED);
  EXPECT_TRUE(u->IsKindOf(kClassAIObject));
  EXPECT_TRUE(u->IsKindOf(kClassMobileObject));
  EXPECT_EQ(u->ClassId(), kClassAIObject);
  ASSERT_NE(u->m_orders, nullptr);
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
  EXPECT_EQ(u->m_orders->Next(), nullptr);
  EXPECT_EQ(u->m_moveState, kMoveIdle);
  EXPECT_EQ(u->m_randomIndex, u->m_GUID);
  EXPECT_EQ(u->m_controllerSlot, 0);  // the world player's unit
  EXPECT_LE(u->m_lastSearchTick, 0);
  EXPECT_GT(u->m_lastSearchTick, -16);
  WalkingUnit* mine = Unit(5000, 6000, 3);
  EXPECT_EQ(mine->m_controllerSlot, 3);
  // Outside a network game every unit is controlled here.
  EXPECT_TRUE(mine->IsLocallyControlled());
  EXPECT_EQ(mine->GetControllerSlot(), 3);
  EXPECT_EQ(u->GetControllerSlot(), 0);
}

TEST_F(UnitsCoreBase, AGroundUnitOnABlockedCellEntersWithADiagnostic) {
  gPathPlanner.SetCellBlocked(10, 12, true);
  std::string debug;
  os::SetDebugCapture(&debug);
  WalkingUnit* u = Unit(10 * 512.0f, 12 * 512.0f);
  EXPECT_NE(debug.find("added to world at a non-walkable location (5120.000000, 0.000000, 6144.000000)"),
            std::string::npos)
      << debug;
  EXPECT_NE(debug.find("team 8"), std::string::npos);
  EXPECT_NE(u->m_orders, nullptr);
  // The mission script's switch lets it through silently; a free cell says nothing.
  debug.clear();
  gSpawnAnywhere = 1;
  Unit(10 * 512.0f, 12 * 512.0f);
  gSpawnAnywhere = 0;
  Unit(20 * 512.0f, 12 * 512.0f);
  EXPECT_EQ(debug.find("non-walkable"), std::string::npos);
  os::SetDebugCapture(nullptr);
}

TEST_F(UnitsCoreBase, TheCursorOfGUID2000ReadsEntryZeroThenOne) {
  WalkingUnit* u = Unit(5000, 5000);
  u->m_randomIndex = 2000;
  EXPECT_EQ(u->RandomInt(1000000), int(1000000.0f * RandomTable[0]));
  EXPECT_EQ(u->RandomInt(1000000), int(1000000.0f * RandomTable[1]));
  u->m_randomIndex = -7;
  EXPECT_FLOAT_EQ(u->RandomFloat(2.0f), 2.0f * RandomTable[0]);
  u->m_randomIndex = 1022;
  EXPECT_FLOAT_EQ(u->RandomFloatRange(1.0f, 3.0f), 1.0f + 2.0f * RandomTable[1023]);
  EXPECT_EQ(u->RandomIntRange(10, 10), 10);
  // The shared cursor is left alone.
  const int shared = gRandomTableIndex;
  u->RandomInt(5);
  EXPECT_EQ(gRandomTableIndex, shared);
}

TEST_F(UnitsCoreBase, TheStepArrivesAxisByAxis) {
  render.groundHeight = 40.0f;
  WalkingUnit* u = Unit(5000, 5000);
  u->m_stepX = 10.0f;
  u->m_stepZ = 10.0f;
  u->SetMoveTarget(5030, 5100);
  EXPECT_EQ(u->m_moveState, kMoveToPoint);
  u->Move();
  u->Move();
  EXPECT_FLOAT_EQ(u->m_placement.position.x, 5020.0f);
  u->Move();  // 10 from x: within speed + 1, x stops
  u->Move();
  EXPECT_FLOAT_EQ(u->m_placement.position.x, 5020.0f);
  EXPECT_FLOAT_EQ(u->m_placement.position.z, 5040.0f);
  EXPECT_EQ(u->m_moveState, kMoveToPoint);
  for (int i = 0; i < 10 && u->m_moveState == kMoveToPoint; ++i) u->Move();
  EXPECT_EQ(u->m_moveState, kMoveIdle);
  EXPECT_FLOAT_EQ(u->m_placement.position.x, 5020.0f);
  EXPECT_NEAR(u->m_placement.position.z, 5100.0f, 11.0f);
  EXPECT_FLOAT_EQ(u->m_placement.position.y, 40.0f + u->m_extents.y);  // the ground plus the height offset
}

TEST_F(UnitsCoreBase, ABlockedStepRestoresThePositionAndIdles) {
  WalkingUnit* u = Unit(11 * 512.0f - 5.0f, 5000);
  u->m_placement.position.y = 77.0f;
  gPathPlanner.SetCellBlocked(11, WorldToCell(5000), true);
  u->m_stepX = 10.0f;
  u->SetMoveTarget(12 * 512.0f, 5000);
  const Vector3 before = u->m_placement.position;
  u->Move();
  EXPECT_EQ(u->m_moveState, kMoveIdle);
  EXPECT_FLOAT_EQ(u->m_placement.position.x, before.x);
  EXPECT_FLOAT_EQ(u->m_placement.position.y, before.y);
  EXPECT_FLOAT_EQ(u->m_placement.position.z, before.z);
}

TEST_F(UnitsCoreBase, MoveTargetsOutsideTheWorldOrAtThePositionAreIgnored) {
  WalkingUnit* u = Unit(5000, 5000);
  u->SetMoveTarget(-1, 100);
  u->SetMoveTarget(100, 131073);
  u->SetMoveTarget(5000, 5000);
  u->SetMoveTarget3(5000, u->m_placement.position.y, 5000);
  EXPECT_EQ(u->m_moveState, kMoveIdle);
  u->SetMoveTarget3(5000, 900, 5000);
  EXPECT_EQ(u->m_moveState, kMoveToPoint);
  EXPECT_FLOAT_EQ(u->m_destination.y, 900.0f);
  u->StopMoving();
  EXPECT_EQ(u->m_moveState, kMoveStopped);
}

TEST_F(UnitsCoreBase, ASidestepTriesTheCellsBeside) {
  WalkingUnit* u = Unit(50 * 512.0f, 50 * 512.0f);
  // Clear ahead: the step goes 32 ticks of travel toward the point.
  ASSERT_TRUE(u->SidestepToward(Vector3{60 * 512.0f, 0, 50 * 512.0f}));
  EXPECT_FLOAT_EQ(u->m_destination.x, 50 * 512.0f + 320.0f);
  EXPECT_FALSE(u->m_aiFlags & kAIGridLineTest);  // set by the line test, cleared by the move
  // Blocked straight ahead (same cell row): one row to the side, then the other.
  u->m_speed = 32.0f;  // 1024 units: two cells on
  gPathPlanner.SetCellBlocked(52, 50, true);
  ASSERT_TRUE(u->SidestepToward(Vector3{60 * 512.0f, 0, 50 * 512.0f}));
  EXPECT_FLOAT_EQ(u->m_destination.x, 50 * 512.0f + 1024.0f);
  EXPECT_FLOAT_EQ(u->m_destination.z, 49 * 512.0f);
  // The one side's cell blocked, the line to the other passes the blocked cell's corner.
  gPathPlanner.SetCellBlocked(52, 49, true);
  EXPECT_FALSE(u->SidestepToward(Vector3{60 * 512.0f, 0, 50 * 512.0f}));
}

TEST_F(UnitsCoreBase, SquadLinksJoinUnitsOfOneOwnerAndUnlinkOnLeaving) {
  WalkingUnit* a = Unit(5000, 5000);
  WalkingUnit* b = Unit(5100, 5000);
  WalkingUnit* c = Unit(5200, 5000);
  WalkingUnit* other = Unit(5300, 5000, 2);
  LinkAIUnits(b, a);  // b follows a
  LinkAIUnits(c, b);
  EXPECT_EQ(b->m_squadLeader, a);
  EXPECT_EQ(a->m_squadFollower, b);
  EXPECT_EQ(c->SquadHead(), a);
  LinkAIUnits(other, c);  // another owner: ignored
  EXPECT_EQ(other->m_squadLeader, nullptr);
  EXPECT_EQ(c->m_squadFollower, nullptr);
  b->LeaveSquad();
  EXPECT_EQ(a->m_squadFollower, c);
  EXPECT_EQ(c->m_squadLeader, a);
  EXPECT_EQ(b->m_squadLeader, a);  // its own links stay
  c->DisbandSquad();
  EXPECT_EQ(a->m_squadFollower, nullptr);
  EXPECT_EQ(c->m_squadLeader, nullptr);
}

TEST_F(UnitsCoreBase, ARingOfSquadLinksDoesNotHang) {
  WalkingUnit* a = Unit(5000, 5000);
  WalkingUnit* b = Unit(5100, 5000);
  a->SetSquadLeader(b);
  b->SetSquadLeader(a);
  a->SetSquadFollower(b);
  b->SetSquadFollower(a);
  a->SquadHead();
  a->AddOrderToSquad(0, kOrderWait, nullptr, gDefaultOrderPoint);
  EXPECT_EQ(a->m_orders->m_kind, kOrderWait);
  EXPECT_EQ(b->m_orders->m_kind, kOrderWait);
  a->m_squadLeader = a->m_squadFollower = b->m_squadLeader = b->m_squadFollower = nullptr;
}

TEST_F(UnitsCoreBase, ReferencesAreDroppedWhenTheIdentityChanges) {
  WalkingUnit* u = Unit(5000, 5000);
  WalkingUnit* t = Unit(6000, 5000, 2);
  u->m_target = t;
  u->m_targetGUID = t->m_GUID;
  u->m_orderObject = t;
  u->m_orderObjectGUID = t->m_GUID;
  u->DispatchOrder();
  EXPECT_EQ(u->m_target, t);
  t->m_hitPoints = 0;
  u->DispatchOrder();  // dead: dropped by the order step
  EXPECT_EQ(u->m_target, nullptr);
  EXPECT_EQ(u->m_orderObject, nullptr);
  t->m_hitPoints = 100;
  u->m_target = t;
  u->m_targetGUID = t->m_GUID + 64;
  u->Update();  // another identity: dropped by the update
  EXPECT_EQ(u->m_target, nullptr);
  // An object that left the world has identity 0: a reference recorded as 0 is dropped too.
  const int32_t guid = t->m_GUID;
  t->m_GUID = 0;
  u->m_target = u->m_orderObject = t;
  u->m_targetGUID = u->m_orderObjectGUID = 0;
  u->Update();
  EXPECT_EQ(u->m_target, nullptr);
  EXPECT_EQ(u->m_orderObject, nullptr);
  t->m_GUID = guid;
}

}  // namespace
