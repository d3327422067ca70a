// The sight: the aim point and the object under it.

#include "world/sight.h"

#include <new>

#include "app/memory/memory.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/player.h"

namespace {
Sight* gSight = nullptr;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Owner slots above the table's size count as not allied, and the table is not read for them.
bool AlliedWithLocalPlayer(int32_t guid) {
  // The low six bits of a GUID hold the owner's slot: 325 & 63 gives 5.
  const int owner = guid & 63;
  const int local = gLocalPlayer ? gLocalPlayer->Slot() : -1;
  if (owner >= kNumPlayerSlots || local < 0 || local >= kNumPlayerSlots) return false;
  return gAllianceMatrix[local][owner] != 0;
}
}  // namespace

void Sight::GetAimPoint(int* x, int* y) const {
  *x = m_aimX;
  *y = m_aimY;
}
int Sight::GetAimY() const { return m_aimY; }

void Sight::MoveAimPoint(int dx, int dy) {
  // The point is limited after every step, so movement past an edge is lost: at 630 with a right
  // bound of 639, a dx of 20 gives 639, and a dx of -5 then gives 634.
  m_aimX = Clamp(m_aimX + dx, m_bounds[0], m_bounds[2]);
  m_aimY = Clamp(m_aimY + dy, m_bounds[1], m_bounds[3]);
}

void Sight::GetAimBounds(int* left, int* top, int* right, int* bottom) const {
  *left = m_bounds[0];
  *top = m_bounds[1];
  *right = m_bounds[2];
  *bottom = m_bounds[3];
}

void Sight::SetTarget(GameObject* object, int canHit) {
  m_target = object;
  if (!object) {
    m_targetGuid = 0;
    m_relation = kSightNothing;
    return;
  }
  // The GUID is kept beside the pointer so that TargetStillValid can tell this object from another
  // one.
  m_targetGuid = object->m_GUID;
  const bool allied = AlliedWithLocalPlayer(m_targetGuid);
  m_relation = allied ? (canHit ? kSightAllyInRange : kSightAllyBlocked)
                      : (canHit ? kSightEnemyInRange : kSightEnemyBlocked);
}

// A target whose GUID differs or whose hit points are below 1 is dropped here, so GetTarget and
// GetTargetGuid change the sight although they look like plain reads.
bool Sight::TargetStillValid() {
  if (m_target && m_target->m_GUID == m_targetGuid && m_target->m_hitPoints >= 1) return true;
  m_target = nullptr;
  m_targetGuid = 0;
  return false;
}

GameObject* Sight::GetTarget() { return TargetStillValid() ? m_target : nullptr; }
int32_t Sight::GetTargetGuid() { return TargetStillValid() ? m_targetGuid : 0; }

void CreateSight() {
  DestroySight();
  void* block = MemAlloc(sizeof(Sight));
  // When the allocation fails gSight stays null, so callers of GetSight must be ready for that.
  gSight = block ? ::new (block) Sight() : nullptr;
}
void DestroySight() {
  // The object was built in place in a MemAlloc block, so its destructor is called by hand before
  // MemFree.
  if (gSight) gSight->~Sight();
  MemFree(gSight);
  gSight = nullptr;
}
Sight* GetSight() { return gSight; }
