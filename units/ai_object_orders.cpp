// The AI unit's order list: placing orders, routes, attack and guard orders, and how orders
// begin, run and end. The handlers that carry the orders out belong to the unit classes.

#include "world/movement_path.h"
#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"

namespace {

constexpr float kNoHeight = 32768.0f;

// Stricter than the test in Update: an object with zero hit points is dropped too, even if its
// identity still matches.
bool Holds(GameObject* object, int32_t guid) {
  return object && guid != 0 && object->m_GUID == guid && object->m_hitPoints != 0;
}

// False while a received message is being applied, so that its effect is not sent out again.
bool Announcing() { return Net().IsNetworkGame() && !gApplyingNetMessage; }

UnitOrder* RouteRecord(const Vector3& point, bool loop) {
  UnitOrder* o = TakeOrderRecord();
  o->m_kind = kOrderMoveTo;
  o->m_point = point;
  o->m_marks = loop ? kOrderLoopMark : 0;
  return o;
}

// The orders of a movement path: 0 one way, 1 a loop, 2 there and back once, 3 there and back
// repeated. A route that cannot be walked gives the one default order.
UnitOrder* BuildRoute(MovementPath* route) {
  const int n = route ? route->m_count : 0;
  const int mode = route ? route->m_flags : 0;
  if (!route || !route->m_points || mode < 0 || mode > 3 || (mode != 0 && n <= 0)) return TakeOrderRecord();
  Vector3* p = route->m_points;
  // Overwrites the heights in the path itself, so anything else that reads the route sees the
  // change.
  for (int i = 0; i < n; ++i) p[i].y = kNoHeight;
  UnitOrder* head = nullptr;
  UnitOrder* first = nullptr;
  auto put = [&head](const Vector3& point, bool loop) {
    head = IssueOrder(head, kDefaultPriority, kOrderMoveTo, nullptr, &point, false, 0, loop);
  };
  switch (mode) {
    case 0:
      // The default order goes in first and so ends up last. Each order put becomes the head,
      // hence the walk from the last point back: A, B, C gives A, B, C, default.
      head = TakeOrderRecord();
      for (int i = n - 1; i >= 0; --i) put(p[i], false);
      break;
    case 1:
      // The last point is the tail and is then linked to the head: A, B, C, A and so on. Such a
      // list has no null end, so walking it needs a bound.
      head = first = RouteRecord(p[n - 1], true);
      for (int i = n - 2; i >= 0; --i) put(p[i], true);
      first->m_next = head;
      break;
    default: {
      const bool loop = mode == 3;
      head = first = RouteRecord(p[0], true);
      // For A, B, C the list reads A, B, C, B, A and then the first record, A again; mode 3 links
      // that record to the head.
      for (int i = 0; i < n; ++i) put(p[i], loop);
      for (int i = n - 2; i >= 0; --i) put(p[i], loop);
      if (loop) first->m_next = head;
      break;
    }
  }
  return head;
}

}  // namespace

UnitOrder* AIObject::AddOrder(int priority, int kind, GameObject* target, const Vector3& point, int pathStep,
                              int value, int loop) {
  // The priority is cut to 0..255, so 256 becomes 0. BeginOrder then runs for whichever order is
  // the head, which is also the result.
  m_orders = IssueOrder(m_orders, priority & 255, kind, target, &point, pathStep != 0, value, loop != 0);
  BeginOrder();
  return m_orders;
}

UnitOrder* AIObject::AddSimpleOrder(int priority, int kind, GameObject* target) {
  return AddOrder(priority, kind, target, gDefaultOrderPoint, 0, 0, 0);
}

void AIObject::ClearOrders(int priority) {
  // The head yields to an equal or higher priority: against a head of 5, a 4 changes nothing and a
  // 5 clears the list.
  if (!m_orders || priority < m_orders->m_priority) return;
  ReleaseOrderList(m_orders);
  m_orders = TakeOrderRecord();
  BeginOrder();
}

