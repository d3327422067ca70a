/*
 * Turns a fire request into objects in the world. Aim takes the angles out of a matrix and calls
 * Fire, which checks rounds and the burst and pulse timers against the game tick, then calls
 * Launch for the chosen gunports. Launch places the muzzle, spawns the object and takes a round;
 * FinishFiring then stamps the timers. PlantAtTarget shares the timers and the spawn but bypasses
 * Launch, so it spends no round. The base class refuses fire requests, and a single tick stamp
 * spaces the empty cue for all weapons.
 */
#include "tank/weapon_system.h"

#include <cmath>

#include "app/files/save_stream.h"
#include "app/sound/sound_manager.h"
#include "app/core/transform.h"
#include "world/effects/multi_effect.h"
#include "render/model_node.h"
#include "tank/projectile.h"
#include "world/ballistic_object.h"
#include "app/core/class_ids.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/obbank.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

uint32_t gLastEmptyCue = 0;

constexpr uint32_t kSoundAtFlags = 6;  // distance attenuation and stereo pan

}  // namespace

uint32_t LastEmptyCueTick() { return gLastEmptyCue; }
void SetLastEmptyCueTick(uint32_t tick) { gLastEmptyCue = tick; }

void GiveEmptyCue(GameObject* owner) {
  if (!owner || owner->OwnerSlot() != Players().LocalSlot() || owner->m_type != kTypeHumanTank) return;
  // Unsigned, so that a stamp of an earlier level never holds the cue back.
  if (uint32_t(gGameTick) - gLastEmptyCue <= kEmptyCueTicks) return;
  const float centre = 0.5f;
  PlaySoundPanned(kSoundAmmoOut, &centre, 0);
  gLastEmptyCue = uint32_t(gGameTick);
}

WeaponSystem::WeaponSystem(GameObject* owner, WeaponAttrib* attrib) : m_owner(owner), m_attrib(attrib) {
  // Looked up once here, so that FireEffect only tests a flag.
  m_fireEffectFollows = MultiFxHasMover(IntAttrib(kWAEffectFire), 0) != 0;
  const int ammo = IntAttrib(kWAAmmo);
  m_ammo = ammo == -1 ? -1 : ammo;
}

WeaponSystem::~WeaponSystem() {
  // Off the gun first: the gun's model tree must not keep a freed node.
  if (m_muzzleFlash && m_muzzleFlashAttached) m_muzzleFlash->Unlink();
  delete m_muzzleFlash;
}

// Without attributes each key reads as 0, so callers in this class need no null test of their own.
int WeaponSystem::IntAttrib(int key) const { return m_attrib ? *m_attrib->IntAttrib(key) : 0; }

int WeaponSystem::Aim(const Matrix34&) { return kFireNoAmmo; }
int WeaponSystem::Fire(int16_t, int16_t, int16_t, const Matrix34&) { return kFireNoAmmo; }
void WeaponSystem::Launch(const Vector3&, const Matrix34&, int16_t, int16_t, int16_t) {}

void WeaponSystem::CeaseFire() { StopMuzzleFlash(); }

void WeaponSystem::FireEffect(const Vector3& point) {
  const int kind = IntAttrib(kWAEffectFire);
  if (m_fireEffectFollows && m_owner) {
    SpawnMultiFxFor(kind, 0, point, m_owner, Vector3{}, nullptr);
  } else {
    SpawnMultiFx(kind, 0, point);
  }
}

float WeaponSystem::FlightDistance() { return m_attrib ? *m_attrib->FloatAttrib(kWAFlightDistance) : 0.0f; }
float WeaponSystem::Speed() { return m_attrib ? *m_attrib->FloatAttrib(kWASpeed) : 0.0f; }

void WeaponSystem::Save(SaveStream& file) {
  file.WriteInt(m_ammo);
  file.WriteInt(m_lastBurstTick);
}

bool WeaponSystem::Load(SaveStream& file) {
  int32_t ammo = 0, burst = 0;
  file.ReadInt(&ammo);
  file.ReadInt(&burst);
  // Both values are read before either is stored, so a failed read leaves the weapon as it was.
  if (file.Failed()) return false;
  m_ammo = ammo;
  m_lastBurstTick = burst;
  return true;
}

