// Stand-ins for the mission script's operations that start-up and shutdown call before the
// code that owns them exists. Each is replaced (and removed from here) when its own code is
// written.

#include "script/debrief.h"

void ClearDebriefTexts() {}
void FreeDebriefTexts() {}

#include <cstring>
#include <strings.h>

#include "script/movement_path.h"
#include "script/script_runtime.h"
#include "script/script_units.h"

// Until the script exists, a level has no script actions and its named units are a plain
// list in name order.
namespace {
NamedScriptUnit* gNamedUnits = nullptr;

void FreeNamedUnits() {
  while (NamedScriptUnit* unit = gNamedUnits) {
    gNamedUnits = unit->m_next;
    MemFree(unit->m_name);
    delete unit;
  }
}
}  // namespace

void InitScriptRuntime() { FreeNamedUnits(); }
void FreeScriptRuntime() { FreeNamedUnits(); }
int LoadMissionScript() { return 1; }
void CollectScriptActions() {}
void RunScriptActions() {}
void ClearLevelTextList() {}
void FreeLevelTextList() {}

NamedScriptUnit* FindScriptUnit(const char* name) {
  for (NamedScriptUnit* unit = gNamedUnits; unit; unit = unit->m_next) {
    if (strcasecmp(unit->m_name, name) == 0) return unit;
  }
  return nullptr;
}

NamedScriptUnit* BindScriptUnit(const char* name, GameObject* object) {
  if (!name || std::strcmp(name, "NULL") == 0) return nullptr;
  NamedScriptUnit* unit = FindScriptUnit(name);
  if (!unit) {
    NamedScriptUnit** at = &gNamedUnits;
    while (*at && strcasecmp((*at)->m_name, name) < 0) at = &(*at)->m_next;
    unit = new NamedScriptUnit;
    const std::size_t n = std::strlen(name) + 1;
    unit->m_name = static_cast<char*>(MemAlloc(n));
    std::memcpy(unit->m_name, name, n);
    unit->m_next = *at;
    *at = unit;
  }
  if (object) unit->m_object = object;
  return unit;
}

MovementPath::MovementPath(Vector3* points, int count, int32_t flags, const char* name)
    : m_points(points), m_count(count), m_flags(flags) {
  const std::size_t n = std::strlen(name) + 1;
  m_name = static_cast<char*>(MemAlloc(n));
  std::memcpy(m_name, name, n);
}

MovementPath::~MovementPath() {
  MemFree(m_points);
  MemFree(m_name);
}
