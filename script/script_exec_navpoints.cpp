// What the nav-point statements do when they run: nav points at places or following units,
// their indices kept in script integer variables (15: the table was full, -1: none).

#include <string>
#include <strings.h>

#include "script/script_exec.h"
#include "script/script_hud_services.h"
#include "script/script_statements.h"
#include "script/script_units.h"

namespace {

// "NULL" (any case) names a nav point with an empty name.
std::string NavName(ScriptNameRef* name) {
  // A list element outside its list also ends up as an empty name here.
  std::string text = ScriptNameText(name);
  if (strcasecmp(text.c_str(), "NULL") == 0) text.clear();
  return text;
}

}  // namespace

int SetNavPointAction::Execute() {
  float at[3] = {};
  int32_t style = 0;
  // Both operands must be readable even when m_on is false; in that case nothing is added and the
  // result is still 1.
  if (!m_location->Get(at) || !m_style->Get(&style)) return 0;
  if (m_on) ScriptHud().AddNavPointAtLocation(NavName(m_name.get()).c_str(), style, at);
  return 1;
}

int UpdateNPAction::Execute() {
  NamedScriptUnit* unit = m_unit->Unit();
  if (!unit) return 0;
  // The variable is fetched before anything is added, so that no nav point is made whose index
  // could not be kept.
  int32_t* index = m_index->GetPtr(m_line);
  if (!index) return 0;
  if (GameObject* object = ScriptUnitObject(unit)) {
    *index = ScriptHud().AddNavPoint("nav", 0, object);
  } else if (*index != -1) {
    // The nav point has to go before the variable is overwritten, since the variable holds the
    // index needed to remove it. The -1 stored afterwards keeps the next run from removing it
    // again.
    ScriptHud().RemoveNavPoint(*index);
    *index = -1;
  }
  return 1;
}

int AddLocNavPointAction::Execute() {
  int32_t* index = m_index->GetPtr(m_line);
  if (!index) return 0;
  float at[3] = {};
  int32_t style = 0;
  // The operands are read before the variable is written, so a failure leaves the old index in
  // place.
  if (!m_location->Get(at) || !m_style->Get(&style)) return 0;
  *index = ScriptHud().AddNavPointAtLocation(NavName(m_name.get()).c_str(), style, at);
  return 1;
}

int AddObjNavPointAction::Execute() {
  int32_t* index = m_index->GetPtr(m_line);
  if (!index) return 0;
  NamedScriptUnit* unit = m_unit->Unit();
  // A name without a unit record leaves the variable alone, while a record whose object is gone
  // stores -1 below and returns 1.
  if (!unit) return 0;
  if (GameObject* object = ScriptUnitObject(unit)) {
    int32_t style = 0;
    if (!m_style->Get(&style)) return 0;
    *index = ScriptHud().AddNavPoint(NavName(m_name.get()).c_str(), style, object);
  } else {
    *index = -1;
  }
  return 1;
}

int AddAnotherObjToNavPointAction::Execute() {
  int32_t* index = m_index->GetPtr(m_line);
  if (!index) return 0;
  NamedScriptUnit* unit = m_unit->Unit();
  if (!unit) return 0;
  // If the object is gone the nav point stays as it is, and the statement still returns 1.
  if (GameObject* object = ScriptUnitObject(unit)) ScriptHud().AddObjReferenceToNavPoint(*index, object);
  return 1;
}

int RemoveNavPointAction::Execute() {
  int32_t* index = m_index->GetPtr(m_line);
  if (!index) return 0;
  // The index is passed on unchecked by this method, so the table's special values 15 and -1 reach
  // the HUD as well.
  ScriptHud().RemoveNavPoint(*index);
  return 1;
}
