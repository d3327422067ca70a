// The bomber: entry at the stacked altitude, the legs of its flight with banked turns and
// terrain following, the bombing run and its stick, circling, flying out, the crash and the
// save record.

#include "units/bomber.h"

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "app/core/transform.h"
#include "units/ai_geometry.h"
#include "units/engine_loop.h"
#include "world/movement_path.h"
#include "units/static_announce.h"
#include "units/turn_point.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/script_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

// Heights above the ground, in world units. The first bomber in takes 4500 and one that enters
// while it flies takes 4700.
constexpr float kBaseAltitude = 4500.0f;
constexpr float kAltitudeStep = 200.0f;
constexpr float kOrderNoHeight = 32768.0f;
// Length of the flee leg in ticks of flight: DoFlee multiplies it by m_speed to get a distance.
constexpr int kFleeValue = 320;
// Ticks before arrival at which a projectile other than a bomb is first released.
constexpr int kDefaultLead = 96;
// Yaw and roll change by these amounts per tick. Angles run 2048 to the full turn, so 7 is about
// 1.2 degrees.
constexpr int kTurnStep = 7;
constexpr int kRollStep = 5;
constexpr float kFleeClimb = 20.0f;
constexpr float kClearance = 250.0f;
constexpr int kLookAheadTicks = 12;
constexpr int kLowerInterval = 60;
constexpr float kFollowThreshold = 500.0f;
// About 54 degrees of bank.
constexpr int kCircleBankLimit = 307;
constexpr float kFleeHeightMargin = 2000.0f;

// Shared by all bombers: Enter takes the value and raises it, RemoveFromWorld lowers it, and
// ResetBomberGlobals puts it back at level start.
float gBomberAltitude = kBaseAltitude;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The unit's SPEED attribute (0 without attributes).
float AttribSpeed(UnitAttrib* attrib) {
  const float* v = attrib ? attrib->FloatAttrib(kUASpeed) : nullptr;
  return v ? *v : 0.0f;
}

float GroundAt(float x, float z) { return Render().GroundHeight(x, z); }

// The GUID is compared as well as the pointer, because a pointer that still leads to an object may
// lead to a different one than the order was given for.
bool IsGone(const GameObject* object, int32_t guid) {
  return !object || object->m_GUID != guid || object->m_hitPoints <= 0;
}

}  // namespace

void ResetBomberGlobals() { gBomberAltitude = kBaseAltitude; }
float BomberAltitude() { return gBomberAltitude; }

BomberObject::BomberObject() {
  m_flags |= OF_ATTACKS_AIR | OF_ATTACKS_GROUND | OF_AIR_UNIT | OF_BOMBER_MARK;
  m_type = kTypeBomber;
}

// Just the AIObject part is copied from the prototype. The bomber's own fields start at their
// defaults in the class, and Enter then fills in those that depend on the attributes and the
// ground.
BomberObject::BomberObject(const BomberObject& prototype) : AIObject(prototype) {
  m_flags |= OF_ATTACKS_AIR | OF_ATTACKS_GROUND | OF_AIR_UNIT | OF_BOMBER_MARK;
  m_type = kTypeBomber;
}

bool BomberObject::IsKindOf(const int& id) const { return id == kClassBomber || AIObject::IsKindOf(id); }
int BomberObject::ClassId() const { return kClassBomber; }

UnitAttrib* BomberObject::Projectile() const {
  WeaponAttrib* weapon = m_attrib ? m_attrib->Weapon(0) : nullptr;
  return weapon ? weapon->ProjectileUnit() : nullptr;
}

// A missing weapon and a missing attribute both read as 0, so callers need no null check.
int BomberObject::FirstWeaponInt(int key) const {
  WeaponAttrib* weapon = m_attrib ? m_attrib->Weapon(0) : nullptr;
  const int* v = weapon ? weapon->IntAttrib(key) : nullptr;
  return v ? *v : 0;
}

// --- entering and leaving -------------------------------------------------------------------

