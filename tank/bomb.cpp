/*
 * Drops bombs and the MLRS carrier, from launch to detonation. Spawn records the launcher and
 * hands over to the ballistic launch; Steer then changes the velocity, and a contact ends in
 * Detonate and a queued removal. The carrier shares all of this but checks its height after each
 * move, and Burst replaces it with missiles owned by the same slot. Objects are taken from the
 * bank, spawned, and only then added to their player's objects.
 */
#include "tank/bomb.h"

#include <initializer_list>

#include "app/core/lookup_tables.h"
#include "render/terrain_grid.h"
#include "tank/explosion_flash.h"
#include "tank/projectile_kinds.h"
#include "tank/tank_makers.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

// The tank of the player of a slot, or null.
GameObject* SlotTank(int slot) {
  // The range is tested before the array is read, and IsHuman before the cast to HumanPlayer
  // below.
  if (slot < 0 || slot >= kNumHumanSlots || !gPlayerArray[slot] || !gPlayerArray[slot]->IsHuman()) return nullptr;
  return static_cast<HumanPlayer*>(gPlayerArray[slot])->m_tank;
}

// One missile of the burst, in its player's objects; null when the bank has none.
HeatSeekingMissileObject* LaunchRingMissile(int slot, const Vector3& from, WeaponAttrib* weapon, GameObject* launcher,
                                            int16_t yaw, int16_t pitch) {
  GameObject* object = ObBank::CreateObject(kTypeHeatSeekingMissile);
  if (!object) return nullptr;
  if (!object->IsKindOf(kClassHeatSeekingMissile)) {
    // An object of the wrong kind goes back to the bank, as nothing else holds it yet.
    ObBank::Recycle(object);
    return nullptr;
  }
  auto* missile = static_cast<HeatSeekingMissileObject*>(object);
  Placement placement;
  placement.position = from;
  placement.yaw = yaw;
  placement.pitch = pitch;
  missile->Spawn(Players().AllocLocalGUID(slot), placement, weapon, launcher);
  Players().AddObject(slot, missile);
  return missile;
}

}  // namespace

BombObject::BombObject() { m_flags |= OF_NEVER_TARGETED; }
BombObject::BombObject(const BombObject& prototype) : BallisticObject(prototype) { m_flags |= OF_NEVER_TARGETED; }

bool BombObject::IsKindOf(const int& id) const { return id == kClassBomb || BallisticObject::IsKindOf(id); }
int BombObject::ClassId() const { return kClassBomb; }

GameObject* BombObject::Launcher() const {
  // The launcher may be gone and its object in use again under another GUID, so the pointer counts
  // only while the GUID still matches the one noted at the spawn.
  return m_launcher && m_launcher->m_GUID == m_launcherGUID ? m_launcher : nullptr;
}

void BombObject::Spawn(int32_t guid, UnitAttrib* attrib, const Placement& placement, GameObject* launcher) {
  m_launcher = launcher;
  m_launcherGUID = launcher ? launcher->m_GUID : 0;
  Launch(guid, attrib, placement, launcher ? launcher->m_placement.velocity.z : 0.0f);
}

void BombObject::Steer() {
  Vector3& v = m_placement.velocity;
  // The drag pulls by a whole unit towards zero and does not stop there: 2.5 becomes 1.5, 0.5,
  // -0.5 and then 0.5 again, so a spent component swings within one unit of zero.
  v.x += v.x > 0.0f ? -1.0f : 1.0f;
  v.z += v.z > 0.0f ? -1.0f : 1.0f;
  v.y -= 1.0f;
}

void BombObject::Detonate(const Vector3& point) {
  const int effect = ReadAttribInt(m_attrib, kUAEffectDeath);
  if (UnitAttrib* explosion = m_attrib ? m_attrib->ExplosionUnit() : nullptr) {
    TheTankBattleServices().LaunchExplosion(OwnerSlot(), point, explosion, effect, nullptr, kExplosionModeOnGround);
  } else {
    SpawnEffectAndFlashAt(effect, point);
  }
}

