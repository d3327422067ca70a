// What the unit statements do when they run: reinforcements made at a point or at a
// generator, units destroyed or taken out, hit points read and set, positions read and
// objects counted.

#include <cstdint>
#include <string>

#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "script/script_exec.h"
#include "script/script_statements.h"
#include "script/script_units.h"
#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "units/path_planner.h"
#include "units/unit_order.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/play_level_players.h"
#include "world/player.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/world_grid.h"

namespace {

constexpr float kWorldSize = 131072.0f;
constexpr int kSpotTries = 10;
constexpr uint32_t kNotRemovableFlag = 0x20000;

// The edges themselves are outside: 0 and 131072 both fail, on either axis.
bool InsideWorld(float x, float z) { return x > 0.0f && x < kWorldSize && z > 0.0f && z < kWorldSize; }

bool IsGroundUnit(int type) { return type == kTypeSoldier || type == kTypeAITank || type == kTypeConvoyTruck; }

// Rounds to the nearest whole unit, halves away from zero, then shifts by 9 to get cells of 512
// units. 1023.4 becomes 1023 and cell 1, while 1023.6 becomes 1024 and cell 2.
int Cell(float v) { return int(v + (v < 0.0f ? -0.5f : 0.5f)) >> 9; }

// A ground unit needs a walkable cell with a walkable neighbour; the others stand anywhere.
bool GoodSpot(int type, float x, float z) {
  if (!IsGroundUnit(type)) return true;
  const int cx = Cell(x), cz = Cell(z);
  if (gPathPlanner.IsCellBlocked(cx, cz)) return false;
  // Only the four side neighbours are asked, so a cell that is open merely at its corners is
  // refused. One free side is enough.
  return !gPathPlanner.IsCellBlocked(cx - 1, cz) || !gPathPlanner.IsCellBlocked(cx + 1, cz) ||
         !gPathPlanner.IsCellBlocked(cx, cz - 1) || !gPathPlanner.IsCellBlocked(cx, cz + 1);
}

// The player's tank (a tank its player holds is never queued for removal by the script).
bool IsHeldTank(GameObject* object) {
  if (!object->IsKindOf(kClassHumanTank)) return false;
  for (int slot = 0; slot < 8; ++slot) {
    Player* p = PlayerAt(slot);
    // The match is by pointer against each human player's current tank. A human tank that no
    // player points to any more is not held and may be queued for removal.
    if (p && p->IsHuman() && static_cast<HumanPlayer*>(p)->m_tank == object) return true;
  }
  return false;
}

AIObject* AsUnit(GameObject* object) {
  return object && object->IsKindOf(kClassAIObject) ? static_cast<AIObject*>(object) : nullptr;
}

// What PrepareUnit gathers for PlaceUnit. The object has been created but is not in the world yet,
// so a caller that gives up in between must hand it back with ObBank::Recycle.
struct UnitRequest {
  NamedScriptUnit* unit;
  Player* owner;
  UnitAttrib* attrib;
  int type;
  GameObject* object;
};

// Steps 2 to 4 of making a unit: the name free, the owner there, an object of the type.
bool PrepareUnit(ScriptNameRef* name, ScriptPlayerRef* player, ScriptNameRef* type, bool report, UnitRequest* r) {
  r->unit = name->Unit();
  if (!r->unit) return false;
  // The name is taken only while its object still exists. Once that object is gone, the same name
  // can be used for a new unit.
  if (ScriptUnitObject(r->unit)) {
    if (report) DebugPrintf("GimmeAUnit Failed. Tried to make %s an object that already exists.\n", r->unit->m_name);
    return false;
  }
  r->owner = player->GetPlayer();
  if (!r->owner) {
    if (report) DebugPrintf("GimmeAUnit Failed. The object's owner (%x-%d) does not exist.\n", 0, 0);
    return false;
  }
  r->attrib = UnitNameToUnitAttrib(ScriptNameText(type).c_str());
  r->type = ReadAttribInt(r->attrib, kUAObjectType);
  // Without attributes no object is made, and the function fails without a message whatever the
  // report flag says.
  r->object = r->attrib ? ObBank::CreateObject(r->type) : nullptr;
  return r->object != nullptr;
}

void PlaceUnit(const UnitRequest& r, const Vector3& at, int16_t yaw, ScriptNameRef* leader) {
  Placement placement{};
  placement.position = at;
  if (yaw != 0) placement.yaw = yaw;
  // The new GUID is handed over here, so this must come before BindScriptUnitObject, which copies
  // the object's m_GUID into the record.
  r.object->AddToWorld(r.owner->AllocGUID(), r.attrib, placement);
  AIObject* unit = AsUnit(r.object);
  AIObject* head = AsUnit(ScriptUnitObject(leader));
  // Leader and follower are linked in both directions, and only when both are AIObjects. A leader
  // that is missing or gone simply leaves the unit without a squad.
  if (unit && head) {
    head->SetSquadFollower(unit);
    unit->SetSquadLeader(head);
  }
  BindScriptUnitObject(r.unit, r.object);
  r.owner->AddObject(r.object);
}

// CREATE_UNIT's factory: at the point when it is a good spot, else at one of up to nine
// random points 500 to 2999 units away (never at the level's first run).
int GimmeAUnit(float* point, ScriptNameRef* name, ScriptPlayerRef* player, ScriptNameRef* type,
               ScriptNameRef* leader, int16_t yaw) {
  // Only x and z are tested. The height in the point is not used at all: it is replaced by the
  // ground height at the place finally chosen.
  if (!InsideWorld(point[0], point[2])) return 0;
  UnitRequest r{};
  if (!PrepareUnit(name, player, type, true, &r)) return 0;
  const bool good = GoodSpot(r.type, point[0], point[2]);
  // On tick 0 a bad spot fails at once instead of starting the random search, and the object
  // PrepareUnit made is given back.
  if (!good && gGameTick == 0) {
    ObBank::Recycle(r.object);
    return 0;
  }
  Vector3 at{point[0], Render().GroundHeight(point[0], point[2]), point[2]};
  if (!(good && GameObject::IsPointInWorld(at))) {
    for (int tries = 1;; ++tries) {
      // The draw is cut to a whole number before 500 is added: a draw of 0.5 gives 1250 + 500 =
      // 1750 units.
      const float distance = float(int(NextRandom() * 2500.0f) + 500);
      float x = 0.0f, z = 0.0f;
      const bool found = RandomPointAround(point[0], point[2], distance, &x, &z);
      at = Vector3{x, Render().GroundHeight(x, z), z};
      // The limit is tested before the point is judged, so the tenth point is drawn but not
      // considered, which leaves nine real chances. The object must be recycled here because it
      // never reached the world.
      if (tries >= kSpotTries) {
        ObBank::Recycle(r.object);
        return 0;
      }
      if (found && GoodSpot(r.type, x, z) && GameObject::IsPointInWorld(at)) break;
    }
  }
  PlaceUnit(r, at, yaw, leader);
  return 1;
}

}  // namespace

