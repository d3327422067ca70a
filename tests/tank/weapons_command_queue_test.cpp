// The tank's timed command queue: tick order, running what is due, the sends of a network game,
// and what IssueCommand and ExecuteCommand do with each kind and code.

#include "weapons_fixture.h"

namespace weapons_test {
namespace {

// The node comes from the pool that TakeTickInstruction picks by size kind, with just its tick and
// code filled in. Whoever takes it either hands it to a queue or gives it back with
// ReleaseTickInstruction, as the stop-all test does.
TimedCommand* Node(uint8_t size, int tick, int code) {
  TimedCommand* n = TakeTickInstruction(size);
  n->m_tick = tick;
  n->m_code = uint8_t(code);
  return n;
}

// Follows the links from the head until null, so a broken link between nodes shows up as a missing
// or misplaced tick.
std::vector<int> Ticks(const CommandQueue& q) {
  std::vector<int> ticks;
  for (TimedCommand* c = q.Head(); c; c = c->Next()) ticks.push_back(c->m_tick);
  return ticks;
}

// A tank that records the commands it runs.
class RunRecorder : public HumanTankObject {
 public:
  // The code is noted before the base class acts on it, so run holds the order in which RunDue
  // handed the commands over, whatever each one then does.
  void ExecuteCommand(TimedCommand* c) override {
    run.push_back(c->m_code);
    HumanTankObject::ExecuteCommand(c);
  }
  std::vector<int> run;
};

using WeaponsCommandQueue = WeaponsTest;

TEST_F(WeaponsCommandQueue, CommandsKeepTickOrderAndEqualTicksTheirArrival) {
  RunRecorder q;
  // This tank is not made by MakeTank, which would give it hit points. At zero its commands would
  // be released without running and run would stay empty.
  q.m_hitPoints = 10;
  q.InsertByTick(Node(kTickSmall, 10, 5));
  q.InsertByTick(Node(kTickSmall, 12, 6));
  // Code 7 shares tick 10 with code 5 but arrives later, so it goes behind 5 and still ahead of
  // the tick 12 node that was queued before it.
  q.InsertByTick(Node(kTickSmall, 10, 7));
  EXPECT_EQ(Ticks(q), (std::vector<int>{10, 10, 12}));
  EXPECT_EQ(q.Head()->m_code, 5);
  EXPECT_EQ(q.Head()->Next()->m_code, 7);
  // Earlier than the head goes first; equal to the tail after it.
  q.InsertByTick(Node(kTickSmall, 3, 8));
  q.InsertByTick(Node(kTickSmall, 12, 9));
  EXPECT_EQ(Ticks(q), (std::vector<int>{3, 10, 10, 12, 12}));
  EXPECT_EQ(q.Tail()->m_code, 9);
  // At tick 10 everything at or before 10 runs, in queue order; tick 12 waits.
  gGameTick = 10;
  q.RunDue();
  // Code 8 was inserted fourth but runs first because of its tick 3; 5 and 7 share tick 10 and
  // keep their arrival order.
  EXPECT_EQ(q.run, (std::vector<int>{8, 5, 7}));
  EXPECT_EQ(Ticks(q), (std::vector<int>{12, 12}));
  q.Clear();
  EXPECT_EQ(q.Head(), nullptr);
  EXPECT_EQ(q.Tail(), nullptr);
}

TEST_F(WeaponsCommandQueue, ADeadTanksCommandIsReleasedUnrun) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  tank->m_hitPoints = 0;
  // The fire codes run on from slot 0, so adding 1 addresses slot 1, whose request is checked at
  // the end.
  TimedCommand* fire = Node(kTickMedium, 0, kCommandFireSlot0 + 1);
  TheTankBattleServices().QueueTankCommand(tank, fire);
  // Being dead does not keep a command out of the queue. It is RunDue that drops it, which is why
  // the count goes from 1 to 0 while the fire request stays 0.
  EXPECT_EQ(tank->QueuedCount(), 1);
  tank->RunDue();
  EXPECT_EQ(tank->QueuedCount(), 0);
  EXPECT_EQ(tank->m_fireRequests[1], 0);
}

TEST_F(WeaponsCommandQueue, AReceivedCommandRunsInTheReceiversNextTickEvenWhenStampedEarlier) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  gGameTick = 500;
  TimedCommand* fire = Node(kTickMedium, 3, kCommandFireSlot0 + 1);
  TheTankBattleServices().QueueTankCommand(tank, fire);
  // QueueTankCommand raised the stamp from 3 to the current tick 500. Left at 3, the command would
  // count as one whose tick has passed, the kind the local tank's Update drops in the next test.
  EXPECT_EQ(tank->Head()->m_tick, 500);
  tank->RunDue();
  EXPECT_EQ(tank->m_fireRequests[1], 1);
}