void WeaponSystem::StartMuzzleFlash(const Vector3&) {}
void WeaponSystem::UpdateMuzzleFlash() {}
void WeaponSystem::StopMuzzleFlash() {}

ProjectileWeaponSystem::ProjectileWeaponSystem(GameObject* owner, WeaponAttrib* attrib) : WeaponSystem(owner, attrib) {
  const int pulses = IntAttrib(kWAPulses);
  const int pulseRate = IntAttrib(kWAPulseRate);
  // Staggered fire advances the cursor before it launches, so it starts on the last gunport: with
  // 3 ports it is 2, and the first shot wraps to port 0.
  m_gunportCursor = IntAttrib(kWANumGunports) - 1;
  m_burstsOn = pulses > 0;
  m_pulseSpacingOn = pulseRate > 0;
  // 3 pulses at a pulse rate of 10 and a burst rate of 50 make a cycle of 80 ticks.
  m_cycleLength = pulses * pulseRate + IntAttrib(kWABurstRate);
  m_pulsesLeft = pulses;
}

ProjectileWeaponSystem::~ProjectileWeaponSystem() = default;

int ProjectileWeaponSystem::Aim(const Matrix34& aim) {
  int16_t yaw = 0, pitch = 0, roll = 0;
  MatrixToYawPitchRoll(aim, &yaw, &pitch, &roll);
  return Fire(yaw, pitch, roll, aim);
}

int ProjectileWeaponSystem::Fire(int16_t yaw, int16_t pitch, int16_t roll, const Matrix34& aim) {
  UpdateMuzzleFlash();
  if (m_ammo == 0) {
    GiveEmptyCue(m_owner);
    return kFireNoAmmo;
  }
  const int32_t tick = gGameTick;
  const int burstRate = IntAttrib(kWABurstRate);
  // A request refused in the pause after a burst also refills the pulses, so the next burst starts
  // full. An owner with OF_NEVER_HIT set is refused the same way.
  if (tick < m_lastBurstTick + burstRate || (m_owner && (m_owner->m_flags & OF_NEVER_HIT))) {
    m_pulsesLeft = IntAttrib(kWAPulses);
    return kFireNotReady;
  }
  // Inside a burst the pulse rate spaces the shots, and a silence longer than a whole cycle begins
  // a fresh burst. With a cycle of 80 and the last shot at tick 100, a request at 181 refills the
  // pulses and one at 180 does not.
  if (m_burstsOn && m_pulsesLeft != 0) {
    if (m_lastFireTick + m_cycleLength < tick) m_pulsesLeft = IntAttrib(kWAPulses);
    if (m_pulseSpacingOn && tick < m_lastFireTick + IntAttrib(kWAPulseRate)) return kFireNotReady;
  } else if (tick < m_lastFireTick + burstRate) {
    return kFireNotReady;
  }
  const int gunports = m_attrib ? m_attrib->NumGunports() : 0;
  // The attribute may name more gunports than the weapon has; the smaller number keeps the index
  // in range.
  const int used = IntAttrib(kWANumGunports) < gunports ? IntAttrib(kWANumGunports) : gunports;
  if (IntAttrib(kWAStaggerFire) == 1) {
    if (used > 0) {
      m_gunportCursor = m_gunportCursor + 1 >= used ? 0 : m_gunportCursor + 1;
      if (m_gunportCursor < 0) m_gunportCursor = 0;
      const GunportSpec::Position& o = m_attrib->Gunport(m_gunportCursor)->Offset();
      Launch(Vector3{o.x, o.y, o.z}, aim, yaw, pitch, roll);
    }
  } else {
    for (int i = 0; i < used; ++i) {
      const GunportSpec::Position& o = m_attrib->Gunport(i)->Offset();
      Launch(Vector3{o.x, o.y, o.z}, aim, yaw, pitch, roll);
    }
  }
  return FinishFiring();
}

