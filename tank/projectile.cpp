/*
 * Flies weapon rounds from launch to impact or end of life. Launching combines the weapon's and
 * the unit's attributes into a speed and a lifetime, and each update then steers, looks for
 * contacts, integrates and refiles the round in the grid. A contact leads through OnHit to an
 * impact or a splash and queues the removal, which later steps check before touching the round
 * again. The flight loop is tied to a sound voice that is taken at launch, followed during updates
 * and released on removal from the world.
 */
#include "tank/projectile.h"

#include <cmath>
#include <cstring>

#include "app/core/lookup_tables.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample.h"
#include "world/effects/multi_effect.h"
#include "world/effects/smoke.h"
#include "tank/smoke_launch.h"
#include "tank/splash.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"
#include "world/weapon_attrib.h"
#include "world/world_grid.h"

namespace {

constexpr uint32_t kSoundAtFlags = 6;    // attenuation and pan
constexpr uint32_t kSoundLoopFlags = 7;  // loop, attenuation and pan

}  // namespace

// Both the distance and the quotient are truncated: 1000.7 at speed 300 gives 1000 / 300, so 3
// ticks.
int32_t ProjectileLifetime(float distance, float speed) {
  // A speed of 0 would divide by 0: such a projectile has no flight.
  if (speed == 0.0f) return 0;
  const float ticks = std::trunc(std::trunc(distance) / speed);
  // The bounds keep the conversion to int32_t defined. Written as a negated test, it also sends a
  // NaN to 0.
  if (!(ticks > -2.0e9f && ticks < 2.0e9f)) return 0;
  return int32_t(ticks);
}

bool EffectFollows(int kind) { return MultiFxHasMover(kind, 0) != 0; }

ProjectileObject::ProjectileObject() {
  m_flags |= OF_WEAPON | OF_TANK_PASSES | OF_NEVER_TARGETED | kProjectileSecondLayer;
}

// Launcher, weapon and the other fields of this class are not copied from the prototype; they keep
// their defaults until LaunchProjectile fills them.
ProjectileObject::ProjectileObject(const ProjectileObject& prototype) : BallisticObject(prototype) {
  m_flags |= OF_WEAPON | OF_TANK_PASSES | OF_NEVER_TARGETED | kProjectileSecondLayer;
}

bool ProjectileObject::IsKindOf(const int& id) const {
  return id == kClassProjectile || BallisticObject::IsKindOf(id);
}

int ProjectileObject::ClassId() const { return kClassProjectile; }

GameObject* ProjectileObject::Launcher() const { return m_launcher; }

// A GUID that no longer matches means the pointer now leads to an object with another identity, so
// it does not count as the launcher.
GameObject* ProjectileObject::LiveLauncher() const {
  return m_launcher && m_launcher->m_GUID == m_launcherGUID ? m_launcher : nullptr;
}

int ProjectileObject::WeaponDamageType() const { return GetDamageType(); }
int ProjectileObject::WeaponDamage() const { return GetDamage(); }
// A round without a weapon does no damage, which is also its state after RemoveFromWorld.
int ProjectileObject::GetDamage() const { return m_weapon ? *m_weapon->IntAttrib(kWADamage) : 0; }
int ProjectileObject::GetDamageType() const { return m_weapon ? *m_weapon->IntAttrib(kWADamageType) : 0; }

int ProjectileObject::UnitInt(int key) const { return ReadAttribInt(m_attrib, key); }
float ProjectileObject::UnitFloat(int key) const {
  const float* v = m_attrib ? m_attrib->FloatAttrib(key) : nullptr;
  return v ? *v : 0.0f;
}

void ProjectileObject::Spawn(int32_t guid, const Placement& placement, WeaponAttrib* weapon, GameObject* launcher) {
  LaunchProjectile(guid, placement, weapon, launcher);
}

