// The units' answers to what the players and the save game need of them.

#include "units/unit_services_impl.h"

#include "tank/projectile_kinds.h"
#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "units/checkpoint_route.h"
#include "units/gate_chain.h"
#include "units/path_planner.h"

namespace {

// Only objects that are AI units (a class id alone does not make one).
AIObject* AsUnit(GameObject* o) { return dynamic_cast<AIObject*>(o); }

// A missile takes the current target of the unit that launched it; a reference whose object
// has changed identity or has no hit points left is no target.
GameObject* UnitLauncherTarget(GameObject* launcher, int32_t* guid) {
  AIObject* u = AsUnit(launcher);
  if (!u || !u->m_target || u->m_target->m_GUID != u->m_targetGUID || u->m_target->m_hitPoints <= 0) return nullptr;
  *guid = u->m_targetGUID;
  return u->m_target;
}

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

void InstallUnitServices() {
  SetUnitServices(&TheUnitServices());
  SetLauncherTargetQuery(&UnitLauncherTarget);
}
