// The Player record of a mission save: the identity counter, the saved objects of the three
// lists, the statistics and the player's row of the alliance matrix.
//
// Each saved object is its type, a word, and its own record. The word is the index + 1 of the
// object's attribute record in the level's table (0 for none), so that a reloaded unit gets
// its record (its weapons, speeds and senses) back before its own record is read. Saves of
// older builds hold 0 there: their objects come back on the default record, as they did.

#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "world/player.h"
#include "world/save_game.h"
#include "world/unit_attrib.h"

namespace {

// Identity counters above this would overflow slot | counter << 6.
constexpr int32_t kMaxGUIDCounter = 0x3FFFFFF;

// The word of an object: its attribute record's index + 1, 0 without one.
int32_t AttribWord(const GameObject* o) {
  if (!o->m_attrib || !o->m_attrib->Name()) return 0;
  const int index = FindUnitAttribIndex(o->m_attrib->Name());
  return index >= 0 && UnitAttribAt(index) == o->m_attrib ? index + 1 : 0;
}

// The record of a saved word, or null (the object keeps the record it was made with) for 0,
// for an index outside the level's table, or for a record of another object type: a save of
// other attribute files must not hand a unit a record its class cannot use.
UnitAttrib* SavedAttrib(int32_t word, int type) {
  if (word == 0) return nullptr;
  UnitAttrib* attrib = word > 0 && word <= NumUnitAttribs() ? UnitAttribAt(word - 1) : nullptr;
  if (!attrib || ReadAttribInt(attrib, kUAObjectType) != type) {
    DebugPrintf("Saved object of type %d: attribute word %d names no record of its type; the default is kept\n",
                type, word);
    return nullptr;
  }
  return attrib;
}

void SaveList(SaveStream& file, Player* player, GameObject* head) {
  int32_t n = 0;
  for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext) n += IsObjectSaved(player, head, o) ? 1 : 0;
  file.WriteInt(n);
  for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext) {
    if (!IsObjectSaved(player, head, o)) continue;
    file.WriteChar(static_cast<char>(o->m_type));
    file.WriteInt(AttribWord(o));
    o->Save(file);
  }
}

// Takes the first n objects of a list (those a failed load had added) out of the world.
void RemoveLoaded(GameObject* head, int n) {
  for (int i = 0; i < n; ++i) {
    GameObject* o = head->m_ownerNext;
    if (!o) return;
    o->RemoveFromWorld();
  }
}

}  // namespace

bool IsObjectSaved(Player* player, const GameObject* head, const GameObject* o) {
  if (o->m_flags & OF_NOT_SAVED) return false;
  if (head == player->OrderedList()) return true;
  if (head == player->StaticList())
    return (o->m_flags & OF_ASSET) || o->m_type == kTypeTeleporter || o->m_type == kTypeTeleporterBuilding ||
           o->m_type == kTypeWorldObject;
  return o->m_type == kTypeKillerSatAttack || o->m_type == kTypeTransportShip;
}

bool Player::Save(SaveStream& file) {
  file.WriteInt(m_guidCounter);
  SaveList(file, this, &m_orderedList);
  SaveList(file, this, &m_staticList);
  SaveList(file, this, &m_mobileList);
  file.WriteInt(m_stats.objective).WriteInt(m_stats.bonus);
  file.WriteLongs(m_stats.entries, kNumStatsEntries);
  file.WriteLongs(m_stats.killsWithType, kNumObjectTypes);
  file.WriteLongs(m_stats.alliedTotals, kNumStatsEntries);
  file.WriteLongs(m_stats.alliedTicks, kNumStatsEntries);
  for (int i = 0; i < kNumPlayerSlots; ++i) file.WriteInt(gAllianceMatrix[m_slot][i]);
  return !file.Failed();
}

bool Player::Load(SaveStream& file) { return LoadPlayerRecord(file); }

