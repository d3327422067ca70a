// Tick instructions: stamping, queueing in tick order, running at their tick, delivery from
// the peers (with the check of the sender), forced identities and the player instructions.

#include <vector>

#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "world/player_fixture.h"

using mission::TestStructure;
using mission::TestTank;
using mission::TestUnit;

namespace {

// Tests tick instructions by building them with Node and handing them to a player's queue, to the
// delivery from peers, or straight to ExecuteTickInstruction. Queued ones take effect when Update
// runs with gGameTick at or past their stamp, so the tests move that tick by hand. What happened
// is read from the players, the alliance matrix and the fakes in world. A queued or refused
// instruction is no longer the test's to release; one executed directly, or recorded by a test
// tank, is.
TickInstruction* Node(int tick, uint8_t code = TI_KEEP_ALIVE, int target = 0, uint8_t kind = kTickSmall) {
  TickInstruction* n = TakeTickInstruction(kind);
  n->m_tick = tick;
  n->m_code = code;
  n->m_target = target;
  return n;
}

// Reads the stamps from the head onward without taking anything out, so a test can look at the
// queue between updates.
std::vector<int> QueuedTicks(HumanPlayer* p) {
  std::vector<int> ticks;
  for (TickInstruction* n = p->QueueHead(); n; n = n->Next()) ticks.push_back(n->m_tick);
  return ticks;
}

}  // namespace

TEST_F(PlayersTest, InstructionsQueueInTickOrderAndTiesKeepTheirOrder) {
  HumanPlayer* p = Human(0);
  TickInstruction* first10 = Node(10);
  TickInstruction* second10 = Node(10);
  p->QueueTickInstruction(first10);
  p->QueueTickInstruction(Node(12));
  p->QueueTickInstruction(second10);  // earlier than the tail: after the last 10
  p->QueueTickInstruction(Node(4));   // earlier than the head
  p->QueueTickInstruction(Node(12));  // equal to the tail: after it
  p->QueueTickInstruction(Node(11));
  EXPECT_EQ(QueuedTicks(p), (std::vector<int>{4, 10, 10, 11, 12, 12}));
  // The stamps alone cannot tell the two tens apart, so the nodes themselves are compared to show
  // that the one queued first stays in front.
  EXPECT_EQ(p->QueueHead()->Next(), first10);
  EXPECT_EQ(first10->Next(), second10);
}

TEST_F(PlayersTest, QueuedInstructionsRunWhenTheTickReachesTheirStamp) {
  HumanPlayer* p = Human(0);
  auto* ally = Node(10, TI_ALLY, 0, kTickMedium);
  // The parameter is a mask with one bit for each slot: bit 4 allies slot 0 with slot 4. It is
  // written through AsMedium, so the node has to be of the medium kind.
  AsMedium(ally)->m_param = 1 << 4;
  auto* brk = Node(12, TI_BREAK_ALLIANCE, 0, kTickMedium);
  AsMedium(brk)->m_param = (1 << 4) | 1;  // breaking with oneself keeps the diagonal
  // Queued before the earlier one on purpose: were they run in order of arrival, the break at 12
  // would come before the alliance at 10 and the alliance would remain.
  p->QueueTickInstruction(brk);
  p->QueueTickInstruction(ally);
  // One tick before the first stamp, so the update must leave both in the queue.
  gGameTick = 9;
  p->Update();
  EXPECT_EQ(gAllianceMatrix[0][4], 0);
  gGameTick = 10;
  p->Update();
  EXPECT_EQ(gAllianceMatrix[0][4], 1);
  EXPECT_EQ(QueuedTicks(p), (std::vector<int>{12}));
  gGameTick = 20;  // a late tick runs everything due
  p->Update();
  EXPECT_EQ(gAllianceMatrix[0][4], 0);
  EXPECT_EQ(gAllianceMatrix[0][0], 1);
  EXPECT_EQ(p->QueueHead(), nullptr);
}

