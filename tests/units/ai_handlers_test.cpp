// The base order handlers and the units' network control.

#include <cstdarg>
#include <cstdio>

#include "platform/os/clock.h"
#include "units/ai_geometry.h"
#include "units/path_planner.h"
#include "units/unit_path_plan.h"
#include "units_behaviour_fixture.h"
#include "app/core/game_clock.h"

namespace {

// Runs single order handlers and the network update of units by hand, then checks the order list,
// the destination or the recorded messages. A test builds units through the fixture, sets globals
// such as gGameTick, gCurrentPlayer and gPathPlanner, calls one handler and looks at the head of
// m_orders. The handlers do not advance time or move the unit, so tests set ticks and positions
// themselves. The derived network fixture adds a virtual clock, because the send intervals are
// measured in milliseconds, and compares what lands in rnet.sent.
class UnitsBehaviourHandlers : public BehaviourTest {
 protected:
  // A wall of blocked cells on row z from column x0 to x1.
  static void Wall(int z, int x0, int x1) {
    // Both ends are blocked: Wall(105, 90, 104) closes 15 cells, and column 105 is the first free
    // one on that side.
    for (int x = x0; x <= x1; ++x) gPathPlanner.SetCellBlocked(x, z, true);
  }
  // World coordinate of a cell's centre, cells being 512 wide: C(100) is 51200 + 256 = 51456.
  // Starting from centres keeps small offsets inside the same cell.
  static float C(int cell) { return 512.0f * float(cell) + 256.0f; }
  // The orders at the head that the unit laid along a path.
  static int PathSteps(const AIObject* u) {
    // Counting stops at the first order without the mark, so the order that caused the path, which
    // lies below its steps, is not included.
    int n = 0;
    for (const UnitOrder* o = u->m_orders; o && (o->m_marks & kOrderPathStepMark); o = o->Next()) ++n;
    return n;
  }
};

// The wait counts from the tick at which the order was added: at 131 only 31 ticks have passed, at
// 132 the full 32. Removing it uncovers the guard order that a unit gets on entering the world.
TEST_F(UnitsBehaviourHandlers, Wait32PlacedAtTick100EndsAtTick132) {
  WalkingUnit* u = Armed(10000, 10000);
  gGameTick = 100;
  u->AddOrder(0, kOrderWait, nullptr, Vector3{}, 0, 32, 0);
  gGameTick = 131;
  u->DoWait();
  EXPECT_EQ(u->m_orders->m_kind, kOrderWait);
  gGameTick = 132;
  u->DoWait();
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
}

TEST_F(UnitsBehaviourHandlers, ASearchDoneOnlyAtThe20thContinuationFailsAndNoneOutlivesItsRequest) {
  WalkingUnit* u = Armed(C(100), C(100));
  // A cup open to the south around the unit, the goal north of it: the deeper the cup, the
  // more continuations the search takes. Find the one it finishes on exactly the 20th.
  auto cup = [](int half) {
    // Reset drops the previous cup's cells and any search still running from it. half sets the
    // distance of the side walls: with 4 they stand on columns 96 and 104, rows 100 to 110, closed
    // by row 110.
    gPathPlanner.Reset();
    for (int x = 100 - half; x <= 100 + half; ++x) gPathPlanner.SetCellBlocked(x, 110, true);
    for (int z = 100; z <= 110; ++z) {
      gPathPlanner.SetCellBlocked(100 - half, z, true);
      gPathPlanner.SetCellBlocked(100 + half, z, true);
    }
  };
  // Puts the unit inside the cup. PlanUnitPath starts from the unit's own position, so this must
  // match the start given to StartSearch below, or the count of continuations would belong to
  // another search.
  u->m_placement.position.z = C(105);
  int found = -1;
  for (int half = 4; half < 30 && found < 0; ++half) {
    cup(half);
    Path path;
    int32_t s = gPathPlanner.StartSearch(C(100), C(120), C(100), C(105), &path, -1.0f);
    int calls = 0;
    // A nonzero handle means the search is unfinished. The cap of 40 ends hopeless cups; a search
    // left running there is cleared by the next Reset.
    while (s && calls < 40) {
      s = gPathPlanner.ContinueSearch(s, &path);
      ++calls;
    }
    // Needs both the exact count and a path that arrives. The failure expected below then comes
    // from the call limit alone and not from an unreachable goal.
    if (calls == kUnitPlanCalls && path.m_remaining <= 1.0f) found = half;
  }
  ASSERT_GE(found, 0) << "no cup takes exactly 20 continuations";
  cup(found);
  std::vector<Vector3> points;
  // The same search that just reached the goal counts as failed here, because its result comes
  // only with the last permitted call. IsBusy must then be 0, or the next request by a unit would
  // be refused.
  EXPECT_EQ(PlanUnitPath(u, C(100), C(120), &points), UnitPlan::kFailed);
  EXPECT_EQ(gPathPlanner.IsBusy(), 0);
  cup(found - 4);  // finishes sooner: found
  EXPECT_EQ(PlanUnitPath(u, C(100), C(120), &points), UnitPlan::kFound);
  // A deeper cup: the search still runs after 20 calls and is given up.
  cup(found + 4);
  EXPECT_EQ(PlanUnitPath(u, C(100), C(120), &points), UnitPlan::kFailed);
  EXPECT_EQ(gPathPlanner.IsBusy(), 0);
  // A busy planner: try again later.
  gPathPlanner.Reset();
  Path other;
  // The nonzero result proves that this search is still pending, which the kBusy check depends on.
  // Busy is a separate result from failed, as the request itself was not tried.
  ASSERT_NE(gPathPlanner.StartSearch(C(10), C(10), C(60), C(60), &other, -1.0f), 0);
  EXPECT_EQ(PlanUnitPath(u, C(100), C(120), &points), UnitPlan::kBusy);
}

TEST_F(UnitsBehaviourHandlers, MoveToLaysEveryInnerWaypointAloneAndOneInANetworkGame) {
  Wall(105, 90, 104);
  const Vector3 goal{C(100), 0.0f, C(110)};
  // The twin plans from the same spot to the same goal, which gives the waypoints that the
  // handler's orders are compared with.
  WalkingUnit* twin = Armed(C(100), C(100));
  std::vector<Vector3> points;
  ASSERT_EQ(PlanUnitPath(twin, goal.x, goal.z, &points), UnitPlan::kFound);
  // The list holds both ends of the path, so three points are the least that leave an inner
  // waypoint to lay.
  ASSERT_GE(points.size(), 3u);
  for (bool network : {false, true}) {
    if (network) {
      NetworkGame();
      Human(0, true);
    }
    WalkingUnit* u = Armed(C(100), C(100));
    u->AddMoveOrder(0, goal);
    // The qualified call skips virtual dispatch and runs the base class handler, even if the
    // unit's class overrides it.
    u->AIObject::DoMoveTo();
    // With five points, for example, three step orders are expected offline and a single one in a
    // network game. In both cases the head order, which is carried out next, has the second to
    // last point of the list.
    const int expected = network ? 1 : int(points.size()) - 2;
    ASSERT_EQ(PathSteps(u), expected) << network;
    EXPECT_EQ(u->m_orders->m_point.x, points[points.size() - 2].x);
    EXPECT_EQ(u->m_orders->m_point.z, points[points.size() - 2].z);
    // One more than the steps: the original move order must still lie under them, so the unit goes
    // on to the goal afterwards.
    EXPECT_EQ(Kinds(u->m_orders, expected + 1), std::vector<int>(size_t(expected + 1), int(kOrderMoveTo)));
  }
}

TEST_F(UnitsBehaviourHandlers, MoveToWalksAStraightLineAndFinishesWhereItArrives) {
  WalkingUnit* u = Armed(C(100), C(100));
  u->AddMoveOrder(0, Vector3{C(100), 0.0f, C(104)});
  u->AIObject::DoMoveTo();
  EXPECT_EQ(u->m_moveState, kMoveToPoint);
  EXPECT_EQ(u->m_destination.z, C(104));
  // Arrival is staged by hand, since no movement runs here. The second call finds an idle unit at
  // its destination and removes the order.
  u->m_placement.position = u->m_destination;
  u->m_moveState = kMoveIdle;
  u->AIObject::DoMoveTo();
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
}

// The wall forces a path with several legs. Toward an ally each leg is a pair, a wait of 32 and
// then a move, so three legs would give six marked orders; toward an enemy the same path gives
// three.
TEST_F(UnitsBehaviourHandlers, MoveAtWaits32BeforeEachLegTowardAnAlly) {
  Wall(105, 90, 104);
  WalkingUnit* friendUnit = Armed(C(100), C(110));
  WalkingUnit* u = Armed(C(100), C(100));
  u->AddSimpleOrder(0, kOrderMoveAt, friendUnit);
  u->DoMoveAt();
  const int steps = PathSteps(u);
  ASSERT_GE(steps, 2);
  // The loop below steps two orders at a time through Next()->Next(), which is sound only when the
  // marked orders come in pairs.
  ASSERT_EQ(steps % 2, 0);
  for (const UnitOrder* o = u->m_orders; o && (o->m_marks & kOrderPathStepMark); o = o->Next()->Next()) {
    EXPECT_EQ(o->m_kind, kOrderWait);
    EXPECT_EQ(o->m_value, 32);
    EXPECT_EQ(o->Next()->m_kind, kOrderMoveTo);
  }
  // An enemy's object: no pauses.
  WalkingUnit* foe = Armed(C(100), C(110), 0);
  foe->m_attrib = unarmed;
  WalkingUnit* v = Armed(C(100), C(100));
  v->m_attrib = unarmed;
  v->AddSimpleOrder(0, kOrderMoveAt, foe);
  v->DoMoveAt();
  EXPECT_EQ(PathSteps(v), steps / 2);
}

// For a unit flagged OF_AIR_UNIT the handler does nothing to the order or the phase, even over 200
// ticks, far longer than the whole manoeuvre of a ground unit in the next test.
TEST_F(UnitsBehaviourHandlers, AnAirUnitKeepsItsAvoidOrder) {
  WalkingUnit* u = Armed(10000, 10000, kWorldPlayerSlot, kTypeAAV);
  WalkingUnit* other = Armed(10000, 10100);
  u->m_flags |= OF_AIR_UNIT;
  u->AddOrder(0, kOrderAvoid, other, other->m_placement.position, 0, 0, 0);
  for (int t = 0; t < 200; ++t, ++gGameTick) u->DoAvoid();
  EXPECT_EQ(u->m_orders->m_kind, kOrderAvoid);
  EXPECT_EQ(u->m_avoidState, 0);
}

// Each phase sets a destination and a deadline in m_avoidUntil, and the next one starts only once
// the tick is past it: ticks 1, 34, 75 and 108 follow the deadlines 0, 33, 74 and 107. The unit
// stays where it is throughout, so all the destinations are measured from the same point.
TEST_F(UnitsBehaviourHandlers, TheFourAvoidPhasesAndTheSideFlip) {
  WalkingUnit* u = Armed(C(100), C(100));
  WalkingUnit* other = Armed(C(100), C(100) + 100.0f);
  other->m_radius = 100.0f;  // 4 × radius = 400, beyond the 320 of a 32-tick step
  u->m_placement.yaw = 0;    // facing +z, toward the obstacle
  u->AddOrder(0, kOrderAvoid, other, other->m_placement.position, 0, 0, 0);
  gGameTick = 0;
  u->DoAvoid();  // nothing while m_avoidUntil >= now
  EXPECT_EQ(u->m_avoidState, 0);
  gGameTick = 1;
  u->DoAvoid();
  EXPECT_EQ(u->m_avoidState, 1);
  EXPECT_EQ(u->m_avoidUntil, 33);
  EXPECT_FALSE(u->m_aiFlags & kAIAvoidLeft);
  EXPECT_FLOAT_EQ(u->m_destination.z, C(100) - 320.0f);  // backed off
  Vector3 right;
  u->GetRightVector(&right);
  const Vector3 p = u->m_placement.position;
  // Phase 1 goes to the left (the obstacle lies dead ahead); block that side: it flips.
  const float lx = p.x - right.x * 400.0f, lz = p.z - right.z * 400.0f;
  gPathPlanner.SetCellBlocked(WorldToCell(lx), WorldToCell(lz), true);
  gGameTick = 34;
  u->DoAvoid();
  EXPECT_EQ(u->m_avoidState, 2);
  EXPECT_TRUE(u->m_aiFlags & kAIAvoidLeft);
  EXPECT_FLOAT_EQ(u->m_destination.x, p.x + right.x * 400.0f);
  // The sideways distance is 4 × 100 = 400, which at 10 units a tick takes 40 ticks.
  EXPECT_EQ(u->m_avoidUntil, 34 + 40);
  // The last leg ends 320 to this side, in the same cell as the point at 400, so the cell has to
  // be free again before that phase begins.
  gPathPlanner.SetCellBlocked(WorldToCell(lx), WorldToCell(lz), false);
  gGameTick = 75;
  u->DoAvoid();
  EXPECT_EQ(u->m_avoidState, 3);
  EXPECT_FLOAT_EQ(u->m_destination.x, p.x - right.x * 320.0f);  // back the other way
  EXPECT_EQ(u->m_avoidUntil, 107);
  gGameTick = 108;
  u->DoAvoid();
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
}

// The foe stands 19500 from the member, which gets its target from the attack order of its squad
// head. The last search is set to tick 0 so that a new one is due at tick 100.
TEST_F(UnitsBehaviourHandlers, ASquadMemberJoinsItsHeadsFight) {
  WalkingUnit* head = Armed(10000, 10000);
  WalkingUnit* member = Armed(10500, 10000);
  WalkingUnit* foe = Armed(30000, 10000, 0);
  member->SetSquadLeader(head);
  head->SetSquadFollower(member);
  head->AddSimpleOrder(0, kOrderAttack, foe);
  gGameTick = 100;
  member->m_lastSearchTick = 0;
  member->DoGuardActive();
  ASSERT_EQ(member->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(member->m_orders->m_object, foe);
  // LeaveSquad relinks the neighbours but keeps the member's own links, so DisbandSquad follows
  // it.
  member->LeaveSquad();
  member->DisbandSquad();
}

// The human in slot 0 has no tank and is passed over for the one in slot 1. The camera decides
// whether the unit looks for a tank at all: 50000 away it keeps guarding, at the unit's position
// it attacks, although the tank is 30000 off.
TEST_F(UnitsBehaviourHandlers, TheWorldPlayersUnitsGoForTheFirstHumanWithATankNearTheCamera) {
  WalkingUnit* u = Armed(10000, 10000);
  HumanPlayer* tankless = Human(0);
  HumanPlayer* second = Human(1);
  (void)tankless;
  WalkingUnit* tank = Armed(40000, 10000, 1);
  second->AddObject(tank);
  second->m_tank = tank;
  gCurrentPlayer = world;
  ground.camera = Vector3{60000.0f, 0.0f, 10000.0f};  // far from the unit
  gGameTick = 100;
  u->m_lastSearchTick = 0;
  u->DoGuardActive();
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
  ground.camera = u->m_placement.position;
  // Moves time on so that the next search is due; the first call has already used the one at tick
  // 100.
  gGameTick = 200;
  u->DoGuardActive();
  ASSERT_EQ(u->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(u->m_orders->m_object, tank);
  second->m_tank = nullptr;
  gCurrentPlayer = nullptr;
}

TEST_F(UnitsBehaviourHandlers, AHumansUnitJoinsItsOwnersTargetWithin15000) {
  HumanPlayer* owner = Human(0);
  WalkingUnit* u = Armed(10000, 10000, 0);
  owner->AddObject(u);
  WalkingUnit* foe = Armed(24000, 10000);  // beyond sight, within 15000
  owner->m_target = foe;
  owner->m_targetGUID = foe->m_GUID;
  gCurrentPlayer = owner;
  gGameTick = 100;
  u->m_lastSearchTick = 0;
  u->DoGuardActive();
  ASSERT_EQ(u->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(u->m_orders->m_object, foe);
  // A fresh unit is needed, as the first one now has an attack order. With the foe at 25001 the
  // distance is 15001, just past the limit.
  WalkingUnit* v = Armed(10000, 10000, 0);
  owner->AddObject(v);
  foe->m_placement.position.x = 25001.0f;
  v->m_lastSearchTick = 0;
  v->DoGuardActive();
  EXPECT_EQ(v->m_orders->m_kind, kOrderGuardActive);
  gCurrentPlayer = nullptr;
}

// --- network control ------------------------------------------------------------------------

class UnitsBehaviourNet : public UnitsBehaviourHandlers {
 protected:
  void SetUp() override {
    UnitsBehaviourHandlers::SetUp();
    // The virtual clock must be on before the start time is read, so that level time begins at 0
    // on the clock the tests advance. The two report variables are global and would otherwise
    // carry over from an earlier test.
    os::UseVirtualClock(true);
    gLevelStartTime = os::GetTimeMs();
    gHitPointReportSent = 0;
    gLastHitPointReportMs = 0;
  }
  void TearDown() override {
    os::UseVirtualClock(false);
    UnitsBehaviourHandlers::TearDown();
  }
};

TEST_F(UnitsBehaviourNet, OfflineEveryUnitIsControlledHere) {
  Human(0, true);
  Human(3);
  EXPECT_TRUE(Armed(1000, 1000, 3)->IsLocallyControlled());
  EXPECT_TRUE(Armed(1000, 1000)->IsLocallyControlled());
  NetworkGame();
  EXPECT_FALSE(Armed(1000, 1000, 3)->IsLocallyControlled());
}

// An active controller keeps the unit, while a departed one loses it at the next update, however
// recent the last change. The new one is the owner of the order's object, here slot 1, or else the
// host in slot 0, and the change is announced in an owner message.
TEST_F(UnitsBehaviourNet, ADepartedControllersUnitGoesToItsOrderObjectsOwnerOrTheHostAtOnce) {
  NetworkGame();
  rnet.host = true;
  Human(0, true);
  Human(1);
  HumanPlayer* leaving = Human(2);
  WalkingUnit* target = Armed(2000, 1000, 1);
  WalkingUnit* u = Armed(1000, 1000);
  WalkingUnit* v = Armed(1000, 1000);
  u->AddSimpleOrder(0, kOrderAttack, target);
  for (WalkingUnit* w : {u, v}) {
    w->m_controllerSlot = 2;
    w->m_controllerTick = 5;
  }
  gGameTick = 10;  // a change 5 ticks ago: an active controller would keep it
  u->UpdateNetControl();
  EXPECT_EQ(u->m_controllerSlot, 2);
  leaving->m_active = 0;
  rnet.sent.clear();
  u->UpdateNetControl();
  v->UpdateNetControl();
  EXPECT_EQ(u->m_controllerSlot, 1);  // the owner of its order object
  EXPECT_EQ(v->m_controllerSlot, 0);  // the host
  EXPECT_EQ(u->m_controllerTick, 10);
  EXPECT_EQ(rnet.Count("owner " + std::to_string(u->m_GUID) + " 1"), 1);
  EXPECT_EQ(rnet.Count("owner " + std::to_string(v->m_GUID) + " 0"), 1);
  // A slot byte outside 0..7 counts as departed; the controller never moves away from an
  // active one (every distance is 0).
  v->m_controllerSlot = 9;
  gGameTick = 500;
  v->UpdateNetControl();
  EXPECT_EQ(v->m_controllerSlot, 0);
  u->UpdateNetControl();
  EXPECT_EQ(u->m_controllerSlot, 1);
  // Not on a client, nor while the host hands over.
  v->m_controllerSlot = 2;
  rnet.handingOver = true;
  v->UpdateNetControl();
  EXPECT_EQ(v->m_controllerSlot, 2);
}

// The id passed to AddToWorld holds the owner slot in its low bits and a counter from bit 6 up.
// The counter shifts a unit's reports: 1 gives windows 16 and 48, 2 gives 24 and 56, so each unit
// reports every 32 windows, or 128 ticks, and the two never coincide.
TEST_F(UnitsBehaviourNet, Counters1And2ReportInDifferentWindows) {
  NetworkGame();
  Human(0, true);
  Human(1);
  auto* first = static_cast<WalkingUnit*>(ObBank::CreateObject(kTypeSoldier));
  first->AddToWorld(kWorldPlayerSlot | (1 << 6), nullptr, At(1000, 1000));
  auto* second = static_cast<WalkingUnit*>(ObBank::CreateObject(kTypeSoldier));
  second->AddToWorld(kWorldPlayerSlot | (2 << 6), nullptr, At(2000, 1000));
  units.push_back(first);
  units.push_back(second);
  first->m_lastSyncTick = second->m_lastSyncTick = -8;
  std::vector<int> windows[2];
  for (int t = 0; t < 256; ++t) {
    rnet.sent.clear();
    first->SendNetUpdate();
    second->SendNetUpdate();
    // A window is four ticks, so a report at any tick from 64 to 67 is noted as 16. A second
    // report in one window would add a duplicate and fail the comparison.
    if (rnet.Count("state 1 " + std::to_string(first->m_GUID)) == 1) windows[0].push_back(t / 4);
    if (rnet.Count("state 1 " + std::to_string(second->m_GUID)) == 1) windows[1].push_back(t / 4);
    os::AdvanceVirtualClock(kTickMs);
  }
  EXPECT_EQ(windows[0], (std::vector<int>{16, 48}));
  EXPECT_EQ(windows[1], (std::vector<int>{24, 56}));
  // The report's arguments.
  first->m_destination = Vector3{3000.0f, 0.0f, 4000.0f};
  first->m_moveState = kMoveToPoint;
  // Larger than 16 bits on purpose: the message carries only the low half, 70000 - 65536 = 4464.
  first->m_randomIndex = 70000;
  first->m_lastSyncTick = -8;
  rnet.sent.clear();
  while (rnet.sent.empty()) {
    os::AdvanceVirtualClock(kTickMs);
    first->SendNetUpdate();
  }
  EXPECT_EQ(rnet.sent[0], "state 1 " + std::to_string(first->m_GUID) + " 3000 4000 0 1000 1000 " +
                              std::to_string(70000 & 0xFFFF));
  // Busy peers get nothing.
  rnet.peersBusy = true;
  rnet.sent.clear();
  // 200 ticks are more than the 128 between two reports, so at least one due window passes while
  // the peers are busy.
  for (int t = 0; t < 200; ++t) {
    os::AdvanceVirtualClock(kTickMs);
    first->SendNetUpdate();
  }
  EXPECT_TRUE(rnet.sent.empty());
}

TEST_F(UnitsBehaviourNet, TheTanksHitPointsGoOutAfter500Or2000Or10000Ms) {
  NetworkGame();
  Human(0, true);
  WalkingUnit* tank = Armed(1000, 1000, 0);
  tank->m_type = kTypeHumanTank;
  tank->SendHitPointUpdate();
  ASSERT_EQ(rnet.sent, (std::vector<std::string>{"hpup " + std::to_string(tank->m_GUID) + " 100"}));
  // Returns how many messages one call sends after the given time. Time adds up over calls that
  // send nothing, so 1999 and then 1 tests the exact edge at 2000.
  auto after = [&](uint32_t ms) {
    rnet.sent.clear();
    os::AdvanceVirtualClock(ms);
    tank->SendHitPointUpdate();
    return rnet.sent.size();
  };
  // Alone: a changed value after 2000 ms, an unchanged one after 10000 ms.
  tank->m_hitPoints = 90;
  EXPECT_EQ(after(1999), 0u);
  EXPECT_EQ(after(1), 1u);
  EXPECT_EQ(rnet.sent[0], "hpall " + std::to_string(tank->m_GUID) + " 0 90");
  EXPECT_EQ(after(9999), 0u);
  EXPECT_EQ(after(1), 1u);
  // Another player in the game: 500 ms.
  Human(1);
  tank->m_hitPoints = 80;
  EXPECT_EQ(after(499), 0u);
  EXPECT_EQ(after(1), 1u);
  tank->m_type = kTypeSoldier;
}

// Each call adds the velocity once and uses up one step: after three, x is 1000 + 3 × 2 = 1006 and
// z is 1000 - 3 = 997. The two further calls must leave the position alone.
TEST_F(UnitsBehaviourNet, DeadReckoningStepsTheReportedVelocity) {
  NetworkGame();
  Human(0, true);
  WalkingUnit* u = Armed(1000, 1000);
  u->m_netVelocity = Vector3{2.0f, 0.0f, -1.0f};
  u->m_netStepsLeft = 3;
  for (int i = 0; i < 5; ++i) u->SendNetUpdate();
  EXPECT_EQ(u->m_placement.position.x, 1006.0f);
  EXPECT_EQ(u->m_placement.position.z, 997.0f);
  EXPECT_EQ(u->m_netStepsLeft, 0);
}

// Two separate conditions silence the unit: first a network game without a manager, then a manager
// present while a received message is being applied. One check at the end covers both runs, since
// nothing clears the list between them.
TEST_F(UnitsBehaviourNet, NothingIsSentWhileAMessageIsReplayedOrWithoutAManager) {
  NetworkGame(false);
  Human(0, true);
  Human(1);
  WalkingUnit* u = Armed(1000, 1000);
  u->m_lastSyncTick = -8;
  for (int t = 0; t < 200; ++t) {
    os::AdvanceVirtualClock(kTickMs);
    u->SendNetUpdate();
  }
  rnet.manager = true;
  gApplyingNetMessage = 1;
  for (int t = 0; t < 200; ++t) {
    os::AdvanceVirtualClock(kTickMs);
    u->SendNetUpdate();
  }
  EXPECT_TRUE(rnet.sent.empty());
}

}  // namespace
