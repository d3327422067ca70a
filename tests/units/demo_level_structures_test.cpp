// The gates, markers and teleporters of the demo level started headless: the start flank's
// gate chain lowers in a ripple, lets a unit through and blocks its cells again when raised;
// a tank touching a marker records the route and the tick; a save taken with a chain in motion
// and a route touched reloads to the saved world state, and two runs from it agree.

#include <cstdio>
#include <string>
#include <vector>

#include "demo_level.h"
#include "script/script_env.h"
#include "units/ai_geometry.h"
#include "units/checkpoint_route.h"
#include "units/gate.h"
#include "units/gate_chain.h"
#include "units/path_planner.h"
#include "units/teleporter.h"
#include "app/memory/node_pool.h"
#include "world/pair_rules.h"
#include "world/human_player.h"
#include "app/core/object_types.h"
#include "world/save_game.h"

namespace {

class UnitsStructuresDemoLevel : public DemoLevelTest {
 protected:
  void TearDown() override {
    if (!m_save.empty()) std::remove(m_save.c_str());
    DemoLevelTest::TearDown();
  }

  static std::vector<GateObject*> Segments(GateChain* chain) {
    std::vector<GateObject*> segments;
    for (GateObject* s = chain ? chain->m_first : nullptr; s; s = s->m_nextSegment) segments.push_back(s);
    return segments;
  }
  static bool Blocked(const GateObject* s) {
    return gPathPlanner.IsCellBlocked(WorldToCell(s->m_placement.position.x), WorldToCell(s->m_placement.position.z));
  }
  static bool AllIn(const std::vector<GateObject*>& segments, int state) {
    for (const GateObject* s : segments)
      if (s->m_gateState != state) return false;
    return true;
  }
  // The player's tank put down against the marker, their shapes overlapping, and the contact
  // dispatched as the tank's movement step dispatches what its contact search found (the
  // tank's own drive and search are not in the game yet).
  static bool DriveTankOnto(GameObject* marker) {
    GameObject* tank = static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank;
    if (!tank) return false;
    tank->m_placement.position.x = marker->m_placement.position.x - 40.0f;
    tank->m_placement.position.z = marker->m_placement.position.z;
    tank->SettleOnTerrain();
    Contact* contact = gContactPool.Take();
    if (!CanCollide(tank, marker) || !tank->CollidesWith(marker, &contact->m_point, &contact->m_normal)) {
      gContactPool.GiveChain(contact);
      return false;
    }
    contact->m_other = marker;
    contact->m_next = nullptr;
    tank->DispatchContacts(contact);
    return true;
  }
  static CheckpointObject* MarkerOfRoute(int route) {
    for (GameObject* o = gPlayerArray[0]->MobileList()->NextLive(); o; o = o->NextLive())
      if (o->m_type == kTypeCheckpoint && static_cast<CheckpointObject*>(o)->m_routeNumber == route)
        return static_cast<CheckpointObject*>(o);
    return nullptr;
  }
  std::string SaveName() {
    m_save = "settings/saves/units_structures_" + std::to_string(getpid()) + ".sfl";
    return "settings\\saves\\units_structures_" + std::to_string(getpid()) + ".sfl";
  }

