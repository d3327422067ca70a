#pragma once
// The orders of the computer units: the kinds and priorities, the pooled order record, the
// rules of an order list (head = the order being carried out; the list may end in a loop
// whose orders carry the loop mark) and the one pool of records of the whole program.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/list_link.h"
#include "app/memory/memory.h"

class GameObject;
class SaveStream;

enum OrderKind : int32_t {
  kOrderMoveTo = 0,
  kOrderMoveAt = 1,
  kOrderFlee = 2,
  kOrderGuardActive = 3,
  kOrderGuardLeash = 4,
  kOrderAttack = 5,
  kOrderAttackRange = 6,
  kOrderAttackRockHop = 7,
  kOrderReturnToBase = 8,
  kOrderWait = 9,
  kOrderInRoute = 10,
  kOrderRabbleAdd = 11,
  kOrderAvoid = 12,
  kOrderHide = 13,
  kOrderUnstick = 14,
};
constexpr int kNumOrderKinds = 15;

enum OrderPriority : int32_t {
  kDefaultPriority = 0,
  kLeaderPriority = 1,
  kClanPriority = 2,
};
constexpr int kNumOrderPriorities = 3;

// m_marks bits.
constexpr uint32_t kOrderLoopMark = 0x1;      // member of a repeating loop
constexpr uint32_t kOrderPathStepMark = 0x2;  // laid down by the unit itself along a path

// The point of the default order.
extern Vector3 gDefaultOrderPoint;

class UnitOrder : public ListLink, public MemObject {
 public:
  UnitOrder() { SetDefault(); }
  ~UnitOrder() override = default;

  // Kind GUARD_ACTIVE, priority 0, no object, value 0, no marks, the default order point.
  void SetDefault();
  UnitOrder* Next() const { return static_cast<UnitOrder*>(m_next); }
  bool IsLoop() const { return (m_marks & kOrderLoopMark) != 0; }

  void Save(SaveStream& file) const;
  // False when the record is short or names no order kind (0..14).
  bool Load(SaveStream& file);
  // The object back from its identity after a load (none when it does not resolve).
  void ResolveGUID();

  int32_t m_priority = 0;
  int32_t m_kind = kOrderGuardActive;
  GameObject* m_object = nullptr;
  int32_t m_objectGUID = 0;
  Vector3 m_point;
  int32_t m_value = 0;
  uint32_t m_marks = 0;
};

// A default order from the pool.
UnitOrder* TakeOrderRecord();
// Gives a list (or the part of it reachable from the order) back to the pool.
void ReleaseOrderList(UnitOrder* order);
// The list after its head: a head in a closed loop stays (the loop repeats), any other head
// goes back to the pool.
UnitOrder* RemoveHeadOrder(UnitOrder* head);
// Places an order on the list (or refuses it); the new head. A point of null keeps the head's
// point where an order overwrites it in place.
UnitOrder* IssueOrder(UnitOrder* head, int priority, int kind, GameObject* target, const Vector3* point,
                      bool pathStep, int value, bool loop);
// Deletes every record on the free list (process exit); safe to repeat.
void FreeOrderPool();

// The orders of a list, each once (a loop is followed round once); bounded.
int CountOrders(const UnitOrder* head);
// Whether the order belongs to a closed loop (it can be reached again from itself).
bool IsInClosedLoop(const UnitOrder* order);

struct OrderPoolCounts {
  int made = 0;  // records allocated
  int free = 0;  // records on the free list
};
OrderPoolCounts GetOrderPoolCounts();

// Names of the mission script: OrderNameToIndex answers 15 for an unknown name (any case);
// OrderPriorityFromName 3; OrderPriorityName "" outside 0..2.
int OrderNameToIndex(const char* name);
const char* OrderKindName(int kind);
int OrderPriorityFromName(const char* name);
const char* OrderPriorityName(int index);
