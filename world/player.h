#pragma once
// The owners of the world's objects: nine player records, slots 0 to 7 human players
// (HumanPlayer) and slot 8 the world player, owner of neutral and scripted objects.
//
// A player keeps its objects in three lists (mobile objects without orders, AI units with
// orders, objects that are not mobile) and updates them once per tick, hands out the
// identities of the objects it creates (m_GUID = slot | counter << 6, counters from 1; 0 is
// no identity), keeps the kill and loss statistics and has a row in the alliance matrix. The
// records are made at game initialisation, reset and reused by every level and freed at
// shutdown.

#include <cstdint>

#include "app/memory/memory.h"
#include "world/game_object.h"
#include "app/core/object_types.h"
#include "world/player_services.h"

class SaveStream;

constexpr int kNumPlayerSlots = 9;
constexpr int kWorldPlayerSlot = 8;
// Kill entries 0..9 and loss entries 10..19 of the statistics categories.
constexpr int kNumStatsEntries = 2 * kNumStatsCategories;
// Saves hold at most this many objects in one list of one player.
constexpr int32_t kMaxSavedObjectsPerList = 1 << 16;

struct PlayerStats {
  int32_t objective = 0;  // 1 when the player accomplished its objective
  int32_t left = 1;       // 0 once the player ran out of respawns (defeated)
  int32_t bonus = 0;
  // entries[0..9]: kills by category; entries[10..19]: losses by category.
  int32_t entries[kNumStatsEntries] = {};
  int32_t killsWithType[kNumObjectTypes] = {};
  // Per entry: the sum over the mutually allied players and the tick it was taken at.
  int32_t alliedTotals[kNumStatsEntries] = {};
  int32_t alliedTicks[kNumStatsEntries] = {};
  int32_t checkpointTick = -1;
  int32_t checkpoint = -1;
  int32_t changed = 0;  // 1 after a counted kill or loss

  void Reset();
  void CountKillWith(int type);
  void CountKill(int type);
  void CountLoss(int type);
};

class Player : public MemObject {
 public:
  explicit Player(int slot);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  virtual ~Player();

  // Per tick: every ordered unit's order step, then every live object's Update.
  virtual void Update();
  // The owned object with that identity (mobile, ordered, static lists in turn), or null.
  virtual GameObject* FindObject(int32_t guid);
  // The start slot, which also chooses the colour set.
  virtual void SetSlot(int startSlot);
  // Inactive, identity counter back to 1.
  virtual void ResetGUIDCounter();
  // Lives 5 and the lists cleared.
  virtual void Reset();
  // Every owned object not queued yet is queued for deferred removal; the lists are emptied.
  virtual void ClearLists();
  virtual void ResetMissionState();
  // The ordered list is not empty, or a static object is flagged OF_ASSET.
  virtual bool HasLiveAssets();
  virtual bool IsInGame();
  // Owned objects whose PROPERTIES put them in the group.
  virtual int CountObjectsInGroup(int group);
  // The player record of a mission save; false when it could not be written whole.
  virtual bool Save(SaveStream& file);
  // Reads the record back; false (with the reason in the save game's error text) when it is
  // damaged: the objects it had loaded are taken out again and nothing else is changed.
  virtual bool Load(SaveStream& file);
  // After a load: every object's saved identities back into pointers.
  virtual void ResolveGUIDs();
  // Network games only (else 0): the first of count identities, which the counter skips.
  virtual int32_t ReserveGUIDs(int count);
  virtual bool IsKindOf(int id) const;
  virtual int ClassId() const;

  // The slot takes part in the level.
  void Activate() { m_active = 1; }
  bool IsActive() const { return m_active != 0; }
  // An identity for an object several machines must agree on (forced while a received
  // instruction runs); an owned object that already carries it leaves the world first.
  int32_t AllocGUID();
  // An identity for an object made on every machine alike (wreckage, effects).
  int32_t AllocLocalGUID();
  // Raises the counter above an identity that arrived from a peer.
  void NoteIncomingGUID(int32_t guid);
  // Makes, enters and adds a unit of the named attributes; null when its type has no class.
  GameObject* SpawnUnit(const char* unitName, const Placement& placement);
  // Links the object at the front of the list its flags choose.
  void AddObject(GameObject* object);

  bool IsHuman() const { return m_slot < kWorldPlayerSlot; }
  bool IsWorldPlayer() const { return m_slot >= kWorldPlayerSlot; }
  int Slot() const { return m_slot; }

  int TotalKills() const;
  int TotalLosses() const;
  int KillsWithType(int type) const;
  int KillsInCategory(int category) const;
  int LossesInCategory(int category) const;
  // An entry (0..19) summed over every player mutually allied with this one (itself
  // included), computed at most once per game tick.
  int AlliedKillsInCategory(int entry);

  // The owner list heads (sentinels, never in the world).
  GameObject* MobileList() { return &m_mobileList; }
  GameObject* OrderedList() { return &m_orderedList; }
  GameObject* StaticList() { return &m_staticList; }

  uint16_t m_slot;
  uint16_t m_startSlot = 0;
  uint8_t m_baseColours[4] = {};
  uint8_t m_colours[4] = {};  // the team colour record the models receive
  int32_t m_active = 0;
  int32_t m_guidCounter = 1;
  GameObject m_mobileList;
  GameObject m_orderedList;
  GameObject m_staticList;
  PlayerStats m_stats;
  // The support-strike stock: 5 after Reset, 0 in network games.
  int32_t m_lives = 5;
  // The link of the level's active-player list.
  Player* m_next = nullptr;

 protected:
  // Reads the Player part of a record (Load); shared with the human player's record.
  bool LoadPlayerRecord(SaveStream& file);

 private:
  bool LoadObjectList(SaveStream& file, GameObject* head, const char* listName);
};

// The owner of everything that belongs to no human player.
class WorldPlayer : public Player {
 public:
  explicit WorldPlayer(int slot);
};

// Slots 0 to 7 hold a HumanPlayer each, slot 8 the WorldPlayer; null before start-up makes
// them and after shutdown frees them.
extern Player* gPlayerArray[kNumPlayerSlots];

// [a][b] = 1 when player a counts player b as an ally; the diagonal stays 1.
extern int32_t gAllianceMatrix[kNumPlayerSlots][kNumPlayerSlots];

// The identity forced on the next object made while a received tick instruction runs
// (0 = none); advances by 64 with each object.
extern int32_t usenewGUID;

// The player whose update runs (null outside the players' updates).
extern Player* gCurrentPlayer;
// The mission script's switch: a unit it spawns at another object's position is not checked
// against the walkability grid.
extern int32_t gSpawnAnywhere;

// The object that carries the identity, found through its owner; null for a slot of 9 or
// more or an inactive slot.
GameObject* FindObjectByGUID(int32_t guid);
// This machine runs the objects of the slot: the local player's slot; no other human slot;
// the world player's outside network games and on the host.
bool IsLocalOwner(int slot);
// The slot took part in the level just ended.
bool PlayedLastLevel(int slot);

// Whether a save holds an object of one of a player's lists: never one flagged OF_NOT_SAVED;
// of the ordered list every other one; of the static list assets, teleporters, teleporter
// buildings and world objects; of the mobile list killer-satellite attacks and transport
// ships.
bool IsObjectSaved(Player* player, const GameObject* head, const GameObject* object);
// The list an object's flags choose among a player's three lists.
GameObject* ListForFlags(Player* player, uint32_t flags);
