// The local tank's driving: the engine torque table and the slope factor, the drive step
// that turns throttle and steering into velocity, the contacts of the predicted placement and
// the impulse that answers them, the move step with the level bounds, terrain fitting or
// falling, and the sway of the hull body on its chassis.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/memory/node_pool.h"
#include "render/terrain_grid.h"
#include "render/water_depth.h"
#include "tank/hmntank.h"
#include "tank/splash.h"
#include "units/reciprocal_table.h"
#include "app/core/class_ids.h"
#include "render/collision_shape.h"
#include "world/human_player.h"
#include "world/pair_rules.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "app/core/vec_math.h"
#include "world/view_services.h"
#include "world/world_grid.h"

namespace {

constexpr int kTorqueRows = 12;
constexpr int kTorqueColumns = 12;
// Engine torque by rpm row and throttle column. LookupEngineTorque fills it on first use.
float gTorqueTable[kTorqueRows][kTorqueColumns];
bool gTorqueTableFilled = false;

// The 12 rows span 0 to 10000 rpm and the 12 columns span a throttle of 0 to 1.
constexpr float kRpmPerRow = 833.333f;
constexpr float kThrottlePerColumn = 0.083333336f;
// DriveStep takes entry 1 in reverse and entry 2 otherwise. It also divides by the ratio, so the 0
// entry must not be chosen there.
constexpr float kGearRatio[3] = {0.0f, 2.8f, 4.0f};
constexpr int kBoundaryPictureFrames = 16;

int Wrap(int angle) { return SignedAngle(angle); }
int Limit(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi
                                                               : v; }
float Length(const Vector3& v) { return std::sqrt(LengthSquared(v)); }

// For a placement matrix, column 0 is the hull's right, column 1 its up and column 2 its forward
// direction.
Vector3 Column(const Matrix34& m, int c) { return Vector3{m.m[0][c], m.m[1][c], m.m[2][c]}; }

}  // namespace

uint8_t TerrainFlagsAt(float x, float z) {
  // Without a terrain grid there are no flags, so the ground counts as neither water nor swell.
  if (!gTerrainGrid) return 0;
  return gTerrainGrid[TerrainCellIndex(FloorToCellUnits(x) >> kTerrainCellShift, FloorToCellUnits(z) >> kTerrainCellShift)]
      .flags;
}

void FillEngineTorqueTable() {
  if (gTorqueTableFilled) return;
  // Only the last column has torque, and the rows are alike. A throttle of 0.875 falls halfway
  // between the last two columns and gives 11500; 0.5 gives 0, and full throttle gives 23000.
  for (auto& row : gTorqueTable)
    for (int c = 0; c < kTorqueColumns; ++c) row[c] = c == kTorqueColumns - 1 ? 23000.0f : 0.0f;
  gTorqueTableFilled = true;
}

float LookupEngineTorque(float rpm, float throttle) {
  FillEngineTorqueTable();
  if (throttle < 0.0f) throttle = 0.0f;
  if (throttle > 1.0f) throttle = 1.0f;
  if (rpm < 0.0f) rpm = 0.0f;
  const float rowAt = rpm / kRpmPerRow, columnAt = throttle / kThrottlePerColumn;
  int r = int(rowAt), c = int(columnAt);
  const float fr = rowAt - float(r), fc = columnAt - float(c);
  // At 10000 rpm the row index is one past the table: the last row answers.
  if (r > kTorqueRows - 1) r = kTorqueRows - 1;
  if (c > kTorqueColumns - 1) c = kTorqueColumns - 1;
  const float a = gTorqueTable[r][c];
  // A neighbour past the edge of the table is replaced by the cell itself, so no read leaves the
  // array.
  const float b = c <= 10 ? gTorqueTable[r][c + 1] : a;
  const float d = r <= 10 ? gTorqueTable[r + 1][c] : a;
  const float e = (r <= 10 && c <= 10) ? gTorqueTable[r + 1][c + 1] : a;
  return (1.0f - fr) * ((1.0f - fc) * a + fc * b) + fr * ((1.0f - fc) * d + fc * e);
}

