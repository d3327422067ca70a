/*
 * Runs an explosion from its start to its removal. Explode plays the effect and sound, places the
 * object and stores the full blast size as its radius. Update then counts ticks from m_startTick,
 * keeps the blast on a moving object it is attached to, and calls BlastStep at three set ticks.
 * BlastStep shrinks the radius for a moment, gathers overlapping objects through FindContacts and
 * passes the chain to DispatchContacts.
 */
#include "tank/explosion.h"

#include "app/sound/sound_manager.h"
#include "tank/explosion_flash.h"
#include "tank/projectile.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "world/player.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"

namespace {

constexpr uint32_t kSoundAtFlags = 6;
constexpr uint32_t kBuiltFlags = OF_SOLDIER_MARK | OF_TANK_PASSES | OF_NEVER_TARGETED | OF_AIR | OF_SECOND_NODE;
constexpr uint32_t kStartedFlags = OF_NO_COLLIDE | OF_TANK_PASSES | OF_AIR;

// The position in the frame of a matrix (the offset from its translation under the transpose of
// its rotation).
Vector3 IntoFrame(const Matrix34& m, const Vector3& p) {
  // The transpose undoes the rotation only while the matrix carries no scale. With an unrotated
  // frame at (100, 0, 0), the point (130, 0, 0) becomes the offset (30, 0, 0).
  const Vector3 d{p.x - m.m[0][3], p.y - m.m[1][3], p.z - m.m[2][3]};
  return Vector3{m.m[0][0] * d.x + m.m[1][0] * d.y + m.m[2][0] * d.z,
                 m.m[0][1] * d.x + m.m[1][1] * d.y + m.m[2][1] * d.z,
                 m.m[0][2] * d.x + m.m[1][2] * d.y + m.m[2][2] * d.z};
}

}  // namespace

ExplosionObject::ExplosionObject() { m_flags |= kBuiltFlags; }
ExplosionObject::ExplosionObject(const ExplosionObject& prototype) : MobileObject(prototype) { m_flags |= kBuiltFlags; }

bool ExplosionObject::IsKindOf(const int& id) const { return id == kClassExplosion || MobileObject::IsKindOf(id); }
int ExplosionObject::ClassId() const { return kClassExplosion; }
void ExplosionObject::OnHit(Contact*) {}
int ExplosionObject::UpdateVisual() { return 0; }
void ExplosionObject::ResolveGUIDs() {}
// The position changes only in Update, which follows the attached object itself.
void ExplosionObject::Move() {}

uint32_t ExplosionObject::ExplosionFlags() const {
  return (m_mode & kExplosionModeSparesOwner) ? kExplosionSparesOwner : 0;
}

void ExplosionObject::BuildMatrix() {
  // Peers keep no angles for an explosion, so that their records of it agree.
  if (Net().IsNetworkGame()) m_placement.yaw = m_placement.pitch = m_placement.roll = 0;
  // Only the translation is filled in; the placement's angles do not enter the matrix.
  m_matrix = IdentityMatrix34();
  m_matrix.m[0][3] = m_placement.position.x;
  m_matrix.m[1][3] = m_placement.position.y;
  m_matrix.m[2][3] = m_placement.position.z;
}

void ExplosionObject::RemoveFromWorld() {
  m_attached = nullptr;
  m_attachedGUID = 0;
  MobileObject::RemoveFromWorld();
}

void ExplosionObject::Explode(int32_t guid, const Vector3& point, UnitAttrib* explosion, int effectKind,
                              GameObject* attached, int mode) {
  m_mode = uint8_t(mode);
  m_startTick = gGameTick;
  m_duration = kExplosionDuration;
  m_flags |= kStartedFlags;
  // The effect and flash use the point as given, before any drop to the ground below.
  SpawnEffectAndFlashAt(effectKind, point);
  const float* size = explosion ? explosion->FloatAttrib(kUAWorldSize) : nullptr;
  const float full = size ? *size : 0.0f;
  Placement placement;
  placement.position = point;
  if (mode & kExplosionModeOnGround) placement.position.y = Render().GroundHeight(point.x, point.z);
  m_attached = nullptr;
  m_attachedGUID = 0;
  // Only a live object is followed. The offset is kept in that object's own frame, so the blast
  // turns with it as well as moving along.
  if (attached && attached->m_hitPoints > 0) {
    m_attached = attached;
    m_attachedGUID = attached->m_GUID;
    const Matrix34* frame = attached->ObjectMatrix();
    m_attachedOffset = frame ? IntoFrame(*frame, placement.position) : Vector3{};
  }
  MobileObject::AddToWorld(guid, explosion, placement);
  // Set after the base call so that the blast size is the radius that stands. Without a unit or a
  // size attribute it is 0.
  SetRadius(full);
  // An explosion unit names no hit points; it must still count as live to be updated.
  if (m_hitPoints <= 0) m_hitPoints = 1;
  const int sound = ReadAttribInt(explosion, kUASoundDeath);
  if (sound != -1) PlaySoundAt(sound, m_placement.position, 1.0f, kSoundAtFlags, 0, nullptr);
}