void BomberObject::Enter(int32_t guid, UnitAttrib* attrib, Placement placement) {
  // The offset is a height above the ground and stays with this bomber for its life; the cruise
  // and target altitudes are absolute heights. With ground at 300 and the stack at 4700, the
  // bomber enters at 5000. The placement is a by-value copy, so changing its height leaves the
  // caller's untouched.
  m_altitudeOffset = gBomberAltitude;
  const float height = GroundAt(placement.position.x, placement.position.z) + m_altitudeOffset;
  m_cruiseAltitude = m_targetAltitude = height;
  placement.position.y = height;
  AIObject::AddToWorld(guid, attrib, placement);
  m_desiredYaw = m_turnLeft = 0;
  m_nextDropTick = kNoDropTick;
  m_stepY = 0.0f;
  m_circleStep = 18;
  m_exitDistance = 7500.0f;
  m_lastLowerTick = m_nextLookAheadTick = 0;
  gBomberAltitude += kAltitudeStep;
  // A bomber without a first weapon carries no bombs.
  m_bombs = FirstWeaponInt(kWAAmmo);
  m_engineVoice = -1;
  m_engineSound = attrib ? ReadAttribInt(attrib, kUASoundMoving) : -1;
}

void BomberObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  Enter(guid, attrib, placement);
}

void BomberObject::EnterForBombingRun(int32_t guid, UnitAttrib* attrib, const Placement& placement, float x, float z,
                                      GameObject* target) {
  // The bomber is turned to face the aim point before it enters, so the first leg needs little or
  // no turn. With no target and a negative x or z it enters without orders.
  Placement entry = placement;
  const Vector3 aim = target ? target->m_placement.position : Vector3{x, GroundAt(x, z), z};
  entry.yaw = TableAtan2(aim.x - placement.position.x, aim.z - placement.position.z);
  Enter(guid, attrib, entry);
  if (target || (x >= 0.0f && z >= 0.0f)) {
    // Flee goes in before attack, the same back-to-front order that SetBombingRoute uses, so that
    // the run comes first and leaving comes after it.
    AddOrder(kDefaultPriority, kOrderFlee, nullptr, aim, 0, kFleeValue, 0);
    AddOrder(kDefaultPriority, kOrderAttack, target, aim, 0, 0, 0);
  }
  m_orderObject = target;
  m_orderObjectGUID = target ? target->m_GUID : 0;
  // Kept apart from m_orderObject so that DropBomb can still find the target for a missile when
  // m_orderObject has become null.
  m_bombTarget = target;
}

void BomberObject::RemoveFromWorld() {
  // Gives back one step of the stack, never below the base: 4900 becomes 4700, and 4500 stays
  // 4500.
  gBomberAltitude -= kAltitudeStep;
  if (gBomberAltitude < kBaseAltitude) gBomberAltitude = kBaseAltitude;
  StopEngineSound();
  AIObject::RemoveFromWorld();
}

// --- orders ---------------------------------------------------------------------------------

void BomberObject::SetBombingRoute(MovementPath* route) {
  // An empty or null route leaves the present orders as they are. For three points the finished
  // list reads: move to the first, move to the second, attack at the third, flee. A route of one
  // point gives just the attack and the flee.
  const int n = route && route->m_points ? route->m_count : 0;
  if (n <= 0) return;
  Vector3* p = route->m_points;
  // This writes into the caller's own route: the heights of its points are lost.
  for (int i = 0; i < n; ++i) p[i].y = kOrderNoHeight;
  ReleaseOrderList(m_orders);
  // Laid down from the end: each order goes in front of the ones after it.
  UnitOrder* head = TakeOrderRecord();
  head = IssueOrder(head, kDefaultPriority, kOrderFlee, nullptr, &p[n - 1], false, kFleeValue, false);
  head = IssueOrder(head, kDefaultPriority, kOrderAttack, m_orderObject, &p[n - 1], false, 0, false);
  for (int i = n - 2; i >= 0; --i) head = IssueOrder(head, kDefaultPriority, kOrderMoveTo, nullptr, &p[i], false, 0, false);
  m_orders = head;
  BeginOrder();
}

void BomberObject::AttackPointThenFlee(int priority, const Vector3& point) {
  // Same list as a route of one point. The attack takes whatever m_orderObject holds at the time
  // of the call; when that is null, BeginOrder makes it a run on the point alone.
  const Vector3 p{point.x, kOrderNoHeight, point.z};
  ReleaseOrderList(m_orders);
  UnitOrder* head = TakeOrderRecord();
  head = IssueOrder(head, priority, kOrderFlee, nullptr, &p, false, kFleeValue, false);
  head = IssueOrder(head, priority, kOrderAttack, m_orderObject, &p, false, 0, false);
  m_orders = head;
  BeginOrder();
}