// Scales the engine's drive by the slope, with positive s uphill. Up to 0.2 nothing changes; after
// that the factor falls as a square, with 0.5 at s = 0.4 and -1 from 0.6 on, so a steep climb
// pushes the tank back. Downhill it grows to 1.3 at -0.45 and stops at about 1.53 from -0.6 on.
float SlopeFactor(float s) {
  if (s >= 0.0f) {
    if (s < 0.2f) return 1.0f;
    const float k1 = (-1.0f - 1.0f) / ((0.6f - 0.2f) * (0.6f - 0.2f));
    const float t = (s < 0.6f ? s : 0.6f) - 0.2f;
    return 1.0f + k1 * t * t;
  }
  const float k2 = (1.3f - 1.0f) / (0.45f * 0.45f);
  const float t = s > -0.6f ? s : -0.6f;
  return 1.0f + k2 * t * t;
}

// Runs one tick on the predicted state (m_hull, m_nextBody and the next turret angles); the
// visible placement changes only in CommitPlacement. The order matters: DriveStep sets the
// velocity, yaw rate and brake force that BodySwayRates reads, and the rates must be set before
// the steps that apply them.
void HumanTankObject::ControlStep(int32_t) {
  if (m_hitPoints <= 0 || m_GUID == 0 || (m_stateFlags & kTankControlsHeld) || m_deathTick != -1) return;
  // Kept from before the drive, so ResolveContacts can put the old heading back.
  m_savedNext = m_hull;
  DriveStep();
  BodySwayRates();
  TurretYawRate();
  AimGuns();
  MoveStep();
  BodySwayStep();
  TurretStep();
  GunStep();
}