int CreateUnitAction::Execute() {
  float at[3] = {};
  if (!m_location->Get(at)) return 0;
  return GimmeAUnit(at, m_unit.get(), m_player.get(), m_type.get(), m_leader.get(), m_yaw);
}

// Makes the unit exactly at the generator's position, height included, with no test for a good
// spot and no search for another. A tank is then ordered out of the way.
int ProduceUnitAction::Execute() {
  GameObject* generator = ScriptUnitObject(m_generator.get());
  if (!generator) {
    DebugPrintf("Tried to produce a unit() from non-existent generator() \n");
    return 0;
  }
  // The flag must hold while the unit is placed and be cleared again afterwards. That is why the
  // cases below set a result and fall through to the end instead of returning early.
  gSpawnAnywhere = 1;
  int made = 0;
  const Vector3 at = generator->m_placement.position;
  UnitRequest r{};
  if (!InsideWorld(at.x, at.z)) {
    DebugPrintf("GimmeAUnit Failed. Someone tried to add an object outide of world (%d,%d)\n", int(at.x), int(at.z));
  } else if (PrepareUnit(m_unit.get(), m_player.get(), m_type.get(), false, &r)) {
    PlaceUnit(r, at, 0, m_leader.get());
    made = 1;
    if (r.object->IsKindOf(kClassAITank)) {
      // The distance clears both bodies: a generator of radius 40 and a tank of radius 10 give 40
      // + 20 = 60 units, measured from the generator's centre along its yaw.
      const float d = generator->GetRadius() + 2.0f * r.object->GetRadius();
      const int yaw = generator->m_placement.yaw;
      const Vector3 ahead{at.x + d * TableSin(yaw), 0.0f, at.z + d * TableCos(yaw)};
      static_cast<AIObject*>(r.object)->AddOrder(0, kOrderUnstick, nullptr, ahead, 0, 0, 0);
    }
  }
  gSpawnAnywhere = 0;
  return made;
}

int DestroyUnitAction::Execute() {
  GameObject* object = ScriptUnitObject(m_unit.get());
  if (!object) return 0;
  object->Die(nullptr);
  // A tank that a player still holds dies but is not queued, because the player's m_tank goes on
  // pointing to it.
  if (!IsHeldTank(object)) object->QueueForRemoval();
  return 1;
}