void BomberObject::BeginOrder() {
  AIObject::BeginOrder();
  UnitOrder* o = m_orders;
  if (!o) return;
  if (o->m_kind == kOrderAttack) {
    // Clears any drop time left from an earlier run and loads a full stick. Drops count down
    // m_bombsThisRun, so m_bombs stays whole for the next run.
    m_nextDropTick = kNoDropTick;
    m_bombsThisRun = m_bombs;
    if (o->m_object) {
      m_attackPointOnly = 0;
      // The position is copied once, as the order begins. The bomber steers for where the target
      // stood then and does not follow it if it moves.
      m_attackPoint = o->m_object->m_placement.position;
    } else {
      m_attackPointOnly = 1;
      m_attackPoint = o->m_point;
    }
  } else if (o->m_kind == kOrderAttackRockHop) {
    // The circle ends 768 units (135 degrees) below the present heading, wrapped to one turn. From
    // a heading of 100 that is -668, which wraps to 1380.
    m_circleEndYaw = int16_t((m_placement.yaw - 768) & kAngleMask);
  }
}

// Both attack calls do nothing, so outside requests to attack cannot displace the orders of the
// run. Attack orders come from EnterForBombingRun, SetBombingRoute and AttackPointThenFlee.
void BomberObject::AttackGUID(int, int32_t) {}
void BomberObject::AttackObject(int, GameObject*) {}
void BomberObject::DoGuardActive() {}

int BomberObject::DamageAgainst(GameObject* target) {
  // Against anything but an AAV the answer is 0.
  return target && target->m_type == kTypeAAV ? AIObject::DamageAgainst(target) : 0;
}

void BomberObject::DoMoveTo() {
  // Nothing to decide while a leg is being flown. StepMoveToPoint sets the state to idle on
  // arrival, and then this either ends the order or starts a leg to the goal.
  if (m_moveState != kMoveIdle || !m_orders) return;
  if (IsAtPoint(m_goal.x, m_goal.z)) {
    FinishOrder();
  } else {
    SetMoveTarget(m_goal.x, m_goal.z);
  }
}

void BomberObject::DoAttack() {
  // Losing the target ends the run at once, even with part of the stick still aboard. A run on a
  // point has no target to lose.
  if (!m_attackPointOnly && IsGone(m_orderObject, m_orderObjectGUID)) {
    m_moveState = kMoveIdle;
    FinishOrder();
    return;
  }
  UnitAttrib* projectile = Projectile();
  const int burstRate = FirstWeaponInt(kWABurstRate);
  // Bombs start one burst interval before arrival. With a burst rate of 10, arrival at tick 500
  // and three bombs, the drops fall at ticks 490, 500 and 510, which centres the stick on the aim
  // point. Other projectiles start 96 ticks ahead, here at 404.
  const int lead = projectile && ReadAttribInt(projectile, kUAObjectType) == kTypeBomb ? burstRate : kDefaultLead;
  // An exact match, not a "has passed" test, so the stick is started once per leg rather than
  // again on every later tick.
  if (m_arrivalTick - lead == gGameTick) m_nextDropTick = gGameTick;
  if (gGameTick == m_nextDropTick) {
    DropBomb();
    // Counted even if DropBomb released nothing, so a bomber without a projectile still comes to
    // the end of its run.
    if (--m_bombsThisRun <= 0) {
      m_nextDropTick = kNoDropTick;
      FinishOrder();
      // The bomber flies straight on for m_exitDistance before it flees. The point is held two
      // radii inside the world edge so that the leg does not end outside the map.
      const float r2 = 2.0f * GetRadius();
      const Vector3& p = m_placement.position;
      const Vector3 exit{Clamp(p.x + m_exitDistance * TableSin(m_placement.yaw), r2, kWorldSize - r2), p.y,
                         Clamp(p.z + m_exitDistance * TableCos(m_placement.yaw), r2, kWorldSize - r2)};
      AddOrder(kDefaultPriority, kOrderMoveTo, nullptr, exit, 0, 0, 0);
      return;
    }
    m_nextDropTick = gGameTick + burstRate;
  }
  if (m_moveState != kMoveIdle) return;
  if (!IsAtPoint(m_attackPoint.x, m_attackPoint.z)) {
    SetMoveTarget(m_attackPoint.x, m_attackPoint.z);
  } else if (m_nextDropTick != kNoDropTick) {
    // A stick under way is not cut short over the target: the bomber flies on along its
    // heading until the last bomb has gone.
    const float r2 = 2.0f * GetRadius();
    const Vector3& p = m_placement.position;
    SetMoveTarget(Clamp(p.x + m_exitDistance * TableSin(m_placement.yaw), r2, kWorldSize - r2),
                  Clamp(p.z + m_exitDistance * TableCos(m_placement.yaw), r2, kWorldSize - r2));
  } else {
    // Over the target with no stick under way: there is nothing left to wait for.
    FinishOrder();
  }
}