int ProjectileWeaponSystem::FinishFiring() {
  const int32_t tick = gGameTick;
  --m_pulsesLeft;
  // Without bursts each shot starts the burst pause; with them only the shot that uses up the
  // pulses does.
  if (!m_burstsOn || m_pulsesLeft <= 0) m_lastBurstTick = tick;
  m_lastFireTick = tick;
  if (m_owner) PlaySoundAt(IntAttrib(kWAFireSound), m_owner->m_placement.position, 1.0f, kSoundAtFlags, 0, m_lastLaunched);
  return kFireFired;
}

GameObject* ProjectileWeaponSystem::SpawnProjectile(const Placement& placement) {
  UnitAttrib* unit = m_attrib ? m_attrib->ProjectileUnit() : nullptr;
  if (!unit) return nullptr;
  GameObject* object = ObBank::CreateObject(*unit->IntAttrib(kUAObjectType));
  if (!object) return nullptr;
  // The GUID and the player's object list must agree on the slot; a weapon without an owner uses
  // the one past the human slots.
  const int slot = m_owner ? m_owner->OwnerSlot() : kNumHumanSlots;
  const int32_t guid = Players().AllocLocalGUID(slot);
  // Tested before the ballistic flag, so a projectile gets its weapon and owner even when it
  // carries that flag too.
  if (object->IsKindOf(kClassProjectile)) {
    static_cast<ProjectileObject*>(object)->Spawn(guid, placement, m_attrib, m_owner);
  } else if (object->m_flags & OF_BALLISTIC) {
    static_cast<BallisticObject*>(object)->Launch(guid, unit, placement, 0.0f);
  } else {
    object->AddToWorld(guid, unit, placement);
  }
  Players().AddObject(slot, object);
  m_lastLaunched = object;
  return object;
}

void ProjectileWeaponSystem::Launch(const Vector3& offset, const Matrix34& aim, int16_t yaw, int16_t pitch,
                                    int16_t roll) {
  UnitAttrib* unit = m_attrib ? m_attrib->ProjectileUnit() : nullptr;
  // A type the bank cannot make launches nothing and uses no round.
  if (!unit || !ObBank::HasMakers(*unit->IntAttrib(kUAObjectType))) return;
  Vector3 local = offset;
  if (std::fabs(local.x) > kMaxGunportOffset || std::fabs(local.y) > kMaxGunportOffset ||
      std::fabs(local.z) > kMaxGunportOffset)
    local = Vector3{0.0f, 0.0f, 1.0f};
  Vector3 point;
  TransformPoint(&point, aim, local);
  Placement placement;
  placement.position = point;
  placement.yaw = yaw;
  placement.pitch = pitch;
  placement.roll = roll;
  StartMuzzleFlash(point);
  if (!SpawnProjectile(placement)) return;
  // The cue comes as the last round leaves, before the count drops.
  if (m_ammo == 1 || m_ammo == 0) GiveEmptyCue(m_owner);
  // The count stops at 0 and is not tested between gunports: with 1 round left and two ports
  // firing together, both launch and one round is taken.
  if (IntAttrib(kWAAmmo) != -1 && m_ammo > 0) --m_ammo;
}

int ProjectileWeaponSystem::PlantAtTarget(GameObject* target, bool hit) {
  if (m_ammo == 0) return kFireNoAmmo;
  const int32_t tick = gGameTick;
  const int burstRate = IntAttrib(kWABurstRate);
  if (tick < m_lastBurstTick + burstRate) {
    m_pulsesLeft = IntAttrib(kWAPulses);
    return kFireNotReady;
  }
  if (m_burstsOn && tick < m_lastFireTick + burstRate) return kFireNotReady;
  // A miss spawns nothing but still goes on to FinishFiring, so it costs the same waiting time and
  // makes the same sound as a hit.
  if (hit && target) {
    const Vector3& p = target->m_placement.position;
    // A target on or beyond the world's edge is answered as not ready, with the timers untouched.
    if (!(p.x > 0.0f && p.x < kWorldSize && p.z > 0.0f && p.z < kWorldSize)) return kFireNotReady;
    Placement placement;
    placement.position = p;
    SpawnProjectile(placement);
    if (IntAttrib(kWAStaggerFire) == 0 && IntAttrib(kWAConvergeShots) != 0) SpawnProjectile(placement);
  }
  return FinishFiring();
}
