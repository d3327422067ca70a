// The computer tank's non-combat orders (starting an order, the guard patrol and its
// waypoints, moving), its death with the turret and barrel thrown as wreckage, and its save
// record.

#include <cmath>
#include <initializer_list>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/files/save_stream.h"
#include "render/model_node.h"
#include "render/pockmarks.h"
#include "render/terrain_grid.h"
#include "tank/weapon_system.h"
#include "units/ai_geometry.h"
#include "units/ai_tank.h"
#include "units/unit_weapon_records.h"
#include "world/battle_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"

namespace {

constexpr float kGuardSpread = 2000.0f;
constexpr float kPatrolReach = 4000.0f;
constexpr float kPatrolReachAroundObject = 4500.0f;
constexpr float kPastGoal = 3500.0f;
constexpr uint32_t kTurretWreckBits = 0x17;

float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// A thrown piece's velocity: three magnitudes, then the signs of x and z.
Vector3 ThrowVelocity() {
  // Sideways speeds lie between 20 and 30 and the upward one between 30 and 40, so each piece
  // first rises. Five values are drawn per piece, and reordering these lines would change the
  // results taken from the shared table.
  const float mx = 20.0f + 10.0f * NextRandom();
  const float my = 30.0f + 10.0f * NextRandom();
  const float mz = 20.0f + 10.0f * NextRandom();
  const bool px = NextRandom() * 2.0f >= 1.0f;
  const bool pz = NextRandom() * 2.0f >= 1.0f;
  return Vector3{px ? mx : -mx, my, pz ? mz : -mz};
}

}  // namespace

void AITankObject::BeginOrder() {
  AIObject::BeginOrder();
  UnitOrder* o = m_orders;
  // Read after the base class has run, since there may be no order to begin.
  if (!o) return;
  if (o->m_kind == kOrderMoveTo) {
    // The goal's height is taken from the ground and replaces whatever the order's point carried.
    m_goal.y = CellHeight(m_goal.x, m_goal.z);
    m_orderObject = o->m_object;
    // Without an object the GUID becomes 0, so that none is left over from an earlier order.
    m_orderObjectGUID = o->m_object ? o->m_objectGUID : 0;
  } else if (o->m_kind == kOrderGuardActive) {
    m_patrolSide = 1;
    // Due at once, so the first call of SetGoalFromOrder picks a patrol point without waiting.
    m_nextPatrolTick = int32_t(gGameTick);
    Vector3 centre;
    if (o->m_object) {
      centre = o->m_object->m_placement.position;
    } else {
      // A point with x and z both 0 counts as no point, and the tank guards around the place where
      // it stands.
      const bool hasPoint = o->m_point.x != 0.0f || o->m_point.z != 0.0f;
      const Vector3 from = hasPoint ? o->m_point : m_placement.position;
      centre = from;
      // When no random point is found, the starting point itself becomes the centre.
      if (!RandomPointAround(from.x, from.z, kGuardSpread, &centre.x, &centre.z)) centre = from;
      centre.y = CellHeight(centre.x, centre.z);
      // The order keeps the chosen centre, so beginning it again draws around that centre rather
      // than the point first given.
      o->m_point = centre;
    }
    m_guardCentre = centre;
    m_goalReached = 0;
    m_patrolPoint = centre;
  }
}

void AITankObject::SetGoalFromOrder() {
  UnitOrder* o = m_orders;
  // Before the next patrol tick the stored point is simply made the goal again.
  if (o && int32_t(gGameTick) >= m_nextPatrolTick) {
    m_goalReached = 0;
    // The GUID adds 0 to 504 ticks in steps of 8, so tanks with different GUIDs need not turn at
    // the same moment. A GUID of 256 gives 300 + 32.
    m_nextPatrolTick = int32_t(gGameTick) + 300 + ((m_GUID >> 3) & 0x1F8);
    Vector3 r = m_guardCentre;
    float c = kPatrolReach;
    if (o->m_object) {
      // Around an object the side changes each time, so the tank goes back and forth; around a
      // fixed centre it stays the same and the tank circles.
      m_patrolSide ^= 1;
      r = o->m_object->m_placement.position;
      c = o->m_object->GetRadius() + kPatrolReachAroundObject;
    }
    const Vector3& p = m_placement.position;
    // One axis is mirrored here and x and z are exchanged below, which together make a quarter
    // turn around the centre. A tank due +x of it gets a point toward +z on side 1 and toward -z
    // on side 0.
    Vector3 v = m_patrolSide == 1 ? Vector3{p.x - r.x, p.y - r.y, -(p.z - r.z)} : Vector3{-(p.x - r.x), p.y - r.y, p.z - r.z};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A tank exactly on the centre keeps a zero vector, and its patrol point is then the centre.
    if (length != 0.0f && length != 1.0f) v = Vector3{v.x / length, v.y / length, v.z / length};
    const float margin = 2.0f * GetRadius();
    m_patrolPoint = Vector3{Clamp(r.x + c * v.z, margin, kWorldSize - margin), r.y + c * v.y,
                            Clamp(r.z + c * v.x, margin, kWorldSize - margin)};
  }
  m_goal = m_patrolPoint;
}