void ProjectileObject::LaunchProjectile(int32_t guid, const Placement& placement, WeaponAttrib* weapon,
                                        GameObject* launcher) {
  m_launchTick = gGameTick;
  m_weapon = weapon;
  m_launcher = launcher;
  m_launcherGUID = launcher ? launcher->m_GUID : 0;
  m_dropPerTick = 0.0f;
  UnitAttrib* unit = weapon ? weapon->ProjectileUnit() : nullptr;
  const float weaponSpeed = weapon ? *weapon->FloatAttrib(kWASpeed) : 0.0f;
  const float weaponDistance = weapon ? *weapon->FloatAttrib(kWAFlightDistance) : 0.0f;
  // The unit's speed is added to the weapon's, and the lifetime below uses the same sum. Speeds of
  // 200 and 100 with distances of 6000 and 3000 give 9000 / 300 = 30 ticks. UnitFloat and UnitInt
  // read m_attrib, so they are called only after Launch has received the unit.
  Launch(guid, unit, placement, weaponSpeed + (unit ? *unit->FloatAttrib(kUASpeed) : 0.0f));
  m_lifetime = ProjectileLifetime(weaponDistance + UnitFloat(kUAFlightDistance), UnitFloat(kUASpeed) + weaponSpeed);
  const char* extra = m_attrib ? m_attrib->StringAttrib(kUAExtraInfo) : nullptr;
  m_smokeType = extra && std::strstr(extra, "MAKE_SMOKE") ? kProjectileTrailSmoke : -1;
  m_previousPosition = m_startPosition = m_placement.position;
  // The voice must be cleared before StartFlightSound, which returns at once if a voice is already
  // held.
  m_flightVoice = -1;
  m_flightSound = int16_t(UnitInt(kUASoundMoving));
  StartFlightSound();
  m_moveEffectFollows = EffectFollows(UnitInt(kUAEffectMove));
  m_glowEffectFollows = EffectFollows(UnitInt(kUAEffectGlow));
}

void ProjectileObject::RemoveFromWorld() {
  // The sound is stopped first, while the round still holds its voice. The launcher and weapon
  // pointers are then dropped so that a removed round does not keep them.
  StopFlightSound();
  m_launcher = nullptr;
  m_weapon = nullptr;
  BallisticObject::RemoveFromWorld();
}

void ProjectileObject::Update() {
  Move();
  // A smoking round leaves a puff on odd ticks only, and none once the move has queued its
  // removal.
  if (!m_removalQueued && m_smokeType >= 0 && (gGameTick & 1)) {
    SpawnSmokePuff(m_placement.position, m_smokeType);
  }
  m_previousPosition = m_placement.position;
  UpdateFlightSound();
}

void ProjectileObject::Steer() { m_placement.velocity.y += m_dropPerTick; }

bool ProjectileObject::FindContacts(Contact** chain) { return SweepProjectile(chain); }

void ProjectileObject::Move() {
  Steer();
  Contact* contacts = nullptr;
  if (FindContacts(&contacts)) {
    // Contacts are handled before the position advances, so an impact sees the round where it was
    // before this tick's step. If a handler queued the removal, the round stays out of the grid;
    // otherwise it flies on.
    DispatchContacts(contacts);
    WorldGrid::Unregister(this);
    if (m_removalQueued) return;
    Integrate();
  } else {
    Integrate();
    WorldGrid::Unregister(this);
  }
  // The round is filed in the grid again only if it is still inside the world and within its
  // lifetime.
  if (IsInsideWorld() && !LifeOver()) {
    WorldGrid::Register(this);
  } else {
    QueueForRemoval();
  }
}

// The comparison is strict: launched at tick 100 with a lifetime of 30, the round still flies at
// tick 130 and is over at 131.
bool ProjectileObject::LifeOver() { return m_launchTick + m_lifetime < gGameTick; }

void ProjectileObject::OnHit(Contact* contact) {
  // A contact without an object stands for the ground. The contact itself must not be null here.
  if (contact->m_other) {
    Impact(contact->m_point, contact->m_other);
    QueueForRemoval();
  } else {
    HitGround(contact);
  }
}

void ProjectileObject::HitGround(Contact* contact) {
  const Vector3& p = contact->m_point;
  // A splash surface makes a splash in place of the impact.
  const uint8_t surface = TerrainFlagsAt(p.x, p.z);
  if (surface & kSplashSurfaceFlags) {
    SplashAt(surface, this);
  } else {
    Impact(p, nullptr);
  }
  QueueForRemoval();
}