void BomberObject::DoAttackRockHop() {
  // Only an order given with an object can be cut short by losing it; one given without an object
  // circles to the end.
  if (m_orders && m_orders->m_object && (!m_orderObject || m_orderObject->m_GUID != m_orderObjectGUID)) {
    m_moveState = kMoveIdle;
    FinishOrder();
    return;
  }
  if (m_moveState != kMoveIdle) return;
  Vector3 point;
  // The circle is flown as a chain of short legs, each one set when the last has been reached. The
  // order ends once the heading is within one m_circleStep of m_circleEndYaw.
  FindTurnPoint(this, m_circleStep, 6.0f * m_speed, 1, &point);
  if (AngleDifference(m_circleEndYaw, m_placement.yaw) < m_circleStep) {
    FinishOrder();
    return;
  }
  SetMoveTarget(Clamp(point.x, 0.0f, kWorldSize), Clamp(point.z, 0.0f, kWorldSize));
  // SetMoveTarget has just set m_bank to the turn of this one short leg, which would hardly tilt
  // the bomber. Four times that gives a visible bank: a turn of 18 banks by 72, while 90 would
  // give 360 and is held to 307. The sum is done in int and limited before it is narrowed.
  int bank = 4 * m_bank;
  if (bank > kCircleBankLimit) bank = kCircleBankLimit;
  if (bank < -kCircleBankLimit) bank = -kCircleBankLimit;
  m_bank = int16_t(bank);
}

void BomberObject::DoFlee() {
  // The order's m_value serves as the stage. At 1 or more it is the leg's length in ticks of
  // flight, 0 means that the leg has been set, and -1 means that removal is queued, so no stage is
  // run twice.
  UnitOrder* o = m_orders;
  if (!o || m_moveState != kMoveIdle) return;
  if (o->m_value >= 1) {
    Vector3 point;
    RandomPointInArc(512, m_placement.yaw, float(o->m_value) * m_speed, m_placement.position, &point);
    const float r4 = 4.0f * GetRadius();
    const int* drawDistance = GetModelDrawDistance();
    // High enough to lie beyond the model draw distance, with a margin on top. Without a draw
    // distance the margin stands alone.
    const float height = float(drawDistance ? *drawDistance : 0) + kFleeHeightMargin;
    SetMoveTarget3(Clamp(point.x, r4, kWorldSize - r4), height, Clamp(point.z, r4, kWorldSize - r4));
    o->m_value = 0;
  } else if (o->m_value == 0) {
    m_aiFlags |= kAIRebuildMatrix;
    o->m_value = -1;
    Script().FlagScriptUnit(m_GUID, 1);
    StopEngineSound();
    QueueForRemoval();
  }
}

// --- flight ---------------------------------------------------------------------------------