TEST_F(WeaponsCommandQueue, TheLocalTankLetsGoOfItsPostedCommandsOnceTheirTickHasPassed) {
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  tank->InsertByTick(Node(kTickSmall, 4, kCommandStopAllWeapons));
  tank->InsertByTick(Node(kTickMedium, 9, kCommandSelectCamera));
  gGameTick = 9;
  tank->Update();
  // At tick 9 the node of tick 4 is gone, but the one stamped 9 stays: a command is let go only
  // when its tick is less than the current one, which happens at tick 10.
  EXPECT_EQ(Ticks(*tank), (std::vector<int>{9}));
  gGameTick = 10;
  tank->Update();
  EXPECT_EQ(tank->QueuedCount(), 0);
}

TEST_F(WeaponsCommandQueue, OutsideANetworkGameTheSendersAllocateNothing) {
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  // The pool totals are read before the three sends and compared afterwards, one pool for each of
  // the node sizes, so a node taken and kept by a sender would show.
  const int free0 = gCommandNodePools[0].m_total, free1 = gCommandNodePools[1].m_total,
            free2 = gCommandNodePools[2].m_total;
  const int16_t values[2] = {1, 2};
  tank->Send(5);
  tank->SendShorts(2, 1, 2);
  tank->SendBlock(0, 1, 2, values);
  EXPECT_TRUE(recordingNet.sent.empty());
  EXPECT_EQ(gCommandNodePools[0].m_total, free0);
  EXPECT_EQ(gCommandNodePools[1].m_total, free1);
  EXPECT_EQ(gCommandNodePools[2].m_total, free2);
  EXPECT_EQ(tank->QueuedCount(), 0);
}

TEST_F(WeaponsCommandQueue, ABlockCarriesAtMostSixValues) {
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  recordingNet.network = true;
  const int16_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Eight values are offered, but a large node has room for six shorts, so 1 to 6 travel and 7 and
  // 8 are left off. Nothing is queued locally either: the Send calls only send, while the Post
  // calls also queue.
  tank->SendBlock(0, 0xAB, 8, values);
  ASSERT_EQ(recordingNet.sent.size(), 1u);
  EXPECT_EQ(recordingNet.sent[0].sizeKind, kTickLarge);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(recordingNet.sent[0].shorts[i], i + 1);
  EXPECT_EQ(recordingNet.sent[0].param, 0xAB);  // the flags byte
  EXPECT_EQ(tank->QueuedCount(), 0);
}

TEST_F(WeaponsCommandQueue, PostQueuesAndSendsInANetworkGame) {
  HumanTankObject* tank = MakeTank({"LASER_GUN"});
  recordingNet.network = true;
  tank->Post(kCommandStopAllWeapons);
  tank->PostByte(kCommandSelectCamera, 3);
  ASSERT_EQ(recordingNet.sent.size(), 2u);
  EXPECT_EQ(recordingNet.sent[0].code, kCommandStopAllWeapons);
  EXPECT_EQ(recordingNet.sent[1].code, kCommandSelectCamera);
  EXPECT_EQ(recordingNet.sent[1].param, 3);
  EXPECT_EQ(tank->QueuedCount(), 2);
  // A posted command carries the GUID of its tank as its target. The head is the stop command, the
  // first of the two posted.
  EXPECT_EQ(tank->Head()->m_target, tank->m_GUID);
}

// IssueCommand kinds: what changes on the tank and what goes to the peers.
struct IssueCase {
  const char* name;
  int kind;
  // The first value is the slot; the second is used by the select kind alone, as the weapon index.
  int32_t args[2];
  int sentCode;  // -1: nothing sent
  int sentSize;
};

class WeaponsIssueCommand : public WeaponsTest, public ::testing::WithParamInterface<IssueCase> {};

