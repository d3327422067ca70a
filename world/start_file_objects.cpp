// The objects and teleporters of a start file: read and queued while the file is read (the
// teleporters take their identities then, in file order), created once the attribute set is
// final and the object bank has its prototypes; and the players' tanks on their slots.

#include <cstdio>
#include <cstring>

#include "app/core/app_globals.h"
#include "platform/os/debug.h"
#include "world/structure_attribs.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/level_choices.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/play_level_players.h"
#include "world/player.h"
#include "world/script_services.h"
#include "world/start_file.h"
#include "world/start_file_reader.h"
#include "world/unit_attrib.h"
#include "world/unit_services.h"

// The scanf width of a start-file name field: kSlkNameSize - 1 characters.
#define SLK_NAME "%63s"
static_assert(kSlkNameSize == 64, "SLK_NAME must match kSlkNameSize");

namespace {

// An object line waiting for its creation.
struct PendingSlkObject : MemObject {
  PendingSlkObject* next = nullptr;
  char attribName[kSlkNameSize] = "";
  char linkedName[kSlkNameSize] = "";  // empty: no linked unit
  Placement placement;
  int ownerIndex = 0;
  GameObject* unit = nullptr;          // the created object when it is an AI unit
  int32_t unitGUID = 0;                // its identity
  char scriptName[kSlkNameSize] = "";  // empty: no named unit
};

// A teleporter line: its two identities are taken while the file is read.
struct PendingTeleporter : MemObject {
  PendingTeleporter* next = nullptr;
  Placement placement;
  Vector3 destination;
  int ownerIndex = 0;
  int32_t buildingGUID = 0;
  int32_t teleporterGUID = 0;
  char scriptName[kSlkNameSize] = "";
};

// A queue in file order.
template <class T>
struct PendingQueue {
  T* head = nullptr;
  T* tail = nullptr;
  void Append(T* item) {
    if (tail) {
      tail->next = item;
    } else {
      head = item;
    }
    tail = item;
  }
  void Free() {
    while (T* item = head) {
      head = item->next;
      delete item;
    }
    tail = nullptr;
  }
};

PendingQueue<PendingSlkObject> gPendingObjects;
PendingQueue<PendingTeleporter> gPendingTeleporters;

// Every object line has at least 11 fields of one character and a blank each.
constexpr long kMinObjectLineBytes = 22;
constexpr long kMinTeleporterLineBytes = 16;
constexpr int kMinObjectFields = 11;

bool IsNullName(const char* name) { return name[0] == '\0' || std::strcmp(name, "NULL") == 0; }

// The mission script's named unit of the name is made now; the object follows later.
void DeclareName(const char* name, char* kept) {
  if (IsNullName(name)) return;
  Script().DeclareStartFileUnit(name);
  if (kept) std::snprintf(kept, kSlkNameSize, "%s", name);
}

// The index of the player who owns an object of the start slot, or -1 when the object is
// skipped.
int ObjectOwner(int slot, const char* attribName) {
  if (slot < 0 || slot >= kNumStartSlots) slot = 0;
  if (gStartSlotOwner[slot] < 0) {
    DebugPrintf("Start file object %s: nobody sits on slot %d; slot 0 takes it\n", attribName, slot);
    slot = 0;
  }
  const int owner = gStartSlotOwner[slot];
  Player* player = owner >= 0 ? PlayerAt(owner) : nullptr;
  if (!player || !PlayerIsActive(player)) return -1;
  if (gMultiplayerSettings[kMpNoSlkObjects]) return -1;
  return owner;
}

bool ReadObjectLine(SlkReader& r) {
  char attribName[kSlkNameSize] = "", scriptName[kSlkNameSize] = "", secondName[kSlkNameSize] = "",
       linkedName[kSlkNameSize] = "";
  int slot = 0, ignored[3];
  float x = 0.0f, z = 0.0f, y = 0.0f, yaw = 0.0f;
  if (!r.Next()) return r.Fail("an object line");
  const int fields = std::sscanf(r.line, SLK_NAME " %d %f %f %f %f " SLK_NAME " " SLK_NAME " " SLK_NAME " %d %d %d",
                                 attribName, &slot, &x, &z, &y, &yaw, scriptName, secondName, linkedName,
                                 &ignored[0], &ignored[1], &ignored[2]);
  if (fields < kMinObjectFields) return r.Fail("unit owner x z y yaw script name linked a b c");
  const Vector3 position = CellPoint(x, z, y);
  if (!r.InsideWorld(position, "object")) return false;

  AddNeededUnit(UnitNameToUnitAttribIndex(attribName));
  const int owner = ObjectOwner(slot, attribName);
  if (owner < 0) return true;
  if (gSavedGameFile) {
    // The saved game brings the objects; only their script names are known now.
    DeclareName(scriptName, nullptr);
    return true;
  }
  auto* pending = new PendingSlkObject;
  std::memcpy(pending->attribName, attribName, sizeof attribName);
  if (!IsNullName(linkedName)) std::memcpy(pending->linkedName, linkedName, sizeof linkedName);
  pending->placement.position = position;
  pending->placement.yaw = DegreesToAngle(yaw);
  pending->ownerIndex = owner;
  DeclareName(scriptName, pending->scriptName);
  gPendingObjects.Append(pending);
  return true;
}

// The owner of the teleporters: the last active player in slot order.
int TeleporterOwner() {
  int owner = -1;
  for (int i = 0; i < kNumStartSlots; ++i) {
    if (PlayerIsActive(PlayerAt(i))) owner = i;
  }
  return owner;
}

// The object of a unit attribute's type, entered in the world for a player.
GameObject* CreateUnit(const char* attribName, const Placement& placement, Player* owner) {
  UnitAttrib* attrib = UnitNameToUnitAttrib(attribName);
  if (!attrib) return nullptr;
  GameObject* object = ObBank::CreateObject(*attrib->IntAttrib(kUAObjectType));
  if (!object) {
    DebugPrintf("Start file object %s: no object of type %d\n", attribName, *attrib->IntAttrib(kUAObjectType));
    return nullptr;
  }
  object->AddToWorld(AllocPlayerGUID(owner), attrib, placement);
  AddPlayerObject(owner, object);
  return object;
}

void Bind(const char* scriptName, GameObject* object) {
  if (!scriptName[0] || !object) return;
  Script().BindStartFileUnit(scriptName, object);
}

void CreateTeleporter(const PendingTeleporter& t) {
  Player* owner = PlayerAt(t.ownerIndex);
  GameObject* building = ObBank::CreateObject(kTypeTeleporterBuilding);
  GameObject* teleporter = ObBank::CreateObject(kTypeTeleporter);
  if (!building || !teleporter) {
    DebugPrintf("Start file teleporter: no teleporter objects\n");
    if (building) ObBank::Recycle(building);
    if (teleporter) ObBank::Recycle(teleporter);
    return;
  }
  UnitAttrib* tower = StructureAttrib(kTypeTeleporterBuilding);
  if (!tower && building->m_prototype) tower = building->m_prototype->m_attrib;
  building->AddToWorld(t.buildingGUID, tower, t.placement);
  Units().SetupTeleporter(teleporter, t.teleporterGUID, t.placement, t.destination, building,
                          StructureAttrib(kTypeTeleporter));
  AddPlayerObject(owner, building);
  AddPlayerObject(owner, teleporter);
  Units().SetTeleporterOwner(teleporter, nullptr);
  Bind(t.scriptName, teleporter);
}

}  // namespace

