// The base handlers of the AI unit's orders: moving to a point or an object along a planned
// path, guarding (with squad support and the search for targets), waiting, backing off an
// obstacle, hiding from a target and hopping from rock to rock toward it. DispatchOrder runs
// the head order's handler once per tick; a handler ends its order with FinishOrder.

#include <algorithm>
#include <vector>

#include "app/core/lookup_tables.h"
#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "units/path_planner.h"
#include "units/unit_path_plan.h"
#include "app/core/class_ids.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "world/player.h"
#include "world/proximity_grid.h"
#include "world/sim_ticks.h"

namespace {

constexpr int kSearchInterval = 16;
constexpr int kNetGuardInterval = 240;
constexpr int kAllyLegWait = 32;
constexpr float kSupportReach2 = 2.25e8f;  // 15000 units, squared
constexpr float kChargeReach = 10000.0f;

float Approx(const Vector3& a, const Vector3& b) { return ApproxDistance(a.x, a.z, b.x, b.z); }

bool HasPlace(const UnitOrder* o) { return o->m_object || (o->m_point.x > 0.0f && o->m_point.z > 0.0f); }

bool IsLiveLeader(const AIObject* leader) { return leader && leader->m_type != kTypeLeavingWorld; }

// The player whose update runs; the unit's owner outside the players' updates.
Player* UpdatingPlayer(const AIObject* unit) {
  if (gCurrentPlayer) return gCurrentPlayer;
  const int slot = unit->OwnerSlot();
  return slot < kNumPlayerSlots ? gPlayerArray[slot] : nullptr;
}

// The target search of the moving orders: at most once per 16 ticks, on the controlling
// machine; true when the unit turned on a target.
bool SearchAndAttack(AIObject* unit, GameObject* ignored) {
  if (!unit->IsLocallyControlled() || gGameTick - unit->m_lastSearchTick <= kSearchInterval) return false;
  GameObject* t = unit->FindTarget(unit->TargetFlagsMask(), true);
  unit->m_lastSearchTick = gGameTick;
  if (!t || t == ignored) return false;
  unit->AddSimpleOrder(0, kOrderAttack, t);
  return true;
}

// Plans a path from the goal to the unit. When the search fails the unit sidesteps toward the
// goal, and when even that is impossible it gives up (giveUp); true with the waypoints.
template <class GiveUp>
bool PlanOrSidestep(AIObject* unit, const Vector3& goal, std::vector<Vector3>* points, GiveUp giveUp) {
  const UnitPlan plan = PlanUnitPath(unit, goal.x, goal.z, points);
  if (plan == UnitPlan::kBusy) return false;  // another search runs: try again later
  if (plan == UnitPlan::kFailed) {
    if (!unit->SidestepToward(goal)) giveUp();
    return false;
  }
  return true;
}

}  // namespace

void AIObject::DoMoveTo() {
  if (!m_orders || SearchAndAttack(this, nullptr)) return;
  if (m_moveState != kMoveIdle) return;
  if (IsAtPoint(m_goal.x, m_goal.z)) {
    FinishOrder();
    return;
  }
  if (IsPathClear(m_goal.x, m_goal.z)) {
    SetMoveTarget(m_goal.x, m_goal.z);
    return;
  }
  if (!IsLocallyControlled()) return;
  const Vector3 goal = m_goal;
  if (gPathPlanner.IsCellBlocked(WorldToCell(goal.x), WorldToCell(goal.z))) {
    if (!SidestepToward(goal)) FinishOrder();
    return;
  }
  std::vector<Vector3> points;
  if (!PlanOrSidestep(this, goal, &points, [this] { FinishOrder(); })) return;
  const int priority = m_orders->m_priority;
  GameObject* object = m_orderObject;
  const size_t n = points.size();
  if (n < 3) return;
  // The waypoint next to the unit ends up at the head; a network game lays only that one.
  for (size_t i = Net().IsNetworkGame() ? n - 2 : 1; i + 1 < n; ++i)
    AddOrder(priority, kOrderMoveTo, object, points[i], 1, 0, 0);
}