void AITankObject::OnGoalReached() {
  // Acts once per patrol point; SetGoalFromOrder and BeginOrder clear the mark again.
  if (m_goalReached) return;
  m_goalReached = 1;
  const UnitOrder* o = m_orders;
  const Vector3 r = o && o->m_object ? o->m_object->m_placement.position : m_guardCentre;
  const float dx = m_placement.position.x - r.x, dz = m_placement.position.z - r.z;
  const float a = ApproxLength(dx, dz);
  Vector3 goal = m_guardCentre;
  // A tank right on the centre has no direction to go on in, so the goal stays the guard centre
  // and the division by zero is avoided.
  if (a > 0.0f) {
    // Lengthens the offset by kPastGoal in its own direction: an offset of 1000 along x becomes
    // 4500.
    goal.x += dx * (a + kPastGoal) / a;
    goal.z += dz * (a + kPastGoal) / a;
  }
  const float margin = 4.0f * GetRadius();
  goal.x = Clamp(goal.x, margin, 131071.0f - margin);
  goal.z = Clamp(goal.z, margin, 131071.0f - margin);
  m_goal = goal;
  SidestepToward(goal);
}

void AITankObject::SetMoveTarget(float x, float z) {
  AIObject::SetMoveTarget(x, z);
  // The height can be set only after the base class has stored the destination, and it is read at
  // the stored place.
  m_destination.y = CellHeight(m_destination.x, m_destination.z);
}

void AITankObject::GuardGUID(int priority, int32_t guid) {
  AIObject::GuardGUID(priority, guid);
  // The order is begun at once, so that the guard centre and patrol state are set before the next
  // patrol step; the two methods below do the same.
  BeginOrder();
}

void AITankObject::GuardPosition(int priority, const Vector3& point) {
  AIObject::GuardPosition(priority, point);
  BeginOrder();
}

void AITankObject::GuardObject(int priority, GameObject* object) {
  AIObject::GuardObject(priority, object);
  BeginOrder();
}

// --- death ----------------------------------------------------------------------------------

void AITankObject::ThrowTurretWreckage(int16_t pitch, int16_t roll, bool barrelFromMatrix) {
  // Leaving here also draws no random values and takes no GUIDs.
  if (m_debrisPieces || !HasTurret()) return;
  const int slot = OwnerSlot();
  Matrix34 turretWorld, barrelWorld;
  MultiplyTransforms(&turretWorld, m_matrix, m_turretMatrix);
  MultiplyTransforms(&barrelWorld, turretWorld, m_barrelMatrix);

  WreckageSpawn turret;
  turret.guid = Players().AllocLocalGUID(slot);
  turret.placement.position = Vector3{turretWorld.m[0][3], turretWorld.m[1][3], turretWorld.m[2][3]};
  // The turret's yaw is relative to the hull, so the sum of both gives its heading in the world.
  turret.placement.yaw = int16_t((m_placement.yaw + m_turretYaw) & kAngleMask);
  turret.placement.pitch = pitch;
  turret.placement.roll = roll;
  turret.placement.velocity = ThrowVelocity();
  turret.bounce = 3;
  // The turret piece lasts 60 to 239 ticks.
  turret.lifeTicks = 60 + int(180.0f * NextRandom());
  turret.flags = kTurretWreckBits;
  turret.sourceGUID = m_GUID;
  turret.part = m_turretPart;

  WreckageSpawn barrel;
  barrel.placement.position = Vector3{barrelWorld.m[0][3], barrelWorld.m[1][3], barrelWorld.m[2][3]};
  if (barrelFromMatrix) {
    // On a tilted hull the barrel's world angles are not the sum of the single ones, so they are
    // taken from the combined matrix.
    MatrixToYawPitchRoll(barrelWorld, &barrel.placement.yaw, &barrel.placement.pitch, &barrel.placement.roll);
  } else {
    barrel.placement.yaw = turret.placement.yaw;
    barrel.placement.pitch = m_barrelPitch;
    barrel.placement.roll = 0;
  }
  barrel.placement.velocity = ThrowVelocity();
  barrel.bounce = 0;
  barrel.lifeTicks = 0;
  barrel.flags = kTurretWreckBits;
  barrel.sourceGUID = m_GUID;
  barrel.part = m_barrelPart;

  // A wreck the bank cannot make is left out.
  for (WreckageSpawn* spawn : {&turret, &barrel}) {
    GameObject* wreck = ObBank::CreateObject(kTypeWreckage);
    if (!wreck) continue;
    // The barrel's GUID is taken only after its object exists, so a failed barrel uses none up;
    // the turret's was already taken above.
    if (spawn == &barrel) spawn->guid = Players().AllocLocalGUID(slot);
    Battle().SpawnWreckage(wreck, *spawn);
    Players().AddObject(slot, wreck);
  }
}

