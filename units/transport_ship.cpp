/*
 * Flies the ship in two phases that Move picks by m_leaving: Approach sinks it along a curve from
 * its entry point, and Leave turns it and takes it up until it is queued for removal. AddToWorld
 * draws the random curve and the rocking; both phases end in Rock, which reads the vertical speed
 * they have just set. The hold object decides the change of phase: the first approach step that
 * finds none sets m_leaving. AddToWorld clears that pointer, so it must be set afterwards if the
 * ship is to go on sinking.
 */
#include "units/transport_ship.h"

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "units/ai_geometry.h"
#include "app/core/class_ids.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/sim_ticks.h"
#include "world/world_grid.h"

namespace {

constexpr float kShipRadius = 2048.0f;
// A draw r puts a control point at r * 30000 - 7500 on an axis, so 0.5 gives 7500 units from the
// entry point.
constexpr float kCurveSpan = 30000.0f;
constexpr float kCurveShift = 7500.0f;
constexpr float kShipMargin = 1000.0f;
constexpr float kRockThreshold = -200.0f;
constexpr int kRollStep = 2;
constexpr int kPitchStep = 3;
constexpr int kLowestPitch = -425;

constexpr uint32_t kShipFlags = OF_AIR | OF_NEVER_TARGETED | OF_TANK_PASSES | OF_BOMBER_MARK;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Identities that mean no hold object in a saved record.
bool IsNoHold(int32_t guid) { return guid == -1 || guid == 0 || guid == kShipNoHold; }

}  // namespace

TransportShipObject::TransportShipObject() {
  m_flags |= kShipFlags;
  m_type = kTypeTransportShip;
}

TransportShipObject::TransportShipObject(const TransportShipObject& prototype) : MobileObject(prototype) {
  m_flags |= kShipFlags;
  m_type = kTypeTransportShip;
}

bool TransportShipObject::IsKindOf(const int& id) const {
  return id == kClassTransportShip || MobileObject::IsKindOf(id);
}
int TransportShipObject::ClassId() const { return kClassTransportShip; }

void TransportShipObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  SetRadius(kShipRadius);
  m_entryHeight = placement.position.y;
  m_entryTick = gGameTick;
  m_targetYaw = placement.yaw;
  m_turnRate = 0;
  m_leaving = 0;
  // Two or three swings. An odd count goes with a positive amplitude and an even one with a
  // negative, and Rock needs that pairing to know which way to roll. An even tick and a draw of
  // 0.5 give 2 swings and an amplitude of -57.
  m_rollSwings = (gGameTick & 1) + 2;
  m_rollAmplitude = int16_t(int(15.0f * NextRandom()) + 50);
  if ((m_rollSwings & 1) == 0) m_rollAmplitude = int16_t(-m_rollAmplitude);
  m_entryPoint = placement.position;
  // With both end points zero the curve starts and ends over the entry point; only the two middle
  // points bend it.
  m_curve[0] = m_curve[3] = Vector3{};
  m_curve[1].x = NextRandom() * kCurveSpan - kCurveShift;
  m_curve[1].z = NextRandom() * kCurveSpan - kCurveShift;
  m_curve[2].x = NextRandom() * kCurveSpan - kCurveShift;
  m_curve[2].z = NextRandom() * kCurveSpan - kCurveShift;
  m_holdObject = nullptr;
  m_holdGUID = kShipNoHold;
  MobileObject::AddToWorld(guid, attrib, placement);
  m_placement.velocity.y = 0.0f;
}

void TransportShipObject::Move() {
  WorldGrid::Unregister(this);
  bool stays = true;
  if (m_leaving == 0) {
    Approach();
  } else {
    stays = Leave();
  }
  if (stays) {
    BuildMatrix();
    UpdateCollisionShapes();
  }
  WorldGrid::Register(this);
}