void HumanTankObject::DriveStep() {
  Placement& next = m_hull;
  const float throttle = m_moveY, turn = m_turnX;
  const bool forward = m_driveDirection == kDriveForward;
  // f is the throttle along the present drive direction and b the throttle against it, both never
  // negative. With the stick at -0.6, a tank driving forward gets f = 0 and b = 0.6; in reverse
  // the two change places.
  const float f = forward ? (throttle > 0 ? throttle : 0) : (-throttle > 0 ? -throttle : 0);
  const float b = forward ? (-throttle > 0 ? -throttle : 0) : (throttle > 0 ? throttle : 0);
  const float gear = kGearRatio[m_driveDirection == kDriveReverse ? 1 : 2];
  const float torque = LookupEngineTorque(float(m_rpm), f);
  const float drive0 = torque * gear / m_torqueDivisor / m_forceDivisor;
  float engineChange = torque;
  m_brakeForce = 0.0f;
  if (m_onGround) {
    Matrix34 rot;
    next.ToMatrix(&rot);
    const Vector3 R = Column(rot, 0), U = Column(rot, 1);
    Vector3 F = Column(rot, 2);
    // F points where the tank is set to drive, so a positive v below means travel that way in
    // either gear.
    if (!forward) F = Negate(F);
    // F lies at right angles to U, so this is the vertical part of F: the sine of the slope,
    // positive uphill.
    const float s = U.y != 0.0f ? -(U.x * F.x) / U.y - (U.z * F.z) / U.y : 0.0f;
    const float v = Dot(F, next.velocity);
    const float l = Dot(R, next.velocity);
    const float k = GroundDragFactor(next.position.x, next.position.z);
    const float drive = drive0 * SlopeFactor(s);
    const float rolling = -U.y * k * (v * 0.035f + 1.0f);
    // Water grips the sides far less than land, so the tank slides sideways more there.
    const float mu = (TerrainFlagsAt(m_placement.position.x, m_placement.position.z) & kCellWater) ? 0.3f : 4.0f;
    float lateral = -U.y * k * mu * l;
    lateral += l > 0.0f ? -k * 20.0f : k * 20.0f;
    m_brakeForce = b * -5.0f;
    // A climb holds the tank back, with -0.24 at s = 0.2. The push downhill stops growing at 0.3,
    // from s = -0.25 on.
    const float slopeForce = std::fmin(s * -1.2f, 0.3f);
    const int roll = next.roll;
    // Only a roll beyond 100 either way pushes the tank sideways: a roll of 150 gives -10 and one
    // of -150 gives 10.
    const float rollCorrection = roll > 100 ? (100.0f - float(roll)) * 0.2f : roll < -100 ? (float(roll) + 100.0f) * -0.2f
                                                                                          : 0.0f;
    lateral += rollCorrection;
    float G = drive + rolling + m_brakeForce + slopeForce;
    const float G0 = G;
    // The force may not lift the speed above m_speed.
    if (G + v >= 0.0f) {
      m_directionChangeCounter = 0;
      if (G + v > m_speed) G = m_speed - v;
    } else {
      // The forces would turn the motion round, so the tank is stopped exactly instead. Only the
      // sixth step in a row that ends here with the throttle held against the motion switches the
      // drive direction, which keeps a short brake from throwing the tank into reverse.
      G = -v;
      if (b > 0.0f) {
        if (++m_directionChangeCounter > 5) {
          m_driveDirection = forward ? kDriveReverse : kDriveForward;
          m_directionChangeCounter = 0;
        }
      } else {
        m_directionChangeCounter = 0;
      }
    }
    // Side friction may stop a slide but not reverse it. If it would leave less than 3 of sideways
    // speed, or push past zero, it is set to cancel the slide exactly: l = -10 with a friction of
    // 12 becomes 10, while l = -50 with 20 keeps its 20.
    if (l <= 0.0f) {
      if (l + lateral > -3.0f) lateral = -l;
    } else if (l + lateral < 3.0f) {
      lateral = -l;
    }
    next.velocity = Add(next.velocity, Add(Scale(F, G), Scale(R, lateral)));
    // Turns the net force back into engine terms, undoing the division by the divisors. It uses
    // G0, the force before the speed cap or the stop.
    engineChange = G0 * m_torqueDivisor * m_forceDivisor / gear;
    // The hull turns after the turret here, and steering input is not used. At v = 20 on land K is
    // 0.016, so a turret 520 to the side asks for a yaw rate of about 8; at a v of 3 or less the
    // hull does not turn.
    if (m_stateFlags & kTankTurretFollow) {
      float K = 0.0f;
      if (v > 3.0f) {
        K = (TerrainFlagsAt(next.position.x, next.position.z) & kCellWater) ? 0.02f : v * 0.0008f;
      } else {
        next.yawRate = 0;
      }
      next.yawRate = int16_t(next.yawRate + int(K * float(Wrap(m_nextTurretYaw)) - float(next.yawRate)));
    } else {
      float L = -10.0f;
      // Steering bites harder at speed: full turn at v = 40 gives L = -14.5 and a yaw rate of -14.
      if (v > 20.0f) L = (v - 10.0f) * -0.15f - 10.0f;
      if (v < -20.0f) L = (v + 10.0f) * -0.15f - 10.0f;
      next.yawRate = int16_t(int(L * turn));
    }
  } else {
    // Off the ground there is no drive or steering, only a fall that gains 5 per tick, while the
    // full torque goes on raising the rpm.
    next.velocity.y -= 5.0f;
  }
  const int rpm = Limit(int(m_rpm) + int(engineChange), 0, 10000);
  m_rpm = int16_t(rpm);

  // The predicted placement, its shapes and its contacts.
  Placement predicted = next;
  predicted.position = Add(next.position, next.velocity);
  predicted.yaw = int16_t((next.yaw + next.yawRate) & kAngleMask);
  predicted.pitch = SignedAngle(next.pitch + next.pitchRate);
  predicted.roll = SignedAngle(next.roll + next.rollRate);
  // The contact tests read the shapes' own matrices, so the shapes must stand at the predicted
  // placement first.
  MoveShapesTo(predicted);
  // Both searches add to this one counter and stop at the same limit, so it is cleared once before
  // them.
  m_NumDrawCollisions = 0;
  FindObjectContacts(predicted);
  FindGroundContacts(predicted);
  if (m_NumDrawCollisions > 0) ResolveContacts();
}

void HumanTankObject::MoveShapesTo(const Placement& placement) {
  Matrix34 m;
  placement.ToMatrix(&m);
  for (int i = 0; i < m_shapeCount; ++i) {
    if (!m_shapes[i]) continue;
    m_shapes[i]->m_matrix = m;
    m_shapes[i]->Transform();
  }
}

