/*
 * Lays rows of checkpoint markers along the legs of a route and records which route a player's
 * tank last touched. CreateCheckpointRoute takes the route's number from its name, chains the
 * markers it makes to the route and gives them to player slot 0. A touch reaches OnHit, which
 * writes the route number and tick into the player's stats and, in a network game, sends the local
 * player's touch on. Saving and loading walk the same chains, so the routes must be built before
 * their markers can be loaded.
 */
#include "units/checkpoint_route.h"

#include <cmath>
#include <cstring>

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "render/model_node.h"
#include "units/static_announce.h"
#include "world/structure_attribs.h"
#include "app/core/class_ids.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"
#include "world/start_file.h"

// The route owns its copy of the name; the markers are not released here.
CheckpointRoute::~CheckpointRoute() { MemFree(m_name); }

CheckpointObject::CheckpointObject() {
  m_flags |= OF_NO_AVOID | OF_NEVER_TARGETED;
  m_type = kTypeCheckpoint;
}

// The checkpoint's own fields are not copied from the prototype; PlaceMarker sets them.
CheckpointObject::CheckpointObject(const CheckpointObject& prototype) : MobileObject(prototype) {
  m_flags |= OF_NO_AVOID | OF_NEVER_TARGETED;
  m_type = kTypeCheckpoint;
}

void CheckpointObject::PlaceMarker(int32_t guid, UnitAttrib* attrib, const Placement& placement, int isFirst,
                                   int routeNumber) {
  // SettleOnTerrain comes last because it needs the position that AddToWorld has put in place.
  m_routeNumber = routeNumber;
  m_isFirst = isFirst;
  m_cpSaved1 = m_cpSaved2 = 0;
  MobileObject::AddToWorld(guid, attrib, placement);
  SettleOnTerrain();
}

// A marker has nothing to do from tick to tick; it acts only when touched.
void CheckpointObject::Update() {}

void CheckpointObject::OnHit(Contact* contact) {
  GameObject* other = contact ? contact->m_other : nullptr;
  if (!other || other->m_type != kTypeHumanTank) return;
  // The low six bits of a GUID are the player slot: 131 gives slot 3.
  const int slot = other->m_GUID & 63;
  Player* player = slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
  // All the markers of a route share its number, so touching a second one changes nothing: the
  // tick stays that of the first touch, and no second message goes out.
  if (!player || player->m_stats.checkpoint == m_routeNumber) return;
  player->m_stats.checkpoint = m_routeNumber;
  player->m_stats.checkpointTick = gGameTick;
  // Each machine reports only its own player.
  if (slot == Players().LocalSlot() && Net().IsNetworkGame() && Net().HasNetManager())
    Net().SendCheckpoint(slot, m_routeNumber, gGameTick);
}

int CheckpointObject::UpdateVisual() {
  CopyMatrixToModel();
  if (m_rootNode) Render().DrawNode(m_rootNode);
  return 1;
}

void CheckpointObject::Save(SaveStream& file) {
  MobileObject::Save(file);
  file.WriteInt(m_cpSaved1).WriteInt(m_cpSaved2).WriteInt(m_routeNumber);
}

bool CheckpointObject::Load(SaveStream& file) {
  if (!MobileObject::Load(file)) return false;
  // Read into locals first, so a damaged record leaves the marker's three fields as they were.
  int32_t a = 0, b = 0, route = 0;
  file.ReadInt(&a).ReadInt(&b).ReadInt(&route);
  if (file.Failed()) {
    DebugPrintf("CheckpointObject::Load: damaged marker record\n");
    return false;
  }
  m_cpSaved1 = a;
  m_cpSaved2 = b;
  m_routeNumber = route;
  return true;
}

bool CheckpointObject::IsKindOf(const int& id) const { return id == kClassCheckpoint || MobileObject::IsKindOf(id); }
int CheckpointObject::ClassId() const { return kClassCheckpoint; }

// --- routes ------------------------------------------------------------------------------

int32_t CheckpointRouteNumber(const char* name) {
  // Skips three characters and reads a signed number: "abc12" gives 12, "abc-7" gives -7, and
  // "abcx" or a name under three characters gives 0. Reading stops at the first character that is
  // not a digit.
  if (!name || std::strlen(name) < 3) return 0;
  const char* p = name + 3;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the name is.
    if (value > INT32_MAX) return 0;
  }
  return int32_t(negative ? -value : value);
}

