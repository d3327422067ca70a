// GameObject: contacts, damage, kills and the deferred removals.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/collision_tests.h"
#include "world/game_object.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/pair_rules.h"
#include "world/player_services.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"

// Head of a list chained through m_removalNext; FlushDeferredRemovals empties it.
GameObject* gDeferredRemovals = nullptr;
int32_t gDifficulty = 1;
// Right shift applied to all damage after armor: 1 halves it, and turns a minimum hit of 1 into 0.
int32_t gDamageShift = 0;

namespace {

constexpr int kDifficultyEasy = 0;
constexpr int kDifficultyHard = 2;
constexpr int kGateDamageToTank = 50;
constexpr float kWreckHarmlessSpeed = 15.0f;
constexpr float kWreckFullSpeed = 50.0f;

// In the default rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

bool DealsDamage(const GameObject* attacker) {
  return (attacker->m_flags & OF_WEAPON) || attacker->m_type == kTypeExplosion ||
         attacker->m_type == kTypeKillerSatAttack || attacker->m_type == kTypeWreckage;
}

}  // namespace

int RandomInt(int n) { return static_cast<int>(float(n) * NextRandom()); }

// The damage before armor and gDamageShift, chosen by the attacker's type; DamageFrom applies
// those two.
int GameObject::RawDamageFrom(GameObject* attacker) {
  switch (attacker->m_type) {
    case kTypeExplosion: {
      const float factor = Battle().LookupDamageFactor(ReadAttribInt(attacker->m_attrib, kUADamageType), m_armorType);
      return RoundToInt(factor * float(ReadAttribInt(attacker->m_attrib, kUADamage)));
    }
    case kTypeGate:
      return IsKindOf(kClassHumanTank) ? kGateDamageToTank : 0;
    case kTypeWreckage: {
      if (attacker->WreckFlags() & kWreckHarmless) return 0;
      // Wreck damage grows with speed and with the wreck's size relative to this object. At 15 or
      // slower it is 0, and above 50 the speed counts as 50. With factor 1, wreck radius 2, own
      // radius 4 and speed 60, the result is 1 * 0.5 * 50 = 25.
      float speed = std::sqrt(LengthSquared(attacker->m_placement.velocity));
      if (speed <= kWreckHarmlessSpeed) return 0;
      if (speed >= kWreckFullSpeed) speed = kWreckFullSpeed;
      // A radius of 0 on either side means the wreck cannot be weighed against this object.
      const float ownRadius = GetRadius();
      if (!(ownRadius > 0.0f)) return 0;
      const float factor = Battle().LookupDamageFactor(ReadAttribInt(m_attrib, kUADamageType), m_armorType);
      return RoundToInt(factor * (attacker->GetRadius() / ownRadius) * speed);
    }
    case kTypeKillerSatAttack:
      return 0;
    default: {
      const float factor = Battle().LookupDamageFactor(attacker->WeaponDamageType(), m_armorType);
      int d = RoundToInt(factor * float(attacker->WeaponDamage()));
      // Difficulty scales damage only outside network games. A hit of 10 becomes 40 on easy and 5
      // on hard when the local player fired it, and 2 on easy and 20 on hard when anyone else did.
      if (!Net().IsNetworkGame()) {
        const bool ownShot = attacker->OwnerSlot() == Players().LocalSlot();
        if (gDifficulty == kDifficultyEasy) {
          d = ownShot ? d * 4 : d >> 2;
        } else if (gDifficulty == kDifficultyHard) {
          d = ownShot ? d >> 1 : d * 2;
        }
      }
      return d;
    }
  }
}

// Armor is subtracted, but a hit it absorbs still costs 1 when the raw damage was positive or the
// attacker is a weapon. With armor 10, raw 30 gives 20 and raw 5 gives 1; a shift of 1 then makes
// these 10 and 0.
int GameObject::DamageFrom(GameObject* attacker) {
  const int raw = RawDamageFrom(attacker);
  int d;
  if (raw > m_armor) {
    d = raw - m_armor;
  } else {
    d = (raw > 0 || attacker->m_type == kTypeKillerSatAttack || (attacker->m_flags & OF_WEAPON)) ? 1 : 0;
  }
  return d >> gDamageShift;
}

// Takes the damage off the hit points. A fatal hit goes to Die and the removal queue and returns
// before the hit point report below.
void GameObject::OnHit(Contact* contact) {
  GameObject* attacker = contact->m_other;
  if (!attacker || !DealsDamage(attacker)) return;
  const int d = DamageFrom(attacker);
  m_hitPoints -= d;
  if (m_hitPoints <= 0) {
    Die(attacker);
    QueueForRemoval();
    return;
  }
  if (d > 0 && Net().HasNetManager()) {
    const int local = Players().LocalSlot();
    const int attackerSlot = attacker->OwnerSlot();
    // A shot of the local human player is reported with the attacker's GUID. Otherwise the machine
    // that owns the victim reports the new hit points with attacker 0.
    if (attackerSlot < kNumHumanSlots && attackerSlot == local) {
      Net().SendHitPointsToAll(m_GUID, attacker->m_GUID, m_hitPoints);
    } else if (OwnerSlot() == local) {
      Net().SendHitPointsToAll(m_GUID, 0, m_hitPoints);
    }
  }
}

