// Human players: seats, respawns, the mission end, leaving the game and support strikes.

#include <algorithm>
#include <cstring>
#include <string>

#include "app/core/app_globals.h"
#include "world/player_fixture.h"
#include "world/start_file.h"
#include "world/unit_attrib.h"

using mission::TestStructure;
using mission::TestTank;
using mission::TestUnit;

namespace {

// Runs one instruction on a player at once, without going through the player's queue, so a test
// can check the effect as soon as this returns. The instruction must be of the medium kind because
// the parameter is written through AsMedium. The caller of ExecuteTickInstruction still owns it
// and gives it back afterwards.
void Execute(HumanPlayer* p, uint8_t code, int32_t param = 0) {
  TickInstruction* n = TakeTickInstruction(kTickMedium);
  n->m_code = code;
  n->m_target = p->Slot();
  AsMedium(n)->m_param = param;
  p->ExecuteTickInstruction(n);
  ReleaseTickInstruction(n);
}

}  // namespace

TEST_F(PlayersTest, SeatsCopyNamesAndAddressesBounded) {
  HumanPlayer* p = Human(5);
  const std::string longName(200, 'N');
  const std::string longAddress(500, 'A');
  p->Occupy(77, longName.c_str(), longAddress.c_str());
  // Both texts are longer than their fields, so a length of one less than the field shows that
  // they were cut and that the terminator still fits.
  EXPECT_EQ(std::strlen(p->m_name), size_t(kPlayerNameChars - 1));
  EXPECT_EQ(std::strlen(p->m_addressText), size_t(kPlayerAddressChars - 1));
  EXPECT_EQ(p->m_networkId, 77);
  EXPECT_TRUE(p->InUse());
  p->Occupy(77, "Other", "x");  // in use with the same network id: unchanged
  EXPECT_EQ(p->m_name[0], 'N');
  p->m_ready = 1;
  p->Vacate();
  EXPECT_FALSE(p->InUse());
  EXPECT_EQ(p->m_networkId, -1);
  EXPECT_EQ(p->m_addressText[0], '\0');
  EXPECT_EQ(p->m_ready, 0);
  p->Occupy(3, "Bo", nullptr);  // no address text: empty
  EXPECT_STREQ(p->m_name, "Bo");
  EXPECT_STREQ(p->m_addressText, "");
  p->ResetGUIDCounter();  // in use: keeps its network id
  EXPECT_EQ(p->m_networkId, 3);
  p->Vacate();
  // The id is set by hand on an empty seat, since Vacate has already made it -1. Only then can the
  // reset be seen to clear it, in contrast to the occupied seat above that keeps 3.
  p->m_networkId = 9;
  p->ResetGUIDCounter();
  EXPECT_EQ(p->m_networkId, -1);
}