bool Player::LoadObjectList(SaveStream& file, GameObject* head, const char* listName) {
  int32_t n = 0;
  file.ReadInt(&n);
  if (file.Failed()) return SaveGameFail("player %d: the count of its %s objects is missing", m_slot, listName);
  if (n < 0 || n > kMaxSavedObjectsPerList)
    return SaveGameFail("player %d: %d %s objects is not a possible count", m_slot, n, listName);
  GameObject* previous = head;
  for (int32_t i = 0; i < n; ++i) {
    char type = 0;
    int32_t attribWord = 0;
    file.ReadChar(&type).ReadInt(&attribWord);
    if (file.Failed())
      return SaveGameFail("player %d: %s object %d of %d is cut off", m_slot, listName, i + 1, n);
    const int t = static_cast<unsigned char>(type);
    if (t >= kNumObjectTypes || IsEffectEntityType(t))
      return SaveGameFail("player %d: %s object %d has the object type %d, which no saved object has", m_slot,
                          listName, i + 1, t);
    GameObject* object = ObBank::CreateObject(t);
    if (!object)
      return SaveGameFail("player %d: %s object %d is of type %d (%s), which has no class", m_slot, listName, i + 1, t,
                          ObjectTypeName(t));
    // An object goes back into the list its class's flags choose; anything else would hand
    // an object to the wrong per-tick steps.
    if (ListForFlags(this, object->m_flags) != head) {
      ObBank::Recycle(object);
      return SaveGameFail("player %d: an object of type %d (%s) cannot be among its %s objects", m_slot, t,
                          ObjectTypeName(t), listName);
    }
    if (UnitAttrib* attrib = SavedAttrib(attribWord, t)) object->TakeAttrib(attrib);
    if (!object->Load(file)) {
      object->RemoveFromWorld();
      return SaveGameFail("player %d: the record of %s object %d (type %s) is damaged", m_slot, listName, i + 1,
                          ObjectTypeName(t));
    }
    if (object->m_GUID == 0 || (object->m_GUID & PLAYER_INDEX_MASK) != m_slot) {
      const int32_t guid = object->m_GUID;
      object->RemoveFromWorld();
      return SaveGameFail("player %d: %s object %d carries the identity %d of another owner", m_slot, listName, i + 1,
                          guid);
    }
    object->LinkAfter(previous);
    previous = object;
  }
  return true;
}

bool Player::LoadPlayerRecord(SaveStream& file) {
  int32_t counter = 0;
  file.ReadInt(&counter);
  if (file.Failed()) return SaveGameFail("player %d: the record is cut off at its identity counter", m_slot);
  if (counter < 1 || counter > kMaxGUIDCounter)
    return SaveGameFail("player %d: identity counter %d is out of range", m_slot, counter);

  struct Section {
    GameObject* head;
    const char* name;
  };
  const Section sections[] = {{&m_orderedList, "ordered"}, {&m_staticList, "static"}, {&m_mobileList, "mobile"}};
  int loaded[3] = {};
  bool ok = true;
  for (int s = 0; s < 3 && ok; ++s) {
    GameObject* before = sections[s].head->m_ownerNext;
    ok = LoadObjectList(file, sections[s].head, sections[s].name);
    for (GameObject* o = sections[s].head->m_ownerNext; o && o != before; o = o->m_ownerNext) ++loaded[s];
  }

  PlayerStats stats = m_stats;
  int32_t alliances[kNumPlayerSlots] = {};
  if (ok) {
    file.ReadInt(&stats.objective).ReadInt(&stats.bonus);
    file.ReadLongs(stats.entries, kNumStatsEntries);
    file.ReadLongs(stats.killsWithType, kNumObjectTypes);
    file.ReadLongs(stats.alliedTotals, kNumStatsEntries);
    file.ReadLongs(stats.alliedTicks, kNumStatsEntries);
    for (int32_t& a : alliances) file.ReadInt(&a);
    if (file.Failed()) ok = SaveGameFail("player %d: the statistics or alliances are cut off or damaged", m_slot);
  }
  if (!ok) {
    for (int s = 0; s < 3; ++s) RemoveLoaded(sections[s].head, loaded[s]);
    return false;
  }
  m_guidCounter = counter;
  m_stats = stats;
  for (int i = 0; i < kNumPlayerSlots; ++i) gAllianceMatrix[m_slot][i] = alliances[i];
  return true;
}