void BomberObject::SetMoveTarget3(float x, float y, float z) {
  m_moveState = kMoveToPoint;
  // Lets the first look-ahead of the new leg lower the target altitude without waiting out
  // kLowerInterval.
  m_lastLowerTick = 0;
  m_destination.x = x;
  m_destination.z = z;
  const Vector3& p = m_placement.position;
  float dy = 0.0f;
  // Only a flee order uses the height passed in. Other legs are planned as level flight at the
  // cruise altitude, with dy left at 0.
  if (m_orders && m_orders->m_kind == kOrderFlee) {
    m_destination.y = m_goal.y = y;
    dy = y - p.y;
  } else {
    m_destination.y = m_goal.y = m_cruiseAltitude;
  }
  const float dx = x - p.x, dz = z - p.z;
  const float d = std::sqrt(dz * dz + dx * dx + dy * dy);
  const float speed = m_speed;
  // Splits the speed along the line so that each tick covers m_speed. For 3000 across and 4000
  // along at speed 50, the distance is 5000, the steps are 30 and 40, and arrival is 100 ticks
  // from now. DoAttack times the stick by this tick.
  if (d > 0.0f && speed > 0.0f) {
    m_stepX = dx * speed / d;
    m_stepZ = dz * speed / d;
    m_stepY = dy * speed / d;
    m_arrivalTick = int32_t(d / speed) + gGameTick;
  } else {
    // Already there (or unable to move): no step, arrival now.
    m_stepX = m_stepZ = m_stepY = 0.0f;
    m_arrivalTick = gGameTick;
  }
  m_desiredYaw = dx == 0.0f && dz == 0.0f ? m_placement.yaw : TableAtan2(dx, dz);
  // Brings the turn into the shorter way round. From 1900 to 100 the difference is 1800, which
  // becomes -248: the bomber turns up through 2048 rather than back the long way.
  int turn = int16_t(m_placement.yaw - m_desiredYaw);
  if (turn > 1024) turn -= 2048;
  if (turn < -1024) turn += 2048;
  m_turnLeft = int16_t(turn);
  // The size of the turn is also the bank aimed for, so a sharper turn rolls the bomber further.
  m_bank = m_turnLeft;
}

// The height computed here counts only under a flee order; on other legs SetMoveTarget3 uses the
// cruise altitude.
void BomberObject::SetMoveTarget(float x, float z) { SetMoveTarget3(x, GroundAt(x, z) + m_altitudeOffset, z); }

void BomberObject::StepMoveToPoint() {
  UpdateEngineSound();
  m_aiFlags |= kAIRebuildMatrix;
  Placement& pl = m_placement;
  // Yaw and roll move together. In a turn of 200, 28 steps of 7 leave 4, and the next tick snaps
  // to the heading. By then the roll has reached 140, and with m_bank at 0 it levels out by 5 a
  // tick. The limit of 5 keeps the last step from swinging back and forth about the heading.
  if (std::abs(m_turnLeft) >= 5) {
    const int step = m_turnLeft > 0 ? -kTurnStep : kTurnStep;
    pl.yaw = int16_t((pl.yaw + step) & kAngleMask);
    m_turnLeft = int16_t(m_turnLeft + step);
  } else {
    pl.yaw = m_desiredYaw;
    m_turnLeft = 0;
    m_bank = 0;
  }
  // A gap of 3 or 4 is overshot by a step of 5 to within 2, and the next tick then snaps to the
  // bank.
  if (std::abs(m_bank - pl.roll) > 2) {
    pl.roll = int16_t(pl.roll + (m_bank > pl.roll ? kRollStep : -kRollStep));
  } else {
    pl.roll = m_bank;
  }
  Vector3& p = pl.position;
  // The window on each side is wider than one step at the SPEED attribute, so a bomber at that
  // speed cannot jump across it. Each axis stops by itself when it is near.
  const float reach = AttribSpeed(m_attrib) + 1.0f;
  const bool farX = std::fabs(p.x - m_destination.x) >= reach;
  const bool farZ = std::fabs(p.z - m_destination.z) >= reach;
  if (farX) p.x += m_stepX;
  if (farZ) p.z += m_stepZ;
  // Arrival also needs the turn to be complete. A bomber that is close but still turning stays in
  // place until its yaw matches, and then snaps to the exact point.
  if (!farX && !farZ && pl.yaw == m_desiredYaw) {
    p.x = m_destination.x;
    p.z = m_destination.z;
    m_moveState = kMoveIdle;
    return;
  }
  if (!IsInsideWorld()) {
    m_aiFlags &= uint8_t(~kAIRebuildMatrix);
    StopEngineSound();
    // Kept on the world grid until it is removed: outside it the grid ends the program.
    p.x = Clamp(p.x, 1.0f, kWorldSize - 1.0f);
    p.z = Clamp(p.z, 1.0f, kWorldSize - 1.0f);
    QueueForRemoval();
    return;
  }
  // The climb is a fixed amount per tick; m_stepY is not applied here.
  if (m_orders && m_orders->m_kind == kOrderFlee) p.y += kFleeClimb;
  const float g = GroundAt(p.x, p.z);
  // The ground floor comes before everything else about height: a bomber lifted to its clearance
  // skips the look-ahead for this tick.
  if (g + kClearance > p.y) {
    p.y = g + kClearance;
    return;
  }
  // Every 12 ticks the ground is sampled where the bomber will be 12 ticks on, held inside the
  // world.
  if (gGameTick >= m_nextLookAheadTick) {
    m_nextLookAheadTick = gGameTick + kLookAheadTicks;
    const float ax = Clamp(p.x + float(kLookAheadTicks) * m_stepX, 0.0f, kWorldSize);
    const float az = Clamp(p.z + float(kLookAheadTicks) * m_stepZ, 0.0f, kWorldSize);
    const float h = GroundAt(ax, az) + m_altitudeOffset;
    // Higher ground raises the target altitude at once, but lower ground waits until 60 ticks
    // after the last change, so a short dip does not pull the bomber down just before the next
    // rise.
    if (h > m_targetAltitude || (h < m_targetAltitude && gGameTick >= m_lastLowerTick + kLowerInterval)) {
      m_targetAltitude = h;
      m_lastLowerTick = gGameTick;
    }
  }
  // Small differences are ignored, and the cruise altitude stops once it is within 500 of the
  // target. From 4600 towards 5200 at speed 40 it rises by 20 a tick for five ticks, to 4700, and
  // holds there.
  if (std::fabs(m_targetAltitude - m_cruiseAltitude) > kFollowThreshold) {
    const float step = m_speed * 0.5f;
    if (m_targetAltitude > m_cruiseAltitude) {
      m_cruiseAltitude = m_cruiseAltitude + step >= m_targetAltitude ? m_targetAltitude : m_cruiseAltitude + step;
    } else {
      m_cruiseAltitude = m_cruiseAltitude - step <= m_targetAltitude ? m_targetAltitude : m_cruiseAltitude - step;
    }
    // Following the terrain never takes the bomber under its clearance of the ground.
    p.y = m_cruiseAltitude > g + kClearance ? m_cruiseAltitude : g + kClearance;
  }
}

