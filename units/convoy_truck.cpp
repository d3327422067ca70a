/*
 * Setting a move target fixes a step per tick and a heading goal; each move step then advances the
 * position, eases the body's tilt toward the ground and turns the yaw a little toward that goal.
 * Travel and facing are separate, so the truck can move along its line while the body is still
 * turning. The tilt relies on the wheel probes that AddToWorld sets. Angles count 2048 units to a
 * full turn.
 */
#include "units/convoy_truck.h"

#include <cmath>
#include <cstdlib>

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "app/sound/sound_manager.h"
#include "units/ai_geometry.h"
#include "app/core/class_ids.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "render/render_services.h"
#include "world/unit_attrib.h"

namespace {

// An angle in 0..2047 read as a signed 11-bit value.
int16_t Signed11(int angle) {
  // Masking first brings a negative or overgrown yaw into one turn; 2040 then reads as -8, while
  // 1023 stays 1023.
  angle &= kAngleMask;
  return int16_t(angle > 1023 ? angle - 2048 : angle);
}

// The arcsine of num / den; a zero denominator reads as the clamped end (or 0 for 0 / 0), so
// that a small sine or cosine never feeds the table anything but [-1, 1].
int16_t ClampedAsinOf(float num, float den) {
  if (den == 0.0f) return TableAsin(num > 0.0f ? 1.0f : (num < 0.0f ? -1.0f : 0.0f));
  return TableAsin(num / den);
}

// A point of the truck's own frame turned by the yaw (forward is +z) and placed at `at`.
Vector3 ToWorld(const Vector3& local, int yaw, const Vector3& at) {
  const float s = TableSin(yaw), c = TableCos(yaw);
  return Vector3{at.x + local.x * c + local.z * s, at.y + local.y, at.z - local.x * s + local.z * c};
}

}  // namespace

int16_t TurnTowardHeading(int16_t yaw, int16_t goal) {
  // The plain difference fails across zero: yaw 10 and goal 2040 differ by 2030, which folds to
  // the true 18.
  int d = std::abs((int(yaw) & kAngleMask) - (int(goal) & kAngleMask));
  if (d > 1024) d = 2048 - d;
  if (d < kTruckTurnSnap) return goal;
  const int ahead = (int(goal) - int(yaw)) & kAngleMask;  // the goal's lead in the increasing direction
  // For yaw 10 and goal 2040 the lead is 2030, so the yaw drops by 5. A goal exactly opposite,
  // with a lead of 1024, is also approached downward.
  return int16_t(ahead < 1024 ? yaw + kTruckTurnRate : yaw - kTruckTurnRate);
}

ConvoyTruckObject::ConvoyTruckObject() {
  m_flags |= OF_BOMBER_MARK;
  m_type = kTypeConvoyTruck;
}

ConvoyTruckObject::ConvoyTruckObject(const ConvoyTruckObject& prototype) : AIObject(prototype) {
  m_flags |= OF_BOMBER_MARK;
  m_type = kTypeConvoyTruck;
}

bool ConvoyTruckObject::IsKindOf(const int& id) const { return id == kClassConvoyTruck || AIObject::IsKindOf(id); }
int ConvoyTruckObject::ClassId() const { return kClassConvoyTruck; }

void ConvoyTruckObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  AIObject::AddToWorld(guid, attrib, placement);
  Vector3& p = m_placement.position;
  p.y = Render().GroundHeight(p.x, p.z) + m_extents.y;
  const Vector3 n = Render().GroundNormal(p.x, p.z);
  const float s = TableSin(m_placement.yaw), c = TableCos(m_placement.yaw);
  // The normal's part along the facing gives the pitch and its part across gives the roll, so the
  // truck starts out already lying on the slope.
  m_placement.pitch = Signed11(TableAtan2(s * n.x + c * n.z, n.y));
  m_placement.roll = Signed11(-TableAtan2(c * n.x - s * n.z, n.y));
  const float w = m_extents.x, h = m_extents.y, l = m_extents.z;
  m_wheelProbes[0] = Vector3{w, -h, l};
  m_wheelProbes[1] = Vector3{-w, -h, l};
  m_wheelProbes[2] = Vector3{-w, -h, -l};
  m_wheelProbes[3] = Vector3{w, -h, -l};
  BuildMatrix();
  CopyMatrixToModel();
  UpdateCollisionShapes();
}

void ConvoyTruckObject::SetMoveTarget3(float x, float, float z) { SetMoveTarget(x, z); }