// Collects contacts between the predicted placement and objects in the grid cells around the
// present one. The contacts come from gContactPool, and ResolveContacts hands the chain back.
void HumanTankObject::FindObjectContacts(const Placement& predicted) {
  m_objectContacts = nullptr;
  ListLink** cells = WorldGrid::Neighbourhood(m_hull.position.x, m_hull.position.z);
  if (!cells) return;
  const Vector3& P = predicted.position;
  const float r = GetRadius();
  for (int i = 0; i < kNeighbourhoodSize; ++i) {
    for (ListLink* link = cells[i]->m_next; link; link = link->m_next) {
      if (m_NumDrawCollisions >= kMaxTankContacts) return;
      GameObject* other = GameObject::FromGridLink(link);
      if (other == this || !CanTouch(this, other)) continue;
      Vector3 point, normal;
      bool hit = false;
      const float otherRadius = other->GetRadius();
      if (!UseShapeTest(this, other)) {
        hit = SphereContact(r, P, otherRadius, other->m_placement.position, &point, &normal) != 0;
      } else if (Length(Sub(P, other->m_placement.position)) < r + otherRadius) {
        for (int a = 0; a < m_shapeCount && !hit; ++a) {
          if (!m_shapes[a]) continue;
          if (other->m_shapeCount == 0) {
            if (SphereHitsShape(otherRadius, other->m_placement.position, m_shapes[a], &point, &normal)) {
              // The roles are swapped in this test, so the normal is flipped to point the same way
              // as in the other branches.
              normal = Negate(normal);
              hit = true;
            }
            continue;
          }
          for (int bIndex = 0; bIndex < other->m_shapeCount && !hit; ++bIndex)
            if (other->m_shapes[bIndex] && CollideShapes(m_shapes[a], other->m_shapes[bIndex], &point, &normal)) hit = true;
        }
      }
      if (!hit) continue;
      if (!IsContactUnconditional(this, other)) {
        Vector3 mine, theirs;
        predicted.PointVelocity(point, &mine);
        other->GetPointVelocity(point, &theirs);
        // A negative product means the two are closing in. Pairs that are parting or only sliding
        // are dropped, so they are not pushed apart again.
        if (!(Dot(Sub(mine, theirs), normal) < 0.0f)) continue;
      }
      Contact* contact = gContactPool.Take();
      // An empty pool ends the search, and the contacts found so far stay in use.
      if (!contact) return;
      contact->m_other = other;
      contact->m_point = point;
      contact->m_normal = normal;
      contact->m_next = m_objectContacts;
      m_objectContacts = contact;
      ++m_NumDrawCollisions;
    }
  }
}

void HumanTankObject::FindGroundContacts(const Placement& predicted) {
  m_groundContactCount = 0;
  Matrix34 pm;
  predicted.ToMatrix(&pm);
  const Vector3 up = Column(pm, 1);
  for (const Vector3& corner : m_hullCorners) {
    if (m_NumDrawCollisions >= kMaxTankContacts) return;
    const Vector3 p = Apply(pm, corner);
    const float ground = Render().GroundHeight(p.x, p.z);
    if (!(ground > p.y)) continue;
    const Vector3 N = Render().GroundNormal(p.x, p.z);
    // Ground within about 21 degrees of the hull's own tilt is no obstacle; FitToTerrain follows
    // it. Only steeper ground makes a contact, and only if the corner moves into it.
    if (!(Dot(N, up) < 0.93f)) continue;
    Vector3 pv;
    predicted.PointVelocity(p, &pv);
    if (!(Dot(pv, N) < 0.0f)) continue;
    m_groundContacts[m_groundContactCount++] = GroundContact{Vector3{p.x, ground, p.z}, N};
    ++m_NumDrawCollisions;
  }
}

