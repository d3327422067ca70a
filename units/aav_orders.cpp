// The gunship's orders and attack runs: the target scan, MOVE_AT, MOVE_TO, GUARD_ACTIVE with
// its escort and squad rules and its wandering, the turn-around, the return to base, the
// evasion, and the attack: runs at flank points, firing with the nose on the target (or, with
// no player near, accuracy rolls in place of projectiles), strafing and bobbing up close.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "render/terrain_grid.h"
#include "tank/weapon_system.h"
#include "units/aav.h"
#include "units/ai_geometry.h"
#include "units/turn_point.h"
#include "units/unit_announce.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/proximity_grid.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

// Marks a goal whose height is still to be chosen. DoMoveTo compares it with ==, so the value must
// be stored unchanged, as DoGuardActive does for its station-keeping order.
constexpr float kNoHeight = 32768.0f;
constexpr int kScanTicks = 16;
constexpr int kAttackScanTicks = 64;
constexpr float kMoveAtReach = 10000.0f;
// Horizontal and squared: 15000 units. kNear2 and kStrafeRange2 are squares too (6000 and 7000),
// while kMoveAtReach and kStationRange are compared with ApproxDistance and stay unsquared.
constexpr float kEscortRange2 = 225000000.0f;
constexpr float kStationRange = 17000.0f;
constexpr float kNear2 = 36000000.0f;
constexpr float kStrafeRange2 = 49000000.0f;
constexpr float kLostHeight = 12000.0f;

// The flank directions around a target.
constexpr float kFlank[8][2] = {{1, 1}, {0, 1.4f}, {-1, 1}, {-1.4f, 0}, {-1, -1}, {0, -1.4f}, {1, -1}, {1.4f, 0}};

float GroundAt(float x, float z) { return Render().GroundHeight(x, z); }

float Distance2(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

float AttribSpeed(UnitAttrib* attrib) {
  const float* v = attrib ? attrib->FloatAttrib(kUASpeed) : nullptr;
  return v ? *v : 0.0f;
}

int WeaponInt(const WeaponSystem* w, int key) { return w ? w->IntAttrib(key) : 0; }

// Announcements off for the scope in a network game.
class QuietInNetwork {
 public:
  // The earlier value is saved and put back instead of being cleared, so a scope opened while
  // announcements are already off leaves them off. Copying is deleted because a second destructor
  // would restore the flag a second time.
  QuietInNetwork() : saved_(gSuppressAnnounce) {
    if (Net().IsNetworkGame()) gSuppressAnnounce = 1;
  }
  ~QuietInNetwork() { gSuppressAnnounce = saved_; }
  QuietInNetwork(const QuietInNetwork&) = delete;
  QuietInNetwork& operator=(const QuietInNetwork&) = delete;

 private:
  int32_t saved_;
};

}  // namespace

// The pointer alone is not enough: the GUID must still match the one ordered, must not be 0, and
// the object must have hit points left. Callers treat null as the end of the attack.
GameObject* AAVObject::ValidOrderObject() {
  GameObject* t = m_orderObject;
  return t && t->m_GUID == m_orderObjectGUID && m_orderObjectGUID != 0 && t->m_hitPoints > 0 ? t : nullptr;
}

bool AAVObject::IsAttacking() {
  return m_orders && (m_orders->m_kind == kOrderAttack || m_orders->m_kind == kOrderAttackRange);
}

// Tests only the world's edge, with a margin of two radii. Obstacles and terrain are not looked
// at, which is why the callers here pair it with HasTerrainLineOfSight.
bool AAVObject::IsPathClear(float x, float z) {
  const float r2 = 2.0f * GetRadius();
  return x >= r2 && x <= kWorldSize - r2 && z >= r2 && z <= kWorldSize - r2;
}

// A machine that does not control the gunship ignores the call. The distances are drawn after the
// base call, because ChooseStandOff reads the order object and would otherwise judge the previous
// one.
void AAVObject::AttackObject(int priority, GameObject* object) {
  if (!IsLocallyControlled()) return;
  AIObject::AttackObject(priority, object);
  if (m_orderObject) ChooseStandOff();
}

void AAVObject::AttackGUID(int priority, int32_t guid) {
  if (IsLocallyControlled()) AIObject::AttackGUID(priority, guid);
}