// --- bombs ----------------------------------------------------------------------------------

void BomberObject::DropBomb() {
  UnitAttrib* projectile = Projectile();
  if (!projectile) return;
  Placement pl;
  // The projectile starts at the bomber's position with a plain downward velocity; none of the
  // bomber's own speed is passed on.
  pl.position = m_placement.position;
  pl.yaw = 512;
  pl.velocity = Vector3{0.0f, -50.0f, 0.0f};
  pl.yawRate = 0;
  pl.pitchRate = 85;
  pl.rollRate = 11;
  const int type = ReadAttribInt(projectile, kUAObjectType);
  if (type == kTypeBomb) {
    Battle().SpawnBomb(projectile, pl, this);
  } else if (type == kTypeHeatSeekingMissile) {
    // Takes the remembered target back only if it still carries the GUID the order was given for.
    // With no target at all the missile leaves on the default heading.
    if (!m_orderObject && m_bombTarget && m_bombTarget->m_GUID == m_orderObjectGUID && m_orderObjectGUID != 0)
      m_orderObject = m_bombTarget;
    if (m_orderObject) {
      int yaw = 0, pitch = 0;
      AimAngles(m_orderObject->m_placement.position, this, &yaw, &pitch);
      pl.yaw = int16_t(yaw);
      pl.pitch = int16_t(pitch);
    }
    // m_attrib and its first weapon cannot be null here, since Projectile() found the unit through
    // them.
    Battle().SpawnMissile(m_attrib->Weapon(0), this, pl);
  } else {
    // A projectile type the bank cannot make is skipped.
    GameObject* object = ObBank::CreateObject(type);
    if (!object) return;
    // Other kinds are entered by hand: a GUID from the owner's slot, then the world, then the
    // owner's list.
    const int slot = OwnerSlot();
    object->AddToWorld(Players().AllocLocalGUID(slot), projectile, pl);
    Players().AddObject(slot, object);
  }
  m_aiFlags |= kAIRebuildMatrix;
}

// --- the crash ------------------------------------------------------------------------------

