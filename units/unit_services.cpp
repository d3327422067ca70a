// The units' answers to what the players and the save game need of them.

#include "units/unit_services_impl.h"

#include "tank/projectile_kinds.h"
#include "units/ai_geometry.h"
#include "units/ai_links.h"
#include "units/ai_object.h"
#include "units/checkpoint_route.h"
#include "units/gate_chain.h"
#include "units/path_planner.h"
#include "units/teleporter.h"

namespace {

// Only objects that are AI units (a class id alone does not make one).
AIObject* AsUnit(GameObject* o) { return dynamic_cast<AIObject*>(o); }

// A missile takes the current target of the unit that launched it; a reference whose object
// has changed identity or has no hit points left is no target.
GameObject* UnitLauncherTarget(GameObject* launcher, int32_t* guid) {
  // The cast answers null for a null launcher as well as for an object that is no AI unit. The
  // identity is compared before the hit points, so the health of a recycled object is not mistaken
  // for the target's. guid is written only when a target is returned.
  AIObject* u = AsUnit(launcher);
  if (!u || !u->m_target || u->m_target->m_GUID != u->m_targetGUID || u->m_target->m_hitPoints <= 0) return nullptr;
  *guid = u->m_targetGUID;
  return u->m_target;
}

}  // namespace

void AIUnitServices::DispatchOrder(GameObject* unit) {
  if (AIObject* u = AsUnit(unit)) u->DispatchOrder();
}

// True says that the order was handed to AttackObject, not that it reached the order list, since
// that call's outcome is not looked at here.
bool AIUnitServices::OrderAttack(GameObject* unit, int priority, GameObject* target) {
  AIObject* u = AsUnit(unit);
  if (!u || !IsValidTarget(target, u)) return false;
  u->AttackObject(priority, target);
  return true;
}

// Following is expressed as guarding: the object goes to GuardObject as given, without the
// validity test that OrderAttack makes.
void AIUnitServices::SetFollowTarget(GameObject* unit, int priority, GameObject* object) {
  if (AIObject* u = AsUnit(unit)) u->GuardObject(priority, object);
}

void AIUnitServices::OrderTank(GameObject*, int) {}

// The leading :: picks the free function; without it the name would find this method, which would
// call itself without end.
bool AIUnitServices::IsTargetableNotLocalTank(GameObject* object) { return ::IsTargetableNotLocalTank(object); }

// Both the unit's target and the object of its head order must be this one. A unit that still aims
// at it while its head order names another object, or that has no orders, answers false.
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

void AIUnitServices::BuildWalkabilityMap() { gPathPlanner.BuildWalkabilityMap(); }
// The caller owns the chain and gives it back through DeleteGateChain, which accepts null as
// delete does. Checkpoint routes follow the same pattern.
GateChain* AIUnitServices::NewGateChain() { return new GateChain; }
void AIUnitServices::BuildGateChain(GateChain* chain, const Vector3* points, int count, const char* name) {
  ::BuildGateChain(chain, points, count, name);
}
void AIUnitServices::DeleteGateChain(GateChain* chain) { delete chain; }
CheckpointRoute* AIUnitServices::NewCheckpointRoute() { return new CheckpointRoute; }
void AIUnitServices::BuildCheckpointRoute(CheckpointRoute* route, const Vector3* points, int count, const char* name) {
  CreateCheckpointRoute(route, points, count, name);
}
void AIUnitServices::DeleteCheckpointRoute(CheckpointRoute* route) { delete route; }
void AIUnitServices::SetupTeleporter(GameObject* teleporter, int32_t guid, const Placement& placement,
                                     const Vector3& destination, GameObject* building, UnitAttrib* attrib) {
  ::SetupTeleporter(teleporter, guid, placement, destination, building, attrib);
}
void AIUnitServices::SetTeleporterOwner(GameObject* teleporter, Player* owner) {
  ::SetTeleporterOwner(teleporter, owner);
}
void AIUnitServices::LinkUnits(GameObject* unit, GameObject* leader) { LinkAIUnits(unit, leader); }

// The instance is built on the first call, so it does not depend on the order in which static
// objects of different source files are initialised.
AIUnitServices& TheUnitServices() {
  static AIUnitServices services;
  return services;
}

// Both registrations hand over something that lasts as long as the program: the static service
// object and a plain function.
void InstallUnitServices() {
  SetUnitServices(&TheUnitServices());
  SetLauncherTargetQuery(&UnitLauncherTarget);
}