TEST_F(PlayersTest, SentInstructionsAreStampedWithTheClockTickAndSentInANetworkGame) {
  os::UseVirtualClock(true);
  // The level started 229 ms ago. At 32 ms a tick that is 7 ticks with 5 ms left over, and the
  // remainder is dropped.
  gLevelStartTime = os::GetTimeMs() - 32 * 7 - 5;
  HumanPlayer* p = Human(0);
  p->SendTickShort(TI_RESPAWN_HERE, 300);
  ASSERT_NE(p->QueueHead(), nullptr);
  EXPECT_EQ(p->QueueHead()->m_tick, 7);
  EXPECT_EQ(p->QueueHead()->m_code, TI_RESPAWN_HERE);
  EXPECT_EQ(p->QueueHead()->m_target, 0);
  // An instruction that creates nothing reserves no identities and carries 0.
  EXPECT_EQ(p->QueueHead()->m_GUID, 0);
  EXPECT_EQ(AsMedium(p->QueueHead())->m_param, 300);
  EXPECT_TRUE(world.net.sent.empty());  // not a network game

  world.net.network = true;
  // Four identities are reserved: the instruction carries the first, number 1 of slot 3, and the
  // counter moves from 1 to 5. A peer can then give the same numbers to what it creates.
  Human(3)->SendTickGUID(TI_SCRIPT_OVERHEAD, 4);
  ASSERT_EQ(world.net.sent.size(), 1u);
  EXPECT_EQ(world.net.sent[0].m_GUID, 3 | 1 << 6);  // the first reserved identity
  EXPECT_EQ(Human(3)->m_guidCounter, 5);
  Human(3)->SendTickInstruction(PLAYER_QUIT);
  // The quit marks the player here as well as being sent.
  EXPECT_EQ(Human(3)->m_quitting, 1);
  EXPECT_EQ(world.net.sent.back().m_code, PLAYER_QUIT);
  os::UseVirtualClock(false);
}

TEST_F(PlayersTest, DeliveredInstructionsGoToThePlayerOrItsTank) {
  HumanPlayer* p = Human(2);
  auto* tank = world.PlaceTank(2, 40000.0f, 40000.0f);
  // A target equal to the slot number means the player itself, so the instruction goes into the
  // player's queue.
  DeliverReceivedTickInstruction(Node(5, TI_CLEAR_TARGET, 2), 2);
  EXPECT_EQ(QueuedTicks(p), (std::vector<int>{5}));
  // The target is now the identity of the tank, so the tank gets the very same node instead of the
  // queue.
  TickInstruction* fire = Node(6, 2, tank->m_GUID, kTickMedium);
  DeliverReceivedTickInstruction(fire, 2);
  ASSERT_EQ(tank->commands.size(), 1u);
  EXPECT_EQ(tank->commands[0], fire);
  // The test tank only records the pointer, which leaves the release to the test.
  ReleaseTickInstruction(fire);
  // A target that is neither the slot nor its tank: released.
  DeliverReceivedTickInstruction(Node(7, 3, 2 | 40 << 6), 2);
  EXPECT_EQ(tank->commands.size(), 1u);
  EXPECT_EQ(QueuedTicks(p), (std::vector<int>{5}));
}

TEST_F(PlayersTest, InstructionsNamingAnotherSlotOrIdentityAreRefused) {
  auto* tank3 = world.PlaceTank(3, 40000.0f, 40000.0f);
  world.PlaceTank(2, 41000.0f, 41000.0f);
  struct Case {
    const char* what;
    int target;
    int32_t guid;
    int sender;
  };
  const Case cases[] = {
      {"another player's slot", 3, 0, 2},
      {"another player's tank", tank3->m_GUID, 0, 2},
      {"identities of another slot", 2, 3 | 9 << 6, 2},
      {"the world player's slot", 8, 0, 2},
      {"a sender without a human player", 8, 0, 8},
      {"a sender outside the slots", 0, 0, -1},
      {"a negative target", -3, 0, 2},
  };
  for (const Case& c : cases) {
    // The rest of the instruction is well formed, so that just the target, the identity or the
    // sender can be the reason for the refusal.
    TickInstruction* n = Node(5, TI_ALLY, c.target, kTickMedium);
    n->m_GUID = c.guid;
    AsMedium(n)->m_param = 0xFF;
    std::string log;
    // A new capture for each case, so the word looked for must come from this delivery.
    os::SetDebugCapture(&log);
    DeliverReceivedTickInstruction(n, c.sender);
    os::SetDebugCapture(nullptr);
    EXPECT_NE(log.find("refused"), std::string::npos) << c.what;
    // The queues of the eight human slots are searched, not just the sender's, as a wrongly routed
    // instruction could land in another one.
    for (int s = 0; s < 8; ++s) EXPECT_EQ(Human(s)->QueueHead(), nullptr) << c.what;
    EXPECT_TRUE(tank3->commands.empty()) << c.what;
  }
  // The same instruction from its own slot is taken.
  TickInstruction* own = Node(5, TI_ALLY, 3, kTickMedium);
  // The low six bits of the identity give slot 3, which agrees with both the target and the
  // sender.
  own->m_GUID = 3 | 9 << 6;
  DeliverReceivedTickInstruction(own, 3);
  EXPECT_EQ(Human(3)->QueueHead(), own);
  EXPECT_TRUE(IsTickInstructionFromSender(own, 3));
  // The same node fails for sender 2: the answer depends on who delivered it, not on the node
  // alone.
  EXPECT_FALSE(IsTickInstructionFromSender(own, 2));
}

