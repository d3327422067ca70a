#include "script/script_units.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "world/game_object.h"
#include "world/human_player.h"
#include "world/play_level_players.h"

namespace {

NamedScriptUnit* gSentinel = nullptr;

NamedScriptUnit* MakeRecord(const char* name, GameObject* object) {
  auto* unit = new NamedScriptUnit;
  const std::size_t n = std::strlen(name) + 1;
  unit->m_name = static_cast<char*>(MemAllocOrExit(n, "a script unit name"));
  std::memcpy(unit->m_name, name, n);
  unit->m_object = object;
  unit->m_GUID = object ? object->m_GUID : 0;
  return unit;
}

NamedScriptUnit* Sentinel() {
  if (!gSentinel) gSentinel = MakeRecord("dummy", nullptr);
  return gSentinel;
}

// The link after which a record of the name belongs (before the first greater name).
NamedScriptUnit* InsertPoint(const char* name) {
  NamedScriptUnit* at = Sentinel();
  while (at->m_next && strcasecmp(at->m_next->m_name, name) <= 0) at = at->m_next;
  return at;
}

GameObject* SlotTank(int slot) {
  Player* player = PlayerAt(slot);
  if (!player || !player->IsHuman()) return nullptr;
  return static_cast<HumanPlayer*>(player)->m_tank;
}

}  // namespace

NamedScriptUnit* ScriptUnitList() { return gSentinel; }

void ResetScriptUnits() {
  FreeScriptUnits();
  Sentinel();
}

void FreeScriptUnits() {
  while (NamedScriptUnit* unit = gSentinel) {
    gSentinel = unit->m_next;
    MemFree(unit->m_name);
    delete unit;
  }
}

NamedScriptUnit* FindScriptUnit(const char* name) {
  if (!name) return nullptr;
  for (NamedScriptUnit* unit = Sentinel()->m_next; unit; unit = unit->m_next)
    if (strcasecmp(unit->m_name, name) == 0) return unit;
  return nullptr;
}

NamedScriptUnit* BindScriptUnit(const char* name, GameObject* object) {
  if (!name || strcasecmp(name, "NULL") == 0) return nullptr;
  if (NamedScriptUnit* found = FindScriptUnit(name)) return found;
  NamedScriptUnit* at = InsertPoint(name);
  NamedScriptUnit* unit = MakeRecord(name, object);
  unit->m_next = at->m_next;
  at->m_next = unit;
  return unit;
}

void FlagScriptUnit(int32_t guid, uint8_t bits) {
  for (NamedScriptUnit* unit = gSentinel; unit; unit = unit->m_next)
    if (unit->m_GUID == guid) unit->m_flags |= bits;
}

void MakeTankScriptUnits() {
  for (int slot = 0; slot < 8; ++slot) {
    char name[] = "HTANKX";
    name[5] = static_cast<char>('0' + slot);
    if (FindScriptUnit(name)) continue;  // a start object of that name keeps its record
    NamedScriptUnit* at = InsertPoint(name);
    NamedScriptUnit* unit = MakeRecord(name, SlotTank(slot));
    unit->m_next = at->m_next;
    at->m_next = unit;
  }
}

void BindTankScriptUnit(int slot, GameObject* tank) {
  if (slot < 0 || slot > 7) return;
  char name[] = "HTANKX";
  name[5] = static_cast<char>('0' + slot);
  NamedScriptUnit* unit = BindScriptUnit(name, tank);
  if (!unit) return;
  unit->m_object = tank;
  unit->m_GUID = tank ? tank->m_GUID : 0;
}
