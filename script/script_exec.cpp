/*
 * Helpers that turn a statement's operands into text, objects and gate chains when it runs. A unit
 * record holds an object pointer together with that object's GUID; BindScriptUnitObject sets the
 * two as a pair, and ScriptUnitObject checks them through ObjectRef before it gives the object
 * out.
 */
#include "script/script_exec.h"

#include "script/script_units.h"
#include "units/gate_chain.h"
#include "script/script_values.h"
#include "world/game_object.h"
#include "world/net_services.h"
#include "world/object_ref.h"

bool ScriptNetGame() { return Net().IsNetworkGame() && Net().HasNetManager(); }
bool ScriptNetHost() { return ScriptNetGame() && Net().IsHost(); }

bool ComposeScriptBuffer(ScriptStringValue* text, std::string& out) {
  if (!ComposeScriptText(text, out)) {
    out.clear();
    return false;
  }
  // Text that is too long is cut, not refused: 600 characters become 512 and the call still
  // succeeds.
  if (out.size() > kScriptTextFieldChars) out.resize(kScriptTextFieldChars);
  return true;
}

GameObject* ScriptUnitObject(NamedScriptUnit* unit) {
  if (!unit) return nullptr;
  ObjectRef ref{unit->m_object, unit->m_GUID};
  return ref.Get();
}
GameObject* ScriptUnitObject(ScriptNameRef* name) { return name ? ScriptUnitObject(name->Unit()) : nullptr; }

void BindScriptUnitObject(NamedScriptUnit* unit, GameObject* object) {
  if (!unit) return;
  unit->m_object = object;
  unit->m_GUID = object ? object->m_GUID : 0;
  unit->m_flags = 0;
}

std::string ScriptNameText(ScriptNameRef* name) {
  if (!name) return {};
  if (!name->m_listFlag) return name->m_text;
  // The cast relies on m_listFlag being set only on list references.
  auto* list = static_cast<ScriptNameListRef*>(name);
  int32_t i = 0;
  // The sign is tested before the conversion to an unsigned type. A list of three names accepts 0
  // to 2.
  if (!list->m_element || !list->m_element->Get(&i) || i < 0 || std::size_t(i) >= list->m_record->names.size()) return {};
  return list->m_record->names[std::size_t(i)];
}

GateChain* ScriptGateChain(ScriptNameRef* name) {
  if (!name) return nullptr;
  if (auto* chain = static_cast<GateChain*>(name->Target().object)) return chain;
  const std::string text = ScriptNameText(name);
  return text.empty() ? nullptr : FindGateChain(text.c_str());
}