void BomberObject::Die(GameObject* attacker) {
  CreditKill(attacker);
  PlayDeathEffect();
  PlayDeathSound(1);
  // Keeps the speed of the last leg but points it along the present yaw and pitch, so the wreck
  // carries on the way the bomber was facing.
  const float s = std::sqrt(m_stepX * m_stepX + m_stepY * m_stepY + m_stepZ * m_stepZ);
  m_stepX = s * TableSin(m_placement.yaw);
  m_stepY = s * TableSin(m_placement.pitch);
  m_stepZ = s * TableCos(m_placement.yaw);
  // One crash in four breaks up in the air; the others leave a falling wreck with the bomber's
  // attitude and its horizontal speed.
  if (::RandomInt(4) == 3) {  // the shared table, not the unit's own cursor
    BurstIntoWreckage(Vector3{m_stepX, 0.0f, m_stepZ}, 0);
  } else {
    WreckageSpawn spawn = FallingWreck(this, 0, (gGameTick & 3) == 0 ? 15u : 31u, Vector3{0.0f, 40.0f, 0.0f});
    spawn.placement.pitch = SignedAngle(m_placement.pitch & kAngleMask);
    spawn.placement.roll = SignedAngle(m_placement.roll & kAngleMask);
    spawn.placement.velocity = Vector3{m_stepX, 0.0f, m_stepZ};
    spawn.bounce = 0;
    spawn.lifeTicks = 2;
    StartWreck(this, spawn);
  }
  StopEngineSound();
}

// --- the engine -----------------------------------------------------------------------------

void BomberObject::StartEngineSound() { StartEngineLoop(m_engineSound, &m_engineVoice, m_placement.position, this); }
// May run more than once for the same bomber, for instance on fleeing and again on removal. The
// voice is passed by address so that the helper can update it.
void BomberObject::StopEngineSound() { StopEngineLoop(m_engineSound, &m_engineVoice); }
void BomberObject::UpdateEngineSound() {
  UpdateEngineLoop(m_engineSound, &m_engineVoice, m_placement.position, true, this);
}

// --- the save record ------------------------------------------------------------------------

void BomberObject::Save(SaveStream& s) {
  // The field order is the record's format: Load must read the same fields in the same order and
  // widths.
  AIObject::Save(s);
  s.WriteShort(m_desiredYaw).WriteShort(m_bank).WriteShort(m_turnLeft);
  const float point[3] = {m_attackPoint.x, m_attackPoint.y, m_attackPoint.z};
  s.WriteFloats(point, 3);
  s.WriteInt(m_attackPointOnly).WriteInt(m_nextDropTick).WriteInt(m_bombsThisRun).WriteInt(m_bombs);
  s.WriteInt(m_arrivalTick).WriteInt(m_reserved);
  s.WriteFloat(m_altitudeOffset).WriteFloat(m_cruiseAltitude).WriteFloat(m_targetAltitude);
  s.WriteInt(m_lastLowerTick).WriteInt(m_nextLookAheadTick);
  s.WriteShort(m_circleEndYaw).WriteShort(m_circleStep);
  s.WriteFloat(m_exitDistance);
}

bool BomberObject::Load(SaveStream& s) {
  if (!AIObject::Load(s)) return false;
  s.ReadShort(&m_desiredYaw).ReadShort(&m_bank).ReadShort(&m_turnLeft);
  float point[3] = {};
  s.ReadFloats(point, 3);
  m_attackPoint = Vector3{point[0], point[1], point[2]};
  s.ReadInt(&m_attackPointOnly).ReadInt(&m_nextDropTick).ReadInt(&m_bombsThisRun).ReadInt(&m_bombs);
  s.ReadInt(&m_arrivalTick).ReadInt(&m_reserved);
  s.ReadFloat(&m_altitudeOffset).ReadFloat(&m_cruiseAltitude).ReadFloat(&m_targetAltitude);
  s.ReadInt(&m_lastLowerTick).ReadInt(&m_nextLookAheadTick);
  s.ReadShort(&m_circleEndYaw).ReadShort(&m_circleStep);
  s.ReadFloat(&m_exitDistance);
  // These three are not in the record. The step is set again by the next leg, a voice from the
  // saved session means nothing in this one, and the sound number is read again from the
  // attributes.
  m_stepY = 0.0f;
  m_engineVoice = -1;
  m_engineSound = m_attrib ? ReadAttribInt(m_attrib, kUASoundMoving) : -1;
  // The reads above are not checked one by one; a failure in any of them shows here.
  return !s.Failed();
}