// The air flag is tested first, so a flying target gets the air distances whatever its type.
// m_standOff is the closest approach DoAttack tolerates, m_orbitRadius the length of Reposition's
// legs, and m_standOffFar the limit inside which StartAttackRun pushes backward. A structure of
// radius 500 gives a stand-off of 2500 plus the random part. Every call draws anew.
void AAVObject::ChooseStandOff() {
  GameObject* t = m_orderObject;
  if (t && (t->m_flags & OF_AIR_UNIT)) {
    m_standOff = 2000.0f + RandomFloat(750.0f);
    m_orbitRadius = 6000.0f + RandomFloat(3000.0f);
  } else if (t && t->m_type == kTypeHumanTank) {
    m_standOff = 2200.0f + RandomFloat(2000.0f);
    m_orbitRadius = 9000.0f + RandomFloat(5000.0f);
  } else if (t && (t->m_flags & OF_TARGETABLE_STRUCTURE)) {
    const float r = t->GetRadius();
    m_standOff = 2000.0f + r + RandomFloat(1000.0f);
    m_orbitRadius = 9000.0f + r + RandomFloat(2000.0f);
  } else {
    m_standOff = 2000.0f + RandomFloat(1000.0f);
    m_orbitRadius = 8000.0f + RandomFloat(5000.0f);
  }
  m_standOffFar = m_standOff + 2000.0f;
}

// --- orders ---------------------------------------------------------------------------------

namespace {

// What the target scan did.
enum ScanResult { kScanSkipped,
                  kScanRan,
                  kScanOrdered };

// The search tick is stored even when nothing is found, so the costly FindTarget runs at most once
// every 17 ticks here. DoGuardActive depends on the difference between skipped and ran: its escort
// and squad rules run only on skipped ticks. `except` keeps MOVE_AT from attacking the very object
// it is approaching.
ScanResult ScanForTarget(AAVObject* aav, GameObject* except) {
  if (!aav->IsLocallyControlled() || gGameTick - aav->m_lastSearchTick <= kScanTicks) return kScanSkipped;
  GameObject* t = aav->FindTarget(aav->TargetFlagsMask(), true);
  aav->m_lastSearchTick = gGameTick;
  if (!t || t == except) return kScanRan;
  aav->AddSimpleOrder(kDefaultPriority, kOrderAttack, t);
  return kScanOrdered;
}

}  // namespace

// Approaches a possibly moving object in short legs. Whenever the unit is idle, the object's
// position is read again and a new leg is laid, until the distance drops below kMoveAtReach or the
// GUID no longer matches.
void AAVObject::DoMoveAt() {
  if (ScanForTarget(this, m_orderObject) == kScanOrdered) return;
  if (m_moveState != kMoveIdle) return;
  GameObject* t = m_orderObject;
  if (!t || t->m_GUID != m_orderObjectGUID) {
    FinishOrder();
    return;
  }
  m_goal = t->m_placement.position;
  const Vector3& p = m_placement.position;
  if (ApproxDistance(p.x, p.z, m_goal.x, m_goal.z) < kMoveAtReach) {
    FinishOrder();
    return;
  }
  float dx = m_goal.x - p.x;
  // Keeps the slope below from dividing by zero when the object lies straight along z.
  if (dx == 0.0f) dx = 0.001f;
  const float dz = m_goal.z - p.z;
  const int16_t a = TableAtan(dz / dx);
  // The arctangent of a slope covers only half a turn, so the sign of dx supplies the other half.
  // With dx = -12000 and dz = 0 the angle is 0, its cosine 1, and the factor -1 sends the leg
  // toward negative x.
  const float s = dx < 0.0f ? -1.0f : 1.0f;
  const float leg = AttribSpeed(m_attrib) * 32.0f;
  SetMoveTarget(p.x + TableCos(a) * s * leg, p.z + TableSin(a) * s * leg);
}

