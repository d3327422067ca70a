// What the unit order statements do when they run: orders, moves, routes and cleared orders
// of named computer units.

#include "platform/os/debug.h"
#include "world/movement_path.h"
#include "script/script_exec.h"
#include "script/script_statements.h"
#include "script/script_units.h"
#include "units/ai_object.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/net_services.h"

namespace {

AIObject* Unit(ScriptNameRef* name) {
  GameObject* object = ScriptUnitObject(name);
  return object && object->IsKindOf(kClassAIObject) ? static_cast<AIObject*>(object) : nullptr;
}

const char* NameOf(ScriptNameRef* name) {
  NamedScriptUnit* unit = name->Unit();
  return unit ? unit->m_name : name->m_text.c_str();
}

// The unit an order with a location goes to, and the location; null (reported when the unit
// is missing) when either is not there.
AIObject* OrderedUnit(ScriptNameRef* name, ScriptLocVariable* location, Vector3* out) {
  float at[3] = {};
  if (!location->Get(at)) return nullptr;
  *out = Vector3{at[0], at[1], at[2]};
  AIObject* unit = Unit(name);
  if (!unit) DebugPrintf("Error: Tried to AddOrderMove for nonexistent unit named \"%s\"\n", NameOf(name));
  return unit;
}

}  // namespace

int AddOrderAction::Execute() {
  Vector3 at;
  AIObject* unit = OrderedUnit(m_unit.get(), m_location.get(), &at);
  if (!unit) return 0;
  unit->AddOrder(m_priority->Target().index, m_order->Target().index, ScriptUnitObject(m_target.get()), at, 0, 0, 0);
  return 1;
}

int OrderMoveAction::Execute() {
  Vector3 at;
  AIObject* unit = OrderedUnit(m_unit.get(), m_location.get(), &at);
  if (!unit) return 0;
  unit->AddMoveOrder(m_priority->Target().index, at);
  return 1;
}

int SetMovementPathAction::Execute() {
  NamedScriptUnit* named = m_unit->Unit();
  auto* path = static_cast<MovementPath*>(m_path->Target().object);
  if (named && path && ScriptNetHost()) Net().SendSetMovementPath(named->m_name, path->m_name);
  AIObject* unit = Unit(m_unit.get());
  if (named && path && unit) {
    unit->SetRoute(m_priority->Target().index, path);
    return 1;
  }
  DebugPrintf("Error: Bad SetMovementPath for obj = %s\n", named ? named->m_name : "");
  return 0;
}

int FlushOrdersAction::Execute() {
  AIObject* unit = Unit(m_unit.get());
  if (!unit) {
    DebugPrintf("Error: Tried to FlushOrders for nonexistent unit named \"%s\"\n", NameOf(m_unit.get()));
    return 0;
  }
  unit->ClearOrders(m_priority->Target().index);
  return 1;
}