int RemoveUnitAction::Execute() {
  GameObject* object = ScriptUnitObject(m_unit.get());
  if (!object || (object->m_flags & kNotRemovableFlag)) return 0;
  const bool tank = object->IsKindOf(kClassHumanTank);
  // Peers are told of the removal except for human tanks. The GUID is taken here and in the next
  // step, before the object is killed or queued.
  if (ScriptNetGame() && !tank) Net().SendObjectDestroyed(object->m_GUID, 0);
  FlagScriptUnit(object->m_GUID, kScriptUnitLeftInOrder);
  if (IsHeldTank(object)) {
    Battle().KillTank(object);
  } else {
    object->QueueForRemoval();
  }
  return 1;
}

int FreeUnitsAction::Execute() {
  Player* player = m_player->GetPlayer();
  HumanPlayer* human = m_player->GetHumanPlayer();
  if (player && (!human || human->m_inUse)) {
    int32_t count = 0;
    m_count->Get(&count);
  }
  return 0;
}

// Keeps the hit points between 1 and the unit's attribute limit, so this statement cannot kill.
// With a limit of 100, 250 becomes 100, and 0 or -5 becomes 1. A value that cannot be read counts
// as 0 and so also gives 1.
int SetHealthAction::Execute() {
  GameObject* object = ScriptUnitObject(m_unit.get());
  if (!object) return 1;
  int32_t value = 0;
  if (!m_value->Get(&value)) value = 0;
  const int limit = object->AttribHitPoints();
  int32_t hp = value < limit ? value : limit;
  object->m_hitPoints = hp < 1 ? 1 : hp;
  return 1;
}

int GetHealthAction::Execute() {
  NamedScriptUnit* unit = m_unit->Unit();
  // A record without an object leaves the variable as it was, and the statement still returns 1.
  if (!unit || !unit->m_object) return 1;
  GameObject* object = unit->m_object;
  // A player's tank keeps its object across respawns under a new identity.
  if (object->m_hitPoints > 0 && !ScriptUnitObject(unit) && m_humanTank) unit->m_GUID = object->m_GUID;
  if (int32_t* target = m_target->GetPtr(m_line)) *target = object->m_hitPoints;
  return 1;
}

namespace {

// Writes a point at the given distance from the object into the script variable and returns 1. A
// missing object, or one outside the world, stores zeros and returns 0.
int StoreLocation(ScriptLocVariable* target, int line, GameObject* object, float distance) {
  float* out = target->GetPtr(line);
  if (!out) return 0;
  if (!object || !InsideWorld(object->m_placement.position.x, object->m_placement.position.z)) {
    // InsideWorld refuses x or z of 0, so all zeros cannot be mistaken for an object's own place.
    out[0] = out[1] = out[2] = 0.0f;
    return 0;
  }
  const Vector3& p = object->m_placement.position;
  float x = p.x, z = p.z;
  // The point is drawn even at distance 0 (the object's own place): every machine and replay
  // takes the same shared draws.
  if (!RandomPointAround(p.x, p.z, distance, &x, &z)) x = p.x, z = p.z;
  out[0] = x;
  // The height is the object's own, even when x and z were moved to a drawn point.
  out[1] = p.y;
  out[2] = z;
  return 1;
}

}  // namespace

int GetTankLocationAction::Execute() {
  HumanPlayer* player = m_player->GetHumanPlayer();
  // A dead tank is treated like a missing one, so the variable is set to zeros and the result is
  // 0.
  GameObject* tank = player && player->m_tank && player->m_tank->m_hitPoints > 0 ? player->m_tank : nullptr;
  return StoreLocation(m_target.get(), m_line, tank, m_distance);
}

int GetObjectLocationAction::Execute() {
  return StoreLocation(m_target.get(), m_line, ScriptUnitObject(m_unit.get()), m_distance);
}

int CountObjectsAction::Execute() {
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  // The variable is resolved before the count, and when it is not available the statement fails
  // without counting. A group that cannot be read is different: it falls back to 0 and the count
  // goes on.
  int32_t* target = m_target->GetPtr(m_line);
  if (!target) return 0;
  int32_t group = 0;
  if (!m_group->Get(&group)) group = 0;
  *target = player->CountObjectsInGroup(group);
  return 1;
}

int CountLocalObjectsAction::Execute() {
  Player* player = m_player->GetPlayer();
  if (!player) return 0;
  float a[3] = {}, b[3] = {};
  m_corner1->Get(a);
  m_corner2->Get(b);
  // The corners may come in any order, so each axis is sorted by itself: x values of 900 and 100
  // give 100 to 900. The height plays no part in the area.
  const float x0 = a[0] < b[0] ? a[0] : b[0], x1 = a[0] < b[0] ? b[0] : a[0];
  const float z0 = a[2] < b[2] ? a[2] : b[2], z1 = a[2] < b[2] ? b[2] : a[2];
  int32_t* target = m_target->GetPtr(m_line);
  if (!target) return 0;
  *target = WorldGrid::CountObjects(x0, z0, x1, z1, m_objectType, player->Slot());
  return 1;
}