void CreateCheckpointRoute(CheckpointRoute* route, const Vector3* points, int count, const char* name) {
  if (!route) return;
  // The chain is started afresh without releasing markers already on it.
  route->m_markers = nullptr;
  MemFree(route->m_name);
  const size_t length = name ? std::strlen(name) : 0;
  route->m_name = static_cast<char*>(MemAlloc(length + 1));
  if (length) std::memcpy(route->m_name, name, length);
  route->m_name[length] = '\0';
  route->m_number = CheckpointRouteNumber(name);
  // With fewer than two points the route still has its name and number, but no markers.
  if (!points || count < 2) return;
  UnitAttrib* attrib = StructureAttrib(kTypeCheckpoint);
  for (int i = 0; i + 1 < count; ++i) {
    const Vector3 d{points[i + 1].x - points[i].x, points[i + 1].y - points[i].y, points[i + 1].z - points[i].z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Two equal points would lead to a division by zero below. Written this way round, the test
    // also skips a length that is not a number.
    if (!(length > 0.0f)) continue;
    Vector3 u = d;
    if (length != 1.0f) u = Vector3{d.x / length, d.y / length, d.z / length};
    const int16_t heading = TableAtan2(u.x, u.z);
    // A leg of two and a half spacings gets markers at 0, 1 and 2 spacings. The end point gets
    // none from this leg; the next leg starts there.
    for (float s = 0.0f; s < length; s += kCheckpointSpacing) {
      const bool last = s + kCheckpointSpacing >= length;
      auto* marker = static_cast<CheckpointObject*>(ObBank::CreateObject(kTypeCheckpoint));
      // If the bank cannot supply a checkpoint, the building stops and the markers already laid
      // remain.
      if (!marker || !marker->IsKindOf(kClassCheckpoint)) {
        if (marker) ObBank::Recycle(marker);
        return;
      }
      Placement p;
      p.position = Vector3{points[i].x + s * u.x, points[i].y + s * u.y, points[i].z + s * u.z};
      // Markers stand a quarter turn from the leg's direction. The last one of a leg faces the
      // opposite way, unless it is also the first.
      p.yaw = int16_t(heading + 512 + (last && s != 0.0f ? 1024 : 0));
      // Added at the front, so the chain runs from the last marker made to the first.
      marker->m_nextMarker = route->m_markers;
      route->m_markers = marker;
      marker->PlaceMarker(Players().AllocLocalGUID(0), attrib, p, i == 0 && s == 0.0f, route->m_number);
      if (ModelNode* tree = ModelTreeOf(marker)) {
        tree->SetAnimDuration(16);
        tree->StartAnim();
        tree->SetAnimLoop(1);
        // The phase grows from 0 towards 1 along the leg, so neighbouring markers are not in step.
        tree->SetAnimPhase(s / length);
      }
      Players().AddObject(0, marker);
    }
  }
}

void SaveCheckpointRoutes(SaveStream& file) {
  // No counts or route indexes are written: the records are matched to markers purely by their
  // order.
  for (int i = 0; i < gNumCheckpointRoutes; ++i) {
    for (CheckpointObject* m = gCheckpointRoutes[i] ? gCheckpointRoutes[i]->m_markers : nullptr; m; m = m->m_nextMarker)
      m->Save(file);
  }
}

bool LoadCheckpointRoutes(SaveStream& file) {
  for (int i = 0; i < gNumCheckpointRoutes; ++i) {
    for (CheckpointObject* m = gCheckpointRoutes[i] ? gCheckpointRoutes[i]->m_markers : nullptr; m; m = m->m_nextMarker) {
      if (!m->Load(file)) return false;
      // Catches records that have slipped out of line with the routes: each marker must belong to
      // slot 0, where it was created, and carry the number of the route it hangs on.
      if ((m->m_GUID & 63) != 0 || m->m_routeNumber != gCheckpointRoutes[i]->m_number) {
        DebugPrintf("LoadCheckpointRoutes: a marker record does not fit route %s\n", gCheckpointRoutes[i]->m_name);
        return false;
      }
    }
  }
  return true;
}