void ExplosionObject::Update() {
  const int32_t elapsed = gGameTick - m_startTick;
  if (elapsed < 0) return;
  // The test is strict because the last blast step comes at exactly m_duration; with 32 ticks,
  // removal is queued at tick 33.
  if (elapsed > m_duration) {
    QueueForRemoval();
    return;
  }
  if (m_attached) {
    // A changed GUID means the memory now holds another object. The explosion then lets go and
    // finishes where it last stood.
    if (m_attached->m_GUID == m_attachedGUID) {
      if (const Matrix34* frame = m_attached->ObjectMatrix()) m_placement.position = Apply(*frame, m_attachedOffset);
      // The matrix and shapes must match the new position before a blast step later in this same
      // tick tests for overlaps.
      BuildMatrix();
      UpdateCollisionShapes();
      if (!IsInsideWorld()) {
        QueueForRemoval();
        return;
      }
    } else {
      m_attached = nullptr;
    }
  }
  // With a duration of 32 the steps fall on ticks 1, 16 and 32. A full radius of 300 gives blasts
  // of 60, 150 and 300.
  if (elapsed == 1) BlastStep(kBlastFractions[0]);
  if (elapsed == (m_duration >> 1)) BlastStep(kBlastFractions[1]);
  if (elapsed == m_duration) BlastStep(kBlastFractions[2]);
}

// The chain starts empty at each step, so an object that stays in reach can be hit by all three.
// The full radius is put back at the end; otherwise the fractions would multiply, and the second
// step would use 0.5 of 0.2.
void ExplosionObject::BlastStep(float fraction) {
  const float full = m_radius;
  SetRadius(full * fraction);
  // The explosion can collide only during this search and dispatch; the flag goes back on straight
  // afterwards.
  m_flags &= ~OF_NO_COLLIDE;
  Contact* contacts = nullptr;
  if (FindContacts(&contacts)) DispatchContacts(contacts);
  m_flags |= OF_NO_COLLIDE;
  SetRadius(full);
}

bool ExplosionObject::FindContacts(Contact** chain) {
  bool any = false;
  const int ownSlot = OwnerSlot();
  auto consider = [&](GameObject* o) {
    if (o == this || o->m_hitPoints <= 0) return;
    if ((m_mode & kExplosionModeSparesOwner) && o->OwnerSlot() == ownSlot) return;
    // At most one contact for an object in one step, whichever lists hold it.
    for (Contact* c = *chain; c; c = c->Next())
      if (c->m_other == o) return;
    Vector3 point, normal;
    if (!CollidesWith(o, &point, &normal)) return;
    PrependContact(chain, o, point, normal);
    any = true;
  };
  for (int slot = 0; slot < kNumPlayerSlots; ++slot) {
    Player* player = gPlayerArray[slot];
    if (!player || !player->IsActive()) continue;
    for (GameObject* o = player->OrderedList()->NextLive(); o; o = o->NextLive()) consider(o);
    for (GameObject* o = player->StaticList()->NextLive(); o; o = o->NextLive()) consider(o);
    // The cast to HumanPlayer is made only for slots below the world player's.
    if (slot < kWorldPlayerSlot) {
      // The tank and what was linked after it: the objects added before the tank.
      GameObject* tank = static_cast<HumanPlayer*>(player)->m_tank;
      if (tank && tank->IsInOwnerList()) {
        consider(tank);
        for (GameObject* o = tank->NextLive(); o; o = o->NextLive()) consider(o);
      }
    }
  }
  return any;
}