bool ReadSlkObjects(SlkReader& r) {
  int n = 0;
  if (!r.Expect("objects") || std::sscanf(r.line, "objects %d", &n) != 1 || !r.CountFits(n, kMinObjectLineBytes))
    return r.Fail("objects %d");
  for (int i = 0; i < n; ++i) {
    if (!ReadObjectLine(r)) return false;
  }
  return true;
}

bool ReadSlkTeleporters(SlkReader& r) {
  int n = 0;
  if (!r.Next() || std::sscanf(r.line, "teleporters %d", &n) != 1) return true;  // none
  if (!r.CountFits(n, kMinTeleporterLineBytes)) return r.Fail("teleporters %d");
  if (n > 0) {
    MarkStructureAttribNeeded(kTypeTeleporterBuilding);
    MarkStructureAttribNeeded(kTypeTeleporter);
  }
  const int owner = TeleporterOwner();
  for (int i = 0; i < n; ++i) {
    char name[kSlkNameSize] = "";
    float yaw, x, z, y, dx, dz, dy;
    if (!r.Next() || std::sscanf(r.line, SLK_NAME " %f %f %f %f %f %f %f", name, &yaw, &x, &z, &y, &dx, &dz, &dy) != 8)
      return r.Fail("name yaw x z y destx destz desty");
    const Vector3 position = CellPoint(x, z, y);
    if (!r.InsideWorld(position, "teleporter")) return false;
    if (gSavedGameFile) {
      DeclareName(name, nullptr);
      continue;
    }
    if (owner < 0) continue;
    auto* pending = new PendingTeleporter;
    pending->placement.position = position;
    pending->placement.yaw = DegreesToAngle(yaw);
    pending->destination = CellPoint(dx, dz, dy);
    pending->ownerIndex = owner;
    pending->buildingGUID = AllocPlayerGUID(PlayerAt(owner));
    pending->teleporterGUID = AllocPlayerGUID(PlayerAt(owner));
    DeclareName(name, pending->scriptName);
    gPendingTeleporters.Append(pending);
  }
  return true;
}