void AAVObject::DoMoveTo() {
  if (ScanForTarget(this, nullptr) == kScanOrdered) return;
  if (m_moveState != kMoveIdle) return;
  // One unit more than a tick's travel, so a step along an axis does not jump over the goal.
  const float tol = AttribSpeed(m_attrib) + 1.0f;
  const Vector3& p = m_placement.position;
  if (std::fabs(p.x - m_goal.x) < tol && std::fabs(p.y - m_goal.y) < tol && std::fabs(p.z - m_goal.z) < tol) {
    FinishOrder();
    return;
  }
  const float h = CellHeight(m_goal.x, m_goal.z);
  // Resolved into m_goal itself, so that the arrival test above compares with the real height on
  // the next idle pass. Over a cell height of 200 with the default hover height, an open goal
  // becomes 1700, and an explicit height of 300 is raised to 700.
  if (m_goal.y == kNoHeight) m_goal.y = h + m_hoverHeight;
  if (m_goal.y < h + 500.0f) m_goal.y = h + 500.0f;
  SetMoveTarget3(m_goal.x, m_goal.y, m_goal.z);
}

// The rules run in order of urgency: own target scan, the player's target, the squad's fight,
// keeping station, then wandering. The first one that acts returns. On a tick where the scan ran
// without result, the middle rules are passed over and only wandering remains.
void AAVObject::DoGuardActive() {
  const ScanResult scan = ScanForTarget(this, nullptr);
  if (scan == kScanOrdered) return;
  const int priority = m_orders ? m_orders->m_priority : kDefaultPriority;
  if (scan == kScanSkipped && IsLocallyControlled()) {
    // Escort: the local player's current target, when near.
    if (gLocalPlayer && gLocalPlayer->Slot() < kNumHumanSlots && gLocalPlayer->IsTargetValid()) {
      GameObject* t = gLocalPlayer->m_target;
      if (IsValidTarget(t, this)) {
        const float dx = t->m_placement.position.x - m_placement.position.x;
        const float dz = t->m_placement.position.z - m_placement.position.z;
        if (dx * dx + dz * dz < kEscortRange2) {
          AttackGUID(priority, t->m_GUID);
          return;
        }
      }
    }
    // A leader that is leaving the world counts as gone, which moves the unit on to the follower
    // walk below.
    const bool liveLeader = m_squadLeader && m_squadLeader->m_type != kTypeLeavingWorld;
    if (liveLeader) {
      AIObject* head = SquadHead();
      const bool hides = head->m_orders && head->m_orders->m_kind == kOrderHide;
      if (head->IsAttacking() || hides) {
        // A hiding head keeps its enemy in the order itself, an attacking one in m_orderObject, so
        // object and GUID must be taken from the same source. The return below holds even when the
        // GUID fails, and then no station or wandering leg starts this tick.
        GameObject* o = hides ? head->m_orders->m_object : head->m_orderObject;
        const int32_t guid = hides ? head->m_orders->m_objectGUID : head->m_orderObjectGUID;
        if (o && o->m_GUID == guid) AttackObject(priority, o);
        return;
      }
    } else {
      AIObject* f = m_squadFollower;
      // The count limit and the test against this unit end the walk even if the follower links
      // form a ring. A follower without orders cuts the chain: the squad behind it is disbanded
      // and the walk stops.
      for (int i = 0; i < kMaxSquadWalk && f && f != this; ++i, f = f->m_squadFollower) {
        if (!f->m_orders) {
          if (f->m_squadFollower) f->m_squadFollower->DisbandSquad();
          break;
        }
        if (f->IsAttacking()) {
          AttackObject(priority, f->m_orders->m_object);
          return;
        }
      }
    }
    // Keeping station near what it guards.
    bool hasReference = false;
    Vector3 reference;
    // The reference is the guarded object, else the live leader, else the order's point when both
    // coordinates are positive. A guarded object whose GUID has changed ends the order.
    if (m_orders && m_orders->m_object) {
      if (m_orders->m_object->m_GUID != m_orders->m_objectGUID) {
        FinishOrder();
        return;
      }
      reference = m_orders->m_object->m_placement.position;
      hasReference = true;
    } else if (liveLeader) {
      reference = m_squadLeader->m_placement.position;
      hasReference = true;
    } else if (m_orders && m_orders->m_point.x > 0.0f && m_orders->m_point.z > 0.0f) {
      reference = m_orders->m_point;
      hasReference = true;
    } else if (m_squadLeader) {
      // Reached only with a leader that is leaving the world, since a live one was taken as the
      // reference above.
      m_squadLeader->RequestSquadOrder(this);
    }
    if (hasReference &&
        ApproxDistance(m_placement.position.x, m_placement.position.z, reference.x, reference.z) > kStationRange) {
      // The open height lets DoMoveTo pick the hover height over the reference, so the gunship
      // does not dive to the level of the object it guards.
      AddOrder(priority, kOrderMoveTo, nullptr, Vector3{reference.x, kNoHeight, reference.z}, 0, 0, 0);
      return;
    }
  }
  if (m_moveState != kMoveIdle) return;
  // Wandering: the four quarter headings after the one nearest the yaw.
  const float range = m_baseSpeed * 50.0f + 7000.0f;
  // Adding 256 before clearing the low nine bits rounds to the nearest multiple of 512, a quarter
  // turn. A yaw of 300 gives 512, and the headings are tried as 1024, 1536, 0 and 512, so the
  // present heading comes last.
  const int start = ((m_placement.yaw + 256) & kAngleMask) & ~511;
  const Vector3& p = m_placement.position;
  for (int k = 1; k <= 4; ++k) {
    const int16_t a = int16_t((start + 512 * k) & kAngleMask);
    const float x = p.x + TableSin(a) * range, z = p.z + TableCos(a) * range;
    const float ground = GroundAt(x, z);
    // Sight is tested to half the hover height, lower than the point the leg really flies to.
    if (IsPathClear(x, z) && HasTerrainLineOfSight(p, Vector3{x, ground + m_hoverHeight * 0.5f, z})) {
      SetMoveTarget3(x, ground + m_hoverHeight, z);
      return;
    }
  }
  // No heading was usable: the gunship rises 12000 above the cell height with a small random
  // shift. The object has to outlive the SetMoveTarget3 call, since the flag is restored when it
  // goes out of scope.
  QuietInNetwork quiet;
  const float x = p.x + RandomFloat(1000.0f) - 500.0f;
  const float z = p.z + RandomFloat(1000.0f) - 500.0f;
  SetMoveTarget3(x, CellHeight(x, z) + kLostHeight, z);
}

