// The units' answers to what the players and the save game need of them.

#include "units/unit_services_impl.h"

#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "units/checkpoint_route.h"
#include "units/gate_chain.h"
#include "units/path_planner.h"

namespace {

// Only objects that are AI units (a class id alone does not make one).
AIObject* AsUnit(GameObject* o) { return dynamic_cast<AIObject*>(o); }

}  // namespace

void AIUnitServices::DispatchOrder(GameObject* unit) {
  if (AIObject* u = AsUnit(unit)) u->DispatchOrder();
}

bool AIUnitServices::OrderAttack(GameObject* unit, int priority, GameObject* target) {
  AIObject* u = AsUnit(unit);
  if (!u || !IsValidTarget(target, u)) return false;
  u->AttackObject(priority, target);
  return true;
}

void AIUnitServices::SetFollowTarget(GameObject* unit, int priority, GameObject* object) {
  if (AIObject* u = AsUnit(unit)) u->GuardObject(priority, object);
}

void AIUnitServices::OrderTank(GameObject*, int) {}

bool AIUnitServices::IsTargetableNotLocalTank(GameObject* object) { return ::IsTargetableNotLocalTank(object); }

bool AIUnitServices::HoldsTarget(GameObject* unit, GameObject* target) {
  AIObject* u = AsUnit(unit);
  return u && target && u->m_target == target && u->m_orders && u->m_orders->m_object == target;
}

void AIUnitServices::SavePathPlanner(SaveStream& file) { gPathPlanner.Save(file); }
bool AIUnitServices::LoadPathPlanner(SaveStream& file) { return gPathPlanner.Load(file); }
void AIUnitServices::SaveGateChains(SaveStream& file) { ::SaveGateChains(file); }
bool AIUnitServices::LoadGateChains(SaveStream& file) { return ::LoadGateChains(file); }
void AIUnitServices::SaveCheckpointRoutes(SaveStream& file) { ::SaveCheckpointRoutes(file); }
bool AIUnitServices::LoadCheckpointRoutes(SaveStream& file) { return ::LoadCheckpointRoutes(file); }

AIUnitServices& TheUnitServices() {
  static AIUnitServices services;
  return services;
}

void InstallUnitServices() { SetUnitServices(&TheUnitServices()); }