void HumanTankObject::ResolveContacts() {
  Placement& next = m_hull;
  Vector3 I{};
  const float r = GetRadius();
  // A push between -1.1 and 1.1 becomes 1.1, so even a slow touch drives the tank outward.
  auto clampBounce = [](float e) { return (e > -1.1f && e < 1.1f) ? 1.1f : e; };
  for (Contact* c = m_objectContacts; c; c = c->Next()) {
    GameObject* other = c->m_other;
    // A unit the tank touches looks for its contacts in its next move (and so answers the bump).
    if (auto* unit = dynamic_cast<AIObject*>(other)) unit->m_aiFlags |= kAIRebuildMatrix;
    // These are left out of the push, but they still count in the divisor below.
    if (!other || other->IsKindOf(kClassProjectile) || other->IsKindOf(kClassExplosion)) continue;
    Vector3 p;
    next.PointVelocity(c->m_point, &p);
    // The push grows with the other object's size: an equal radius gives 0.25, and the cap of 2.6
    // is reached at 10.4 times the tank's radius.
    const float factor = std::fmin(r > 0.0f ? other->GetRadius() * 0.25f / r : 2.6f, 2.6f);
    const float e = clampBounce(factor * -Dot(p, c->m_normal));
    I = Add(I, Vector3{e * c->m_normal.x, e * c->m_normal.y * 0.4f, e * c->m_normal.z});
  }
  Vector3 U;
  next.UpVector(&U);
  for (int i = 0; i < m_groundContactCount; ++i) {
    const GroundContact& g = m_groundContacts[i];
    Vector3 p;
    next.PointVelocity(g.point, &p);
    const float a = clampBounce(1.7f * -Dot(p, g.normal));
    const float u = Dot(U, g.normal);
    // The part of the normal along the hull's up direction is removed, so steep ground pushes the
    // tank along its own plane and does not lift it.
    I = Add(I, Scale(Sub(g.normal, Scale(U, u)), a));
  }
  // Contacts stop at 1023, so the count always has its reciprocal in the table.
  const int count = m_NumDrawCollisions < kUnitReciprocalCount ? m_NumDrawCollisions : kUnitReciprocalCount - 1;
  const float reciprocal = gUnitReciprocals[count] != 0.0f ? gUnitReciprocals[count] : 1.0f / float(count);
  I = Scale(I, reciprocal);
  m_impulse = I;
  const float s0 = Length(next.velocity);
  next.velocity = Add(next.velocity, I);
  const float s1 = Length(next.velocity);
  // A contact costs at least a fifth of the speed: a tank that came in at 50 leaves with 40 at
  // most, however strong the push was.
  if (s1 > 0.8f * s0 && s1 > 0.0f) next.velocity = Scale(next.velocity, 0.8f * s0 / s1);
  const float h2 = next.velocity.x * next.velocity.x + next.velocity.z * next.velocity.z;
  if (h2 > 1.0f) {
    // The hull swings toward its new course, more quickly at speed. A horizontal speed of 30
    // allows a turn of 9, and the limit is 20.
    const int limit = std::min(int(h2 * 0.01f), 20);
    const int turn = Limit(Wrap(TableAtan2(next.velocity.x, next.velocity.z) - next.yaw), -limit, limit);
    next.yaw = int16_t((next.yaw + turn) & kAngleMask);
    next.yawRate = int16_t(turn);
  } else {
    // Almost at a standstill the velocity gives no useful heading, so the one saved in ControlStep
    // returns.
    next.yaw = m_savedNext.yaw;
    next.yawRate = 0;
  }
  Vector3 forward;
  next.ForwardVector(&forward);
  const float speed = Dot(forward, next.velocity);
  // The push may have turned the motion round. The drive direction follows it, so that DriveStep
  // does not take the rebound for braking.
  if (m_driveDirection == kDriveForward && speed < 0.0f) {
    m_driveDirection = kDriveReverse;
    m_directionChangeCounter = 0;
  } else if (m_driveDirection == kDriveReverse && speed > 0.0f) {
    m_driveDirection = kDriveForward;
    m_directionChangeCounter = 0;
  }
  // The pointer is cleared once the chain is back in the pool, so the same contacts cannot be used
  // or returned again.
  if (m_objectContacts) gContactPool.GiveChain(m_objectContacts);
  m_objectContacts = nullptr;
  m_groundContactCount = 0;
}