void AAVObject::BeginOrder() {
  UnitOrder* o = m_orders;
  // Handled before the base class, which is not called for this order. The leg leads 5000 ahead
  // and 15000 up, capped at 30000: from 20000 it ends at 30000, not 35000. DoReturnToBase removes
  // the unit when the leg is done.
  if (o && o->m_kind == kOrderReturnToBase) {
    const Placement& pl = m_placement;
    const float y = pl.position.y + 15000.0f;
    SetMoveTarget3(pl.position.x + TableSin(pl.yaw) * 5000.0f, y < 30000.0f ? y : 30000.0f,
                   pl.position.z + TableCos(pl.yaw) * 5000.0f);
    // Set after SetMoveTarget3 so that this value stands and the nose keeps its present pitch
    // during the climb.
    m_pitchGoal = pl.pitch;
    return;
  }
  AIObject::BeginOrder();
  if (!o) return;
  switch (o->m_kind) {
    case kOrderAttack:
      // A tick of -1 lets the first firing pass of DoAttack start a new run at once, and clearing
      // m_strafing makes StepMoveState4 set up drift and bobbing afresh instead of reusing those
      // of the last target.
      m_nextRunTick = -1;
      m_strafing = 0;
      break;
    case kOrderInRoute:
      SetMoveTarget3(m_placement.position.x,
                     GroundAt(m_placement.position.x, m_placement.position.z) + std::fabs(m_extents.y),
                     m_placement.position.z);
      break;
    case kOrderAttackRockHop:
      // A peer derives the turn direction from the yaw goal, while the controlling machine keeps
      // the one it has. From yaw 100 to goal 300 the difference is 200, under half a turn, which
      // gives 1; to goal 1900 it is 1800, which gives 0.
      if (Net().IsNetworkGame() && !IsLocallyControlled())
        m_hopDirection = ((m_yawGoal - m_placement.yaw) & kAngleMask) < 1024 ? 1 : 0;
      m_hopFlipped = 0;
      // Despite the name this is the heading the turn ends on: DoAttackRockHop finishes once the
      // yaw comes within m_hopStep of it.
      m_hopStartYaw = m_yawGoal;
      m_hopCountdown = 199;
      break;
    default:
      break;
  }
}

