// The AI unit base: construction, entering and leaving the world, the per-tick movement, the
// squad links, the cached attributes and the unit's own random stream.

#include "units/ai_object.h"

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/sound/sound_manager.h"
#include "platform/os/debug.h"
#include "units/ai_geometry.h"
#include "units/path_planner.h"
#include "app/core/class_ids.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "render/render_services.h"
#include "world/unit_attrib.h"
#include "world/world_grid.h"

namespace {

float AttribFloat(UnitAttrib* attrib, int key) {
  if (!attrib) return 0.0f;
  const float* v = attrib->FloatAttrib(key);
  return v ? *v : 0.0f;
}

// The low six bits of a GUID name the owner. A GUID of 0 means no identity and must fail, or it
// would pass for owner 0.
bool SameOwner(const AIObject* a, const AIObject* b) {
  return b->m_GUID != 0 && (a->m_GUID & 63) == (b->m_GUID & 63);
}

// Signed turn the short way round a circle of 2048 units: going from 8 to 2040 the difference of
// 2032 is over half a turn and becomes -16.
int16_t AngleRate(int16_t now, int16_t before) {
  int d = (int(now) - int(before)) & kAngleMask;
  if (d > 1024) d -= 2048;
  return int16_t(d);
}

}  // namespace

AIObject::AIObject() { m_flags |= OF_ORDERED; }

// m_orders is left null instead of copied, so the prototype and the new unit do not both release
// one list.
AIObject::AIObject(const AIObject& prototype) : MobileObject(prototype) { m_flags |= OF_ORDERED; }

AIObject::~AIObject() {
  ReleaseOrderList(m_orders);
  m_orders = nullptr;
}

bool AIObject::IsKindOf(const int& id) const { return id == kClassAIObject || MobileObject::IsKindOf(id); }
int AIObject::ClassId() const { return kClassAIObject; }

void AIObject::SetUpAI(int32_t guid) {
  // The human tank is given no list; other types swap an old list for one fresh record, so they
  // have a head order.
  if (m_type != kTypeHumanTank) {
    ReleaseOrderList(m_orders);
    m_orders = TakeOrderRecord();
  }
  m_moveState = kMoveIdle;
  m_orderObject = m_target = nullptr;
  m_squadLeader = m_squadFollower = nullptr;
  m_avoidObject = nullptr;
  m_ticksSinceAttacked = 0;
  m_hidePoint = Vector3{};
  m_waitUntil = 0;
  m_avoidUntil = 0;
  m_stepX = m_stepZ = 0.0f;
  const int owner = guid & 63;
  // Owners 8 to 63 start under controller slot 0: owner 3 gives 3, owner 12 gives 0.
  // UpdateNetControl may change the slot later.
  m_controllerSlot = uint8_t(owner < 8 ? owner : 0);
  m_lastSearchTick = -int(16.0f * NextRandom());
  CacheAIAttributes();
}

void AIObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  // Machines that create the unit under the same GUID start its random stream at the same place. A
  // GUID past the table's end makes the first draw use entry 0.
  m_randomIndex = guid;
  if ((m_type == kTypeSoldier || m_type == kTypeAITank) && !gSpawnAnywhere) {
    const Vector3& p = placement.position;
    if (gPathPlanner.IsCellBlocked(WorldToCell(p.x), WorldToCell(p.z))) {
      DebugPrintf(
          "AI object with unit attrib name %s, team %d added to world at a non-walkable location (%f, %f, %f)\n",
          attrib && attrib->Name() ? attrib->Name() : "", guid & 63, double(p.x), double(p.y), double(p.z));
    }
  }
  MobileObject::AddToWorld(guid, attrib, placement);
  SetUpAI(guid);
  // A unit created while a network message is being applied is not announced, or the news would go
  // round again.
  if (Net().IsNetworkGame() && Net().HasNetManager() && !gApplyingNetMessage) {
    const int index = m_attrib && m_attrib->Name() ? UnitNameToUnitAttribIndex(m_attrib->Name()) : 0;
    Net().SendObjectCreate(m_type, guid, index, placement);
  }
}