void BombObject::OnHit(Contact* contact) {
  // A bomb without hit points left ignores further contacts, so it does not detonate through them.
  if (m_hitPoints < 1) return;
  GameObject* other = contact ? contact->m_other : nullptr;
  if (!other) {
    HitGround(contact);
    return;
  }
  const int own = OwnerSlot(), theirs = other->OwnerSlot();
  // An allied object does not set the bomb off; it stays in flight. The slot tests keep owners
  // beyond the player slots out of the matrix, and a bomb or object of such an owner always
  // detonates.
  if (own < kNumPlayerSlots && theirs < kNumPlayerSlots && gAllianceMatrix[own][theirs]) return;
  Detonate(m_placement.position);
  QueueForRemoval();
}

void BombObject::HitGround(Contact*) {
  Detonate(m_placement.position);
  QueueForRemoval();
}

bool MLRSObject::IsKindOf(const int& id) const { return id == kClassMLRS || BombObject::IsKindOf(id); }
int MLRSObject::ClassId() const { return kClassMLRS; }

void MLRSObject::Spawn(int32_t guid, UnitAttrib* attrib, const Placement& placement, GameObject* launcher) {
  BombObject::Spawn(guid, attrib, placement, launcher);
  // Only the side where the spawn began announces it. A spawn made while a network message is
  // being applied stays silent, or the peers would send it back and forth.
  if (Net().IsNetworkGame() && Net().HasNetManager() && !gApplyingNetMessage) {
    const int index = m_attrib && m_attrib->Name() ? UnitNameToUnitAttribIndex(m_attrib->Name()) : 0;
    Net().SendObjectCreate(m_type, guid, index, placement);
  }
}

void MLRSObject::Update() {
  Move();
  // The move may already have hit something and detonated the carrier; without this return it
  // could burst as well.
  if (m_removalQueued) return;
  const Vector3& p = m_placement.position;
  // The height is measured from the terrain below and not from zero: over ground at 1500 the burst
  // comes once y drops under 11500.
  if (p.y - CellHeight(p.x, p.z) < kMlrsBurstHeight) Burst();
}

void MLRSObject::Burst() {
  const Vector3 from = m_placement.position;
  Detonate(from);
  const int slot = OwnerSlot();
  // The missiles get the player's tank as launcher and not the carrier, which is removed at the
  // end of the burst.
  GameObject* tank = SlotTank(slot);
  struct Ring {
    const char* weapon;
    float dropScale;
  };
  for (const Ring& ring : {Ring{kMlrsOuterRingWeapon, 5.0f}, Ring{kMlrsInnerRingWeapon, 2.0f}}) {
    WeaponAttrib* weapon = WeaponNameToWeaponAttrib(ring.weapon);
    // Each missile draws its yaw, is spawned, then draws its drop.
    for (int i = 0; i < kMlrsRingMissiles; ++i) {
      const float r = NextRandom();
      // Each missile has a sector of 256 out of 2048 and is shifted at random about its start.
      // With i = 0 and r = 0.25 the sum is 64 - 128 = -64, which the mask wraps to 1984.
      const int16_t yaw = int16_t((i * 256 + int(r * 256.0f) - 128) & 2047);
      HeatSeekingMissileObject* missile = LaunchRingMissile(slot, from, weapon, tank, yaw, 0);
      // The drop is drawn even when no missile came from the bank, so the count of random draws
      // stays the same. A draw of 0.5 gives -7.5 in the outer ring and -3 in the inner one.
      const float drop = -(NextRandom() * ring.dropScale + ring.dropScale);
      if (missile) missile->m_dropPerTick = drop;
    }
  }
  if (HeatSeekingMissileObject* centre =
          LaunchRingMissile(slot, from, WeaponNameToWeaponAttrib(kMlrsInnerRingWeapon), tank, 0, -512))
    centre->m_dropPerTick = -5.0f;
  QueueForRemoval();
}
