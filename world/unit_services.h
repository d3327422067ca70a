#pragma once
// What the players and the save game need of the computer units: the per-tick order step,
// the orders a human player's selection gives, the targeting test, the save records of the
// path planner, the gate chains and the checkpoint routes, and what the start file makes of
// the units' kinds (the walkability map, gate chains, checkpoint routes, teleporters and unit
// links). The units install their implementation with SetUnitServices; the neutral one gives
// no orders, answers the targeting test from the flags, writes and reads empty records, makes
// no gate chain or checkpoint route, enters a teleporter into the world as a plain object and
// links no units.

#include <cstdint>

#include "app/core/orientation.h"

class CheckpointRoute;
class GameObject;
class GateChain;
class Player;
class SaveStream;
class UnitAttrib;

class UnitServices {
 public:
  virtual ~UnitServices() = default;
  // The AI unit's per-tick order step (the handler of its current order kind).
  virtual void DispatchOrder(GameObject* unit);
  // Adds an ATTACK order of the priority on the target when the target passes the unit's
  // targeting test; false and no order otherwise.
  virtual bool OrderAttack(GameObject* unit, int priority, GameObject* target);
  // Makes the object the target of the unit's current following order.
  virtual void SetFollowTarget(GameObject* unit, int priority, GameObject* object);
  // The AI tank order that the value selects.
  virtual void OrderTank(GameObject* tank, int value);
  // Not the local player's current tank, and carries a targetable flag (0x8040).
  virtual bool IsTargetableNotLocalTank(GameObject* object);
  // The AI unit still has the object as its target and as the target of its current order.
  virtual bool HoldsTarget(GameObject* unit, GameObject* target);

  // Save records; each Load answers false when its record is damaged.
  virtual void SavePathPlanner(SaveStream& file);
  virtual bool LoadPathPlanner(SaveStream& file);
  virtual void SaveGateChains(SaveStream& file);
  virtual bool LoadGateChains(SaveStream& file);
  virtual void SaveCheckpointRoutes(SaveStream& file);
  virtual bool LoadCheckpointRoutes(SaveStream& file);

  // The start file: the path planner's walkability map of the loaded terrain.
  virtual void BuildWalkabilityMap();
  // An empty gate chain or checkpoint route (null when none is made), its segments or markers
  // built along the points (the caller frees the points), and its deletion.
  virtual GateChain* NewGateChain();
  virtual void BuildGateChain(GateChain* chain, const Vector3* points, int count, const char* name);
  virtual void DeleteGateChain(GateChain* chain);
  virtual CheckpointRoute* NewCheckpointRoute();
  virtual void BuildCheckpointRoute(CheckpointRoute* route, const Vector3* points, int count, const char* name);
  virtual void DeleteCheckpointRoute(CheckpointRoute* route);
  // Sets the teleporter up with its identity, placement, destination and building and enters
  // it into the world; the player it works for (none: everybody).
  virtual void SetupTeleporter(GameObject* teleporter, int32_t guid, const Placement& placement,
                               const Vector3& destination, GameObject* building, UnitAttrib* attrib);
  virtual void SetTeleporterOwner(GameObject* teleporter, Player* owner);
  // The unit follows the one it names (its squad leader) when both are units.
  virtual void LinkUnits(GameObject* unit, GameObject* leader);
};

// Installs the units' services (null restores the neutral ones).
void SetUnitServices(UnitServices* services);
UnitServices& Units();