// Does not begin the order left at the head, so the caller has to run BeginOrder.
void AIObject::DropPathSteps() {
  // Bounded by the list's length: a loop made only of path steps is not walked for ever.
  for (int i = 0, n = CountOrders(m_orders); i <= n && m_orders && (m_orders->m_marks & kOrderPathStepMark); ++i)
    NextOrder();
}

void AIObject::AddMoveOrder(int priority, const Vector3& point) {
  ClearOrders(priority);
  AddOrder(priority, kOrderMoveTo, nullptr, Vector3{point.x, kNoHeight, point.z}, 0, 0, 0);
}

void AIObject::SetRoute(int, MovementPath* route) {
  ReleaseOrderList(m_orders);
  m_orders = BuildRoute(route);
  BeginOrder();
}

void AIObject::AttackObject(int priority, GameObject* object) {
  if (!IsValidTarget(object, this)) return;
  // A human player's guarding unit whose point is still 0, 0 takes its present position before the
  // attack is placed, so the guard order keeps the spot it left.
  if (OwnerSlot() < kNumHumanSlots && m_orders && m_orders->m_kind == kOrderGuardActive &&
      m_orders->m_point.x == 0.0f && m_orders->m_point.z == 0.0f) {
    m_orders->m_point = m_placement.position;
  }
  AddSimpleOrder(priority, kOrderAttack, object);
}

void AIObject::AttackGUID(int priority, int32_t guid) {
  // The controlling machine acts directly. Elsewhere only the machine of the target's owner passes
  // the order on, so the controller gets one request rather than one from each machine.
  if (IsLocallyControlled()) {
    if (GameObject* object = LookupUnitGUID(guid)) AttackObject(priority, object);
  } else if (gLocalPlayer && (guid & 63) == gLocalPlayer->Slot()) {
    Net().SendUnitAttack(m_GUID, priority, guid, GetControllerSlot());
  }
}

void AIObject::GuardObject(int priority, GameObject* object) {
  ReleaseOrderList(m_orders);
  m_orders = TakeOrderRecord();
  m_orders->m_object = object;
  m_orders->m_objectGUID = object ? object->m_GUID : 0;
  if (OwnerSlot() < kNumHumanSlots) {
    m_orders->m_point = m_placement.position;
  } else if (Announcing() && IsLocallyControlled()) {
    Net().SendUnitTargetObject(m_GUID, priority, m_orders->m_objectGUID);
  }
}

void AIObject::GuardGUID(int priority, int32_t guid) {
  if (GameObject* object = LookupUnitGUID(guid)) GuardObject(priority, object);
}

void AIObject::GuardPosition(int priority, const Vector3& point) {
  ReleaseOrderList(m_orders);
  m_orders = TakeOrderRecord();
  m_orders->m_point = point;
  if (OwnerSlot() >= kNumHumanSlots && Announcing() && IsLocallyControlled())
    Net().SendUnitMovePoint(m_GUID, priority, point);
}

void AIObject::NextOrder() {
  if (!m_orders) return;
  if (m_orders->m_next) {
    m_orders = RemoveHeadOrder(m_orders);
  } else {
    // The last record is reset, not released, so the unit still has a head order.
    m_orders->SetDefault();
  }
}

UnitOrder* AIObject::AddOrderToSquad(int priority, int kind, GameObject* target, const Vector3& point) {
  UnitOrder* result = AddOrder(priority, kind, target, point, 0, 0, 0);
  // Walks down the chain only, so units above this one get nothing; call it on the SquadHead to
  // reach them all. The result comes from the last unit ordered.
  AIObject* f = m_squadFollower;
  for (int i = 0; i < kMaxSquadWalk && f && f != this; ++i, f = f->m_squadFollower)
    result = f->AddOrder(priority, kind, target, point, 0, 0, 0);
  return result;
}

void AIObject::RequestSquadOrder(AIObject*) {}

void AIObject::FinishOrder() {
  m_moveState = kMoveIdle;
  NextOrder();
  BeginOrder();
}