void AIObject::RemoveFromWorld() {
  // The neighbours relink through this unit's own links, which must happen before it goes, or they
  // would keep pointers to it.
  LeaveSquad();
  ReleaseOrderList(m_orders);
  // Nulled so that the destructor does not release the same records a second time.
  m_orders = nullptr;
  m_aiFlags = 0;
  MobileObject::RemoveFromWorld();
}

void AIObject::Update() {
  // A reference recorded without an identity (0) never stands for a live object.
  if (m_target && (m_targetGUID == 0 || m_target->m_GUID != m_targetGUID)) m_target = nullptr;
  if (m_orderObject && (m_orderObjectGUID == 0 || m_orderObject->m_GUID != m_orderObjectGUID)) m_orderObject = nullptr;
  Move();
}

void AIObject::Move() {
  WorldGrid::Unregister(this);
  const Placement before = m_placement;
  switch (m_moveState) {
    case kMoveToPoint: StepMoveToPoint(); break;
    case kMoveStopped: StepStopped(); break;
    case kMoveFollow: StepFollow(); break;
    case kMoveState4: StepMoveState4(); break;
    case kMoveState7: StepMoveState7(); break;
    default: break;
  }
  if (m_aiFlags & kAIRebuildMatrix) {
    // Cleared before the contacts are handled, so a handler that calls StopMoving can still ask
    // for a rebuild on the next tick.
    m_aiFlags &= uint8_t(~kAIRebuildMatrix);
    BuildMatrix();
    UpdateCollisionShapes();
    Contact* contacts = nullptr;
    if (FindContacts(&contacts)) DispatchContacts(contacts);
    // Handling a contact may have queued the unit for removal, and a departing unit must not
    // return to the grid.
    if (!m_removalQueued) WorldGrid::Register(this);
  } else {
    WorldGrid::Register(this);
  }
  if (m_type == kTypeAAV) {
    m_placement.velocity.x = m_placement.position.x - before.position.x;
    m_placement.velocity.y = m_placement.position.y - before.position.y;
    m_placement.velocity.z = m_placement.position.z - before.position.z;
    m_placement.yawRate = AngleRate(m_placement.yaw, before.yaw);
    m_placement.pitchRate = AngleRate(m_placement.pitch, before.pitch);
    m_placement.rollRate = AngleRate(m_placement.roll, before.roll);
  }
}

void AIObject::StepMoveToPoint() {
  Vector3& p = m_placement.position;
  const Vector3 before = p;
  // One tick's travel plus a margin, so the unit does not step back and forth over the point. At
  // speed 40 the reach is 41: from 100 away on x, steps of 40 leave 60, then 20, and the move
  // ends.
  const float reach = m_speed + 1.0f;
  if (std::fabs(p.x - m_destination.x) >= reach) p.x += m_stepX;
  if (std::fabs(p.z - m_destination.z) >= reach) p.z += m_stepZ;
  if (gPathPlanner.IsCellBlocked(WorldToCell(p.x), WorldToCell(p.z))) {
    // Both axes are undone even if one alone led into the blocked cell; the order stays at the
    // head.
    p = before;
    m_moveState = kMoveIdle;
    return;
  }
  if (Net().IsNetworkGame() && !IsInsideWorld()) {
    const float r2 = 2.0f * GetRadius();
    auto clamp = [r2](float v) {
      // Puts the unit just inside a margin of two radii: with a radius of 100, 150 becomes 201 and
      // the far edge becomes 130871.
      if (v <= r2) return r2 + 1.0f;
      if (v >= kWorldSize - r2) return 131071.0f - r2;
      return v;
    };
    p.x = clamp(p.x);
    p.z = clamp(p.z);
    m_moveState = kMoveIdle;
    return;
  }
  p.y = Render().GroundHeight(p.x, p.z) + m_extents.y;
  m_aiFlags |= kAIRebuildMatrix;
  if (IsAtPoint(m_destination.x, m_destination.z)) m_moveState = kMoveIdle;
}

void AIObject::StepStopped() {}
void AIObject::StepFollow() {}
void AIObject::StepMoveState4() {}
void AIObject::StepIdle() {}
void AIObject::StepMoveState7() {}

void AIObject::SetGoalFromOrder() {
  if (!m_orders) return;
  if (m_orders->m_object) {
    m_goal = m_orders->m_object->m_placement.position;
  } else {
    m_goal = m_orders->m_point;
  }
}

