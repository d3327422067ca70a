// Orders: the placing rules (priority, AVOID over HIDE, RABBLE_ADD), beginning and moving on,
// routes of every mode walked by a unit, the pool, attack and guard orders, and the order list
// through the saved record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "world/movement_path.h"
#include "units_fixture.h"

namespace {

// Puts units of the test world through their order lists and checks the list itself, the state
// that beginning an order leaves in the unit, and what a save and load bring back. A list is a
// chain of records taken from a shared pool, headed by m_orders, and it ends either in a default
// guard order or in a ring closed by loop-marked orders. Orders enter through AddOrder and its
// callers, become active in BeginOrder, and leave through FinishOrder or NextOrder. The tests move
// gGameTick and write order fields directly where they need a known starting state. Routes are
// made by the fixture and must live as long as the units that walk them.
class UnitsCoreOrders : public UnitsTest {
 protected:
  // A movement path of the points (cells on a row, 2 cells apart) and the mode; owned here.
  MovementPath* Route(int count, int mode) {
    // An empty route still gets room for one element, so the path is handed a real buffer even
    // when count is 0.
    auto* points = static_cast<Vector3*>(MemAlloc(sizeof(Vector3) * size_t(count ? count : 1)));
    // Point 0 is at x = 20 * 512 = 10240, point 1 at 11264 and point 2 at 12288, all on the row z
    // = 10240.
    for (int i = 0; i < count; ++i) points[i] = Vector3{(20.0f + 2 * i) * 512.0f, 0.0f, 20 * 512.0f};
    routes.push_back(new MovementPath(points, count, mode, "route"));
    return routes.back();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal assertion, so the routes are freed here and not
    // at the end of the tests.
    for (MovementPath* r : routes) delete r;
    UnitsTest::TearDown();
  }
  // The indices of the route points the unit reached, in order.
  static std::vector<int> Visits(const WalkingUnit* u) {
    std::vector<int> v;
    // Undoes the layout of Route: x = 11264 gives 22.5, cut to cell 22, then 22 / 2 - 10 = point
    // 1. Adding 0.5 before the cut rounds to the nearest cell, so a small error in the stored
    // position does not change the index.
    for (const Vector3& p : u->visited) v.push_back(int(p.x / 512.0f + 0.5f) / 2 - 10);
    return v;
  }
  std::vector<MovementPath*> routes;
};

TEST_F(UnitsCoreOrders, ALowerPriorityIsRefusedButTheCurrentOrderBeginsAgain) {
  WalkingUnit* u = Unit(5000, 5000);
  u->AddSimpleOrder(kClanPriority, kOrderWait, nullptr);
  // AddSimpleOrder takes no value, so the wait length is written into the record and the order is
  // begun by hand to make it count.
  u->m_orders->m_value = 50;
  u->BeginOrder();
  EXPECT_EQ(u->m_waitUntil, gGameTick + 50);
  // With the tick moved on by 10, a wait begun again ends 10 ticks later than the first one, which
  // tells a restart from a wait left alone. The move state is set away from idle for the same
  // reason.
  gGameTick += 10;
  u->m_moveState = kMoveToPoint;
  u->AddSimpleOrder(kDefaultPriority, kOrderMoveTo, nullptr);
  EXPECT_EQ(Kinds(u->m_orders, 3), (std::vector<int>{kOrderWait, kOrderGuardActive}));
  EXPECT_EQ(u->m_waitUntil, gGameTick + 50);  // begun again
  EXPECT_EQ(u->m_moveState, kMoveIdle);
  u->AddSimpleOrder(kClanPriority, kOrderMoveTo, nullptr);  // equal priority goes in front
  EXPECT_EQ(Kinds(u->m_orders, 3), (std::vector<int>{kOrderMoveTo, kOrderWait, kOrderGuardActive}));
}

TEST_F(UnitsCoreOrders, AvoidOverwritesHideInPlaceAndKeepsItsPriority) {
  WalkingUnit* u = Unit(5000, 5000);
  WalkingUnit* rock = Unit(5200, 5000, 2);
  u->AddSimpleOrder(kLeaderPriority, kOrderHide, nullptr);
  UnitOrder* hide = u->m_orders;
  // The last three arguments are the path-step flag, the value and the loop flag; the flags arrive
  // in m_marks. The priority passed is below that of the HIDE, yet the order is taken because it
  // overwrites the record and does not compete for a place in front.
  u->AddOrder(kDefaultPriority, kOrderAvoid, rock, Vector3{1, 2, 3}, 1, 7, 1);
  EXPECT_EQ(u->m_orders, hide);
  EXPECT_EQ(hide->m_kind, kOrderAvoid);
  EXPECT_EQ(hide->m_priority, kLeaderPriority);
  EXPECT_EQ(hide->m_object, rock);
  EXPECT_EQ(hide->m_objectGUID, rock->m_GUID);
  EXPECT_EQ(hide->m_value, 7);
  EXPECT_EQ(hide->m_marks, kOrderLoopMark | kOrderPathStepMark);
  EXPECT_FLOAT_EQ(hide->m_point.y, 2.0f);
  EXPECT_EQ(u->m_avoidObject, rock);
  // The former HIDE and the default order: nothing was inserted.
  EXPECT_EQ(CountOrders(u->m_orders), 2);
}

TEST_F(UnitsCoreOrders, NothingInterruptsRabbleAdd) {
  WalkingUnit* u = Unit(5000, 5000);
  // A leftover avoid state, so that its clearing by RABBLE_ADD can be seen.
  u->m_avoidState = 3;
  u->AddSimpleOrder(kDefaultPriority, kOrderRabbleAdd, nullptr);
  EXPECT_EQ(u->m_avoidState, 0);
  // Both orders outrank the running one and would go in front of any other kind tested here; AVOID
  // gets no exception either.
  u->AddSimpleOrder(kClanPriority, kOrderAttack, nullptr);
  u->AddSimpleOrder(kClanPriority, kOrderAvoid, nullptr);
  EXPECT_EQ(Kinds(u->m_orders, 3), (std::vector<int>{kOrderRabbleAdd, kOrderGuardActive}));
}

TEST_F(UnitsCoreOrders, KindsOutsideTheTableAreRefusedWithADiagnostic) {
  WalkingUnit* u = Unit(5000, 5000);
  std::string debug;
  os::SetDebugCapture(&debug);
  u->AddSimpleOrder(kClanPriority, 15, nullptr);
  u->AddSimpleOrder(kClanPriority, -1, nullptr);
  // The capture holds a pointer to the local string, so it has to be switched off before the
  // string goes out of scope.
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(CountOrders(u->m_orders), 1);
  EXPECT_NE(debug.find("kind 15 is refused"), std::string::npos) << debug;
}

TEST_F(UnitsCoreOrders, NextOrderOnTheLastOrderResetsItToTheDefault) {
  WalkingUnit* u = Unit(5000, 5000);
  // One record remains after the clearing. Its kind, priority and marks are then set away from the
  // defaults so that each reset shows.
  u->ClearOrders(0);
  u->m_orders->m_kind = kOrderMoveTo;
  u->m_orders->m_priority = 2;
  u->m_orders->m_marks = kOrderPathStepMark;
  UnitOrder* only = u->m_orders;
  u->NextOrder();
  EXPECT_EQ(u->m_orders, only);
  EXPECT_EQ(only->m_kind, kOrderGuardActive);
  EXPECT_EQ(only->m_priority, 0);
  EXPECT_EQ(only->m_marks, 0u);
}

TEST_F(UnitsCoreOrders, PathStepsAreDroppedFromTheFront) {
  WalkingUnit* u = Unit(5000, 5000);
  u->AddOrder(0, kOrderMoveTo, nullptr, Vector3{}, 0, 0, 0);
  u->AddOrder(0, kOrderMoveTo, nullptr, Vector3{}, 1, 0, 0);
  // Orders of equal priority go in front, so the list is now step, step, plain MOVE_TO, default.
  // Dropping stops at the first order without the mark, which leaves two.
  u->AddOrder(0, kOrderMoveTo, nullptr, Vector3{}, 1, 0, 0);
  u->DropPathSteps();
  EXPECT_EQ(CountOrders(u->m_orders), 2);
  EXPECT_EQ(u->m_orders->m_marks, 0u);
}

// One route and its expected walk. For a looping route, visits holds just the beginning of the
// endless sequence, and left counts the orders of the ring.
struct RouteCase {
  int mode, points, ticks;
  std::vector<int> visits;
  int left;  // orders left at the end
};
class UnitsCoreRoute : public UnitsCoreOrders, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(UnitsCoreRoute, IsWalkedInItsOrder) {
  const RouteCase& c = GetParam();
  // Starts one cell before point 0 on the same row. At speed 32 a gap of two cells (1024) takes
  // about 32 ticks, so the tick counts leave time for the expected visits.
  WalkingUnit* u = Unit(19 * 512.0f, 20 * 512.0f);
  u->m_speed = 32.0f;
  u->SetRoute(1, Route(c.points, c.mode));
  Run(u, c.ticks);
  std::vector<int> visits = Visits(u);
  // Only a surplus is cut off; a walk that is too short still fails the comparison.
  if (visits.size() > c.visits.size()) visits.resize(c.visits.size());  // loops go on
  EXPECT_EQ(visits, c.visits);
  EXPECT_EQ(CountOrders(u->m_orders), c.left);
  // Every point of a route that is walked has its height set to "none".
  if (c.mode <= 3) {
    for (int i = 0; i < c.points; ++i) EXPECT_FLOAT_EQ(routes.back()->m_points[i].y, 32768.0f);
  }
}

// Mode 0 walks once and mode 2 there and back, both ending with the default order alone. Mode 1
// keeps a ring of 3 orders for 3 points; mode 3 keeps 6, visiting 0, 1, 2, 1, 0, 0 and then
// starting over. An unknown mode or an empty route lays no orders.
INSTANTIATE_TEST_SUITE_P(
    UnitsCoreRoutes, UnitsCoreRoute,
    ::testing::Values(RouteCase{0, 3, 400, {0, 1, 2}, 1}, RouteCase{1, 3, 400, {0, 1, 2, 0, 1, 2, 0}, 3},
                      RouteCase{2, 3, 400, {0, 1, 2, 1, 0, 0}, 1},
                      RouteCase{3, 3, 600, {0, 1, 2, 1, 0, 0, 0, 1, 2, 1}, 6},
                      RouteCase{1, 1, 50, {0}, 1}, RouteCase{1, 0, 10, {}, 1}, RouteCase{7, 3, 10, {}, 1},
                      RouteCase{0, 0, 10, {}, 1}),
    [](const ::testing::TestParamInfo<RouteCase>& info) {
      // GoogleTest needs a unique name for each case, so two cases may not share both mode and
      // point count unless the name takes in another field.
      return "Mode" + std::to_string(info.param.mode) + "Points" + std::to_string(info.param.points);
    });

TEST_F(UnitsCoreOrders, ANullRouteLeavesTheDefaultOrder) {
  WalkingUnit* u = Unit(5000, 5000);
  u->SetRoute(0, nullptr);
  EXPECT_EQ(Kinds(u->m_orders, 2), (std::vector<int>{kOrderGuardActive}));
}

TEST_F(UnitsCoreOrders, LoopMarkedOrdersOutsideALoopGoBackOnceLeftBehind) {
  WalkingUnit* u = Unit(19 * 512.0f, 20 * 512.0f);
  u->SetRoute(0, Route(4, 1));
  // Two WAITs with the loop mark in front of the loop, as a MOVE_AT lays them.
  u->AddOrder(0, kOrderWait, nullptr, Vector3{}, 0, 0, 1);
  u->AddOrder(0, kOrderWait, nullptr, Vector3{}, 0, 0, 1);
  // Taken after the two WAITs are in the list, so the difference below counts just the records
  // given back by finishing them.
  const OrderPoolCounts before = GetOrderPoolCounts();
  u->FinishOrder();
  u->FinishOrder();
  EXPECT_EQ(GetOrderPoolCounts().free, before.free + 2);
  // Nine finishes are two full rounds of the four orders and one more. An order inside the ring
  // moves on without being freed, whereas the WAITs were freed despite their loop mark: being part
  // of the ring decides, not the mark.
  for (int i = 0; i < 9; ++i) u->FinishOrder();  // the loop is not consumed
  EXPECT_EQ(CountOrders(u->m_orders), 4);
  EXPECT_TRUE(IsInClosedLoop(u->m_orders));
}

TEST_F(UnitsCoreOrders, ReleasingAListGivesBackEveryRecordOnce) {
  const OrderPoolCounts start = GetOrderPoolCounts();
  // A plain list, a loop, and orders in front of a loop.
  UnitOrder* plain = TakeOrderRecord();
  // IssueOrder returns the new head, which has to be kept for the next call.
  for (int i = 0; i < 3; ++i) plain = IssueOrder(plain, 0, kOrderMoveTo, nullptr, nullptr, false, 0, false);
  UnitOrder* first = TakeOrderRecord();
  first->m_marks = kOrderLoopMark;
  UnitOrder* loop = first;
  for (int i = 0; i < 3; ++i) loop = IssueOrder(loop, 0, kOrderMoveTo, nullptr, nullptr, false, 0, true);
  // Closes the ring by linking the oldest record to the newest. This comes after the loop orders
  // are issued, because an order put in front of a closed ring stays outside it, as the two WAITs
  // below do.
  first->m_next = loop;
  UnitOrder* lead = IssueOrder(loop, 0, kOrderWait, nullptr, nullptr, false, 0, false);
  lead = IssueOrder(lead, 0, kOrderWait, nullptr, nullptr, false, 0, false);
  EXPECT_EQ(CountOrders(plain), 4);
  // Two orders in front and four in the ring; the count stops where the ring closes.
  EXPECT_EQ(CountOrders(lead), 6);
  ReleaseOrderList(plain);
  ReleaseOrderList(lead);
  const OrderPoolCounts end = GetOrderPoolCounts();
  // Made minus free is the number of records in use. The pool may grow during the test, so neither
  // number can be compared alone.
  EXPECT_EQ(end.made - end.free, start.made - start.free);
  ReleaseOrderList(nullptr);
  // One record is spare after every take.
  UnitOrder* o = TakeOrderRecord();
  EXPECT_GE(GetOrderPoolCounts().free, 1);
  ReleaseOrderList(o);
}

TEST_F(UnitsCoreOrders, AttackOrdersNeedAValidTarget) {
  WalkingUnit* u = Unit(5000, 5000, 1);
  // Lets the unit attack ground targets, so that the refusal of the rock comes from the rock
  // itself.
  u->m_flags |= OF_ATTACKS_GROUND;
  WalkingUnit* enemy = Unit(7000, 5000, 2);
  TestUnit* rock = Enter(kTypeWorldObject, 6000, 6000, 8);
  u->AttackObject(0, rock);
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
  EXPECT_FALSE(u->IsAttacking());
  u->AttackObject(0, enemy);
  ASSERT_EQ(u->m_orders->m_kind, kOrderAttack);
  EXPECT_TRUE(u->IsAttacking());
  EXPECT_EQ(u->m_orderObject, enemy);
  // A human player's unit comes back to where it stood.
  EXPECT_FLOAT_EQ(u->m_orders->Next()->m_point.x, 5000.0f);
  // HIDE is no attack, whatever the target.
  u->AddSimpleOrder(0, kOrderHide, enemy);
  // The HIDE went in front of the attack with the enemy as its object. The target is still set, so
  // IsAttacking must go by the kind of the current order and not by the target.
  EXPECT_FALSE(u->IsAttacking());
  EXPECT_EQ(u->m_target, enemy);
}

TEST_F(UnitsCoreOrders, GuardOrdersReplaceTheListWithoutBeginning) {
  WalkingUnit* u = Unit(5000, 5000);
  WalkingUnit* friendUnit = Unit(6000, 5000);
  u->AddSimpleOrder(2, kOrderWait, nullptr);
  u->GuardGUID(0, friendUnit->m_GUID);
  // The WAIT had the higher priority and is gone all the same: a guard order does not compete with
  // the list.
  ASSERT_EQ(CountOrders(u->m_orders), 1);
  EXPECT_EQ(u->m_orders->m_object, friendUnit);
  EXPECT_EQ(u->m_orders->m_objectGUID, friendUnit->m_GUID);
  // The low six bits of a GUID are the player slot and the rest a running number: this one gives
  // slot 40, the next slot 5 with number 999.
  u->GuardGUID(0, 0x7FFFFF00 | 40);  // a slot that is no player: nothing changes
  u->GuardGUID(0, 5 | (999 << 6));   // an absent player
  EXPECT_EQ(u->m_orders->m_object, friendUnit);
  u->GuardPosition(0, Vector3{100, 0, 200});
  EXPECT_FLOAT_EQ(u->m_orders->m_point.z, 200.0f);
  EXPECT_EQ(u->m_orders->m_object, nullptr);
  // AttackGUID finds the target through its owner.
  u->m_flags |= OF_ATTACKS_GROUND;
  WalkingUnit* enemy = Unit(6000, 6000, 2);
  // The lookup by GUID goes through the player array, so the enemy's slot needs a real player that
  // owns it.
  gPlayerArray[2] = new Player(2);
  gPlayerArray[2]->AddObject(enemy);
  u->AttackGUID(1, enemy->m_GUID);
  EXPECT_EQ(u->m_orders->m_kind, kOrderAttack);
  // The unit is unlinked while its owner still exists, and the global slot is emptied after the
  // delete so that later tests find no dangling pointer.
  enemy->UnlinkFromOwner();
  delete gPlayerArray[2];
  gPlayerArray[2] = nullptr;
}

TEST_F(UnitsCoreOrders, AWaitBeforeAFourOrderLoopComesBackFromTheSavedRecord) {
  WalkingUnit* u = Unit(19 * 512.0f, 20 * 512.0f);
  WalkingUnit* leader = Unit(6000, 6000);
  u->SetRoute(0, Route(4, 1));
  u->AddOrder(2, kOrderWait, leader, Vector3{1, 2, 3}, 0, 40, 0);
  u->SetSquadLeader(leader);
  u->m_stepX = 3.5f;
  u->m_moveState = kMoveToPoint;
  TempFile file;
  SaveStream out(file.file);
  u->Save(out);
  ASSERT_FALSE(out.Failed());

  auto* copy = static_cast<WalkingUnit*>(ObBank::CreateObject(kTypeSoldier));
  SaveStream in(file.Rewound());
  ASSERT_TRUE(copy->Load(in));
  world->AddObject(copy);
  units.push_back(copy);
  // The record brings back GUIDs; the order's object and the squad leader are pointers again only
  // after this step, which needs the units to be present.
  copy->ResolveGUIDs();
  // Six kinds come from five orders, because reading past the fourth ring order arrives at the
  // first one again.
  EXPECT_EQ(Kinds(copy->m_orders, 6), (std::vector<int>{kOrderWait, 0, 0, 0, 0, 0}));
  EXPECT_EQ(copy->m_orders->m_value, 40);
  EXPECT_EQ(copy->m_orders->m_object, leader);
  EXPECT_EQ(CountOrders(copy->m_orders), 5);
  UnitOrder* loopStart = copy->m_orders->Next();
  EXPECT_TRUE(IsInClosedLoop(loopStart));
  EXPECT_FALSE(IsInClosedLoop(copy->m_orders));
  UnitOrder* o = loopStart;
  for (int i = 0; i < 4; ++i, o = o->Next()) EXPECT_FLOAT_EQ(o->m_point.x, (20.0f + 2 * i) * 512.0f);
  // Four steps from the start of the ring lead back to the same record, so the closing link was
  // rebuilt and not replaced by a copy.
  EXPECT_EQ(o, loopStart);
  EXPECT_EQ(copy->m_squadLeader, leader);
  EXPECT_FLOAT_EQ(copy->m_stepX, 3.5f);
  EXPECT_EQ(copy->m_moveState, kMoveToPoint);
  u->SetSquadLeader(nullptr);
  copy->SetSquadLeader(nullptr);
}

// A saved order record comes back only with one of the three priorities; any other fails the
// load with a diagnostic.
TEST_F(UnitsCoreOrders, ASavedOrderOfAPriorityOutsideTheTableIsRefused) {
  const struct {
    int32_t priority;
    bool loads;
  } cases[] = {{-1, false}, {kDefaultPriority, true}, {kLeaderPriority, true}, {kClanPriority, true}, {3, false}};
  for (const auto& c : cases) {
    UnitOrder* saved = TakeOrderRecord();
    saved->m_kind = kOrderWait;
    saved->m_priority = c.priority;
    saved->m_value = 64;
    TempFile file;
    SaveStream out(file.file);
    saved->Save(out);
    UnitOrder* loaded = TakeOrderRecord();
    // A fresh string for each case, so a message from an earlier case cannot satisfy the search.
    std::string debug;
    os::SetDebugCapture(&debug);
    SaveStream in(file.Rewound());
    // A non-fatal check, so that the capture is switched off and both records go back to the pool
    // even when it fails.
    EXPECT_EQ(loaded->Load(in), c.loads) << c.priority;
    os::SetDebugCapture(nullptr);
    if (c.loads) {
      EXPECT_EQ(loaded->m_priority, c.priority);
      EXPECT_EQ(loaded->m_value, 64);
    } else {
      EXPECT_NE(debug.find("priority " + std::to_string(c.priority) + " is refused"), std::string::npos) << debug;
    }
    ReleaseOrderList(saved);
    ReleaseOrderList(loaded);
  }
}

TEST_F(UnitsCoreOrders, ADamagedOrderRecordFailsTheLoadAndKeepsAnOrder) {
  WalkingUnit* u = Unit(5000, 5000);
  u->AddSimpleOrder(2, kOrderWait, nullptr);
  TempFile file;
  SaveStream out(file.file);
  u->Save(out);
  // An order of kind 15.
  TempFile bad;
  {
    std::rewind(file.file);
    std::vector<unsigned char> bytes(1 << 16);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), file.file);
    bytes.resize(n);
    // The two counts follow the object record; the first order's kind follows them.
    size_t at = 0;
    // Finds the counts by pattern: fields 8 bytes apart, with the value in bytes 4 to 7. The
    // values 2 and 0 are the two orders (WAIT and the default) and no loop, and the next value
    // must be the WAIT. The bound keeps the last read, bytes i + 20 to i + 23, inside the buffer.
    for (size_t i = 0; i + 24 < n; ++i) {
      int32_t a, b;
      std::memcpy(&a, &bytes[i + 4], 4);
      std::memcpy(&b, &bytes[i + 12], 4);
      if (bytes[i] == 0x92 && a == 2 && b == 0 && bytes[i + 16] == 0x92) {
        int32_t kind;
        std::memcpy(&kind, &bytes[i + 20], 4);
        if (kind == kOrderWait) at = i + 20;
      }
    }
    // A match is at least 20, so 0 can stand for "not found".
    ASSERT_NE(at, 0u);
    // The value is little-endian, so changing its lowest byte is enough to turn a small kind into
    // 15.
    bytes[at] = 15;
    std::fwrite(bytes.data(), 1, n, bad.file);
  }
  auto* copy = static_cast<WalkingUnit*>(ObBank::CreateObject(kTypeSoldier));
  // Handed to the fixture before the load, so the unit is in the list whatever the load returns.
  units.push_back(copy);
  SaveStream in(bad.Rewound());
  EXPECT_FALSE(copy->Load(in));
  // Even a refused load leaves an order at the head of the list.
  ASSERT_NE(copy->m_orders, nullptr);
  // Counts beyond reason fail as well.
  TempFile huge;
  SaveStream h(huge.file);
  h.WriteChar(0);
  // The qualified call writes the base part alone; the unit's own fields follow by hand, and must
  // be kept in step with the layout that Load reads.
  u->GameObject::Save(h);
  h.WriteFloat(0).WriteFloat(0);
  const float zero[3] = {};
  // The count of 1 << 30 is over a billion orders, with none written behind it, so the load has to
  // give up.
  h.WriteFloats(zero, 3).WriteLong(0).WriteLong(0).WriteInt(0).WriteInt(1 << 30).WriteInt(5);
  auto* other = static_cast<WalkingUnit*>(ObBank::CreateObject(kTypeSoldier));
  units.push_back(other);
  SaveStream hin(huge.Rewound());
  EXPECT_FALSE(other->Load(hin));
}

}  // namespace