// Turns in a chain of straight legs. Each time a leg is done, FindTurnPoint gives the next point
// on the chosen side, until the yaw is close enough to the wanted heading.
void AAVObject::DoAttackRockHop() {
  if (m_moveState != kMoveIdle) return;
  Vector3 point;
  FindTurnPoint(this, m_hopStep, 13.0f * m_baseSpeed, m_hopDirection ? 1 : -1, &point);
  if (AngleDifference(m_placement.yaw, m_hopStartYaw) < m_hopStep) {
    // A tick in the future holds back the target searches that share this field. Set at tick T, it
    // lets ScanForTarget search again from T + 81, because the difference must exceed 16.
    m_lastSearchTick = gGameTick + 64;
    if (!Net().IsNetworkGame() || IsLocallyControlled()) FinishOrder();
    return;
  }
  const float y = GroundAt(point.x, point.z) + m_hoverHeight;
  // The higher of the two heights is used, so the gunship does not sink while turning.
  FlyStraightTo(point.x, y > m_placement.position.y ? y : m_placement.position.y, point.z);
}

void AAVObject::DoReturnToBase() {
  if (m_moveState != kMoveIdle) return;
  // Runs when the climb set up by BeginOrder is over. The engine loop is stopped before the object
  // is queued for removal.
  StopMotionSound();
  QueueForRemoval();
}

// Works in two passes. The first lays an evasive leg, starts the timer and counts m_avoidState up;
// once the timer has run out, the second finishes the order together with any ATTACK_ROCK_HOP
// orders next in the queue, so that no stale turn follows the evasion.
void AAVObject::DoAvoid() {
  if (gGameTick < m_avoidUntil) return;
  if (m_avoidState > 0) {
    FinishOrder();
    for (int i = 0; i < kMaxSquadWalk && m_orders && m_orders->m_kind == kOrderAttackRockHop; ++i) FinishOrder();
    return;
  }
  const float r2 = 2.0f * GetRadius();
  const Vector3& p = m_placement.position;
  const float v = m_baseSpeed * 128.0f;
  // Two evasion directions are tried: back to the left, then forward to the right.
  constexpr float kPairs[2][2] = {{-1.0f, 1.0f}, {1.0f, -2.0f}};
  bool moved = false;
  for (const auto& f : kPairs) {
    const float cx = p.x + f[0] * 128.0f * m_stepX, cz = p.z + f[1] * 128.0f * m_stepZ;
    if (cx > r2 && cx < kWorldSize - r2 && cz > r2 && cz < kWorldSize - r2) {
      SetMoveTarget3(p.x + f[0] * m_forward.x * v, p.y + 1024.0f, p.z + f[1] * m_forward.z * v);
      moved = true;
      break;
    }
  }
  // With both directions too near the edge, the leg is almost purely a climb of 1024.
  if (!moved) SetMoveTarget3(p.x + 1.0f, p.y + 1024.0f, p.z + 1.0f);
  m_avoidUntil = gGameTick + (Net().IsNetworkGame() ? 384 : 96);
  ++m_avoidState;
}

void AAVObject::DispatchOrder() {
  const Placement& pl = m_placement;
  const float cp = TableCos(pl.pitch);
  // Refreshed before the base dispatch, because Reposition, StartAttackRun and DoAvoid steer by
  // it. Yaw 0 looks along +z and a positive pitch points the nose down: yaw 512 with pitch 0 gives
  // (1, 0, 0).
  m_forward = Vector3{cp * TableSin(pl.yaw), -TableSin(pl.pitch), cp * TableCos(pl.yaw)};
  AIObject::DispatchOrder();
}

// --- the attack -----------------------------------------------------------------------------

