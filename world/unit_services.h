#pragma once
// What the players and the save game need of the computer units: the per-tick order step,
// the orders a human player's selection gives, the targeting test, and the save records of
// the path planner, the gate chains and the checkpoint routes. The units install their
// implementation with SetUnitServices; the neutral one gives no orders, answers the
// targeting test from the flags, and writes and reads empty records.

#include <cstdint>

class GameObject;
class SaveStream;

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
};

// Installs the units' services (null restores the neutral ones).
void SetUnitServices(UnitServices* services);
UnitServices& Units();
