// The nav point table.

#include "ui/nav_points.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "world/game_object.h"
#include "world/net_services.h"

// Points to kMaxNavPoints records allocated once by InitNavPoints; adding and removing points only
// marks records as used or free. Null until then.
NavPoint** gNavPoints = nullptr;
// Has to match the number of records in use. Fill raises it, but Clear does not lower it, so
// whoever clears a used record must.
int32_t numActiveNavPoints = 0;

namespace {

bool ValidIndex(int index) { return index >= 0 && index < kMaxNavPoints; }

// The GUID saved with the pointer tells the object from another one now at that address. The
// comparison reads through the pointer, so that memory has to stay readable.
bool Alive(GameObject* object, int32_t guid) { return object && object->m_GUID == guid; }

// Marks the record in use with its name, style and no references.
void Fill(NavPoint* point, const char* name, int style) {
  point->Clear();
  point->m_style = style;
  std::snprintf(point->m_name, sizeof point->m_name, "%s", name ? name : "");
  point->m_inUse = 1;
  ++numActiveNavPoints;
}

// A null object still gives a point in use, with no reference and a position of zeros.
void FillObject(NavPoint* point, const char* name, int style, GameObject* object) {
  Fill(point, name, style);
  point->m_refObjects[0] = object;
  point->m_refGUIDs[0] = object ? object->m_GUID : 0;
}

void FillLocation(NavPoint* point, const char* name, int style, const float position[3]) {
  Fill(point, name, style);
  if (position) std::memcpy(point->m_position, position, sizeof point->m_position);
}

// kMaxNavPoints stands for no free slot, and the two Add functions hand it on to their caller.
int LowestFreeSlot() {
  if (!gNavPoints) return kMaxNavPoints;
  for (int i = 0; i < kMaxNavPoints; ++i)
    if (gNavPoints[i] && !gNavPoints[i]->IsInUse()) return i;
  return kMaxNavPoints;
}

// A slot about to be set: one in use is freed first, so the count stays true.
NavPoint* SlotToSet(int index) {
  if (!ValidIndex(index) || !gNavPoints || !gNavPoints[index]) return nullptr;
  NavPoint* point = gNavPoints[index];
  if (point->IsInUse()) {
    point->Clear();
    --numActiveNavPoints;
  }
  return point;
}

}  // namespace

NavPoint::NavPoint() {
  Clear();
  // Clear leaves the style alone, so it gets its first value here.
  m_style = -1;
}

void NavPoint::Clear() {
  std::memset(m_refGUIDs, 0, sizeof m_refGUIDs);
  for (GameObject*& object : m_refObjects) object = nullptr;
  std::memset(m_position, 0, sizeof m_position);
  std::memset(m_name, 0, sizeof m_name);
  m_inUse = 0;
}

GameObject* NavPoint::FirstLiveObject() const {
  for (int i = 0; i < kMaxNavPointRefs; ++i)
    if (Alive(m_refObjects[i], m_refGUIDs[i])) return m_refObjects[i];
  return nullptr;
}

// A point without references, such as a plain location, does not count as gone.
int NavPoint::AllObjectsGone() const {
  bool refers = false;
  for (GameObject* object : m_refObjects) refers = refers || object;
  return refers && !FirstLiveObject();
}

// A live object's position wins over the stored one. Points made for an object store zeros, so
// zeros are what remains once its objects are gone.
Vector3 NavPoint::Position() const {
  Vector3 p{m_position[0], m_position[1], m_position[2]};
  if (GameObject* object = FirstLiveObject()) object->GetPosition(&p);
  return p;
}

float NavPoint::GetX() const { return Position().x; }
float NavPoint::GetZ() const { return Position().z; }

int InitNavPoints() {
  FreeNavPoints();
  void* block = MemAlloc(sizeof(NavPoint*) * kMaxNavPoints);
  if (!block) return 0;
  gNavPoints = static_cast<NavPoint**>(block);
  for (int i = 0; i < kMaxNavPoints; ++i) {
    void* record = MemAlloc(sizeof(NavPoint));
    gNavPoints[i] = record ? ::new (record) NavPoint() : nullptr;
    if (!record) {
      FreeNavPoints();
      return 0;
    }
  }
  return 1;
}