void AITankObject::Die(GameObject* attacker) {
  PlayDeathSound(1);
  CreditKill(attacker);
  PlayDeathEffect();
  BurstIntoWreckage(0);
  // Uses the hull, turret and barrel matrices as they stand at death, with the hull's own pitch
  // and roll for the turret piece.
  ThrowTurretWreckage(m_placement.pitch, m_placement.roll, true);
  AddPockmark(m_placement.position.x, m_placement.position.z, 1024);
  // The engine loop has to be ended here, or it could sound on after the tank's death.
  StopMotionSound();
}

// --- the save record ------------------------------------------------------------------------

void AITankObject::Save(SaveStream& s) {
  AIObject::Save(s);
  // Load must read in exactly this order: the base record, the two angles, the weapon slots, the
  // two points, then the patrol side and mark.
  s.WriteShort(m_turretYaw).WriteShort(m_barrelPitch);
  SaveWeaponSlots(s, m_weapons, kTankWeaponSlots);
  const float centre[3] = {m_guardCentre.x, m_guardCentre.y, m_guardCentre.z};
  const float patrol[3] = {m_patrolPoint.x, m_patrolPoint.y, m_patrolPoint.z};
  s.WriteFloats(centre, 3).WriteFloats(patrol, 3);
  s.WriteInt(m_patrolSide).WriteInt(m_goalReached);
}

bool AITankObject::Load(SaveStream& s) {
  // Must come before the base class loads, because the reset would otherwise wipe out what was
  // read.
  ResetMotion();
  if (!AIObject::Load(s)) return false;
  int16_t yaw = 0, pitch = 0;
  s.ReadShort(&yaw).ReadShort(&pitch);
  m_turretYaw = yaw;
  m_barrelPitch = pitch;
  // What the tank may attack comes from its attributes again (the reset above cleared it), so
  // that its weapons are built as when it entered the world.
  if (ReadAttribInt(m_attrib, kUATargetsGround)) m_flags |= OF_ATTACKS_GROUND;
  if (ReadAttribInt(m_attrib, kUATargetsAir)) m_flags |= OF_ATTACKS_AIR;
  // So do the turret's speeds and limits, the ground probes, the engine sound and the treads:
  // the record does not carry them.
  ReadTurretLimits(m_attrib);
  // Model data and attack flags are in place before BuildWeapons, which builds nothing without
  // those flags.
  SetUpFromModel();
  BuildWeapons();
  // The weapon systems must already exist, since the saved slots are read into them; a failure
  // ends the load with the rest unread.
  if (!LoadWeaponSlots(s, this, m_weapons, kTankWeaponSlots)) return false;
  float centre[3] = {}, patrol[3] = {};
  s.ReadFloats(centre, 3).ReadFloats(patrol, 3);
  s.ReadInt(&m_patrolSide).ReadInt(&m_goalReached);
  m_guardCentre = Vector3{centre[0], centre[1], centre[2]};
  m_patrolPoint = Vector3{patrol[0], patrol[1], patrol[2]};
  // Comes last, once the placement and the turret angles have been restored.
  BuildMatrix();
  // The single reads are not checked one by one; the stream reports a failure of any of them here.
  return !s.Failed();
}