void AIObject::OnGoalReached() {}

// --- squads ---------------------------------------------------------------------------------

void AIObject::LeaveSquad() {
  // Each neighbour reads this unit's links to close the gap, so they stay set until both calls are
  // done. If A leads B and B leads C, B's leaving gives C the leader A and A the follower C.
  if (m_squadFollower) m_squadFollower->OnSquadMemberLeft(this);
  if (m_squadLeader) m_squadLeader->OnSquadMemberLeft(this);
}

// Null clears the link; the unit itself or another owner's unit is refused and the old link stays.
// The caller sets the matching follower link, as LinkAIUnits does.
void AIObject::SetSquadLeader(AIObject* unit) {
  if (!unit || (unit != this && SameOwner(this, unit))) m_squadLeader = unit;
}

void AIObject::SetSquadFollower(AIObject* unit) {
  if (!unit || (unit != this && SameOwner(this, unit))) m_squadFollower = unit;
}

void AIObject::OnSquadMemberLeft(AIObject* unit) {
  if (!unit) return;
  if (unit == m_squadLeader) {
    SetSquadLeader(unit->m_squadLeader);
  } else if (unit == m_squadFollower) {
    SetSquadFollower(unit->m_squadFollower);
  }
}

// Takes out this unit alone; its former neighbours stay linked to each other.
void AIObject::DisbandSquad() {
  LeaveSquad();
  m_squadLeader = m_squadFollower = nullptr;
}

// A unit without a leader is its own head, and the walk stops below a leader that is leaving the
// world. A ring that does not pass through this unit ends after kMaxSquadWalk steps, at whichever
// unit was reached.
AIObject* AIObject::SquadHead() {
  AIObject* head = this;
  for (int i = 0; i < kMaxSquadWalk && head->m_squadLeader && head->m_squadLeader->m_type != kTypeLeavingWorld;
       ++i) {
    head = head->m_squadLeader;
    if (head == this) break;  // a ring: no head
  }
  return head;
}

// --- movement -------------------------------------------------------------------------------

void AIObject::SetMoveTarget3(float x, float y, float z) {
  m_aiFlags &= uint8_t(~kAIGridLineTest);
  const Vector3& p = m_placement.position;
  if (x < 0.0f || x > kWorldSize || z < 0.0f || z > kWorldSize) return;
  if (x == p.x && y == p.y && z == p.z) return;
  m_destination = Vector3{x, y, z};
  m_moveState = kMoveToPoint;
}

void AIObject::SetMoveTarget(float x, float z) {
  m_aiFlags &= uint8_t(~kAIGridLineTest);
  const Vector3& p = m_placement.position;
  if (x < 0.0f || x > kWorldSize || z < 0.0f || z > kWorldSize) return;
  if (x == p.x && z == p.z) return;
  // m_destination.y keeps its old value; the base StepMoveToPoint takes the height from the
  // ground.
  m_destination.x = x;
  m_destination.z = z;
  m_moveState = kMoveToPoint;
}

void AIObject::SetFollowTarget(GameObject* object) {
  m_moveState = kMoveFollow;
  m_orderObject = object;
  m_orderObjectGUID = object ? object->m_GUID : 0;
}

void AIObject::StopMoving() {
  m_moveState = kMoveStopped;
  m_aiFlags |= kAIRebuildMatrix;
}

bool AIObject::IsPathClear(float x, float z) {
  m_aiFlags |= kAIGridLineTest;
  return HasGridLineOfSight(m_placement.position, Vector3{x, 0.0f, z});
}

bool AIObject::IsAtPoint(float x, float z) {
  const float reach = m_speed + 1.0f;
  // A square, not a circle: at speed 20 the reach is 21, so 20 off on both axes counts as arrived.
  return std::fabs(x - m_placement.position.x) < reach && std::fabs(z - m_placement.position.z) < reach;
}