void AIObject::DoMoveAt() {
  if (!m_orders || SearchAndAttack(this, m_orderObject)) return;
  if (m_moveState != kMoveIdle) return;
  if (!m_orderObject || m_orderObject->m_GUID != m_orderObjectGUID) {
    FinishOrder();
    return;
  }
  m_goal = m_orderObject->m_placement.position;
  const Vector3 goal = m_goal;
  if (IsAtPoint(goal.x, goal.z)) {
    FinishOrder();
    return;
  }
  if (IsPathClear(goal.x, goal.z)) {
    if (!SidestepToward(goal)) FinishOrder();
    return;
  }
  if (!IsLocallyControlled()) return;
  std::vector<Vector3> points;
  if (!PlanOrSidestep(this, goal, &points, [this] { FinishOrder(); })) return;
  const int priority = m_orders->m_priority;
  GameObject* object = m_orderObject;
  bool allied = false;
  if (Player* p = UpdatingPlayer(this)) {
    const int owner = object->OwnerSlot();
    allied = p->Slot() >= 0 && p->Slot() < kNumPlayerSlots && owner < kNumPlayerSlots &&
             gAllianceMatrix[p->Slot()][owner] != 0;
  }
  const size_t n = points.size();
  if (n < 3) return;
  for (size_t i = Net().IsNetworkGame() ? n - 2 : 1; i + 1 < n; ++i) {
    AddOrder(priority, kOrderMoveTo, object, points[i], 1, 0, 0);
    // A pause before each leg toward an ally.
    if (allied) AddOrder(priority, kOrderWait, nullptr, points[i], 1, kAllyLegWait, 1);
  }
}

void AIObject::ApproachOrderPoint() {
  if (!m_orders) return;
  SetGoalFromOrder();
  const Vector3 goal = m_goal;
  if (IsAtPoint(goal.x, goal.z)) {
    OnGoalReached();
    return;
  }
  auto forgetPlace = [this] {
    m_orders->m_object = nullptr;
    m_orders->m_objectGUID = 0;
    m_orders->m_point = Vector3{};
  };
  if (IsPathClear(goal.x, goal.z)) {
    if (!SidestepToward(goal)) forgetPlace();
    return;
  }
  if (!IsLocallyControlled()) return;
  std::vector<Vector3> points;
  if (!PlanOrSidestep(this, goal, &points, forgetPlace)) return;
  if (points.size() < 3) return;
  const int priority = m_orders->m_priority;
  AddOrder(priority, kOrderMoveTo, nullptr, points[1], 1, 0, 0);
  AddOrder(priority, kOrderWait, nullptr, points[1], 1, 1, 0);
}