void ConvoyTruckObject::SetMoveTarget(float x, float z) {
  AIObject::SetMoveTarget(x, z);
  const Vector3& p = m_placement.position;
  // A target at the truck's own position has no direction, so the old step and heading goal stay
  // as they are.
  if (x == p.x && z == p.z) {
    m_moveState = kMoveIdle;
    return;
  }
  const float dx = m_destination.x - p.x, dz = m_destination.z - p.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.0f) {
    m_stepX = dx / length * m_baseSpeed;
    m_stepZ = dz / length * m_baseSpeed;
  }
  int yaw = 0, pitch = 0;
  AimAngles(m_destination, this, &yaw, &pitch);
  m_headingGoal = int16_t(yaw);
  // A near point almost straight ahead or straight behind: the truck keeps its heading (and
  // backs up to a point behind it).
  const int along = std::abs((m_headingGoal & 1023) - (m_placement.yaw & 1023));
  // Masking with 1023 drops half turns: yaw 100 and a goal of 1124 compare as equal, which is how
  // a point behind passes the test.
  if (ApproxDistance(p.x, p.z, m_destination.x, m_destination.z) < 64.0f * m_baseSpeed && along < 28)
    m_headingGoal = m_placement.yaw;
}

void ConvoyTruckObject::StepMoveToPoint() {
  const Vector3 before = m_placement.position;
  AIObject::StepMoveToPoint();
  const Vector3& p = m_placement.position;
  m_placement.velocity = Vector3{p.x - before.x, p.y - before.y, p.z - before.z};

  const int yaw = m_placement.yaw;
  Vector3 n = Render().GroundNormal(p.x, p.z);
  // Five normals are summed, the centre's and one per probe, so a bump under a single wheel tilts
  // the body only partly.
  for (const Vector3& probe : m_wheelProbes) {
    const Vector3 at = ToWorld(probe, yaw, p);
    const Vector3 m = Render().GroundNormal(at.x, at.z);
    n.x += m.x;
    n.y += m.y;
    n.z += m.z;
  }
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length != 0.0f && length != 1.0f) n = Vector3{n.x / length, n.y / length, n.z / length};

  const float s = TableSin(yaw), c = TableCos(yaw);
  const float q = n.z * s - n.x * c;
  const int rollTarget = TableAsin(q);
  const float k = TableCos(rollTarget);
  // Pitch can be solved from either horizontal part of the normal; the sine form would divide by
  // zero at yaw 0, where the cosine form takes over.
  const int pitchTarget = s != 0.0f ? ClampedAsinOf(c * q + n.x, s * k) : ClampedAsinOf(n.z - s * q, c * k);
  // Each tick closes about a sixth of the gap: a target of 60 from roll 0 gives 10, then 18.
  m_placement.roll = int16_t((rollTarget + 5 * m_placement.roll) / 6);
  m_placement.pitch = int16_t((pitchTarget + 5 * m_placement.pitch) / 6);
  m_placement.yaw = TurnTowardHeading(m_placement.yaw, m_headingGoal);
}

void ConvoyTruckObject::OnHit(Contact* contact) {
  if (m_hitPoints <= 0 || !contact) return;
  GameObject* other = contact->m_other;
  // The ground is no touch.
  if (!other) return;
  if ((other->m_flags & OF_WEAPON) || other->m_type == kTypeExplosion || other->m_type == kTypeKillerSatAttack ||
      other->m_type == kTypeWreckage) {
    AIObject::OnHit(contact);
  }
  // A truck whose current order is already a wait gets no second one, or repeated contacts would
  // pile up orders.
  if (m_orders && m_orders->m_kind != kOrderWait)
    AddOrder(m_orders->m_priority, kOrderWait, nullptr, m_placement.position, 0, kTruckTouchWait, 0);
}

void ConvoyTruckObject::OnAttacked(GameObject*, int) {}

void ConvoyTruckObject::DoAttack() { FinishOrder(); }

void ConvoyTruckObject::Die(GameObject* attacker) {
  CreditKill(attacker);
  PlayDeathEffect();
  const int sound = ReadAttribInt(m_attrib, kUASoundDeath);
  // Frequency factor 0: the sample's recorded rate.
  if (m_attrib && sound != -1) PlaySoundAt(sound, m_placement.position, 0.0f, 6, 0, nullptr);
  BurstIntoWreckage(Vector3{m_stepX, 60.0f, m_stepZ}, 0);
}

void ConvoyTruckObject::Save(SaveStream& file) {
  AIObject::Save(file);
  file.WriteShort(m_headingGoal);
}

bool ConvoyTruckObject::Load(SaveStream& file) {
  if (!AIObject::Load(file)) return false;
  // Must be read after the base record, in the order Save wrote it.
  file.ReadShort(&m_headingGoal);
  return !file.Failed();
}
