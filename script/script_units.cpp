#include "script/script_units.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

#include "world/game_object.h"
#include "world/human_player.h"
#include "world/play_level_players.h"

namespace {

NamedScriptUnit* gSentinel = nullptr;

struct CaselessLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
// The records after the sentinel by name, so that a script with many names binds them
// without walking the list for each.
std::map<std::string, NamedScriptUnit*, CaselessLess> gIndex;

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

// Links a new record in before the first record whose name is greater.
void Insert(NamedScriptUnit* unit) {
  auto next = gIndex.upper_bound(unit->m_name);
  NamedScriptUnit* at = next == gIndex.begin() ? Sentinel() : std::prev(next)->second;
  unit->m_next = at->m_next;
  at->m_next = unit;
  gIndex.emplace(unit->m_name, unit);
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
  gIndex.clear();
  while (NamedScriptUnit* unit = gSentinel) {
    gSentinel = unit->m_next;
    MemFree(unit->m_name);
    delete unit;
  }
}

NamedScriptUnit* FindScriptUnit(const char* name) {
  if (!name) return nullptr;
  const auto found = gIndex.find(name);
  return found == gIndex.end() ? nullptr : found->second;
}

NamedScriptUnit* BindScriptUnit(const char* name, GameObject* object) {
  if (!name || strcasecmp(name, "NULL") == 0) return nullptr;
  if (NamedScriptUnit* found = FindScriptUnit(name)) return found;
  NamedScriptUnit* unit = MakeRecord(name, object);
  Insert(unit);
  return unit;
}

void FlagScriptUnit(int32_t guid, uint8_t bits) {
  // Identity 0 is no object's: it would mark the sentinel and every record never bound.
  if (guid == 0) return;
  for (NamedScriptUnit* unit = gSentinel; unit; unit = unit->m_next)
    if (unit->m_GUID == guid) unit->m_flags |= bits;
}

void MakeTankScriptUnits() {
  for (int slot = 0; slot < 8; ++slot) {
    char name[] = "HTANKX";
    name[5] = static_cast<char>('0' + slot);
    if (FindScriptUnit(name)) continue;  // a start object of that name keeps its record
    Insert(MakeRecord(name, SlotTank(slot)));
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