void AAVObject::DoAttack() {
  // Two halves follow. During a run (state 4) with a live target, the gunship checks its position,
  // fires and renews the run; when idle, it picks the next move. In other movement states nothing
  // happens until the leg is done.
  GameObject* t = ValidOrderObject();
  const Vector3& p = m_placement.position;
  if (m_moveState == kMoveState4 && t) {
    const Vector3& tp = t->m_placement.position;
    const Vector3 aim{tp.x, tp.y + t->m_extents.y, tp.z};
    // The line of sight is really tested on one tick in sixteen; on the others it counts as clear,
    // to save the terrain walk.
    const bool sight = (gGameTick & 15) != 0 || HasTerrainLineOfSight(p, tp);
    const float g = GroundAt(p.x, p.z);
    const float e2 = Distance2(p, tp);
    const float a2 = Distance2(p, aim);
    // The larger of the distances to the target's position and to its top, so the gunship is too
    // close only when both lie inside the stand-off.
    const float d2 = e2 > a2 ? e2 : a2;
    // Breaks off when too close, out of sight, lower than four times its y extent above the
    // ground, or with the nose more than 256 units (45 degrees) down. Only the controlling machine
    // decides this.
    if (IsLocallyControlled() &&
        (d2 < m_standOff * m_standOff || !sight || p.y - g < 4.0f * m_extents.y || m_placement.pitch > 256)) {
      Reposition();
      return;
    }
    WeaponSystem* w0 = m_weapons[0];
    if (w0 && w0->m_ammo == 0) {
      AddSimpleOrder(m_orders ? m_orders->m_priority : kDefaultPriority, kOrderReturnToBase, nullptr);
      return;
    }
    // Yaw and pitch errors added together, in units of 2048 to the turn. Slot 0 needs less than 5,
    // slot 2 accepts anything under 56.
    const int err = std::abs(m_placement.yaw - m_yawGoal) + std::abs(m_placement.pitch - m_pitchGoal);
    const float range = w0 ? w0->FlightDistance() : 0.0f;
    const bool inRange = w0 && e2 <= range * range;
    const bool near = e2 < kNear2;
    bool ready0 = false;
    if (w0) {
      ready0 = gGameTick >= w0->m_lastBurstTick + WeaponInt(w0, kWABurstRate);
      // The casts in this method are unchecked, so slots 0 and 2 must hold ProjectileWeaponSystem
      // objects when filled. Spent pulses are refilled during the pause between bursts, ready for
      // the next one.
      auto* pw = static_cast<ProjectileWeaponSystem*>(w0);
      if (!ready0 && pw->m_pulsesLeft <= 0) pw->m_pulsesLeft = WeaponInt(w0, kWAPulses);
    }
    WeaponSystem* w2 = m_weapons[2];
    const bool soldier = t->m_type == kTypeSoldier;
    const bool playersNear = PlayersNearObject(this, t) != 0;
    // If slot 2 is filled, soldiers and targets within 6000 are left to it, and slot 0 takes the
    // rest.
    if (err < 5 && inRange && ready0 && (!w2 || (!soldier && !near))) {
      if (t->m_type == kTypeBomber || playersNear) {
        w0->Aim(m_matrix);
      } else {
        // No player is near to see a shot, so a roll replaces it: 75 in 100 hit within 6000, 25 in
        // 100 beyond.
        const float r = 100.0f * NextRandom();
        static_cast<ProjectileWeaponSystem*>(w0)->PlantAtTarget(t, e2 <= kNear2 ? r < 75.0f : r < 25.0f);
      }
    }
    if (err < 56 && w2 && (soldier || near)) {
      int16_t y = 0, pitch = 0, roll = 0;
      MatrixToYawPitchRoll(m_matrix, &y, &pitch, &roll);
      const int aimYaw = y + RandomInt(30) - 15;
      const int k = soldier ? int(-9 * 5.688889f) : int(-15 * 5.688889f);
      // The correction grows with the squared distance and reaches k at 15000. For a soldier k is
      // -51: at 6000 the share is 0.16, the product -8.16 is cut to -8, and subtracting it lowers
      // the nose by 8 units.
      const int aimPitch = (pitch - int(float(k) * e2 * 4.444444e-9f)) & kAngleMask;
      if (playersNear) {
        w2->Fire(int16_t(aimYaw), int16_t(aimPitch), roll, m_matrix);
      } else {
        const float r = 10.0f * NextRandom();
        // The correction stays below 28 units up to about 11100 for a soldier. Nearer shots hit 7
        // times in 10, farther ones once in 10. Other targets get here only within 6000, where it
        // is at most 13.
        const bool onTarget = std::abs(SignedAngle(aimPitch - pitch)) < 28;
        static_cast<ProjectileWeaponSystem*>(w2)->PlantAtTarget(t, onTarget ? r < 7.0f : r < 1.0f);
      }
    }
    // Renews the aim while the run goes on. The comparison is strict, so an airborne target is
    // followed every 9 ticks and others every 33.
    if (gGameTick > m_nextRunTick && IsLocallyControlled()) {
      m_nextRunTick = gGameTick + ((t->m_flags & OF_AIR_UNIT) ? 8 : 32);
      StartAttackRun();
    }
    return;
  }
  if (m_moveState != kMoveIdle) return;
  if (!t) {
    FinishOrder();
    return;
  }
  if (IsLocallyControlled() && gGameTick - m_lastSearchTick > kAttackScanTicks) {
    GameObject* other = FindTarget(TargetFlagsMask(), true);
    m_lastSearchTick = gGameTick;
    // The new attack is added without finishing the present one.
    if (other && other != t) {
      AddSimpleOrder(kDefaultPriority, kOrderAttack, other);
      return;
    }
  }
  const Vector3& tp = t->m_placement.position;
  const float e2 = Distance2(p, tp);
  const float a2 = Distance2(p, Vector3{tp.x, tp.y + t->m_extents.y, tp.z});
  const float d2 = e2 > a2 ? e2 : a2;
  const float h = std::fabs(GroundAt(p.x, p.z) - p.y);
  // A run needs room and height. Otherwise the gunship first goes out to a flank point.
  if (d2 >= m_standOff * m_standOff && h >= 2.0f * m_extents.y) {
    StartAttackRun();
  } else {
    Reposition();
  }
}