void CreateSlkObjects() {
  BuildPendingPaths();
  for (PendingSlkObject* p = gPendingObjects.head; p; p = p->next) {
    GameObject* object = CreateUnit(p->attribName, p->placement, PlayerAt(p->ownerIndex));
    if (object && object->IsKindOf(kClassAIObject)) {
      p->unit = object;
      p->unitGUID = object->m_GUID;
    }
    Bind(p->scriptName, object);
  }
  for (PendingTeleporter* t = gPendingTeleporters.head; t; t = t->next) CreateTeleporter(*t);
  // Objects made above may already have left the world (a prop destroyed by a contact as the
  // next object entered), so both ends of a link are found again by their identities.
  for (PendingSlkObject* p = gPendingObjects.head; p; p = p->next) {
    if (!p->unit || !p->linkedName[0]) continue;
    const int32_t leaderGUID = Script().StartFileUnitGUID(p->linkedName);
    if (leaderGUID == 0) continue;
    GameObject* unit = FindObjectByGUID(p->unitGUID);
    GameObject* leader = FindObjectByGUID(leaderGUID);
    if (unit && leader) Units().LinkUnits(unit, leader);
  }
  gPendingObjects.Free();
  gPendingTeleporters.Free();
}

void PlacePlayerTanks() {
  for (int slot = 0; slot < 8; ++slot) {
    const int index = gStartSlotOwner[slot];
    Player* player = index >= 0 ? PlayerAt(index) : nullptr;
    if (!player) continue;
    // The tank choice is the player's, as the needed-unit step of the start file takes it.
    UnitAttrib* attrib = UnitNameToUnitAttrib(TankChoiceName(gTankChoice[index], gNetworkGame != 0));
    GameObject* tank = ObBank::CreateObject(kTypeHumanTank);
    if (!tank) continue;
    SetPlayerTank(player, tank);
    Placement placement;
    placement.position = gStartLocations[slot].position;
    placement.yaw = gStartLocations[slot].yaw;
    tank->AddToWorld(AllocPlayerGUID(player), attrib, placement);
  }
}

void FreeSlkQueues() {
  gPendingObjects.Free();
  gPendingTeleporters.Free();
}