void HumanTankObject::BodySwayRates() {
  // Works like a damped spring: the body lags behind the hull's roll and is pulled back to level.
  // A hull rate of 10 with a body roll of 5 gives -8 - 1 = -9.
  int roll = int(float(m_hull.rollRate) * -0.8f - float(m_body.roll) * 0.2f);
  if (std::fabs(m_forwardSpeed) > 25.0f) {
    if (m_hull.yawRate > 5)
      roll += -4;
    else if (m_hull.yawRate < -5)
      roll += 4;
    else
      roll += int(float(m_hull.yawRate) * -0.8f);
  }
  m_nextBody.rollRate = int16_t(roll);
  m_nextBody.yawRate = 0;
  // m_brakeForce is zero or negative, so full braking at -5 adds 5 to the pitch rate.
  m_nextBody.pitchRate = int16_t(int(float(m_hull.pitchRate) * -0.8f - m_brakeForce - float(m_body.pitch) * 0.15f));
}

void HumanTankObject::MoveStep() {
  Placement& next = m_hull;
  const Vector3 before = next.position;
  next.position = Add(next.position, next.velocity);
  next.yaw = int16_t((next.yaw + next.yawRate) & kAngleMask);
  const float r2 = 2.0f * GetRadius();
  // The bounds hold the upper x, upper z, lower x and lower z in that order, and the tank stays
  // two radii inside them.
  const float minX = m_bounds[2] + r2, maxX = m_bounds[0] - r2, minZ = m_bounds[3] + r2, maxZ = m_bounds[1] - r2;
  Vector3& p = next.position;
  if (p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ) {
    p.x = p.x > maxX ? maxX : p.x;
    p.x = p.x < minX ? minX : p.x;
    p.z = p.z > maxZ ? maxZ : p.z;
    p.z = p.z < minZ ? minZ : p.z;
    View().FlashMissionBoundary(kBoundaryPictureFrames);
    // Measured after the clamp, so this is the movement left along the border. The hull turns a
    // tenth of the way toward it each tick, with the sign changed in reverse; with almost no
    // movement left there is no direction to turn to.
    const float dx = p.x - before.x, dz = p.z - before.z;
    if (std::fabs(dx) > 1.0f || std::fabs(dz) > 1.0f) {
      const float gain = m_driveDirection == kDriveReverse ? -0.1f : 0.1f;
      const int turn = Limit(int(float(Wrap(TableAtan2(dx, dz) - next.yaw)) * gain), -20, 20);
      next.yaw = int16_t((next.yaw + turn) & kAngleMask);
    }
  }
  const float h = (p.y - m_extents.y) - Render().GroundHeight(p.x, p.z);
  // The underside counts as on the ground up to 5 units above it, and also when below it.
  if (h <= 5.0f) {
    m_onGround = 1;
    float y = p.y;
    int16_t pitch = next.pitch, roll = next.roll;
    // w is the share of hull points near the ground, so a tank hanging over an edge tilts more
    // slowly. A pitch error of 100 is cut to 60, and w = 0.5 then makes it 30.
    const float w = FitToTerrain(p.x, &y, p.z, next.yaw, &pitch, &roll);
    const int pitchChange = Limit(Wrap(pitch - next.pitch), -60, 60);
    const int rollChange = Limit(Wrap(roll - next.roll), -30, 30);
    next.pitchRate = int16_t(int(float(pitchChange) * w));
    next.rollRate = int16_t(int(float(rollChange) * w));
    next.pitch = SignedAngle(next.pitch + next.pitchRate);
    next.roll = SignedAngle(next.roll + next.rollRate);
    float drop = p.y - y;
    // Sinking is limited to 5 a tick, but rising is not, so a tank below its fitted height is
    // lifted out at once. The vertical speed changes by the same step.
    if (drop > 5.0f) drop = 5.0f;
    p.y -= drop;
    next.velocity.y -= drop;
  } else {
    next.rollRate = int16_t(float(next.rollRate) * 0.9f);
    next.roll = int16_t(Limit(Wrap(next.roll + next.rollRate), -200, 200));
    // In the air the pitch rate fades by a tenth per tick while a steady 2 tips the hull, the
    // other way in reverse.
    int pitchRate = int(float(next.pitchRate) * 0.9f) + (m_driveDirection == kDriveReverse ? -2 : 2);
    next.pitchRate = int16_t(Limit(pitchRate, -12, 15));
    next.pitch = int16_t(Limit(Wrap(next.pitch + next.pitchRate), -400, 400));
    m_onGround = 0;
  }
  Vector3 forward;
  next.ForwardVector(&forward);
  m_forwardSpeed = Dot(forward, next.velocity);
}