TEST_F(PlayersTest, RespawnStates) {
  struct Case {
    const char* what;
    bool network;
    int hitPoints;
    int respawns;
    uint8_t code;
    int requestBefore, requestAfter;
    bool respawned;
    int respawnsAfter;
    bool levelEnds;
  };
  // A count of -1 means unlimited and is not counted down, while 2 becomes 1 and 1 becomes 0. A
  // request state of 2 turns into 45 for a respawn here, even when none are left, and into 0 for a
  // respawn at the start. The rows that begin with 0 or 1 keep their state.
  const Case cases[] = {
      {"here with respawns left", false, 0, 2, TI_RESPAWN_HERE, 2, 45, true, 1, false},
      {"at start with respawns left", false, 0, 1, TI_RESPAWN_AT_START, 2, 0, true, 0, false},
      {"unlimited respawns", false, 0, -1, TI_RESPAWN_HERE, 0, 0, true, -1, false},
      {"none left: the game ends", false, 0, 0, TI_RESPAWN_HERE, 2, 45, false, 0, true},
      {"a live tank outside a network game", false, 100, 3, TI_RESPAWN_HERE, 1, 1, false, 3, false},
      {"a live tank in a network game is destroyed first", true, 100, -1, TI_RESPAWN_HERE, 0, 0, true, -1, false},
  };
  for (const Case& c : cases) {
    // The cases share one world, so the level, the recorded respawns and kills, and the exit flag
    // are all reset before the player is fetched and set up.
    world.ResetLevel();
    world.battle.respawns.clear();
    world.battle.killed.clear();
    world.net.network = c.network;
    gLevelExitRequested = 0;
    HumanPlayer* p = Human(0);
    gStartLocations[0].position = Vector3{1000.0f, 0.0f, 2000.0f};
    gStartLocations[0].yaw = 256;
    p->m_tank->m_hitPoints = c.hitPoints;
    p->m_respawns = c.respawns;
    world.view.respawnState = c.requestBefore;
    // The 700 is a heading that only the respawn here uses. The respawn at the start must ignore
    // it and take 256 from the start location.
    Execute(p, c.code, 700);
    EXPECT_EQ(world.view.respawnState, c.requestAfter) << c.what;
    EXPECT_EQ(world.battle.respawns.size(), c.respawned ? 1u : 0u) << c.what;
    EXPECT_EQ(p->m_respawns, c.respawnsAfter) << c.what;
    EXPECT_EQ(gLevelExitRequested != 0, c.levelEnds) << c.what;
    // In this table the flag reads 0 just for the row that runs out of respawns, which is also the
    // one that ends the level.
    EXPECT_EQ(p->m_stats.left, c.levelEnds ? 0 : 1) << c.what;
    // A kill is recorded only when a live tank in a network game asks to respawn; a tank already
    // at 0 hit points is not killed twice.
    EXPECT_EQ(world.battle.killed.size(), c.network && c.hitPoints > 0 ? 1u : 0u) << c.what;
    if (c.respawned) {
      const auto& r = world.battle.respawns[0];
      if (c.code == TI_RESPAWN_HERE) {
        EXPECT_EQ(r.point.x, world.battle.respawnPoint.x) << c.what;
        EXPECT_EQ(r.yaw, 700) << c.what;
      } else {
        EXPECT_EQ(r.point.x, 1000.0f) << c.what;
        EXPECT_EQ(r.yaw, 256) << c.what;
      }
    }
  }
  world.net.network = false;
  gLevelExitRequested = 0;
}

TEST_F(PlayersTest, ANetworkGameGivesUnlimitedRespawns) {
  world.net.network = true;
  Human(2)->m_respawns = 0;
  Human(2)->m_missionEndTick = 50;
  Human(2)->m_quitting = Human(2)->m_missionEnding = Human(2)->m_dropped = 1;
  Human(2)->ResetMissionState();
  // The count was 0 and becomes -1, the value for unlimited, because the network flag was set
  // before the reset.
  EXPECT_EQ(Human(2)->m_respawns, -1);
  // A tick of -1 stands for no mission end pending.
  EXPECT_EQ(Human(2)->m_missionEndTick, -1);
  EXPECT_EQ(Human(2)->m_quitting + Human(2)->m_missionEnding + Human(2)->m_dropped, 0);
}