// Aims 32 ticks of travel toward the point, even if the point is nearer, then tries two detours by
// cell edges. False means no line was free and the destination is unchanged.
bool AIObject::SidestepToward(const Vector3& point) {
  const Vector3& p = m_placement.position;
  float dx = point.x - p.x, dz = point.z - p.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  }
  const float travel = TravelDistance(32);
  const float cx = p.x + dx * travel, cz = p.z + dz * travel;
  if (IsPathClear(cx, cz)) {
    SetMoveTarget(cx, cz);
    return true;
  }
  const int cellX = WorldToCell(cx), cellZ = WorldToCell(cz);
  const int ownX = WorldToCell(p.x), ownZ = WorldToCell(p.z);
  // Low edge of a cell 512 units wide, its index wrapped into 0..255: cell 3 gives 1536, cell -1
  // gives 130560.
  auto cellEdge = [](int cell) { return 512.0f * float(cell & 255); };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  float tries[2][2];
  if (cellX == ownX) {
    tries[0][0] = cellEdge(cellX - 1), tries[0][1] = cz;
    tries[1][0] = cellEdge(cellX + 1), tries[1][1] = cz;
  } else if (cellZ == ownZ) {
    tries[0][0] = cx, tries[0][1] = cellEdge(cellZ - 1);
    tries[1][0] = cx, tries[1][1] = cellEdge(cellZ + 1);
  } else {
    // On a diagonal each try keeps one coordinate and pulls the other back a cell toward the unit:
    // going from column 4 to 5, x becomes 2048, the edge of column 4.
    tries[0][0] = cellEdge(cellX - sign(cellX - ownX)), tries[0][1] = cz;
    tries[1][0] = cx, tries[1][1] = cellEdge(cellZ - sign(cellZ - ownZ));
  }
  for (const auto& t : tries) {
    if (IsPathClear(t[0], t[1])) {
      SetMoveTarget(t[0], t[1]);
      return true;
    }
  }
  return false;
}

float AIObject::TravelDistance(int ticks) { return m_speed * float(ticks); }

// --- attributes and the unit's random stream ------------------------------------------------

int AIObject::GetFiringAccuracy() { return ReadAttribInt(m_attrib, kUAFiringAccuracy); }
int AIObject::GetDiscipline() { return ReadAttribInt(m_attrib, kUADiscipline); }
int AIObject::GetIntelligence() { return ReadAttribInt(m_attrib, kUAIntelligence); }
int AIObject::GetAggression() { return ReadAttribInt(m_attrib, kUAAggression); }
int AIObject::GetOrderDiscipline() { return ReadAttribInt(m_attrib, kUADiscipline); }
float AIObject::GetVisualRange() { return AttribFloat(m_attrib, kUAVisualRange); }

// Needs m_attrib and m_speed in place. Later changes to either do not reach the cached values
// until this runs again.
void AIObject::CacheAIAttributes() {
  m_firingAccuracy = GetFiringAccuracy();
  m_discipline = GetDiscipline();
  m_intelligence = GetIntelligence();
  m_aggression = GetAggression();
  m_orderDiscipline = GetOrderDiscipline();
  m_visualRange = GetVisualRange();
  m_baseSpeed = m_speed;
}

// Moves the cursor, then reads: with n = 6 an entry of 0.5 gives 3. RandomFloat shares the cursor
// and network state reports carry it, so an added or dropped draw shifts the results that follow.
int AIObject::RandomInt(int n) {
  ++m_randomIndex;
  if (m_randomIndex < 0 || m_randomIndex >= kRandomTableSize) m_randomIndex = 0;
  return int(float(n) * RandomTable[m_randomIndex]);
}

int AIObject::RandomIntRange(int a, int b) { return a + RandomInt(b - a); }

float AIObject::RandomFloat(float x) {
  ++m_randomIndex;
  if (m_randomIndex < 0 || m_randomIndex >= kRandomTableSize) m_randomIndex = 0;
  return x * RandomTable[m_randomIndex];
}

float AIObject::RandomFloatRange(float a, float b) { return a + RandomFloat(b - a); }

Model* AIObject::GetModel() { return m_model; }
Model* AIObject::GetModel2() { return m_model; }

int AIObject::PlayDeathSound(int count) {
  // A countdown whose result the caller passes back in: 3 gives 2, 2 gives 1, and 1 plays the
  // sound and gives 0.
  if (count != 1) return count - 1;
  const int sound = ReadAttribInt(m_attrib, kUASoundDeath);
  if (m_attrib && sound != -1) PlaySoundAt(sound, m_placement.position, 1.0f, 6, 0, this);
  return 0;
}

float AIObject::AimPivotHeight() { return 0.0f; }