// Cubic Bezier weights, which sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
void TransportShipObject::CurveOffset(float t, float* x, float* z) const {
  const float u = 1.0f - t;
  const float w[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
  *x = *z = 0.0f;
  for (int k = 0; k < 4; ++k) {
    *x += w[k] * m_curve[k].x;
    *z += w[k] * m_curve[k].z;
  }
}

void TransportShipObject::Approach() {
  if (!m_holdObject) {
    m_leaving = 1;
    // A draw of 0.75 means 90 degrees, which is 512 of the 2048 angle units in a turn. The rest of
    // this step is still an approach; Leave takes over at the next Move.
    m_targetYaw = int16_t((m_placement.yaw - int((NextRandom() * 360.0f - 180.0f) * -5.688889f)) & kAngleMask);
    m_turnRate = 0;
  }
  Vector3& p = m_placement.position;
  // The factor is 1 / 70000, so t reaches 1 after a sink of 70000 units. It is taken from the
  // height before this step's sink, which Load counts on. The speed holds at -450 for the first
  // 47500 units, then eases to -20 by 69000.
  float t = (m_entryHeight - p.y) * 0.000014285714f;
  float vy = (1.0f - t) * -1400.0f;
  vy = Clamp(vy, -450.0f, -20.0f);
  m_placement.velocity.y = vy;
  t = Clamp(t, 0.0f, 1.0f);
  float ox = 0.0f, oz = 0.0f;
  CurveOffset(t, &ox, &oz);
  p.y += vy;
  // The place is worked out from the entry point each step, so a clamp at the world's edge does
  // not add up over the steps.
  p.x = Clamp(m_entryPoint.x + ox, kShipMargin, kWorldSize - kShipMargin);
  p.z = Clamp(m_entryPoint.z + oz, kShipMargin, kWorldSize - kShipMargin);
  Rock();
}

bool TransportShipObject::Leave() {
  if (20.0f * NextRandom() < 1.0f) ++m_turnRate;
  if (m_turnRate < 0) m_turnRate = 0;
  if (m_turnRate > 3) m_turnRate = 3;
  int16_t& yaw = m_placement.yaw;
  if (yaw < m_targetYaw) {
    yaw = int16_t(yaw + m_turnRate);
    // An overshoot moves the target to the yaw reached, which ends the turn instead of swinging
    // back: yaw 100, target 101 and rate 3 leave both at 103.
    if (yaw > m_targetYaw) m_targetYaw = yaw;
  } else if (yaw > m_targetYaw) {
    yaw = int16_t(yaw - m_turnRate);
    if (yaw < m_targetYaw) m_targetYaw = yaw;
  }
  float& vy = m_placement.velocity.y;
  if (vy < 0.0f) {
    vy += 0.75f;
  } else {
    vy = Clamp(vy + 3.6f, 0.0f, 450.0f);
  }
  Vector3& p = m_placement.position;
  // The height doubles each step and the vertical speed only serves Rock here. From 1000 with an
  // entry height of 70000, the seventh step gives 128000 and the ship goes.
  p.y = 2.0f * p.y;
  // At or below the ground the doubling can never climb back: such a ship leaves at once.
  if (p.y >= m_entryHeight || p.y <= 0.0f) {
    QueueForRemoval();
    return false;
  }
  Rock();
  return true;
}

void TransportShipObject::Rock() {
  // In the approach this holds the rocking back until the ship has sunk about 60000 units, where
  // the speed has eased to -200.
  if (!(m_placement.velocity.y > kRockThreshold)) return;
  int16_t& roll = m_placement.roll;
  if (m_rollSwings != 0) {
    const bool up = (m_rollSwings & 1) != 0;
    roll = int16_t(roll + (up ? kRollStep : -kRollStep));
    if (up ? roll >= m_rollAmplitude : roll <= m_rollAmplitude) {
      roll = m_rollAmplitude;
      --m_rollSwings;
      // Count and amplitude change together, which keeps odd with positive and even with negative.
      m_rollAmplitude = int16_t(-m_rollAmplitude);
    }
    return;
  }
  if (roll > 0) {
    roll = int16_t(roll > kRollStep ? roll - kRollStep : 0);
  } else if (roll < 0) {
    roll = int16_t(roll < -kRollStep ? roll + kRollStep : 0);
  } else if (m_placement.pitch >= kLowestPitch) {
    // Reached only when the swings are used up and the roll is back at zero. From a pitch of 0 the
    // nose stops at -426, the first step below the limit.
    m_placement.pitch = int16_t(m_placement.pitch - kPitchStep);
  }
}

void TransportShipObject::ResolveGUIDs() {
  // Must run before the first Move after a Load, since Approach takes a null hold object as the
  // sign to leave.
  m_holdObject = IsNoHold(m_holdGUID) ? nullptr : LookupUnitGUID(m_holdGUID);
}

void TransportShipObject::Save(SaveStream& s) {
  GameObject::Save(s);
  s.WriteFloat(m_placement.velocity.y).WriteFloat(m_entryHeight);
  s.WriteShort(m_targetYaw).WriteShort(m_turnRate).WriteShort(m_rollAmplitude);
  s.WriteInt(m_rollSwings).WriteInt(m_leaving).WriteInt(m_entryTick);
  for (const Vector3& c : m_curve) {
    const float v[3] = {c.x, c.y, c.z};
    s.WriteFloats(v, 3);
  }
  s.WriteLong(m_holdObject ? m_holdObject->m_GUID : -1);
}

bool TransportShipObject::Load(SaveStream& s) {
  SetRadius(kShipRadius);
  if (!MobileObject::Load(s)) return false;
  float vy = 0.0f;
  s.ReadFloat(&vy).ReadFloat(&m_entryHeight);
  s.ReadShort(&m_targetYaw).ReadShort(&m_turnRate).ReadShort(&m_rollAmplitude);
  s.ReadInt(&m_rollSwings).ReadInt(&m_leaving).ReadInt(&m_entryTick);
  for (Vector3& c : m_curve) {
    float v[3] = {};
    s.ReadFloats(v, 3);
    c = Vector3{v[0], v[1], v[2]};
  }
  int32_t hold = kShipNoHold;
  s.ReadLong(&hold);
  if (s.Failed()) return false;
  m_placement.velocity.y = vy;
  m_holdGUID = IsNoHold(hold) ? kShipNoHold : hold;
  m_holdObject = nullptr;
  // The entry point is not in the record: it is found again from where the ship stands on its
  // curve (its last step took the curve at the height before its sink), so that a loaded ship
  // goes on from there rather than jumping toward the world's corner.
  float ox = 0.0f, oz = 0.0f;
  // The speed is negative, so this is the height before the last sink. With an entry height of
  // 80000, a height of 44550 and a speed of -450 it is 45000, and t is 0.5.
  const float before = m_placement.position.y - vy;
  CurveOffset(Clamp((m_entryHeight - before) * 0.000014285714f, 0.0f, 1.0f), &ox, &oz);
  m_entryPoint = Vector3{m_placement.position.x - ox, m_entryHeight, m_placement.position.z - oz};
  return true;
}