void HumanTankObject::BodySwayStep() {
  m_nextBody.yaw = int16_t((m_nextBody.yaw + m_nextBody.yawRate) & kAngleMask);
  // The body may lean at most 40 from the hull, whatever the rates ask for.
  m_nextBody.pitch = int16_t(Limit(Wrap(m_nextBody.pitch + m_nextBody.pitchRate), -40, 40));
  m_nextBody.roll = int16_t(Limit(Wrap(m_nextBody.roll + m_nextBody.rollRate), -40, 40));
}

// Finds the height and tilt at which the hull would rest at x, z. The angles passed in place the
// sample points, and they stay unchanged if no point is near the ground; the height is always set.
// The result runs from 0 to 1, the share of points that touch.
float HumanTankObject::FitToTerrain(float x, float* y, float z, int yaw, int16_t* pitch, int16_t* roll) {
  Matrix34 m;
  RotationFromAngles(yaw, *pitch, *roll, &m);
  m.m[0][3] = x;
  m.m[1][3] = *y;
  m.m[2][3] = z;
  Vector3 sum{};
  int count = 0;
  for (const Vector3& sample : m_hullPoints) {
    const Vector3 p = Apply(m, sample);
    // A point counts if it is below the ground or less than 5 units above it.
    if (Render().GroundHeight(p.x, p.z) - p.y > -5.0f) {
      sum = Add(sum, Render().GroundNormal(p.x, p.z));
      ++count;
    }
  }
  Vector3 N;
  if (count > 0) {
    N = Scale(sum, 1.0f / float(count));
  } else {
    const Vector3 p = Apply(m, m_hullPoints[0]);
    N = Render().GroundNormal(p.x, p.z);
  }
  if (count > 0 && N.y != 0.0f) {
    // Turns the averaged normal by the yaw into a part along the hull and a part across it; each
    // one's angle against N.y gives pitch and roll.
    const float s = TableSin(yaw), c = TableCos(yaw);
    *pitch = SignedAngle(TableAtan((N.x * s + N.z * c) / N.y));
    *roll = SignedAngle(-TableAtan((N.x * c - N.z * s) / N.y));
  }
  *y = Render().GroundHeight(x, z) + m_extents.y;
  // On a water cell the hull rides at the surface, not on the bottom.
  if (TerrainFlagsAt(x, z) & kCellWater) *y += WaterDepthAt(x, z);
  return float(count) / float(kHullSamplePoints);
}

// Corrects m_placement, not the predicted m_hull, so it belongs after the copy in CommitPlacement.
// For a local tank each call also raises its human owner's m_areaCount by one.
int HumanTankObject::ClampToWorldBounds() {
  const float r2 = 2.0f * GetRadius();
  Vector3& p = m_placement.position;
  auto clamp = [](float v, float lo, float hi) {
    if (v > hi) v = hi;
    if (v < lo) v = lo;  // the lower bound wins when they cross
    return v;
  };
  p.x = clamp(p.x, m_bounds[2] + r2, m_bounds[0] - r2);
  p.y = clamp(p.y, -kWorldHeightLimit, kWorldHeightLimit);
  p.z = clamp(p.z, m_bounds[3] + r2, m_bounds[1] - r2);
  if (m_isLocal) {
    const int slot = m_GUID & PLAYER_INDEX_MASK;
    Player* owner = slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
    if (owner && owner->IsHuman()) ++static_cast<HumanPlayer*>(owner)->m_areaCount;
  }
  return 1;
}

// Makes the predicted state of hull, body, turret and guns the current one.
void HumanTankObject::CommitPlacement() {
  // Taken off the grid before the position changes and put back after the clamp, so the grid entry
  // matches the final position.
  WorldGrid::Unregister(this);
  m_placement = m_hull;
  m_body = m_nextBody;
  m_turretYaw = m_nextTurretYaw;
  for (ArticulatedPart& part : m_parts) {
    part.angles[kGunPitch] = part.angles[kGunNextPitch];
    part.angles[kGunYaw] = part.angles[kGunNextYaw];
  }
  ClampToWorldBounds();
  WorldGrid::Register(this);
}