// A null attacker is still announced to the peers, as GUID 0, but changes no statistics.
void GameObject::CreditKill(GameObject* attacker) {
  if (Net().HasNetManager()) Net().SendObjectDestroyed(m_GUID, attacker ? attacker->m_GUID : 0);
  if (!attacker) return;
  const int victimSlot = OwnerSlot();
  const int attackerSlot = attacker->OwnerSlot();
  if (Players().IsLocalOwner(victimSlot)) Players().CountLoss(victimSlot, m_type);
  if (attackerSlot < kNumHumanSlots) {
    // A projectile credits the type of the unit that launched it, and nothing when it has no
    // launcher.
    if (attacker->IsKindOf(kClassProjectile)) {
      if (const GameObject* launcher = attacker->Launcher()) Players().CountKillWith(attackerSlot, launcher->m_type);
    } else if (attacker->m_type >= kTypeHumanTank && attacker->m_type < kNumObjectTypes) {
      Players().CountKillWith(attackerSlot, attacker->m_type);
    }
  }
  // Destroying one's own object counts as a loss above but not as a kill.
  if (attackerSlot != victimSlot && Players().IsLocalOwner(attackerSlot)) Players().CountKill(attackerSlot, m_type);
}

// Uses bounding spheres alone or, when UseShapeTest asks for it, shapes. The first hit found ends
// the search, so the point and normal belong to the lowest shape indexes, not to the deepest
// contact.
bool GameObject::CollidesWith(GameObject* other, Vector3* pointOut, Vector3* normalOut) {
  const Vector3& c1 = m_placement.position;
  const Vector3& c2 = other->m_placement.position;
  const float r1 = GetRadius();
  const float r2 = other->GetRadius();
  if (!UseShapeTest(this, other)) {
    // The bounding spheres; the normal points from the other object towards this one.
    return SphereContact(r1, c1, r2, c2, pointOut, normalOut) != 0;
  }
  // Cheap rejection before the shape loops. Spheres that just touch do not collide: radii 3 and 2
  // at distance 5 compare 25 < 25 and fail.
  const float sum = r1 + r2;
  if (!(LengthSquared(Sub(c1, c2)) < sum * sum)) return false;
  if (m_shapeCount > 0 && other->m_shapeCount > 0) {
    for (int i = 0; i < m_shapeCount; ++i) {
      for (int j = 0; j < other->m_shapeCount; ++j) {
        if (CollideShapes(m_shapes[i], other->m_shapes[j], pointOut, normalOut)) return true;
      }
    }
    return false;
  }
  if (m_shapeCount > 0) {
    for (int i = 0; i < m_shapeCount; ++i) {
      if (SphereHitsShape(r2, c2, m_shapes[i], pointOut, normalOut)) {
        // That normal points from this object's shape towards the other sphere: turn it so that
        // it points towards this object like every other contact normal.
        *normalOut = Negate(*normalOut);
        return true;
      }
    }
    return false;
  }
  // Only the other object can have shapes here. If neither has, the loop does not run and there is
  // no contact.
  for (int j = 0; j < other->m_shapeCount; ++j) {
    if (SphereHitsShape(r1, c1, other->m_shapes[j], pointOut, normalOut)) return true;
  }
  return false;
}

// Gives each contact to both objects. The loop ends once this object is queued for removal, but
// the other side of the current contact still gets its hit.
void GameObject::DispatchContacts(Contact* contacts) {
  for (Contact* c = contacts; c && !m_removalQueued; c = c->Next()) {
    OnHit(c);
    GameObject* other = c->m_other;
    if (other && !other->m_removalQueued) {
      // The same contact is turned round for the other object, so it no longer describes this
      // object's view afterwards.
      c->m_other = this;
      c->m_normal = Negate(c->m_normal);
      other->OnHit(c);
    }
  }
  // The whole chain goes back to the pool, including contacts the loop did not reach.
  if (contacts) gContactPool.GiveChain(contacts);
}

void FlushDeferredRemovals() {
  GameObject* o = gDeferredRemovals;
  // Detached before the walk, so an object put on the list during a removal waits for the next
  // call instead of disturbing this one.
  gDeferredRemovals = nullptr;
  while (o) {
    // Read before the link is cleared and the object leaves the world, as it may be reused from
    // then on.
    GameObject* next = o->m_removalNext;
    o->m_removalNext = nullptr;
    o->RemoveFromWorld();
    o = next;
  }
}