TEST_F(PlayersTest, TheLocalMissionEndCountsDownThenQuits) {
  HumanPlayer* p = Human(0);
  gLevelExitRequested = 0;
  gGameTick = 100;
  // The end falls due at the current tick plus the delay: 100 + 50 = 150. The message, objective
  // result and camera changes take effect at once, and only the quit waits.
  p->EndMission(1, "Objective complete.", 50, 1);
  EXPECT_STREQ(GetLevelEndMessage(), "Objective complete.");
  EXPECT_EQ(p->m_missionEndTick, 150);
  EXPECT_EQ(p->m_stats.objective, 1);
  EXPECT_EQ(world.view.flyby, 1);
  EXPECT_EQ(world.view.released, 1);
  EXPECT_EQ(world.battle.deathViews, 1);
  // A second end must not overwrite the first, so the objective stays 1 although this call passes
  // 0.
  p->EndMission(0, "again", 0, 0);  // one end at a time
  EXPECT_EQ(p->m_stats.objective, 1);

  // One tick before the due tick nothing happens. From tick 150 on the quit also needs the camera
  // to be ready, so both conditions are tried separately.
  gGameTick = 149;
  p->Update();
  EXPECT_EQ(p->m_quitting, 0);
  gGameTick = 150;
  world.view.cameraReady = false;  // the end camera is not done yet
  p->Update();
  EXPECT_EQ(p->m_quitting, 0);
  world.view.cameraReady = true;
  p->Update();  // PLAYER_QUIT issued, stamped with tick 0: runs at once
  EXPECT_EQ(p->m_quitting, 1);
  EXPECT_FALSE(p->InUse());
  EXPECT_EQ(gLevelExitRequested, 1);
  gLevelExitRequested = 0;
}

TEST_F(PlayersTest, AnImmediateEndQuitsAndARemoteEndIsSentByTheHost) {
  HumanPlayer* p = Human(0);
  p->EndMission(0, "You lose.", 0, 0);
  // With a delay of 0 the quit is put in the queue during the call itself, but it does not run
  // until the queue is processed.
  ASSERT_NE(p->QueueHead(), nullptr);
  EXPECT_EQ(p->QueueHead()->m_code, PLAYER_QUIT);
  EXPECT_EQ(world.view.flyby, 0);

  // Counts the end messages sent and checks their arguments as they arrive. The expectations
  // inside would not fail if no call came, so the counter is needed as well.
  struct EndNet : mission::FakeNet {
    int endsSent = 0;
    void SendEndMission(int slot, int objective, const char*, int delay, int) override {
      ++endsSent;
      EXPECT_EQ(slot, 3);
      EXPECT_EQ(objective, 1);
      EXPECT_EQ(delay, 20);
    }
  } net;
  net.network = true;
  net.host = true;
  SetNetServices(&net);
  world.PlaceTank(3, 40000.0f, 40000.0f);
  Human(3)->EndMission(1, "won", 20, 1);
  EXPECT_EQ(net.endsSent, 1);
  // For a remote player the host only sends the end; it queues no quit for that slot itself.
  EXPECT_EQ(Human(3)->QueueHead(), nullptr);
  // The local services object is about to go out of scope, so the global pointer must go back to
  // the fixture's one first.
  SetNetServices(&world.net);
}

TEST_F(PlayersTest, LeavingPlayersAreAnnouncedAndTheLastPeerEndsTheGame) {
  struct Case {
    int left, objective;
    const char* message;
  };
  // The message depends on two result flags: one that the player left, one that the objective was
  // met. With neither set the player counts as defeated.
  const Case cases[] = {{1, 0, "Player \"Remote\" left the game"},
                        {0, 1, "Player \"Remote\" accomplished objective"},
                        {0, 0, "Player \"Remote\" was defeated"}};
  world.net.network = true;
  // Each departure takes one player off the count: 4, 3, 2, then 1. The game ends at the third,
  // when only one player remains.
  world.net.players = 4;
  world.PlaceTank(6, 40000.0f, 40000.0f);
  for (const Case& c : cases) {
    HumanPlayer* p = Human(6);
    // Downaplayer empties the seat, so each round must occupy it again before the result flags are
    // set.
    p->Occupy(6, "Remote", nullptr);
    p->m_stats.left = c.left;
    p->m_stats.objective = c.objective;
    world.view.status.clear();
    p->Downaplayer();
    ASSERT_EQ(world.view.status.size(), 1u);
    EXPECT_EQ(world.view.status[0], c.message);
    EXPECT_FALSE(p->InUse());
  }
  EXPECT_EQ(world.net.freedPeers, (std::vector<int>{6, 6, 6}));
  EXPECT_EQ(world.net.players, 1);  // the third left one player behind
  EXPECT_EQ(world.net.ended, 1);
  EXPECT_EQ(world.view.menusClosed, 1);
  EXPECT_EQ(gLevelExitRequested, 1);
  gLevelExitRequested = 0;
  Human(6)->Downaplayer();  // not in use: nothing
  EXPECT_EQ(world.net.freedPeers.size(), 3u);
}