TEST_F(PlayersTest, AQuitFromAPeerTakesItsTankOutAtOnce) {
  auto* tank = world.PlaceTank(4, 40000.0f, 40000.0f);
  std::string log;
  os::SetDebugCapture(&log);
  // The stamp of 50 is not waited for: no Update follows, yet the checks below already see the
  // effects.
  DeliverReceivedTickInstruction(Node(50, PLAYER_QUIT, 4), 4);
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(tank->m_hitPoints, 0);
  EXPECT_FALSE(tank->ListLink::IsLinked());  // out of the world grid
  EXPECT_EQ(Human(4)->m_quitting, 1);
  EXPECT_NE(log.find("Client is dying"), std::string::npos);
}

TEST_F(PlayersTest, ReceivedInstructionsForceTheIdentitiesOfWhatTheyCreate) {
  world.net.network = true;
  world.net.host = true;
  HumanPlayer* p = Human(1);
  auto* tank = world.PlaceTank(1, 40000.0f, 40000.0f);
  tank->m_hitPoints = 0;
  p->m_respawns = -1;
  // The respawn of a tank makes an object on every machine: it takes the sender's identity.
  struct SpawningBattle : mission::FakeBattle {
    std::vector<int32_t> made;
    void RespawnTank(GameObject* t, const Vector3& at, int16_t yaw) override {
      FakeBattle::RespawnTank(t, at, yaw);
      made.push_back(gPlayerArray[1]->AllocGUID());
      made.push_back(gPlayerArray[1]->AllocGUID());
      forcedWhileRunning = gExecutingReceivedInstruction;
    }
    int forcedWhileRunning = 0;
  } battle;
  SetBattleServices(&battle);
  TickInstruction* n = Node(3, TI_RESPAWN_AT_START, 1);
  // The first identity to force is number 40 of slot 1. The second one taken must follow it with
  // 41, without a second value in the instruction.
  n->m_GUID = 1 | 40 << 6;
  p->ExecuteTickInstruction(n);
  ReleaseTickInstruction(n);
  ASSERT_EQ(battle.made.size(), 2u);
  EXPECT_EQ(battle.made[0], 1 | 40 << 6);
  EXPECT_EQ(battle.made[1], 1 | 41 << 6);
  EXPECT_EQ(battle.forcedWhileRunning, 1);
  EXPECT_EQ(usenewGUID, 0);  // cleared afterwards
  EXPECT_EQ(gExecutingReceivedInstruction, 0);
  // Numbers 40 and 41 are used up, so the counter has to stand at 42 or higher or a later local
  // object could repeat one of them.
  EXPECT_GE(p->m_guidCounter, 42);  // local identities never meet the forced ones
  // Put back before battle goes out of scope, or the services would point at a dead local.
  SetBattleServices(&world.battle);
}

