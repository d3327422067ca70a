#pragma once
// The players' test world of the mission save with real computer units in it (the save-game
// fuzz target's world): the unit types are AI units and the units' services write the path
// planner's record. A mission of units on order loops, a squad and a search in progress, as
// the fuzz target's seed holds it.

#include <cstring>
#include <vector>

#include "world/movement_path.h"
#include "tests/world/player_mission.h"
#include "units/ai_object.h"
#include "units/path_planner.h"
#include "units/unit_services_impl.h"

namespace unitsmission {

inline void UseAIUnits() {
  for (int t : {int(kTypeSoldier), int(kTypeAITank), int(kTypeAAV), int(kTypeBomber), int(kTypeConvoyTruck)})
    mission::Register<AIObject>(t);
  SetUnitServices(&TheUnitServices());
}

inline Vector3 CellPoint(int x, int z) { return Vector3{x * 512.0f + 256.0f, 0.0f, z * 512.0f + 256.0f}; }

// Units of both players with routes (a loop behind a WAIT, a there-and-back loop), a squad, a
// target and a search of the planner half done; the saved record.
inline std::vector<unsigned char> BuildUnitsMission(mission::MissionWorld& world) {
  gGameTick = 500;
  auto* patrol = world.Spawn<AIObject>(kTypeAITank, 8, 40000.0f, 40000.0f, 80);
  auto* wing = world.Spawn<AIObject>(kTypeSoldier, 8, 40200.0f, 40000.0f, 20);
  auto* guard = world.Spawn<AIObject>(kTypeAAV, 0, 21000.0f, 30500.0f, 60);
  Vector3 loop[4] = {CellPoint(80, 80), CellPoint(84, 80), CellPoint(84, 84), CellPoint(80, 84)};
  Vector3 back[3] = {CellPoint(70, 70), CellPoint(72, 70), CellPoint(74, 70)};
  auto* loopPoints = static_cast<Vector3*>(MemAlloc(sizeof loop));
  auto* backPoints = static_cast<Vector3*>(MemAlloc(sizeof back));
  std::memcpy(loopPoints, loop, sizeof loop);
  std::memcpy(backPoints, back, sizeof back);
  MovementPath loopRoute(loopPoints, 4, 1, "loop");
  MovementPath backRoute(backPoints, 3, 3, "back");
  patrol->SetRoute(0, &loopRoute);
  patrol->AddOrder(2, kOrderWait, nullptr, gDefaultOrderPoint, 0, 64, 0);
  wing->SetRoute(0, &backRoute);
  wing->SetSquadLeader(patrol);
  patrol->SetSquadFollower(wing);
  guard->GuardObject(1, world.Human(0)->m_tank);
  guard->AddSimpleOrder(1, kOrderAttack, patrol);
  patrol->m_stepX = 4.0f;
  patrol->SetMoveTarget(41000.0f, 40000.0f);

  gPathPlanner.Reset();
  gPathPlanner.BuildWalkabilityMap();
  for (int z = 71; z <= 128; ++z) gPathPlanner.SetCellBlocked(50, z, true);
  Path result;
  gPathPlanner.StartSearch(40 * 512.0f, 100 * 512.0f, 60 * 512.0f, 100 * 512.0f, &result, -1.0f);
  std::vector<unsigned char> bytes = mission::MissionWorld::SaveToBytes();
  gPathPlanner.Reset();
  return bytes;
}

}  // namespace unitsmission
