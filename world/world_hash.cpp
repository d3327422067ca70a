/*
 * Folds the saved part of the world into one 64-bit number by feeding fields, one after another,
 * through a single running hash. Small helpers turn integers, texts and objects into bytes for
 * HashBytes, and the main function calls them for the level, the players with their object lists,
 * the script state and finally the unit records. The result depends on order, so moving, adding or
 * dropping a step changes the hash of an unchanged world.
 */
#include "world/world_hash.h"
#include "world/level_state.h"

#include <cstdio>

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/player.h"
#include "world/save_game.h"
#include "world/script_services.h"
#include "world/sim_ticks.h"
#include "world/unit_services.h"
#include "app/files/save_stream.h"

// Bytes chain across calls, so hashing "ab" equals hashing "a" and then "b"; n = 0 leaves the hash
// as it was. The multiplication wraps modulo 2^64, which is well defined for unsigned values.
void HashBytes(uint64_t* hash, const void* bytes, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < n; ++i) {
    *hash ^= p[i];
    *hash *= 1099511628211ull;
  }
}

namespace {

// Mixes the four bytes as they lie in memory, so hashes compare only between machines of the same
// byte order.
void HashInt(uint64_t* hash, int32_t value) { HashBytes(hash, &value, sizeof value); }

// The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a", "bc"
// hash differently. Null counts as an empty text.
void HashText(uint64_t* hash, const char* text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  HashInt(hash, static_cast<int32_t>(n));
  HashBytes(hash, text ? text : "", n);
}

void HashObject(uint64_t* hash, const GameObject* o, void (*extra)(const GameObject*, uint64_t*)) {
  HashInt(hash, o->m_type);
  HashInt(hash, o->m_GUID);
  HashBytes(hash, &o->m_placement.position, sizeof o->m_placement.position);
  // Gathering the angles in a packed array keeps other bytes of the placement out of the hash.
  const int16_t angles[3] = {o->m_placement.roll, o->m_placement.pitch, o->m_placement.yaw};
  HashBytes(hash, angles, sizeof angles);
  HashInt(hash, o->m_hitPoints);
  HashInt(hash, o->m_armor);
  HashInt(hash, o->m_armorType);
  if (extra) extra(o, hash);
}

}  // namespace

namespace {

// The path planner, gate and marker records as the mission save writes them.
void HashUnitRecords(uint64_t* hash) {
  // The records exist only as stream output, so they are written to a temporary file and hashed
  // from there; if none can be opened, nothing is mixed in.
  FILE* file = std::tmpfile();
  if (!file) return;
  SaveStream stream(file);
  Units().SavePathPlanner(stream);
  Units().SaveGateChains(stream);
  Units().SaveCheckpointRoutes(stream);
  // Besides going back to the start, this is the repositioning C requires between writing and
  // reading one stream.
  std::rewind(file);
  unsigned char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) HashBytes(hash, block, n);
  std::fclose(file);
}

}  // namespace

uint64_t HashSavedWorldState(void (*extra)(const GameObject*, uint64_t*)) {
  uint64_t hash = 14695981039346656037ull;
  HashInt(&hash, gGameTick);
  HashText(&hash, gLevelsFolderName);
  HashText(&hash, gLevelName);
  HashText(&hash, gMissionFileName);
  HashBytes(&hash, gMultiplayerSettings, sizeof gMultiplayerSettings);
  HashBytes(&hash, gAllianceMatrix, sizeof gAllianceMatrix);
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    HashInt(&hash, p->Slot());
    HashInt(&hash, p->m_active);
    HashInt(&hash, p->m_guidCounter);
    const PlayerStats& s = p->m_stats;
    HashInt(&hash, s.objective);
    HashInt(&hash, s.bonus);
    HashBytes(&hash, s.entries, sizeof s.entries);
    HashBytes(&hash, s.killsWithType, sizeof s.killsWithType);
    HashBytes(&hash, s.alliedTotals, sizeof s.alliedTotals);
    HashBytes(&hash, s.alliedTicks, sizeof s.alliedTicks);
    for (GameObject* head : {p->OrderedList(), p->StaticList(), p->MobileList()}) {
      // Starts after the head, which only anchors the list and is not hashed itself.
      for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext) {
        if (IsObjectSaved(p, head, o)) HashObject(&hash, o, extra);
      }
    }
    if (p->IsHuman()) {
      auto* h = static_cast<HumanPlayer*>(p);
      HashText(&hash, h->m_name);
      HashInt(&hash, h->m_areaCount);
      // Mixing in 0 or 1 first marks whether tank data follows.
      HashInt(&hash, h->m_tank != nullptr);
      if (h->m_tank) HashObject(&hash, h->m_tank, extra);
    }
  }
  ScriptServices& script = Script();
  for (int i = 0; i < kNumDebriefLines; ++i) {
    HashInt(&hash, script.DebriefValue(i));
    HashText(&hash, script.DebriefText(i));
  }
  HashText(&hash, script.DebriefSummary());
  int32_t globals[kNumScriptGlobals];
  // GetGlobals has to fill the whole array, because all of it is hashed and it starts
  // uninitialised.
  script.GetGlobals(globals);
  HashBytes(&hash, globals, sizeof globals);
  for (int kind = 0; kind < kNumScriptVariableKinds; ++kind) {
    const int n = script.VariableCount(kind);
    HashInt(&hash, n);
    for (int i = 0; i < n; ++i) {
      ScriptVariableRef v;
      if (!script.GetVariable(kind, i, &v) || v.length <= 0) continue;
      HashInt(&hash, v.length);
      if (v.ints) HashBytes(&hash, v.ints, sizeof(int32_t) * std::size_t(v.length));
      // Floats come in threes per element: a length of 4 means 16 bytes of ints but 48 bytes of
      // floats.
      if (v.floats) HashBytes(&hash, v.floats, sizeof(float) * 3 * std::size_t(v.length));
    }
  }
  const int units = script.NamedUnitCount();
  HashInt(&hash, units);
  for (int i = 0; i < units; ++i) {
    NamedUnitRef u;
    if (!script.GetNamedUnit(i, &u)) continue;
    HashInt(&hash, u.guid);
    HashInt(&hash, u.flag);
  }
  HashUnitRecords(&hash);
  return hash;
}
