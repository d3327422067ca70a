/*
 * Keeps the units' orders as linked records drawn from one shared free list. A unit holds the head
 * of its list: IssueOrder puts a new order before it, RemoveHeadOrder steps past it, and the
 * caller must store the head that each returns. Lists may close into loops, so the walks that
 * count or release set a temporary mark on the records they pass. That mark and the pool are
 * shared state, so one walk must clear its marks before another begins.
 */
#include "units/unit_order.h"

#include <strings.h>

#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "units/ai_geometry.h"
#include "world/game_object.h"

Vector3 gDefaultOrderPoint;

namespace {

UnitOrder* gFreeOrders = nullptr;
// Made counts the records that exist and free those in the free list, so the difference is the
// number in use.
OrderPoolCounts gCounts;

// A walk's mark on the records it has passed (never saved: cleared before the walk ends).
constexpr uint32_t kWalkMark = 0x80000000u;

// The index is the order kind, so the names must stay in the order of the kind numbers.
const char* const kKindNames[kNumOrderKinds] = {
    "MOVE_TO", "MOVE_AT", "FLEE", "GUARD_ACTIVE", "GUARD_LEASH", "ATTACK", "ATTACK_RANGE", "ATTACK_ROCK_HOP",
    "RETURN_TO_BASE", "WAIT", "IN_ROUTE", "RABBLE_ADD", "AVOID", "HIDE", "UNSTICK"};
const char* const kPriorityNames[kNumOrderPriorities] = {"DEFAULT_PRIORITY", "LEADER_PRIORITY", "CLAN_PRIORITY"};

void AddTwoRecords() {
  for (int i = 0; i < 2; ++i) {
    auto* o = new UnitOrder;
    ++gCounts.made;
    o->m_next = gFreeOrders;
    gFreeOrders = o;
    ++gCounts.free;
  }
}

void GiveBack(UnitOrder* o) {
  o->m_prev = nullptr;
  o->m_next = gFreeOrders;
  gFreeOrders = o;
  ++gCounts.free;
}

// Marks every order reachable from the first (stopping where the walk comes round); the
// number marked.
int MarkReachable(UnitOrder* first) {
  int n = 0;
  for (UnitOrder* o = first; o && !(o->m_marks & kWalkMark); o = o->Next(), ++n) o->m_marks |= kWalkMark;
  return n;
}

// Stops at the first unmarked record, so it must start from the same record as the walk that set
// the marks.
void ClearMarks(UnitOrder* first) {
  for (UnitOrder* o = first; o && (o->m_marks & kWalkMark); o = o->Next()) o->m_marks &= ~kWalkMark;
}

}  // namespace

void UnitOrder::SetDefault() {
  m_priority = kDefaultPriority;
  m_kind = kOrderGuardActive;
  m_object = nullptr;
  m_objectGUID = 0;
  m_point = gDefaultOrderPoint;
  m_value = 0;
  m_marks = 0;
}

UnitOrder* TakeOrderRecord() {
  if (!gFreeOrders) AddTwoRecords();
  UnitOrder* o = gFreeOrders;
  gFreeOrders = o->Next();
  --gCounts.free;
  // Refilled again after taking, so the free list is not empty on return. From an empty pool the
  // first call leaves 2 made and 1 free, the second 4 made and 2 free.
  if (!gFreeOrders) AddTwoRecords();
  o->m_next = o->m_prev = nullptr;
  o->SetDefault();
  return o;
}

void ReleaseOrderList(UnitOrder* order) {
  // Marking everything first lets the release end on a loop: with A to B to A, both are given
  // back, then A is met again unmarked and the walk stops.
  MarkReachable(order);
  for (UnitOrder* o = order; o && (o->m_marks & kWalkMark);) {
    // Read before GiveBack, which points the record's next link into the free list.
    UnitOrder* next = o->Next();
    o->m_marks &= ~kWalkMark;
    GiveBack(o);
    o = next;
  }
}

int CountOrders(const UnitOrder* head) {
  auto* first = const_cast<UnitOrder*>(head);
  const int n = MarkReachable(first);
  ClearMarks(first);
  return n;
}

// True only if the walk comes back to this order itself. For A to B to C to B, A merely leads into
// the loop: the walk meets B marked and the answer is false.
bool IsInClosedLoop(const UnitOrder* order) {
  if (!order) return false;
  UnitOrder* next = order->Next();
  bool closed = false;
  UnitOrder* o = next;
  for (; o && !(o->m_marks & kWalkMark); o = o->Next()) {
    if (o == order) {
      closed = true;
      break;
    }
    o->m_marks |= kWalkMark;
  }
  ClearMarks(next);
  return closed;
}

UnitOrder* RemoveHeadOrder(UnitOrder* head) {
  if (!head) return nullptr;
  UnitOrder* next = head->Next();
  // An order in a closed loop is not freed; the head just moves on, and the order comes up again
  // after a full round.
  if (head->IsLoop() && IsInClosedLoop(head)) return next;
  // A loop-marked order outside a closed loop is passed over once and given back.
  if (next) next->m_prev = head->m_prev;
  GiveBack(head);
  return next;
}