TEST_F(PlayersTest, TargetsComeFromTheObjectsOfTheirOwner) {
  HumanPlayer* p = Human(0);
  auto* enemy = world.Spawn<TestUnit>(kTypeAITank, 8, 50000.0f, 50000.0f);
  auto* prop = world.Spawn<TestStructure>(kTypeWorldObject, 8, 50000.0f, 50000.0f);
  // Executes at once, without the queue, so gGameTick plays no part and the node is released here.
  auto run = [&](uint8_t code, int32_t param) {
    TickInstruction* n = Node(0, code, 0, kTickMedium);
    AsMedium(n)->m_param = param;
    p->ExecuteTickInstruction(n);
    ReleaseTickInstruction(n);
  };
  run(TI_SET_TARGET, enemy->m_GUID);
  EXPECT_EQ(p->m_target, enemy);
  EXPECT_TRUE(p->IsTargetValid());
  run(TI_SET_TARGET, prop->m_GUID);  // no order, asset or no-grid flag: not a target
  EXPECT_EQ(p->m_target, nullptr);
  // Masking with ~63 clears the slot bits and 12 is put in their place. The owner must be checked
  // before it is used as an index into the player records.
  run(TI_SET_TARGET, (enemy->m_GUID & ~63) | 12);  // an owner slot beyond the records
  EXPECT_EQ(p->m_target, nullptr);
  // A target is set again first, as there would otherwise be nothing for the clear to remove.
  run(TI_SET_TARGET, enemy->m_GUID);
  run(TI_CLEAR_TARGET, 0);
  EXPECT_EQ(p->m_target, nullptr);
  EXPECT_EQ(p->m_targetGUID, 0);
  // Only while the tank has hit points.
  p->m_tank->m_hitPoints = 0;
  run(TI_SET_TARGET, enemy->m_GUID);
  EXPECT_EQ(p->m_target, nullptr);
}

TEST_F(PlayersTest, CommandingUnitsSelectsFollowsAndAttacks) {
  HumanPlayer* p = Human(0);
  // The command works on the player's current target, so target and identity are set together by
  // hand; no target goes with identity 0.
  auto command = [&](GameObject* target) {
    p->m_target = target;
    p->m_targetGUID = target ? target->m_GUID : 0;
    TickInstruction* n = Node(0, TI_COMMAND_UNITS, 0);
    p->ExecuteTickInstruction(n);
    ReleaseTickInstruction(n);
  };
  std::vector<TestUnit*> own;
  for (int i = 0; i < 10; ++i) own.push_back(world.Spawn<TestUnit>(kTypeSoldier, 0, 20000.0f, 30000.0f));
  for (int i = 0; i < 10; ++i) command(own[size_t(i)]);
  EXPECT_EQ(p->m_selectionCount, 9);  // a tenth unit cannot be selected
  command(own[3]);                    // selected already: deselected
  EXPECT_EQ(p->m_selectionCount, 8);
  // Deselecting closes the gap: the entries after index 3 move down, which puts own[4] there.
  EXPECT_EQ(p->m_selected[3], own[4]);
  // Eleven commands gave nine sounds, the number of units that were selected.
  EXPECT_EQ(world.view.sounds.size(), 9u);

  // Another own object that is no unit: the selection follows it and is cleared.
  auto* base = world.Spawn<TestStructure>(kTypeBasicBuilding, 0, 20000.0f, 30000.0f);
  // Adding 64 raises the running number by one and keeps the slot. The identity stored at
  // selection no longer matches, so seven of the eight units follow.
  own[5]->m_GUID += 64;  // a selected unit that changed identity is left out
  command(base);
  EXPECT_EQ(world.units.followers.size(), 7u);
  EXPECT_EQ(world.units.followed, base);
  EXPECT_EQ(p->m_selectionCount, 0);

  // An enemy: the selection attacks it, unless it is an ally's.
  command(own[0]);
  command(own[1]);
  auto* enemy = world.Spawn<TestUnit>(kTypeAAV, 8, 50000.0f, 50000.0f);
  // With the alliance set, the command attacks nothing and keeps the selection, which the same
  // command uses once the alliance is gone.
  gAllianceMatrix[0][8] = 1;
  command(enemy);
  EXPECT_TRUE(world.units.attackers.empty());
  gAllianceMatrix[0][8] = 0;
  command(enemy);
  EXPECT_EQ(world.units.attackers.size(), 2u);
  EXPECT_EQ(world.units.attacked, enemy);
  EXPECT_EQ(p->m_selectionCount, 0);

  // A bomber target does nothing; no valid target clears the selection.
  command(own[0]);
  command(world.Spawn<TestUnit>(kTypeBomber, 8, 50000.0f, 50000.0f));
  EXPECT_EQ(p->m_selectionCount, 1);
  command(nullptr);
  EXPECT_EQ(p->m_selectionCount, 0);
}