  std::string m_save;
};

TEST_F(UnitsStructuresDemoLevel, TheFlankGateLowersInARippleLetsAUnitThroughAndBlocksAgain) {
  GateChain* chain = FindGateChain("gate_flank");
  ASSERT_NE(chain, nullptr);
  GameScriptEnv env;
  EXPECT_EQ(env.FindGateChain("GATE_FLANK"), chain);  // the name a mission script's SET_GATE binds
  const std::vector<GateObject*> segments = Segments(chain);
  ASSERT_GE(segments.size(), 3u);
  for (const GateObject* s : segments) EXPECT_TRUE(Blocked(s));
  ASSERT_TRUE(AllIn(segments, GateObject::kUp));

  SetGateChain(chain, 0);
  const int32_t lowered = gGameTick;
  const int lastStart = kGateRippleTicks * int(segments.size() - 1);
  ASSERT_TRUE(PlayUntil(lastStart + 70, [&] { return AllIn(segments, GateObject::kDown); }));
  EXPECT_GE(int(gGameTick - lowered), lastStart + 62);
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i]->m_stateTick - segments[0]->m_stateTick, kGateRippleTicks * int(i)) << i;
    EXPECT_FALSE(Blocked(segments[i])) << i;
  }

  // A unit walks over the lowered chain from one side of it to the other. It looks for no
  // targets, so the walk is all it does.
  const GateObject* middle = segments[segments.size() / 2];
  const float mx = middle->m_placement.position.x, mz = middle->m_placement.position.z;
  const float ax = mx - At(3), az = mz + At(3), bx = mx + At(3), bz = mz - At(3);
  auto* unit = static_cast<AIObject*>(AddUnit("LIGHT_TANK", ax, az, 0));
  ASSERT_NE(unit, nullptr);
  unit->m_visualRange = 0.0f;
  unit->ClearOrders(2);
  unit->AddMoveOrder(2, Vector3{bx, 0.0f, bz});
  bool overTheGate = false;
  const bool arrived = PlayUntil(2000, [&] {
    for (const GateObject* s : segments)
      overTheGate |= WorldToCell(unit->m_placement.position.x) == WorldToCell(s->m_placement.position.x) &&
                     WorldToCell(unit->m_placement.position.z) == WorldToCell(s->m_placement.position.z);
    return ApproxDistance(unit->m_placement.position.x, unit->m_placement.position.z, bx, bz) < 512.0f;
  });
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(overTheGate);

  // Raised again, the chain blocks its cells from the first tick of each segment's rise.
  SetGateChain(chain, 1);
  ASSERT_TRUE(PlayUntil(lastStart + 70, [&] { return AllIn(segments, GateObject::kUp); }));
  for (const GateObject* s : segments) EXPECT_TRUE(Blocked(s));
}

TEST_F(UnitsStructuresDemoLevel, ATanksContactWithAMarkerRecordsTheRouteAndTheTick) {
  PlayUntil(10, [] { return false; });
  CheckpointObject* marker = MarkerOfRoute(2);
  ASSERT_NE(marker, nullptr);
  Player* player = gPlayerArray[0];
  ASSERT_NE(player->m_stats.checkpoint, 2);
  ASSERT_TRUE(DriveTankOnto(marker));
  EXPECT_EQ(player->m_stats.checkpoint, 2);
  EXPECT_EQ(player->m_stats.checkpointTick, int32_t(gGameTick));
}

TEST_F(UnitsStructuresDemoLevel, ASaveWithAChainInMotionAndATouchedRouteReloadsToItsStateAndPlaysAlike) {
  ASSERT_NE(FindOfType(kTypeTeleporter), nullptr);
  ASSERT_NE(FindOfType(kTypeTeleporterBuilding), nullptr);
  GateChain* chain = FindGateChain("gate_flank");
  ASSERT_NE(chain, nullptr);
  SetGateChain(chain, 0);
  CheckpointObject* marker = MarkerOfRoute(2);
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(DriveTankOnto(marker));
  PlayUntil(20, [] { return false; });  // the second segment is on its way down, the third not yet
  ASSERT_EQ(gPlayerArray[0]->m_stats.checkpoint, 2);
  const std::vector<GateObject*> before = Segments(chain);
  ASSERT_EQ(before[1]->m_gateState, GateObject::kLowering);
  std::vector<int> states, blocked;
  for (const GateObject* s : before) {
    states.push_back(s->m_gateState);
    blocked.push_back(Blocked(s));
  }
  const std::string save = SaveName();
  ASSERT_TRUE(SaveGame(save.c_str())) << SaveGameError();
  const uint64_t saved = levelrun::WorldStateHash();

  std::vector<uint64_t> after;
  for (int run = 0; run < 2; ++run) {
    levelrun::LeaveHeadlessLevel();
    ASSERT_TRUE(levelrun::EnterHeadlessLevel("demo.lfl", save.c_str()));
    EXPECT_EQ(levelrun::WorldStateHash(), saved) << run;
    const std::vector<GateObject*> segments = Segments(FindGateChain("gate_flank"));
    ASSERT_EQ(segments.size(), before.size());
    for (size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i]->m_gateState, states[i]) << i;
      EXPECT_EQ(Blocked(segments[i]), blocked[i] != 0) << i;
    }
    // The player's record in the save has no place for the last checkpoint: a reload starts
    // without one (and the hash, of what the save holds, leaves it out).
    EXPECT_EQ(gPlayerArray[0]->m_stats.checkpoint, -1);
    EXPECT_NE(FindOfType(kTypeTeleporter), nullptr);
    PlayUntil(200, [] { return false; });
    EXPECT_TRUE(AllIn(segments, GateObject::kDown));
    after.push_back(levelrun::WorldStateHash());
  }
  EXPECT_EQ(after[0], after[1]);
}

}  // namespace