TEST_P(WeaponsIssueCommand, AppliesAtOnceAndSendsItsCode) {
  const IssueCase& c = GetParam();
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON", "ROCKETS", "FLARE_A", "FLARE_B"});
  recordingNet.network = true;
  // A request already stands on slot 1, so the cease-fire case has something to clear, and the
  // fire case shows that asking twice leaves the request at 1 and does not count up. The call
  // itself sends nothing, or the counts below would be off by one.
  tank->RequestFire(1);
  int32_t args[2] = {c.args[0], c.args[1]};
  tank->IssueCommand(c.kind, args);
  if (c.sentCode < 0) {
    EXPECT_TRUE(recordingNet.sent.empty());
  } else {
    ASSERT_EQ(recordingNet.sent.size(), 1u);
    EXPECT_EQ(recordingNet.sent[0].code, c.sentCode);
    EXPECT_EQ(recordingNet.sent[0].sizeKind, c.sentSize);
  }
  switch (c.kind) {
    case kTankFire:
      EXPECT_EQ(tank->m_fireRequests[c.args[0]], 1);
      break;
    case kTankStopFire:
      EXPECT_EQ(tank->m_fireRequests[c.args[0]], 0);
      break;
    case kTankNextWeapon:
    case kTankPreviousWeapon:
      // The cannon is weapon 1 and the rockets 2. Stepping back from 1 also lands on 2 and not on
      // 4, so the flares take no part in the slot's cycle.
      EXPECT_EQ(tank->CurrentWeaponIndex(1), 2);  // cannon -> rockets either way
      break;
    case kTankSelectWeapon:
      // The tank carries five weapons, 0 to 4. Index 2 is taken as given; index 9 lies outside and
      // the slot ends up at 0.
      EXPECT_EQ(tank->CurrentWeaponIndex(c.args[0]), c.args[1] < 5 ? c.args[1] : 0);
      break;
    case kTankToggleControl:
      // The tank starts with turret-follow steering; the toggle turns it off and remembers.
      EXPECT_EQ(tank->m_stateFlags & kTankTurretFollow, 0u);
      EXPECT_EQ(gTurretFollowSetting, 0);
      // The setting is a global that outlives the tank, so a second toggle turns it back for later
      // tests. This kind needs no arguments and takes null.
      tank->IssueCommand(kTankToggleControl, nullptr);
      break;
  }
  EXPECT_EQ(tank->QueuedCount(), 0);
}

// Each expected code is the base of its group plus the slot. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    WeaponsKinds, WeaponsIssueCommand,
    ::testing::Values(IssueCase{"FireSlot1", kTankFire, {1, 0}, kCommandFireSlot0 + 1, kTickMedium},
                      IssueCase{"CeaseFire", kTankStopFire, {1, 0}, kCommandCeaseFireSlot0 + 1, kTickSmall},
                      IssueCase{"Next", kTankNextWeapon, {1, 0}, kCommandNextWeapon0 + 1, kTickSmall},
                      IssueCase{"Previous", kTankPreviousWeapon, {1, 0}, kCommandPrevWeapon0 + 1, kTickSmall},
                      IssueCase{"Select", kTankSelectWeapon, {1, 2}, -1, 0},
                      IssueCase{"SelectOutside", kTankSelectWeapon, {1, 9}, -1, 0},
                      IssueCase{"Toggle", kTankToggleControl, {0, 0}, -1, 0}),
    [](const ::testing::TestParamInfo<IssueCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponsCommandQueue, TheFireKeyIsNotSentForAnEmptyWeaponNorByADeadTank) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  recordingNet.network = true;
  tank->m_slotWeapons[1]->m_ammo = 0;
  int32_t slot = 1;
  tank->IssueCommand(kTankFire, &slot);
  EXPECT_TRUE(recordingNet.sent.empty());
  // The request is set on the tank itself even with no ammunition; only the send to the peers is
  // held back.
  EXPECT_EQ(tank->m_fireRequests[1], 1);
  tank->m_hitPoints = 0;
  tank->IssueCommand(kTankStopFire, &slot);
  // A dead tank ignores the command altogether: the request made while it lived stays at 1 and is
  // not cleared.
  EXPECT_EQ(tank->m_fireRequests[1], 1);
  EXPECT_TRUE(recordingNet.sent.empty());
}

TEST_F(WeaponsCommandQueue, StopAllCeasesTheSlotsAndZeroesTheControls) {
  HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"});
  tank->SetThrottle(1.0f);
  tank->SetTurn(-1.0f);
  tank->SetAimX(3.0f);
  TimedCommand* stop = Node(kTickSmall, 0, kCommandStopAllWeapons);
  tank->ExecuteCommand(stop);
  // The node never went into a queue and ExecuteCommand does not release it, so the test has to
  // give it back.
  ReleaseTickInstruction(stop);
  EXPECT_EQ(tank->m_moveY, 0.0f);
  EXPECT_EQ(tank->m_turnX, 0.0f);
  EXPECT_EQ(tank->m_aimX, 0.0f);
}

}  // namespace
}  // namespace weapons_test