void AAVObject::StartAttackRun() {
  GameObject* t = m_orderObject;
  if (!t) return;
  const Vector3& p = m_placement.position;
  Vector3 tp;
  t->GetPosition(&tp);
  m_runTargetPos = t->m_placement.position;
  const float ground = GroundAt(p.x, p.z);
  // Built on the higher of the ground under the gunship and the target's height. With ground at
  // 300, a target at 100 and a hover height of 1500 the run aims at 1800; for an airborne target
  // the hover height is left out.
  m_destination = Vector3{tp.x, (ground > tp.y ? ground : tp.y) + ((t->m_flags & OF_AIR_UNIT) ? 0.0f : m_hoverHeight),
                          tp.z};
  const float dx = m_destination.x - p.x, dy = m_destination.y - p.y, dz = m_destination.z - p.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length > 0.0f) {
    m_stepX = dx * m_baseSpeed / length;
    m_stepY = dy * m_baseSpeed / length;
    m_stepZ = dz * m_baseSpeed / length;
  } else {
    m_stepX = m_stepY = m_stepZ = 0.0f;
  }
  int yaw = 0, pitch = 0;
  AimAngles(m_destination, this, &yaw, &pitch);
  m_yawGoal = int16_t(yaw);
  // Pitch is taken to the target itself, not to the destination above it, so the nose points down
  // at what is being fired on. The pitch from AimAngles is not used.
  m_pitchGoal = SignedAngle(TableAtan2(p.y - t->m_placement.position.y,
                                       ApproxDistance(p.x, p.z, t->m_placement.position.x, t->m_placement.position.z)));
  // Pushes the gunship backward when it strafes too close, provided the terrain 1000 behind it is
  // low enough. StepMoveState4 keeps 0.97 of the drift each tick, so one push of 60 carries it
  // about 1940 units in all.
  if (m_strafing && ApproxDistance(p.x, p.z, m_destination.x, m_destination.z) < m_standOffFar &&
      CellHeight(p.x - 1000.0f * m_forward.x, p.z - 1000.0f * m_forward.z) + 4.0f * m_extents.y < p.y) {
    m_drift.x -= m_forward.x * 60.0f;
    m_drift.z -= m_forward.z * 60.0f;
  }
  // With a turn queued, state 4 is not entered and nothing is announced from here.
  if (TurnAroundCheck()) return;
  m_hovering = 0;
  m_moveState = kMoveState4;
  AnnounceOrder();
}