TEST_F(PlayersTest, AQuitOfTheLocalPlayerEndsTheLevel) {
  gLevelExitRequested = 0;
  Execute(Human(0), PLAYER_QUIT);
  EXPECT_FALSE(Human(0)->InUse());
  EXPECT_EQ(gLevelExitRequested, 1);
  gLevelExitRequested = 0;
  // The exit flag was cleared just before, so it would show if a quit on an empty seat still ended
  // the level.
  Execute(Human(0), PLAYER_QUIT);  // no longer in use: nothing
  EXPECT_EQ(gLevelExitRequested, 0);
}

TEST_F(PlayersTest, AbortingTheMissionQuits) {
  Human(0)->AbortMission();
  EXPECT_STREQ(GetLevelEndMessage(), "Mission Aborted.");
  // An abort quits within the call itself, with no countdown and no Update.
  EXPECT_EQ(Human(0)->m_quitting, 1);
}

TEST_F(PlayersTest, TheAITanksOfTheOrderedListAreOrderedTogether) {
  auto* tank = world.Spawn<TestUnit>(kTypeAITank, 0, 20000.0f, 30000.0f);
  // Stands at the same spot as the tank but has another type, so it must get no order.
  world.Spawn<TestUnit>(kTypeSoldier, 0, 20000.0f, 30000.0f);
  world.Spawn<TestUnit>(kTypeAITank, 0, 20000.0f, 30000.0f, 0);  // dead: skipped
  Human(0)->OrderAllTanks(4);
  ASSERT_EQ(world.units.tankOrders.size(), 1u);
  EXPECT_EQ(world.units.tankOrders[0].first, tank);
  EXPECT_EQ(world.units.tankOrders[0].second, 4);
}

