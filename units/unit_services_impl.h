/*
 * Declares the adapter through which world code reaches the computer units while knowing only the
 * UnitServices interface. It keeps no state of its own: its methods work on the unit passed in, on
 * the shared path planner or through the units' free functions. InstallUnitServices registers the
 * single shared instance at start-up.
 */
#pragma once
// The units' implementation of the world's UnitServices.

#include "world/unit_services.h"

class AIUnitServices : public UnitServices {
 public:
  void DispatchOrder(GameObject* unit) override;
  // False when the unit is no AI unit or the target is not valid for it; no order is given then.
  bool OrderAttack(GameObject* unit, int priority, GameObject* target) override;
  void SetFollowTarget(GameObject* unit, int priority, GameObject* object) override;
  void OrderTank(GameObject* tank, int value) override;
  bool IsTargetableNotLocalTank(GameObject* object) override;
  bool HoldsTarget(GameObject* unit, GameObject* target) override;
  void SavePathPlanner(SaveStream& file) override;
  bool LoadPathPlanner(SaveStream& file) override;
  void SaveGateChains(SaveStream& file) override;
  bool LoadGateChains(SaveStream& file) override;
  void SaveCheckpointRoutes(SaveStream& file) override;
  bool LoadCheckpointRoutes(SaveStream& file) override;
  void BuildWalkabilityMap() override;
  // Each New result belongs to the caller until the matching Delete method takes it back.
  GateChain* NewGateChain() override;
  void BuildGateChain(GateChain* chain, const Vector3* points, int count, const char* name) override;
  void DeleteGateChain(GateChain* chain) override;
  CheckpointRoute* NewCheckpointRoute() override;
  void BuildCheckpointRoute(CheckpointRoute* route, const Vector3* points, int count, const char* name) override;
  void DeleteCheckpointRoute(CheckpointRoute* route) override;
  void SetupTeleporter(GameObject* teleporter, int32_t guid, const Placement& placement, const Vector3& destination,
                       GameObject* building, UnitAttrib* attrib) override;
  void SetTeleporterOwner(GameObject* teleporter, Player* owner) override;
  void LinkUnits(GameObject* unit, GameObject* leader) override;
};

AIUnitServices& TheUnitServices();
// Installs them (start-up, with the units' object makers).
void InstallUnitServices();
