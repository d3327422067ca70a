// The AI unit's saved record: its flags, the object record, the movement and target state,
// the order list (the orders in front of a loop, then the loop) and the squad links.

#include "app/files/save_stream.h"
#include "platform/os/debug.h"
#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "app/core/class_ids.h"
#include "app/core/object_types.h"

namespace {

// More orders than any list is made of: a record that claims more is damaged.
constexpr int kMaxSavedOrders = 4096;

void WritePoint(SaveStream& s, const Vector3& v) {
  const float f[3] = {v.x, v.y, v.z};
  s.WriteFloats(f, 3);
}

void ReadPoint(SaveStream& s, Vector3* v) {
  float f[3] = {};
  s.ReadFloats(f, 3);
  *v = Vector3{f[0], f[1], f[2]};
}

// The number of orders in front of the loop and in it (0 when the list does not close).
void CountList(UnitOrder* head, int* before, int* loop) {
  *before = *loop = 0;
  const int total = CountOrders(head);
  // The last order reached is the one whose next closes the loop, if any.
  UnitOrder* last = head;
  for (int i = 1; i < total; ++i) last = last->Next();
  UnitOrder* start = total ? last->Next() : nullptr;
  if (!start) {
    *before = total;
    return;
  }
  int index = 0;
  for (UnitOrder* o = head; o != start; o = o->Next()) ++index;
  *before = index;
  *loop = total - index;
}

}  // namespace

void AIObject::Save(SaveStream& s) {
  s.WriteChar(char(m_aiFlags));
  GameObject::Save(s);
  s.WriteFloat(m_stepX).WriteFloat(m_stepZ);
  WritePoint(s, m_hidePoint);
  s.WriteLong(m_targetGUID).WriteLong(m_waitUntil).WriteInt(m_lastSearchTick);
  int before = 0, loop = 0;
  CountList(m_orders, &before, &loop);
  s.WriteInt(before).WriteInt(loop);
  UnitOrder* o = m_orders;
  for (int i = 0; i < before + loop; ++i, o = o->Next()) o->Save(s);
  s.WriteInt(m_moveState);
  WritePoint(s, m_goal);
  s.WriteLong(m_orderObjectGUID);
  WritePoint(s, m_destination);
  s.WriteLong(m_squadLeader ? m_squadLeader->m_GUID : 0).WriteLong(m_squadFollower ? m_squadFollower->m_GUID : 0);
  s.WriteInt(m_ticksSinceAttacked).WriteInt(m_avoidState).WriteInt(m_avoidUntil);
  s.WriteLong(m_avoidObject ? m_avoidObject->m_GUID : 0);
}

bool AIObject::Load(SaveStream& s) {
  char flags = 0;
  s.ReadChar(&flags);
  if (s.Failed() || !MobileObject::Load(s)) return false;
  m_aiFlags = uint8_t(flags);
  if (m_type != kTypeLeavingWorld) SetUpAI(m_GUID);
  s.ReadFloat(&m_stepX).ReadFloat(&m_stepZ);
  ReadPoint(s, &m_hidePoint);
  s.ReadLong(&m_targetGUID).ReadLong(&m_waitUntil).ReadInt(&m_lastSearchTick);
  int32_t before = 0, loop = 0;
  s.ReadInt(&before).ReadInt(&loop);
  if (s.Failed() || before < 0 || loop < 0 || before > kMaxSavedOrders || loop > kMaxSavedOrders - before) {
    DebugPrintf("A unit's saved order list is damaged (%d orders, %d in a loop)\n", before, loop);
    return false;
  }
  const int total = before + loop;
  if (total > 0) {
    if (!m_orders) m_orders = TakeOrderRecord();
    for (int i = CountOrders(m_orders); i < total; ++i)
      m_orders = IssueOrder(m_orders, kClanPriority, kOrderWait, nullptr, nullptr, false, 0, false);
    UnitOrder* o = m_orders;
    UnitOrder* last = nullptr;
    UnitOrder* loopStart = nullptr;
    for (int i = 0; i < total; ++i, o = o->Next()) {
      if (!o->Load(s)) return false;
      if (i == before) loopStart = o;
      last = o;
    }
    if (loop > 0) last->m_next = loopStart;
  } else if (m_type == kTypeHumanTank) {
    ReleaseOrderList(m_orders);
    m_orders = nullptr;
  }
  // Any other unit keeps the one default order it was set up with.
  s.ReadInt(&m_moveState);
  ReadPoint(s, &m_goal);
  s.ReadLong(&m_orderObjectGUID);
  ReadPoint(s, &m_destination);
  s.ReadLong(&m_squadLeaderGUID).ReadLong(&m_squadFollowerGUID);
  s.ReadInt(&m_ticksSinceAttacked).ReadInt(&m_avoidState).ReadInt(&m_avoidUntil);
  s.ReadLong(&m_avoidObjectGUID);
  return !s.Failed();
}

void AIObject::ResolveGUIDs() {
  MobileObject::ResolveGUIDs();
  // A target or order object that is gone keeps its identity, as in the running game: the
  // pointer alone says it is gone (the unit's own checks compare the two).
  m_target = LookupUnitGUID(m_targetGUID);
  m_orderObject = LookupUnitGUID(m_orderObjectGUID);
  auto unit = [](int32_t* guid) -> AIObject* {
    GameObject* o = LookupUnitGUID(*guid);
    *guid = 0;
    return dynamic_cast<AIObject*>(o);
  };
  m_squadLeader = unit(&m_squadLeaderGUID);
  m_squadFollower = unit(&m_squadFollowerGUID);
  m_avoidObject = LookupUnitGUID(m_avoidObjectGUID);
  m_avoidObjectGUID = 0;
  UnitOrder* o = m_orders;
  for (int i = 0, n = CountOrders(m_orders); i < n; ++i, o = o->Next()) o->ResolveGUID();
}