void FreeNavPoints() {
  if (gNavPoints) {
    // Records are freed without a destructor call, so NavPoint must not gain members that need
    // one.
    for (int i = 0; i < kMaxNavPoints; ++i) MemFree(gNavPoints[i]);
    MemFree(gNavPoints);
  }
  gNavPoints = nullptr;
  numActiveNavPoints = 0;
}

// In a network game the object travels as its GUID with zero coordinates; a point without an
// object is not sent.
int AddNavPoint(const char* name, int style, GameObject* object) {
  const int index = LowestFreeSlot();
  if (index == kMaxNavPoints) return index;
  FillObject(gNavPoints[index], name, style, object);
  if (object && Net().IsNetworkGame()) Net().SendNavPoint(index, name, style, 1, object->m_GUID, 0.0f, 0.0f);
  return index;
}

int AddNavPointAtLocation(const char* name, int style, const float position[3]) {
  const int index = LowestFreeSlot();
  if (index == kMaxNavPoints) return index;
  NavPoint* point = gNavPoints[index];
  FillLocation(point, name, style, position);
  // GUID 0 and the record's x and z are sent, but not its height. Reading the record gives zeros
  // where position was null.
  if (Net().IsNetworkGame()) Net().SendNavPoint(index, name, style, 1, 0, point->m_position[0], point->m_position[2]);
  return index;
}

// Sets a slot chosen by the caller and, unlike AddNavPoint, sends nothing.
void SetNavPoint(const char* name, int style, GameObject* object, int index) {
  if (NavPoint* point = SlotToSet(index)) FillObject(point, name, style, object);
}

void SetNavPointAtLocation(const char* name, int style, const float position[3], int index) {
  if (NavPoint* point = SlotToSet(index)) FillLocation(point, name, style, position);
}

// Fills the first empty reference. A null object leaves that place empty for the next call.
void AddObjReferenceToNavPoint(int index, GameObject* object) {
  if (!ValidIndex(index) || !gNavPoints || !gNavPoints[index]) {
    DebugPrintf("AddObjReferenceToNavPoint assertion-ness %d, %d, %x\n", index, kMaxNavPoints,
                unsigned(reinterpret_cast<uintptr_t>(gNavPoints)));
    return;
  }
  NavPoint* point = gNavPoints[index];
  for (int i = 0; i < kMaxNavPointRefs; ++i) {
    if (point->m_refObjects[i]) continue;
    point->m_refObjects[i] = object;
    point->m_refGUIDs[i] = object ? object->m_GUID : 0;
    return;
  }
  DebugPrintf("A NavPoint can only refer to so many objects.  You're there\n");
}

void RemoveNavPoint(int index) {
  if (!ValidIndex(index) || !gNavPoints || !gNavPoints[index]) {
    DebugPrintf("RemoveNavPoint assertion-ness %d, %d, %x\n", index, kMaxNavPoints,
                unsigned(reinterpret_cast<uintptr_t>(gNavPoints)));
    return;
  }
  NavPoint* point = gNavPoints[index];
  if (!point->IsInUse() || numActiveNavPoints <= 0) return;
  --numActiveNavPoints;
  point->Clear();
  // Only the host announces a removal; on other machines just the local table changes.
  if (Net().IsNetworkGame() && Net().IsHost()) Net().SendNavPoint(index, "", 0, 0, 0, 0.0f, 0.0f);
}

// Returns 1 only when this call drops the last reference and so frees the point. With A gone and B
// alive, A is cleared and 0 returned; once B goes too, the next call frees the point and returns
// 1. Location points hold no references and stay.
int ForgetGoneNavPointObjects(int index) {
  if (!ValidIndex(index) || !gNavPoints || !gNavPoints[index] || !gNavPoints[index]->IsInUse()) return 0;
  NavPoint* point = gNavPoints[index];
  bool cleared = false, left = false;
  for (int i = 0; i < kMaxNavPointRefs; ++i) {
    if (!point->m_refObjects[i]) continue;
    if (Alive(point->m_refObjects[i], point->m_refGUIDs[i])) {
      left = true;
      continue;
    }
    point->m_refObjects[i] = nullptr;
    point->m_refGUIDs[i] = 0;
    cleared = true;
  }
  if (!cleared || left) return 0;
  point->Clear();
  if (numActiveNavPoints > 0) --numActiveNavPoints;
  return 1;
}