void AIObject::BeginOrder() {
  UnitOrder* o = m_orders;
  if (o && Net().IsNetworkGame() && Net().HasNetManager() && IsLocallyControlled()) {
    Net().SendUnitOrder(m_GUID, o->m_priority, o->m_kind, o->m_object, o->m_point,
                        (o->m_marks & kOrderPathStepMark) ? 1 : 0, o->m_value, (o->m_marks & kOrderLoopMark) ? 1 : 0,
                        m_type, m_placement.position);
  }
  // Cleared before the switch, or an order without an object would inherit the previous order's
  // object or target.
  m_orderObject = nullptr;
  m_target = nullptr;
  m_moveState = kMoveIdle;
  if (!o) return;
  auto takeObject = [this, o] {
    m_orderObject = o->m_object;
    // The GUID comes from the order, not the object: if the pointer now leads to a different
    // object, the mismatch makes DispatchOrder drop it.
    m_orderObjectGUID = o->m_object ? o->m_objectGUID : 0;
  };
  switch (o->m_kind) {
    case kOrderMoveTo:
      m_goal = o->m_point;
      break;
    case kOrderMoveAt:
    case kOrderReturnToBase:
      takeObject();
      m_goal = o->m_object ? o->m_object->m_placement.position : m_placement.position;
      break;
    case kOrderGuardActive:
    case kOrderGuardLeash:
    case kOrderAttack:
    case kOrderAttackRange:
    case kOrderAttackRockHop:
      takeObject();
      break;
    case kOrderWait:
      // Kept as an absolute tick: a wait of 90 begun at tick 1000 gives 1090.
      m_waitUntil = gGameTick + o->m_value;
      break;
    case kOrderRabbleAdd:
      m_avoidState = 0;
      m_avoidUntil = 0;
      break;
    case kOrderAvoid:
      m_avoidUntil = 0;
      m_avoidObject = o->m_object;
      m_avoidState = 0;
      break;
    case kOrderHide:
      m_target = o->m_object;
      m_targetGUID = o->m_object ? o->m_objectGUID : 0;
      break;
    default:
      break;
  }
}

void AIObject::DispatchOrder() {
  ++m_ticksSinceAttacked;
  // Checked before the handler runs, so it finds each pointer either null or at an object with the
  // recorded identity and nonzero hit points.
  if (!Holds(m_orderObject, m_orderObjectGUID)) m_orderObject = nullptr;
  if (!Holds(m_target, m_targetGUID)) m_target = nullptr;
  if (m_orders) {
    switch (m_orders->m_kind) {
      case kOrderMoveTo: DoMoveTo(); break;
      case kOrderMoveAt: DoMoveAt(); break;
      case kOrderFlee: DoFlee(); break;
      case kOrderGuardActive: DoGuardActive(); break;
      case kOrderGuardLeash: DoGuardLeash(); break;
      case kOrderAttack: DoAttack(); break;
      case kOrderAttackRange: DoAttackRange(); break;
      case kOrderAttackRockHop: DoAttackRockHop(); break;
      case kOrderReturnToBase: DoReturnToBase(); break;
      case kOrderWait: DoWait(); break;
      case kOrderInRoute: DoInRoute(); break;
      case kOrderRabbleAdd: DoRabbleAdd(); break;
      case kOrderAvoid: DoAvoid(); break;
      case kOrderHide: DoHide(); break;
      case kOrderUnstick: DoUnstick(); break;
      default: break;
    }
  }
  // Comes after the handler, so a state report carries what the order has just set; units without
  // orders get here too.
  if (Net().IsNetworkGame()) UpdateNetControl();
}

bool AIObject::IsAttacking() {
  return m_orders && (m_orders->m_kind == kOrderAttack || m_orders->m_kind == kOrderAttackRange ||
                      m_orders->m_kind == kOrderAttackRockHop);
}

// The handlers that the base leaves to the unit classes.
void AIObject::DoFlee() {}
// An empty handler does not call FinishOrder, so its order stays at the head until something else
// replaces it.
void AIObject::DoGuardLeash() {}
void AIObject::DoAttack() {}
void AIObject::DoAttackRange() {}
void AIObject::DoReturnToBase() {}
void AIObject::DoInRoute() {}
void AIObject::DoRabbleAdd() {}
void AIObject::DoUnstick() {}