// The hit object selects between the impact and the ground attributes, and null means ground. A
// negative sound number plays nothing. When the unit names an explosion, the effect is handed to
// it instead of being spawned here.
void ProjectileObject::Impact(const Vector3& point, GameObject* hit) {
  const int effect = UnitInt(hit ? kUAEffectImpact : kUAEffectGround);
  const int sound = UnitInt(hit ? kUASoundImpact : kUASoundGround);
  if (sound >= 0) PlaySoundAt(sound, m_placement.position, 1.0f, kSoundAtFlags, 0, nullptr);
  UnitAttrib* explosion = m_attrib ? m_attrib->ExplosionUnit() : nullptr;
  if (!explosion) {
    Battle().SpawnEffectAndFlash(effect, point);
    return;
  }
  // The explosion is attached only to a mobile object; on anything else it stays at the point.
  GameObject* attached = hit && hit->IsKindOf(kClassMobileObject) ? hit : nullptr;
  Battle().LaunchExplosion(OwnerSlot(), point, explosion, effect, attached, kExplosionModeSparesOwner);
}

void ProjectileObject::HeadingFromVelocity() {
  const Vector3& v = m_placement.velocity;
  const float speed = std::sqrt(LengthSquared(v));
  // Without speed there is no direction, so the old heading stays and the division below is
  // avoided.
  if (speed == 0.0f) return;
  int pitch = TableAsin(-v.y / speed);
  if (pitch == 512 || pitch == -512) {
    m_placement.yaw = 0;
    m_placement.pitch = 512;
    return;
  }
  const float c = TableCos(pitch);
  // The horizontal speed is speed * cos(pitch), so this is the sine of the yaw. A zero cosine
  // gives 2.0, which the next step clamps to a quarter turn of 512, as it does rounding beyond 1.
  const float s = c != 0.0f ? v.x / (speed * c) : 2.0f;
  int yaw = s >= 1.0f ? 512 : s <= -1.0f ? -512
                                         : TableAsin(s);
  // The arcsine covers only the half turn facing +z, so a negative z mirrors it. Velocity (1, 0,
  // -1) gives an arcsine of 256 and a yaw of 1024 - 256 = 768.
  yaw = v.z < 0.0f ? 1024 - yaw : (yaw & kAngleMask);
  m_placement.yaw = int16_t(yaw);
  m_placement.pitch = int16_t(pitch);
}

void ProjectileObject::StartFlightSound() {
  if (m_flightSound < 0 || m_flightVoice >= 0) return;
  const Vector3 camera = Render().CameraPosition();
  const float dx = m_placement.position.x - camera.x, dz = m_placement.position.z - camera.z;
  // Squared horizontal distances are compared, which avoids a square root; height does not count.
  if (dx * dx + dz * dz > kFlightSoundRange * kFlightSoundRange) return;
  PlaySoundAt(m_flightSound, m_placement.position, 1.0f, kSoundLoopFlags, 0, this);
  // The voice is that of the last sound started, so no other sound may be played between these two
  // calls.
  const int voice = GetLastSoundVoice();
  m_flightVoice = int16_t(voice >= 0 ? voice : -1);
}

void ProjectileObject::UpdateFlightSound() {
  // The voice is refreshed on every fourth tick, and only while it is still playing.
  if ((gGameTick & 3) != 0 || m_flightVoice < 0 || m_flightSound < 0 || !gSoundMan || !gSoundMan->m_soundReady) return;
  SoundSample* sample = GetSoundSample(m_flightSound);
  if (!sample || !sample->IsPlaying(m_flightVoice)) return;
  if (sample->Is3D()) {
    auto* sample3d = static_cast<Sample3D*>(sample);
    sample3d->SetVoicePosition(m_flightVoice, m_placement.position.x, m_placement.position.y, m_placement.position.z);
    sample3d->CommitVoicePosition(m_flightVoice);
  }
  // The loop fades as the projectile flies away from the listener.
  gSoundMan->ChangeSoundVolume(m_flightSound,
                               gSoundMan->DistanceFactor(m_flightSound, ListenerDistanceSq(m_placement.position)),
                               m_flightVoice);
}

void ProjectileObject::StopFlightSound() {
  if (m_flightVoice >= 0 && m_flightSound >= 0) {
    SoundSample* sample = GetSoundSample(m_flightSound);
    if (sample && sample->IsPlaying(m_flightVoice)) StopSoundVoice(m_flightSound, m_flightVoice);
  }
  // Forgetting the voice makes a second stop harmless and lets StartFlightSound take a new one.
  m_flightVoice = -1;
}