void AIObject::DoGuardActive() {
  UnitOrder* o = m_orders;
  if (!o) return;
  const bool network = Net().IsNetworkGame();
  if (network) {
    if (!IsLocallyControlled() || m_lastSearchTick + kNetGuardInterval > gGameTick) return;
    m_lastSearchTick = gGameTick;
  }
  if (o->m_object && o->m_object->m_GUID != o->m_objectGUID) {
    FinishOrder();
    return;
  }
  if (!network && m_lastSearchTick + kSearchInterval > gGameTick) return;
  const int priority = o->m_priority;

  // Squad support: a member near its head joins the head's fight.
  AIObject* head = IsLiveLeader(m_squadLeader) ? SquadHead() : nullptr;
  if (head && head != this && head->m_orders && head->m_orders->m_kind != kOrderAvoid &&
      Approx(m_placement.position, head->m_placement.position) < 2.0f * m_visualRange) {
    GameObject* fought = nullptr;
    if (head->IsAttacking()) {
      fought = head->m_orderObject;
    } else if (head->m_orders->m_kind == kOrderHide) {
      fought = head->m_orders->m_object;
    }
    if (fought && fought->m_GUID == head->m_orderObjectGUID) AttackObject(priority, head->m_orderObject);
    return;
  }

  // Guarding a unit that fights: fight alongside it.
  if (o->m_object && (o->m_object->m_flags & OF_ORDERED) && o->m_object->IsKindOf(kClassAIObject)) {
    auto* guarded = static_cast<AIObject*>(o->m_object);
    if (guarded->IsAttacking()) {
      if (guarded->m_orders->m_object) AttackObject(priority, guarded->m_orders->m_object);
      return;
    }
  }

  m_lastSearchTick = gGameTick;
  if (GameObject* t = FindTarget(TargetFlagsMask(), true)) {
    AttackGUID(0, t->m_GUID);
    return;
  }

  if (Player* p = UpdatingPlayer(this)) {
    if (p->Slot() == kWorldPlayerSlot) {
      // The world player's units go for the first human player who has a tank, when the
      // camera is near.
      for (int i = 0; i < kNumHumanSlots; ++i) {
        auto* human = static_cast<HumanPlayer*>(gPlayerArray[i]);
        if (!human || !human->IsActive() || !human->m_tank) continue;
        if (IsObjectNearCamera(this)) {
          AttackGUID(priority, human->m_tank->m_GUID);
          return;
        }
        break;
      }
    } else if (p->Slot() < kNumHumanSlots) {
      auto* human = static_cast<HumanPlayer*>(p);
      GameObject* target = human->IsTargetValid() ? human->m_target : nullptr;
      if (target && IsValidTarget(target, this) && DamageAgainst(target) > 0) {
        const float dx = target->m_placement.position.x - m_placement.position.x;
        const float dz = target->m_placement.position.z - m_placement.position.z;
        if (dx * dx + dz * dz < kSupportReach2) {
          AttackGUID(priority, target->m_GUID);
          return;
        }
      }
    }
  }

  if (IsLiveLeader(m_squadLeader)) {
    if (HasPlace(o)) {
      ApproachOrderPoint();
    } else {
      if (network && gGameTick - m_lastAvoidTick < kNetGuardInterval) return;
      AddSimpleOrder(priority, kOrderMoveAt, head ? head : SquadHead());
      m_lastAvoidTick = gGameTick;
    }
    return;
  }

  AIObject* f = m_squadFollower;
  for (int i = 0; i < kMaxSquadWalk && f && f != this; ++i, f = f->m_squadFollower) {
    if (!f->IsAttacking()) continue;
    if (f->m_orders->m_object) AttackObject(priority, f->m_orders->m_object);
    break;
  }
  if (m_orders && HasPlace(m_orders)) {
    ApproachOrderPoint();
  } else if (m_squadLeader) {
    m_squadLeader->RequestSquadOrder(this);
  }
}

void AIObject::DoWait() {
  if (uint32_t(gGameTick) >= uint32_t(m_waitUntil)) FinishOrder();
}