TEST_F(PlayersTest, SelectedUnitsDropOutAfter640Ticks) {
  HumanPlayer* p = Human(0);
  auto* early = world.Spawn<TestUnit>(kTypeSoldier, 0, 20000.0f, 30000.0f);
  auto* late = world.Spawn<TestUnit>(kTypeSoldier, 0, 20000.0f, 30000.0f);
  auto* gone = world.Spawn<TestUnit>(kTypeSoldier, 0, 20000.0f, 30000.0f);
  // Fills the three parallel arrays at the same index before the count is raised, with a tick of
  // choice that a real command would not allow.
  auto select = [&](GameObject* u, int tick) {
    p->m_selected[p->m_selectionCount] = u;
    p->m_selectedGUIDs[p->m_selectionCount] = u->m_GUID;
    p->m_selectedTicks[p->m_selectionCount] = tick;
    ++p->m_selectionCount;
  };
  select(early, 100);
  select(gone, 150);
  select(late, 101);
  // At tick 740 this unit has been selected for just 590 ticks, so it drops out for having left
  // the world. It stands between the other two, so the late one must move from index 2 to 0.
  gone->RemoveFromWorld();
  gGameTick = 740;  // 640 after the first, 639 after the last
  p->Update();
  ASSERT_EQ(p->m_selectionCount, 1);
  EXPECT_EQ(p->m_selected[0], late);
  // Now 741 - 101 = 640 for the last unit as well.
  gGameTick = 741;
  p->Update();
  EXPECT_EQ(p->m_selectionCount, 0);
}

TEST_F(PlayersTest, UpdateRunsTheTankAndReturnsTheViewAfter218Ticks) {
  HumanPlayer* p = Human(0);
  auto* tank = static_cast<TestTank*>(p->m_tank);
  auto* other = world.Spawn(kTypeAITank, 8, 50000.0f, 50000.0f);
  p->SetViewTarget(other);
  EXPECT_EQ(world.view.orbit, other);
  // Set by hand after the change of view, so that the count starts at a known tick.
  p->m_viewTick = 100;
  // 318 - 100 = 218 still keeps the view; it returns at 319, when the difference is 219, and the
  // stamp becomes 319.
  gGameTick = 318;
  p->Update();
  EXPECT_EQ(p->m_viewTarget, other);
  gGameTick = 319;
  p->Update();
  EXPECT_EQ(p->m_viewTarget, tank);
  EXPECT_EQ(world.view.orbit, tank);
  EXPECT_EQ(p->m_viewTick, 319);
  // One for each of the two updates of the player, whatever the view was on.
  EXPECT_EQ(tank->updates, 2);
}

TEST_F(PlayersTest, TheSightSetsAndClearsTheTarget) {
  HumanPlayer* p = Human(0);
  auto* enemy = world.Spawn<TestUnit>(kTypeAITank, 8, 50000.0f, 50000.0f);
  world.view.sight = enemy;
  // The check does not change the target itself. It queues an instruction, and the target is set
  // when the update runs it.
  p->CheckSightTarget();
  ASSERT_NE(p->QueueHead(), nullptr);
  EXPECT_EQ(p->QueueHead()->m_code, TI_SET_TARGET);
  EXPECT_EQ(AsMedium(p->QueueHead())->m_param, enemy->m_GUID);
  gGameTick = 1000;
  p->Update();
  EXPECT_EQ(p->m_target, enemy);
  p->CheckSightTarget();  // unchanged: nothing outside a network game
  EXPECT_EQ(p->QueueHead(), nullptr);
  world.net.network = true;
  p->CheckSightTarget();
  // In a network game an unchanged sight still queues something, a keep-alive.
  EXPECT_EQ(p->QueueHead()->m_code, TI_KEEP_ALIVE);
  world.view.sight = nullptr;
  p->CheckSightTarget();
  // No update ran in between, so the keep-alive is still at the head and the clear stands behind
  // it.
  EXPECT_EQ(p->QueueHead()->Next()->m_code, TI_CLEAR_TARGET);
}