void AAVObject::StepMoveState4() {
  // Going idle is enough: DoAttack then finds no valid target and finishes the order.
  if (!ValidOrderObject()) {
    m_moveState = kMoveIdle;
    return;
  }
  const float tol = AttribSpeed(m_attrib) + 1.0f;
  Vector3& p = m_placement.position;
  const float hx = p.x - m_destination.x, hz = p.z - m_destination.z;
  if (hx * hx + hz * hz > kStrafeRange2) {
    m_strafing = 0;
    // Each axis stops on its own once it is within tolerance, so the step does not swing back and
    // forth across the destination.
    if (std::fabs(p.x - m_destination.x) >= tol) p.x += m_stepX;
    if (std::fabs(p.z - m_destination.z) >= tol) p.z += m_stepZ;
    VerticalStep();
  } else {
    p.y += m_destination.y > p.y ? 0.5f : (m_destination.y < p.y ? -0.5f : 0.0f);
    if (!m_strafing) {
      m_strafing = 1;
      // The drift starts with the cruising step, so the approach fades out smoothly instead of
      // stopping dead at 7000.
      m_drift = Vector3{m_stepX, m_stepY, m_stepZ};
      m_bobUp = 0;
      m_bobPeriod = 50;
      m_bobStep = 0.5f;
      m_bobRate = 12.5f;
      m_nextBobFlip = gGameTick + 50;
    }
    m_drift = Vector3{m_drift.x * 0.97f, m_drift.y * 0.97f, m_drift.z * 0.97f};
    if (gGameTick >= m_nextBobFlip) {
      m_bobUp = !m_bobUp;
      m_nextBobFlip = gGameTick + m_bobPeriod;
    }
    // The rate falls from 12.5 to -12.5 in 50 ticks, then climbs back in the next 50. Its sums
    // over the two halves are -12.5 and +12.5, so a full cycle leaves the height unchanged.
    m_bobRate += m_bobUp ? m_bobStep : -m_bobStep;
    p.y += m_bobRate;
    p.x += m_drift.x;
    p.y += m_drift.y;
    p.z += m_drift.z;
  }
  // Terrain and world limits correct the moved position first, so that EndFlightStep judges
  // arrival by where the gunship really is.
  ClimbOverTerrain();
  KeepInsideWorld(nullptr);
  EndFlightStep(tol);
}

bool AAVObject::Reposition() {
  GameObject* t = m_orderObject;
  if (Net().IsNetworkGame() && !t) return false;
  const Vector3& p = m_placement.position;
  m_repositionHeight = GroundAt(p.x, p.z) + m_hoverHeight;
  ChooseStandOff();
  RandomInt(8);
  if (t) {
    const Vector3& tp = t->m_placement.position;
    // Points are tested 2500 farther out than the leg will go: an orbit radius of 8000 is checked
    // at 10500 and flown at 8000.
    const float radius = m_orbitRadius + 2500.0f;
    int best = -1;
    float bestScore = -1.0f;
    for (int i = 0; i < 8; ++i) {
      const float x = tp.x + radius * kFlank[i][0], z = tp.z + radius * kFlank[i][1];
      const Vector3 point{x, GroundAt(x, z) + m_hoverHeight, z};
      // A flank point must lie inside the world, see the space above the target, and be visible
      // from here.
      if (!IsPathClear(x, z) || !HasTerrainLineOfSight(point, Vector3{tp.x, tp.y + m_hoverHeight, tp.z}) ||
          !HasTerrainLineOfSight(p, point))
        continue;
      const float dx = point.x - p.x, dy = point.y - p.y, dz = point.z - p.z;
      const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (length == 0.0f) continue;
      // The cosine between the nose and the direction to the point. The highest wins, so the leg
      // needs the least turning, and a tie keeps the earlier direction.
      const float score = (dx * m_forward.x + dy * m_forward.y + dz * m_forward.z) / length;
      if (score > bestScore) {
        bestScore = score;
        best = i;
      }
    }
    if (best >= 0) {
      m_flankChoice = 8;
      const float x = tp.x + m_orbitRadius * kFlank[best][0], z = tp.z + m_orbitRadius * kFlank[best][1];
      SetMoveTarget3(x, GroundAt(x, z) + m_hoverHeight, z);
      return true;
    }
  }
  {
    // Without a flank point a climb is still ordered, although the result is false.
    QuietInNetwork quiet;
    const float x = p.x + RandomFloat(1000.0f) - 500.0f;
    const float z = p.z + RandomFloat(1000.0f) - 500.0f;
    SetMoveTarget3(x, CellHeight(x, z) + kLostHeight, z);
  }
  m_flankChoice = -1;
  return false;
}