UnitOrder* IssueOrder(UnitOrder* head, int priority, int kind, GameObject* target, const Vector3* point,
                      bool pathStep, int value, bool loop) {
  if (kind < 0 || kind >= kNumOrderKinds) {
    DebugPrintf("An order of kind %d is refused: there is no such order\n", kind);
    return head;
  }
  // AVOID borrows the head's priority, so the priority test below cannot refuse it.
  if (kind == kOrderAvoid && head) priority = head->m_priority;
  if (head) {
    // Equal priority passes, only a lower one is refused. A refusal returns the old head, just as
    // a reused record does.
    if (priority < head->m_priority) return head;
    if (head->m_kind == kOrderRabbleAdd) return head;
    if (head->m_kind == kOrderAvoid || head->m_kind == kOrderHide) {
      // An AVOID or HIDE at the head is overwritten in place, so such short-lived orders do not
      // pile up in the list.
      head->m_kind = kind;
      head->m_object = target;
      if (target) head->m_objectGUID = target->m_GUID;
      head->m_value = value;
      head->m_marks = (head->m_marks & ~(kOrderLoopMark | kOrderPathStepMark)) | (loop ? kOrderLoopMark : 0) |
                      (pathStep ? kOrderPathStepMark : 0);
      if (point) head->m_point = *point;
      return head;
    }
  }
  UnitOrder* o = TakeOrderRecord();
  o->m_priority = priority;
  o->m_kind = kind;
  o->m_object = target;
  o->m_objectGUID = target ? target->m_GUID : 0;
  o->m_value = value;
  if (point) o->m_point = *point;
  o->m_marks = (loop ? kOrderLoopMark : 0) | (pathStep ? kOrderPathStepMark : 0);
  if (head) {
    // The record before the head still points to the head, so an order issued on a loop of B and C
    // leads into it without becoming part of it.
    o->m_prev = head->m_prev;
    head->m_prev = o;
  }
  o->m_next = head;
  return o;
}

// Deletes free records only; those in use stay counted. With 4 made and 2 free it leaves 2 made
// and 0 free.
void FreeOrderPool() {
  while (UnitOrder* o = gFreeOrders) {
    gFreeOrders = o->Next();
    o->m_next = nullptr;
    delete o;
    --gCounts.made;
    --gCounts.free;
  }
}

OrderPoolCounts GetOrderPoolCounts() { return gCounts; }

void UnitOrder::Save(SaveStream& s) const {
  const float point[3] = {m_point.x, m_point.y, m_point.z};
  s.WriteInt(m_kind).WriteLong(m_objectGUID).WriteInt(m_value).WriteInt(m_priority);
  s.WriteInt(int32_t(m_marks & ~kWalkMark)).WriteFloats(point, 3);
}

bool UnitOrder::Load(SaveStream& s) {
  // Everything is read into locals and checked before a member is written, so a refused record
  // leaves the order as it was.
  int32_t kind = 0, guid = 0, value = 0, priority = 0, marks = 0;
  float point[3] = {};
  s.ReadInt(&kind).ReadLong(&guid).ReadInt(&value).ReadInt(&priority).ReadInt(&marks).ReadFloats(point, 3);
  if (s.Failed()) return false;
  if (kind < 0 || kind >= kNumOrderKinds) {
    DebugPrintf("A saved order of kind %d is refused: there is no such order\n", kind);
    return false;
  }
  if (priority < 0 || priority >= kNumOrderPriorities) {
    DebugPrintf("A saved order of priority %d is refused: there is no such priority\n", priority);
    return false;
  }
  m_kind = kind;
  m_objectGUID = guid;
  m_object = nullptr;
  m_value = value;
  m_priority = priority;
  // Only the two lasting marks are taken, since a stray walk mark would stop the list walks early.
  m_marks = uint32_t(marks) & (kOrderLoopMark | kOrderPathStepMark);
  m_point = Vector3{point[0], point[1], point[2]};
  return true;
}

void UnitOrder::ResolveGUID() {
  // A target that is gone keeps its identity, as in the running game (where the order holds
  // the identity of a target that died): the unit then finishes the order as it would have,
  // and the mission saves again as it was loaded.
  m_object = LookupUnitGUID(m_objectGUID);
}

int OrderNameToIndex(const char* name) {
  if (!name) return kNumOrderKinds;
  for (int i = 0; i < kNumOrderKinds; ++i)
    if (strcasecmp(name, kKindNames[i]) == 0) return i;
  // One past the last kind stands for no match, and IssueOrder refuses that number.
  return kNumOrderKinds;
}

const char* OrderKindName(int kind) { return kind >= 0 && kind < kNumOrderKinds ? kKindNames[kind] : ""; }

int OrderPriorityFromName(const char* name) {
  if (!name) return kNumOrderPriorities;
  for (int i = 0; i < kNumOrderPriorities; ++i)
    if (strcasecmp(name, kPriorityNames[i]) == 0) return i;
  return kNumOrderPriorities;
}

const char* OrderPriorityName(int index) {
  return index >= 0 && index < kNumOrderPriorities ? kPriorityNames[index] : "";
}