void AIObject::DoAvoid() {
  if (m_flags & OF_AIR_UNIT) return;  // air units never back off; the order stays
  if (m_avoidUntil >= gGameTick || !m_orders) return;
  UnitOrder* o = m_orders;
  if (!m_avoidObject || !o->m_object || m_avoidObject->m_GUID != o->m_objectGUID) {
    FinishOrder();
    return;
  }
  const Vector3& p = m_placement.position;
  const float step = TravelDistance(32);
  switch (m_avoidState) {
    case 0: {
      const float dx = o->m_point.x - p.x, dz = o->m_point.z - p.z;
      if (dx == 0.0f && dz == 0.0f) {
        FinishOrder();
        return;
      }
      const int yaw = m_placement.yaw;
      int r = (yaw - TableAtan2(dx, dz)) & kAngleMask;
      if (r > 1024) r -= 2048;
      if (r < 0) {
        m_aiFlags |= kAIAvoidLeft;
      } else {
        m_aiFlags &= uint8_t(~kAIAvoidLeft);
      }
      const float bx = p.x - TableSin(yaw) * step, bz = p.z - TableCos(yaw) * step;
      m_avoidUntil = gGameTick + 32;
      m_avoidState = 1;
      if (IsPathClear(bx, bz)) SetMoveTarget(bx, bz);
      return;
    }
    case 1: {
      Vector3 right;
      GetRightVector(&right);
      const float side = (m_aiFlags & kAIAvoidLeft) ? 1.0f : -1.0f;
      float distance = step;
      if (o->m_object->m_GUID == o->m_objectGUID) distance = std::max(step, 4.0f * o->m_object->GetRadius());
      float tx = p.x + side * right.x * distance, tz = p.z + side * right.z * distance;
      if (!IsPathClear(tx, tz)) {
        m_aiFlags ^= kAIAvoidLeft;
        tx = p.x - side * right.x * distance;
        tz = p.z - side * right.z * distance;
        if (!IsPathClear(tx, tz)) {
          FinishOrder();
          return;
        }
      }
      // A unit that cannot move times its side step as one leg.
      m_avoidUntil = gGameTick + (step > 0.0f ? int(distance / step * 32.0f) : 32);
      m_avoidState = 2;
      SetMoveTarget(tx, tz);
      return;
    }
    case 2: {
      Vector3 right;
      GetRightVector(&right);
      const float side = (m_aiFlags & kAIAvoidLeft) ? -1.0f : 1.0f;
      float tx = p.x + side * right.x * step, tz = p.z + side * right.z * step;
      if (!IsPathClear(tx, tz)) {
        tx = p.x - side * right.x * step;
        tz = p.z - side * right.z * step;
      }
      m_avoidUntil = gGameTick + 32;
      m_avoidState = 3;
      if (IsPathClear(tx, tz)) SetMoveTarget(tx, tz);
      return;
    }
    default:
      FinishOrder();
      return;
  }
}

void AIObject::DoHide() {
  // The HIDE order's object is kept as the target (BeginOrder); a target that died or was
  // recycled ends the order.
  if (!m_target || m_target->m_GUID != m_targetGUID) {
    FinishOrder();
    return;
  }
  GameObject* target = m_target;
  if (HasTerrainLineOfSight(m_placement.position, target->m_placement.position)) {
    if (NextRandom() * 100.0f < float(m_aggression) && m_ticksSinceAttacked > 32) {
      SetFollowTarget(target);
      return;
    }
    if (!(NextRandom() * 400.0f < float(m_intelligence)) && m_ticksSinceAttacked > 32) return;
    if (FindHidePoint()) {
      SetMoveTarget(m_hidePoint.x, m_hidePoint.z);
    } else if (IsLocallyControlled()) {
      AddSimpleOrder(0, kOrderAttackRange, target);
    }
    return;
  }
  GameObject* t = FindTarget(TargetFlagsMask(), true);
  if (t) {
    // Another target near enough may be charged; otherwise nothing this tick.
    if (t != target && Approx(m_placement.position, t->m_placement.position) < kChargeReach &&
        NextRandom() * 100.0f < float(m_aggression)) {
      SetFollowTarget(t);
    }
    return;
  }
  if (float(m_intelligence) * 256.0f * NextRandom() < float(m_aggression)) AttackObject(0, target);
}

void AIObject::DoAttackRockHop() {
  if (!m_orders) return;
  if (!m_orderObject || m_orderObject->m_GUID != m_orderObjectGUID) {
    FinishOrder();
    return;
  }
  if (m_moveState != kMoveIdle) return;
  const bool seen = HasTerrainLineOfSight(m_placement.position, m_orderObject->m_placement.position);
  if (!seen) {
    if (!(NextRandom() * 100.0f <= float(m_aggression))) return;
    if (!(NextRandom() * 24.0f <= 1.0f)) return;
  }
  if (FindFlankPoint()) return;
  if (seen) {
    m_orders->m_kind = kOrderAttack;
  } else if (!FindApproachPoint()) {
    FinishOrder();
  }
}