TEST_F(PlayersTest, SupportStrikesAreCalledOnTheObjectUnderTheSight) {
  HumanPlayer* p = Human(0);
  UnitAttrib bomb, plane;
  bomb.SetIntAttrib(kUAObjectType, kTypeBomb);
  plane.SetIntAttrib(kUAObjectType, kTypeBomber);
  // Strike 2 has one unit and strike 1 has two, which lets the number of calls made differ from
  // the number of strikes requested. Strike 0 stays empty.
  world.battle.strikeUnits[2] = {&bomb};
  world.battle.strikeUnits[1] = {&plane, &plane};
  auto* strike = world.Spawn<TestUnit>(kTypeBomber, 0, 10000.0f, 10000.0f);
  world.battle.strikeObject = strike;

  // A refused request returns 0 and plays sound 37.
  EXPECT_EQ(p->CallSupportStrike(2), 0);  // nothing under the sight
  EXPECT_EQ(world.view.sounds.back(), 37);
  world.view.sight = p->m_tank;
  EXPECT_EQ(p->CallSupportStrike(2), 0);  // an own object
  // A building that also reports itself as wreckage, which is enough for the strike to be refused.
  // Declaring the copy constructor removes the implicit default one, so that has to be declared
  // too.
  struct Wreck : TestStructure {
    Wreck() = default;
    Wreck(const Wreck& w) : TestStructure(w) {}
    bool IsKindOf(const int& id) const override { return id == kClassWreckage || TestStructure::IsKindOf(id); }
  };
  mission::Register<Wreck>(kTypeWreckage);
  world.view.sight = world.Spawn(kTypeWreckage, 8, 50000.0f, 50000.0f);
  EXPECT_EQ(p->CallSupportStrike(2), 0);  // wreckage
  EXPECT_TRUE(world.battle.calls.empty());
  std::vector<GameObject*> targets;
  // Six separate targets are needed because a target with a pending call refuses another one, and
  // the limit of four has to be reached and then exceeded.
  for (int i = 0; i < 6; ++i) targets.push_back(world.Spawn(kTypeBasicBuilding, 8, 50000.0f + i, 50000.0f));

  world.view.sight = targets[0];
  EXPECT_EQ(p->CallSupportStrike(2), 1);
  EXPECT_EQ(world.battle.calls.back(), std::string("fam"));
  EXPECT_EQ(p->CallSupportStrike(2), 0);  // that target has a pending call
  world.view.sight = targets[1];
  EXPECT_EQ(p->CallSupportStrike(1), 1);  // an air strike: one call per unit
  // One call for the first strike plus one for each of the two planes makes three.
  EXPECT_EQ(world.battle.calls.size(), 3u);
  world.view.sight = targets[2];
  EXPECT_EQ(p->CallSupportStrike(0), 1);  // an empty strike: called, nothing made
  EXPECT_EQ(world.battle.calls.size(), 3u);
  // The strike with two planes counts once and the empty strike not at all, so two are pending.
  EXPECT_EQ(p->CountSupportCalls(), 2);
  world.view.sight = targets[3];
  EXPECT_EQ(p->CallSupportStrike(2), 1);
  world.view.sight = targets[4];
  EXPECT_EQ(p->CallSupportStrike(2), 1);
  EXPECT_EQ(p->CountSupportCalls(), 4);
  world.view.sight = targets[5];
  EXPECT_EQ(p->CallSupportStrike(2), 0);  // four calls pending

  // A call whose target is gone is dropped.
  targets[0]->RemoveFromWorld();
  EXPECT_EQ(p->CountSupportCalls(), 3);
  p->ClearSupportCalls();
  EXPECT_EQ(p->CountSupportCalls(), 0);
}

TEST_F(PlayersTest, StrikeKindsChosenByTheLevelsRandomMode) {
  HumanPlayer* p = Human(0);
  UnitAttrib unit;
  unit.SetIntAttrib(kUAObjectType, kTypeMLRS);
  // Every kind gets a unit, so whichever kind is chosen, a call is made and its kind can be read
  // back.
  for (auto& list : world.battle.strikeUnits) list = {&unit};
  auto* building = world.Spawn(kTypeBasicBuilding, 8, 50000.0f, 50000.0f);
  auto* mover = world.Spawn(kTypeAITank, 8, 50000.0f, 50000.0f);
  struct Case {
    int mode;
    bool network;
    GameObject* target;
    std::vector<int> kinds;  // the kinds the choice may give
  };
  // Mode 1 gives one fixed kind by target: 0 for a building, 1 for a mover. Mode 0 picks from two
  // kinds for each target, and a network game gives kind 3 in either mode.
  const Case cases[] = {{1, false, building, {0}}, {1, false, mover, {1}}, {1, true, building, {3}}, {0, true, mover, {3}}, {0, false, building, {2, 3}}, {0, false, mover, {0, 1}}};
  for (const Case& c : cases) {
    gLevelVars.strikeRandomMode = c.mode;
    world.net.network = c.network;
    world.view.sight = c.target;
    // Empties the pending calls, because the same targets come up again and the new call must land
    // in entry 0, which is read below.
    p->ClearSupportCalls();
    EXPECT_EQ(p->CallSupportStrike(-1), 1);
    const int kind = p->m_callKinds[0];
    // Some cases allow two kinds, so the check is for membership and not for one exact value.
    EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), kind), c.kinds.end()) << c.mode << c.network << kind;
  }
  EXPECT_EQ(world.battle.calls.back(), std::string("mlrs"));
  world.net.network = false;
  gLevelVars.strikeRandomMode = 0;
}
