/*
 * Runs a piece of scenery from placement to its destruction at the first contact. AddToWorld
 * registers it, sets its collision flags from its extra info and settles it on the ground. OnHit
 * reports the loss in a network game, lets Die stage the end and queues the removal. Die tries an
 * explosion first, then a topple, burst or push chosen by the attacker's class and the extra info,
 * and falls back to the burst.
 */
#include "units/prop.h"

#include <cmath>

#include "app/core/lookup_tables.h"
#include "units/static_announce.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "world/unit_attrib.h"
#include "app/core/vec_math.h"

PropObject::PropObject() { m_flags |= OF_NO_AVOID | OF_NEVER_TARGETED; }
PropObject::PropObject(const PropObject& prototype) : StaticObject(prototype) {
  m_flags |= OF_NO_AVOID | OF_NEVER_TARGETED;
}

void PropObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  StaticObject::AddToWorld(guid, attrib, placement);
  AnnounceStaticObject(this, guid, placement);
  // A mine-like prop: mines meet it, and projectiles meet it as a small sphere.
  m_flags &= ~(OF_MINE_COLLISION | OF_SMALL_HIT_SPHERE);
  if (ExtraInfoHas(this, "MINE_COLL")) m_flags |= OF_MINE_COLLISION | OF_SMALL_HIT_SPHERE;
  SettleOnTerrain();
}

void PropObject::OnHit(Contact* contact) {
  // Further contacts can arrive before the queued removal takes place; without this test the prop
  // would be reported and destroyed again.
  if (m_removalQueued) return;
  GameObject* other = contact ? contact->m_other : nullptr;
  if (Net().IsNetworkGame() && Net().HasNetManager()) Net().SendObjectDestroyed(m_GUID, other ? other->m_GUID : 0);
  Die(other);
  QueueForRemoval();
}

namespace {

// The attacker's velocity along the line from it to the prop (never back toward it).
Vector3 PushVelocity(const GameObject* prop, const GameObject* attacker) {
  // Takes 1.5 times the attacker's velocity and keeps the part that points at the prop. An
  // attacker at speed 10 heading straight for it gives 15; at 45 degrees off it gives about 10.6.
  const Vector3 v = Scale(attacker->m_placement.velocity, 1.5f);
  Vector3 n = Sub(prop->m_placement.position, attacker->m_placement.position);
  const float length = std::sqrt(LengthSquared(n));
  // A zero length is left undivided; the direction is then the zero vector and so is the push.
  if (length != 0.0f && length != 1.0f) n = Scale(n, 1.0f / length);
  float s = Dot(n, v);
  if (s < 0.0f) s = 0.0f;
  return Scale(n, s);
}

}  // namespace

void PropObject::Die(GameObject* attacker) {
  // An explosion unit replaces all the other endings, so no wreck is started.
  if (UnitAttrib* explosion = m_attrib ? m_attrib->ExplosionUnit() : nullptr) {
    Battle().LaunchExplosion(OwnerSlot(), m_placement.position, explosion, ReadAttribInt(m_attrib, kUAEffectDeath),
                             nullptr, 0);
    return;
  }
  const bool hasExtra = m_attrib && m_attrib->StringAttrib(kUAExtraInfo);
  if (attacker && hasExtra) {
    // The draw comes last in the test, so a random number is used up only for props that can
    // topple. int(2 * r) is 0 for r below 0.5, which is half of the cases.
    if (attacker->IsKindOf(kClassBallisticObject) && ExtraInfoHas(this, "TOPPLE_OVER") &&
        int(2.0f * NextRandom()) == 0) {
      float dx, dz;
      ToppleDirection(attacker, &dx, &dz);
      const float sum = dx + dz;
      int pitchRate = int(sum);
      // Truncation would turn a sum such as 0.6 into a rate of 0 and the prop would not fall, so
      // small sums use 5; -3.7 gives -3.
      if (sum > -1.0f && sum < 1.0f) pitchRate = 5;
      StartWreck(this, FallingWreck(this, int16_t(pitchRate), 0x9003, Vector3{}));
      return;
    }
    if (attacker->IsKindOf(kClassAITank) || attacker->IsKindOf(kClassConvoyTruck) ||
        attacker->IsKindOf(kClassHumanTank)) {
      // Under a vehicle a prop that could topple goes to pieces instead, and this word wins over
      // PUSH_AROUND when both are present.
      if (ExtraInfoHas(this, "TOPPLE_OVER")) {
        BurstIntoWreckage(kPropBurstOffset, kPropBurstFlags);
        return;
      }
      if (ExtraInfoHas(this, "PUSH_AROUND")) {
        WreckageSpawn spawn = FallingWreck(this, 5, 0xC013, Vector3{});
        spawn.placement.velocity = PushVelocity(this, attacker);
        spawn.bounce = ExtraInfoHas(this, "BOUNCES") ? -1 : 0;
        StartWreck(this, spawn);
        return;
      }
    }
  }
  BurstIntoWreckage(kPropBurstOffset, kPropBurstFlags);
}

bool PropObject::IsKindOf(const int& id) const { return id == kClassProp || StaticObject::IsKindOf(id); }
int PropObject::ClassId() const { return kClassProp; }
