// The computer tank's combat: its weapon systems, the choice of what the turret aims at, the
// lead on a moving target with errors that follow the unit's accuracy, discipline and
// intelligence, firing only when the turret is aligned and the line of fire is clear, and the
// ATTACK, ATTACK_RANGE and HIDE orders. Random values come from the shared table in the order
// they are drawn here.

#include <cmath>
#include <vector>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "platform/os/debug.h"
#include "render/terrain_grid.h"
#include "tank/weapon_system.h"
#include "units/ai_geometry.h"
#include "units/ai_tank.h"
#include "units/path_planner.h"
#include "units/unit_path_plan.h"
#include "world/collision_tests.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"
#include "world/world_grid.h"

namespace {

// At least this many ticks pass between two FindTarget calls by the turret; the scan of the
// players' tanks in AimAndFire is not held back by it.
constexpr int kSearchTicks = 16;
constexpr float kLookAroundChance = 70.0f;
// The position error of the aim at discipline 0. It shrinks in step with discipline, so 80 leaves
// 100 units and 100 leaves none.
constexpr float kAimSpread = 500.0f;
constexpr float kRangeCircleLimit2 = 64000000.0f;  // 8000 units, squared
constexpr int kNetRangeInterval = 10000;

// The attack choice of AI_TYPE for a random bucket: 0 closes in, 1 keeps its range.
constexpr int kAttackChoice[3][10] = {
    {1, 1, 1, 1, 1, 1, 0, 1, 1, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
};

// A remembered pointer counts only while the object still carries the GUID stored beside it and
// has at least one hit point.
bool Holds(const GameObject* object, int32_t guid) {
  return object && object->m_GUID == guid && object->m_hitPoints >= 1;
}

// A slot outside the table counts as not allied, so objects without a player slot never index the
// matrix.
bool AlliedSlots(int a, int b) {
  return a >= 0 && a < kNumPlayerSlots && b >= 0 && b < kNumPlayerSlots && gAllianceMatrix[a][b] != 0;
}

// The lead speed: the projectile's flight speed as launched (the weapon's SPEED and its
// projectile's).
float LaunchSpeed(WeaponSystem* weapon) {
  // A weapon without attributes, projectile unit or projectile speed leaves its own speed as the
  // whole result.
  float speed = weapon->Speed();
  if (WeaponAttrib* attrib = weapon->Attrib())
    if (UnitAttrib* projectile = attrib->ProjectileUnit())
      if (const float* v = projectile->FloatAttrib(kUASpeed)) speed += *v;
  return speed;
}

// Against a ground target the error stays horizontal, so the aim is never pushed into the earth or
// over the target; against an air unit it may point anywhere.
Vector3 AimDirection(bool air) {
  if (air) return RandomDirection3();
  float c = 0.0f, s = 0.0f;
  RandomDirection(&c, &s);
  return Vector3{c, 0.0f, s};
}

// The point on the way to the target at the fraction.
Vector3 Toward(const Vector3& from, const Vector3& to, float fraction) {
  // The height is left at 0, so only x and z of the result may be used.
  return Vector3{from.x + (to.x - from.x) * fraction, 0.0f, from.z + (to.z - from.z) * fraction};
}

}  // namespace

// --- weapons --------------------------------------------------------------------------------

void AITankObject::BuildWeapons() {
  // The old systems go first, so this may be called again on a tank that already has weapons, and
  // each early return leaves the slots null.
  DeleteWeapons();
  if (!(m_flags & (OF_ATTACKS_GROUND | OF_ATTACKS_AIR)) || !m_attrib) return;
  int count = ReadAttribInt(m_attrib, kUANumWeapons);
  // The smallest of the declared count, the weapon records and the slots wins: 3 declared with 1
  // record builds one weapon.
  if (count > m_attrib->NumWeapons()) count = m_attrib->NumWeapons();
  if (count > kTankWeaponSlots) {
    DebugPrintf("AI tank %s: %d weapon systems, only the first %d are used\n",
                m_attrib->Name() ? m_attrib->Name() : "", count, kTankWeaponSlots);
    count = kTankWeaponSlots;
  }
  for (int i = 0; i < count; ++i) {
    WeaponAttrib* w = m_attrib->Weapon(i);
    // The slot of a missing weapon stays null and later weapons keep their own index, so users of
    // m_weapons must test each slot.
    if (!w) continue;
    const int ports = *w->IntAttrib(kWANumGunports) < w->NumGunports() ? *w->IntAttrib(kWANumGunports) : w->NumGunports();
    for (int g = 0; g < ports; ++g) {
      GunportSpec* port = w->Gunport(g);
      const Vector3 at = GetGunportPosition(port->Index());
      // The offset goes into the weapon's gunport record before the weapon system is constructed
      // from that same record.
      port->SetOffset({at.x, at.y, at.z});
    }
    m_weapons[i] = new ProjectileWeaponSystem(this, w);
  }
}

bool AITankObject::IsWeaponReady(int index, int32_t tick) {
  // An index out of range or an empty slot is simply never ready. With the last burst at tick 100
  // and a burst rate of 30, the weapon is ready from tick 130 on.
  WeaponSystem* w = index >= 0 && index < kTankWeaponSlots ? m_weapons[index] : nullptr;
  return w && tick >= w->m_lastBurstTick + w->IntAttrib(kWABurstRate);
}

void AITankObject::FireWeapons() {
  Matrix34 turret, barrel;
  // The turret matrix is relative to the hull and the barrel matrix to the turret, so the products
  // must be taken in this order to reach the world.
  MultiplyTransforms(&turret, m_matrix, m_turretMatrix);
  MultiplyTransforms(&barrel, turret, m_barrelMatrix);
  // The requests are read but not cleared here; AimAndFire clears them at its next start.
  for (int i = 0; i < kTankWeaponSlots; ++i)
    if (m_fireRequest[i] && m_weapons[i]) m_weapons[i]->Aim(barrel);
}

// --- the turret -----------------------------------------------------------------------------

int16_t AITankObject::TurretYawDelta(int16_t a, int16_t b) const {
  switch (m_yawArcMode) {
    // A free turret takes the shorter way round, through 0 if need be.
    case kYawArcFree: return SignedAngle(int(a) - int(b));
    // The arc does not cross 0, so the plain difference keeps the turn inside it: from 100 to 1900
    // it gives 1800, where the shorter way of -248 would leave the arc.
    case kYawArcPlain: return int16_t(a - b);
    case kYawArcAcross: {
      // Angles strictly below m_yawArcA are lifted by a full turn, which makes the scale
      // continuous through 0. With m_yawArcA at 300, going from 1800 to 100 gives 2148 - 1800 =
      // 348.
      const int aa = a < m_yawArcA ? a + 2048 : a;
      const int bb = b < m_yawArcA ? b + 2048 : b;
      return int16_t(aa - bb);
    }
    default: return 0;
  }
}

void AITankObject::StepTurret() {
  const int d = TurretYawDelta(m_turretYawGoal, m_turretYaw);
  // Closer than one tick at top speed, the turret lands on the goal instead of swinging past it
  // and back.
  if (std::abs(d) < m_turretYawSpeed) {
    m_turretYaw = m_turretYawGoal;
  } else {
    // The rate builds up by the acceleration each tick and is then capped. With acceleration 4 and
    // speed 10 it runs 4, 8, 10, 10; a goal on the other side first has to wear down the old rate.
    int rate = m_turretYawRate + (d < 1 ? -m_turretYawAccel : m_turretYawAccel);
    if (rate > m_turretYawSpeed) rate = m_turretYawSpeed;
    if (rate < -m_turretYawSpeed) rate = -m_turretYawSpeed;
    m_turretYawRate = int16_t(rate);
    m_turretYaw = int16_t((m_turretYaw + rate) & kAngleMask);
  }
  // The pitch has no acceleration and no wrap: a difference of 25 at speed 10 is covered in steps
  // of 10, 10 and 5.
  const int p = m_barrelPitchGoal - m_barrelPitch;
  if (p > m_pitchSpeed) {
    m_barrelPitch = int16_t(m_barrelPitch + m_pitchSpeed);
  } else if (p < -m_pitchSpeed) {
    m_barrelPitch = int16_t(m_barrelPitch - m_pitchSpeed);
  } else {
    m_barrelPitch = m_barrelPitchGoal;
  }
}

bool AITankObject::CheckLineOfFire(const Vector3& origin, const Vector3& direction, float range, GameObject** blocker) {
  bool terrain = false;
  Vector3 hit;
  if (RayHitsTerrain(origin, direction, range, &hit)) {
    const float dx = hit.x - origin.x, dy = hit.y - origin.y, dz = hit.z - origin.z;
    // The range is cut back to the terrain hit, so an allied object behind the hill no longer
    // counts as a blocker.
    range = std::sqrt(dx * dx + dy * dy + dz * dz);
    terrain = true;
  }
  *blocker = nullptr;
  // Starting at 0 means that an object of importance 0 never blocks; among equals the first one
  // found stays.
  int best = 0;
  Ray ray;
  ray.origin = origin;
  ray.direction = direction;
  const int own = OwnerSlot();
  // Just the cells in gVisibleCells at this moment are searched, so an allied object in another
  // cell is not found. Entries outside the grid are skipped before they can index it.
  for (int i = 0; i < gVisibleCells.count; ++i) {
    const int cx = gVisibleCells.cells[i][0], cz = gVisibleCells.cells[i][1];
    if (cx < 0 || cx >= kGridCellsPerSide || cz < 0 || cz >= kGridCellsPerSide) continue;
    for (ListLink* link = gWorldGrid.m_ground[cx * kGridCellsPerSide + cz].m_next; link; link = link->m_next) {
      GameObject* o = GameObject::FromGridLink(link);
      // The importance test comes before the ray test, so the ray is tried only on objects that
      // could replace the current blocker.
      if (o == this || !AlliedSlots(own, o->OwnerSlot()) || o->m_importance <= best) continue;
      float along = 0.0f;
      if (RayHitSphereDistance(ray, o->GetRadius(), o->m_placement.position, &along) && along < range) {
        *blocker = o;
        best = o->m_importance;
      }
    }
  }
  // The caller tells the two cases apart by *blocker, which is null when terrain alone is in the
  // way.
  return *blocker || terrain;
}

// Chooses the target, sets the yaw and pitch goals and requests at most one weapon. It moves
// nothing itself: StepTurret follows the goals and FireWeapons acts on the requests.
void AITankObject::AimAndFire() {
  // Cleared before anything else, so that every early return below leaves no weapon requested.
  m_fireRequest[0] = m_fireRequest[1] = 0;
  // Without the turret, or without the weapon that gives the range, nothing aims.
  if (!HasTurret() || !m_weapons[0]) return;
  // Weapon 0 supplies the range and the flight speed for the lead, even when weapon 1 is the one
  // that fires.
  WeaponSystem* main = m_weapons[0];
  const float range = main->FlightDistance();
  const float range2 = range * range;
  const Vector3& pos = m_placement.position;
  const int own = OwnerSlot();

  // What the turret aims at.
  if (Holds(m_target, m_targetGUID)) {
    // The unit's own target comes before any earlier choice of the turret and is not tested for
    // range here.
    m_aimTarget = m_target;
    m_aimTargetGUID = m_targetGUID;
  } else if (m_aimTarget && (m_aimTarget->m_GUID != m_aimTargetGUID || m_aimTarget->m_hitPoints < 1 ||
                             Horizontal2(pos, m_aimTarget->m_placement.position) > range2)) {
    // An earlier choice is dropped once its GUID no longer matches, it is dead, or it is
    // horizontally out of range; a new one is then sought in the same call.
    m_aimTarget = nullptr;
  }
  if (!m_aimTarget) {
    // The order's object may be a friend, as with a guard order, so an allied one is passed over.
    if (Holds(m_orderObject, m_orderObjectGUID) && !AlliedSlots(own, m_orderObject->OwnerSlot())) {
      m_aimTarget = m_orderObject;
    } else if (m_flags & OF_ATTACKS_GROUND) {
      // The nearest human player's tank in range (one of the tank's own side is never aimed at).
      float nearest = range2;
      for (int slot = 0; slot < kWorldPlayerSlot; ++slot) {
        auto* human = static_cast<HumanPlayer*>(gPlayerArray[slot]);
        if (!human || !human->IsActive() || !human->m_tank || AlliedSlots(own, slot)) continue;
        GameObject* tank = human->m_tank;
        if (tank->m_hitPoints <= 0) continue;
        const float d2 = Horizontal2(pos, tank->m_placement.position);
        // Starting from the squared range, this accepts a tank exactly at the limit and lets a
        // later slot win a tie.
        if (d2 <= nearest) {
          nearest = d2;
          m_aimTarget = tank;
        }
      }
    }
    if (!m_aimTarget && int32_t(gGameTick) >= m_lastSearchTick + kSearchTicks) {
      // The time is noted even when the search finds nothing, so a fruitless search at tick 100 is
      // repeated at 116 at the earliest.
      m_lastSearchTick = int32_t(gGameTick);
      m_aimTarget = FindTarget(TargetFlagsMask(), true);
    }
    // The GUID is stored with the pointer on every path, since the next call compares the two to
    // notice a changed object.
    m_aimTargetGUID = m_aimTarget ? m_aimTarget->m_GUID : 0;
  }

  if (!m_aimTarget) {
    // Idle: now and then the turret looks somewhere else.
    if (m_turretYaw == m_turretYawGoal && m_barrelPitch == m_barrelPitchGoal &&
        int(kLookAroundChance * NextRandom()) == 0) {
      // Reached on about one call in 70 while the turret rests on its goals. While it is still
      // turning, no random value is drawn, which matters for the order of the shared table.
      switch (m_yawArcMode) {
        case kYawArcFree: m_turretYawGoal = int16_t(int(2048.0f * NextRandom())); break;
        case kYawArcPlain: m_turretYawGoal = int16_t(m_yawArcA + int(float(m_yawArcB - m_yawArcA) * NextRandom())); break;
        case kYawArcAcross:
          // The arc's width through 0 is m_yawArcA + 2048 - m_yawArcB. With 300 and 1700 that is
          // 648, so a draw of 0.75 gives 2186, which the mask turns into 138.
          m_turretYawGoal = int16_t((m_yawArcB + int(float(m_yawArcA + 2048 - m_yawArcB) * NextRandom())) & kAngleMask);
          break;
        default: break;
      }
      // Negative pitch points up, so an idle barrel is raised by 100 to 349.
      m_barrelPitchGoal = int16_t(-int(250.0f * NextRandom()) - 100);
    }
    return;
  }

  GameObject* t = m_aimTarget;
  const bool air = (t->m_flags & OF_AIR_UNIT) != 0;
  // The share of error left by discipline: 0.2 at discipline 80, which means 100 units in position
  // and 6 percent of the target's speed in velocity.
  const float slack = 1.0f - float(m_discipline) / 100.0f;
  const float e1 = slack * kAimSpread;
  const Vector3 d1 = AimDirection(air);
  const Vector3 p{t->m_placement.position.x + e1 * d1.x, t->m_placement.position.y + e1 * d1.y,
                  t->m_placement.position.z + e1 * d1.z};
  Vector3 v = t->m_placement.velocity;
  // The velocity error grows with the target's speed, so a standing target gets none, though the
  // direction below is drawn all the same.
  const float e2 = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * slack * 0.3f;
  const Vector3 d2 = AimDirection(air);
  v = Vector3{v.x + e2 * d2.x, v.y + e2 * d2.y, v.z + e2 * d2.z};
  const float speed = LaunchSpeed(main);
  const float dx = p.x - pos.x, dy = p.y - pos.y, dz = p.z - pos.z;
  // The flight time in ticks; without a positive speed it is 0, and the aim then has no lead.
  const float ticks = speed > 0.0f ? std::sqrt(dx * dx + dy * dy + dz * dz) / speed : 0.0f;
  const float f = (1.0f - float(m_firingAccuracy) / 100.0f) * ticks * 0.1f;
  // The lead varies by up to f either way. At accuracy 50 and a flight of 40 ticks f is 2, so the
  // lead falls between 38 and 42 ticks.
  const float lead = ticks + 2.0f * f * NextRandom() - f;
  // Intelligence scales the whole lead: at 0 the tank aims where the target is now, at 100 where
  // it is expected to be.
  const float l = float(m_intelligence) / 100.0f;
  const Vector3 aim{p.x + l * lead * v.x, p.y + l * lead * v.y, p.z + l * lead * v.z};

  // Into the hull's frame (the rotation's transpose), then from the turret pivot.
  const Vector3 rel{aim.x - m_matrix.m[0][3], aim.y - m_matrix.m[1][3], aim.z - m_matrix.m[2][3]};
  const Matrix34& m = m_matrix;
  const float lx = m.m[0][0] * rel.x + m.m[1][0] * rel.y + m.m[2][0] * rel.z - m_turretPivot.x;
  const float ly = m.m[0][1] * rel.x + m.m[1][1] * rel.y + m.m[2][1] * rel.z - m_turretPivot.y;
  const float lz = m.m[0][2] * rel.x + m.m[1][2] * rel.y + m.m[2][2] * rel.z - m_turretPivot.z;
  int yawGoal = TableAtan2(lx, lz);
  // The elevation is made signed and then negated, because a positive barrel pitch points down.
  int pitchGoal = -SignedAngle(TableAtan2(ly, std::sqrt(lx * lx + lz * lz)));

  if (m_yawArcMode == kYawArcPlain && (yawGoal > m_yawArcB || yawGoal < m_yawArcA)) {
    // A target outside the arc sends the turret to the nearer end, measured around the circle, so
    // that it waits as close to the target as it can.
    yawGoal = AngleDifference(int16_t(yawGoal), m_yawArcA) <= AngleDifference(int16_t(yawGoal), m_yawArcB) ? m_yawArcA
                                                                                                           : m_yawArcB;
  } else if (m_yawArcMode == kYawArcAcross && yawGoal > m_yawArcA && yawGoal < m_yawArcB) {
    // Here the forbidden part lies between the two limits. With 300 and 1700 a goal of 900 is 600
    // from one and 800 from the other, so it becomes 300.
    yawGoal = yawGoal - m_yawArcA < m_yawArcB - yawGoal ? m_yawArcA : m_yawArcB;
  }
  if (pitchGoal > m_pitchLimitLow) {
    pitchGoal = m_pitchLimitLow;
  } else if (pitchGoal < m_pitchLimitHigh) {
    pitchGoal = m_pitchLimitHigh;
  }
  // The goals are stored before the weapons are asked, so the turret keeps tracking while they
  // reload.
  m_turretYawGoal = int16_t(yawGoal);
  m_barrelPitchGoal = int16_t(pitchGoal);

  const int32_t now = int32_t(gGameTick);
  const bool ready0 = IsWeaponReady(0, now);
  // Weapon 1 must also have ammunition left; for weapon 0 only the burst interval is tested here.
  const bool ready1 = m_weapons[1] && m_weapons[1]->m_ammo > 0 && IsWeaponReady(1, now);
  if (!ready0 && !ready1) return;

  const int k = int(1.0f - float(m_intelligence) / 100.0f);
  const float g = float(m_aggression) / 100.0f;
  // Fire is held until the turret is within about one tick's turn of its goal. Only intelligence 0
  // makes k 1 and widens this: speed 20 with aggression 50 then allows 35.
  if (std::abs(SignedAngle(yawGoal - m_turretYaw)) > int(float(m_turretYawSpeed) + float(k) * g * 30.0f)) return;
  if (std::abs(SignedAngle(pitchGoal - m_barrelPitch)) > int(float(m_pitchSpeed) + float(k) * g * 10.0f)) return;

  const Vector3 origin{pos.x + m_turretPivot.x, pos.y + m_turretPivot.y, pos.z + m_turretPivot.z};
  Vector3 dir{aim.x - origin.x, aim.y - origin.y, aim.z - origin.z};
  const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  // A zero vector is left alone to avoid dividing by zero.
  if (length != 0.0f && length != 1.0f) dir = Vector3{dir.x / length, dir.y / length, dir.z / length};
  GameObject* blocker = nullptr;
  // The length limits the test to what lies before the aim point; objects beyond the target do not
  // hold fire.
  if (CheckLineOfFire(origin, dir, length, &blocker)) {
    if (blocker) {
      // The draw runs from 0 to just under the aggression, so a friend at least that important is
      // never fired through. Aggression 80 against importance 20 fires in three cases out of four.
      if (int(float(m_aggression) * NextRandom()) < blocker->m_importance) return;
    } else {
      const int chance = int(g * (1.0f - float(m_intelligence) / 100.0f) * 100.0f);
      // A chance of 70 or less can never pass, so only a tank both aggressive and of low
      // intelligence fires into terrain: aggression 100 with intelligence 0 does so about 30 times
      // in 100.
      if (int(float(chance) * NextRandom()) < 70) return;
    }
  }
  // One weapon per call, with weapon 0 preferred when both are ready.
  m_fireRequest[ready0 ? 0 : 1] = 1;
}

// --- the attack orders ----------------------------------------------------------------------

void AITankObject::FollowPathFrom(const GameObject* t) {
  std::vector<Vector3> points;
  if (PlanUnitPath(this, t->m_placement.position.x, t->m_placement.position.z, &points) != UnitPlan::kFound) {
    FinishOrder();
    return;
  }
  const int priority = m_orders ? m_orders->m_priority : 0;
  // Each step carries the target along, because beginning a MOVE_TO order sets m_orderObject from
  // the order's own object. The steps share the priority of the order being carried out.
  for (const Vector3& point : points) AddOrder(priority, kOrderMoveTo, m_orderObject, point, 1, 0, 0);
}

void AITankObject::ApproachTarget() {
  // The object is used unchecked; DoAttack has already tested it before calling.
  GameObject* t = m_orderObject;
  // The factor applies to a squared distance: 9 means three times the visual range for a human
  // tank, 3 about 1.7 times for others.
  const float k = t->m_type == kTypeHumanTank ? 9.0f : 3.0f;
  const Vector3& pos = m_placement.position;
  if (Horizontal2(pos, t->m_placement.position) > m_visualRange * m_visualRange * k) {
    FinishOrder();
    return;
  }
  // Moves just a fifth to a fourteenth of the way, so that the line of sight is tried again soon,
  // when the tank is next idle.
  const int n = int(10.0f * NextRandom()) + 5;
  const Vector3 p = Toward(pos, t->m_placement.position, 1.0f / float(n));
  if (IsPathClear(p.x, p.z)) {
    m_goal = p;
    SetMoveTarget(p.x, p.z);
    return;
  }
  // Only the machine in control plans, and only when the planner is free; otherwise the order
  // stays and a later call tries again.
  if (!IsLocallyControlled() || gPathPlanner.IsBusy()) return;
  FollowPathFrom(t);
}

void AITankObject::DoAttack() {
  GameObject* t = m_orderObject;
  if (!t || t->m_GUID != m_orderObjectGUID || t->m_hitPoints <= 0 || !HasTurret() || !m_weapons[0]) {
    FinishOrder();
    return;
  }
  // Decisions are made only at rest, so a move under way is not replaced each tick.
  if (m_moveState != kMoveIdle) return;
  const Vector3& pos = m_placement.position;
  if (!HasTerrainLineOfSight(pos, t->m_placement.position)) {
    ApproachTarget();
    return;
  }
  int type = ReadAttribInt(m_attrib, kUAAIType);
  if (type < 0 || type > 2) type = 0;
  // An unknown type uses row 0, which keeps its range in 8 draws of 10; row 1 always closes in and
  // row 2 does so in 8 of 10.
  const int choice = kAttackChoice[type][int(10.0f * NextRandom())];
  if (choice == 0) {
    const float f = (m_attrib && m_attrib->FloatAttrib(kUAAttackStrafeDistMin) ? *m_attrib->FloatAttrib(kUAAttackStrafeDistMin)
                                                                               : 0.0f) +
                    t->GetRadius() + GetRadius();
    const float d2 = Horizontal2(pos, t->m_placement.position);
    // Near enough already: the tank stays put with its order, while AimAndFire goes on working the
    // turret.
    if (f * f >= d2) return;
    const float d = std::sqrt(d2);
    // Stops f short of the target: at distance 5000 with f 2000 the fraction is 0.6. The test
    // above guarantees that d is above zero.
    const Vector3 p = Toward(pos, t->m_placement.position, (d - f) / d);
    m_strafeSide = int(2.0f * NextRandom());
    if (IsPathClear(p.x, p.z)) {
      m_goal = p;
      SetMoveTarget(p.x, p.z);
      return;
    }
    if (!IsLocallyControlled() || gPathPlanner.IsBusy()) return;
    // A target that cannot be reached ends the order before a path is planned for it.
    if (!gPathPlanner.IsReachable(WorldToCell(t->m_placement.position.x), WorldToCell(t->m_placement.position.z),
                                  WorldToCell(pos.x), WorldToCell(pos.z))) {
      FinishOrder();
      return;
    }
    FollowPathFrom(t);
    return;
  }
  // In a network game the change to ATTACK_RANGE is made at most once per interval; until then the
  // call does nothing.
  if (Net().IsNetworkGame() && int32_t(gGameTick) - m_lastAvoidTick < kNetRangeInterval) return;
  m_lastAvoidTick = int32_t(gGameTick);
  // The running order is changed in place and begun again, so no second order is queued;
  // DoAttackRange switches back the same way.
  if (m_orders) m_orders->m_kind = kOrderAttackRange;
  BeginOrder();
}

void AITankObject::DoAttackRange() {
  GameObject* t = m_orderObject;
  if (!t || t->m_GUID != m_orderObjectGUID || t->m_hitPoints <= 0) {
    FinishOrder();
    return;
  }
  if (m_moveState != kMoveIdle) return;
  const Vector3& pos = m_placement.position;
  const float dx = t->m_placement.position.x - pos.x, dz = t->m_placement.position.z - pos.z;
  const float k = t->m_type == kTypeHumanTank ? 9.0f : 3.0f;
  if (dx * dx + dz * dz > m_visualRange * m_visualRange * k) {
    FinishOrder();
    return;
  }
  // Out of sight, a found approach point settles this call; without one the tank goes on to the
  // choice below.
  if (!HasTerrainLineOfSight(pos, t->m_placement.position) && FindApproachPoint()) return;
  // Aggression is the percentage chance of going back to ATTACK, and beyond 8000 units the change
  // is certain.
  if (int(100.0f * NextRandom()) < m_aggression || dx * dx + dz * dz > kRangeCircleLimit2) {
    if (m_orders) m_orders->m_kind = kOrderAttack;
    BeginOrder();
    return;
  }
  for (int tries = 0; tries < 2; ++tries) {
    // The offset is the line to the target turned by a quarter, as long as the distance itself.
    // With the target 3000 ahead along z, side 1 leads to x + 3000 at the same z.
    const float x = m_strafeSide == 1 ? pos.x + dz : pos.x - dz;
    const float z = m_strafeSide == 1 ? pos.z - dx : pos.z + dx;
    if (IsPathClear(x, z)) {
      m_goal = Vector3{x, CellHeight(x, z), z};
      SetMoveTarget(x, z);
      return;
    }
    // The other side is tried once. If both are blocked, the side is back where it started and the
    // tank stays until the next call.
    m_strafeSide ^= 1;
  }
}

void AITankObject::DoHide() {
  // This order follows m_target, not the order's object, and ends when the GUID no longer matches.
  if (!m_target || m_target->m_GUID != m_targetGUID) {
    FinishOrder();
    return;
  }
  if (m_moveState != kMoveIdle || !IsLocallyControlled()) return;
  GameObject* t = m_target;
  // Once the target is in line of sight, hiding has failed and the tank fights from a distance
  // instead.
  if (HasTerrainLineOfSight(m_placement.position, t->m_placement.position)) {
    AddSimpleOrder(0, kOrderAttackRange, t);
    return;
  }
  // The longer the tank has been left alone, the likelier it comes out. With aggression 50 it
  // never does in the first 50 ticks, and at 200 ticks it does in about three draws of four.
  if (int(float(m_ticksSinceAttacked) * NextRandom()) <= m_aggression) return;
  m_orderObject = m_target;
  m_orderObjectGUID = m_targetGUID;
  if (!FindApproachPoint()) FinishOrder();
}

void AITankObject::AttackGUID(int priority, int32_t guid) {
  // A GUID that finds no unit is ignored.
  if (GameObject* object = LookupUnitGUID(guid)) AttackObject(priority, object);
}

void AITankObject::AttackObject(int priority, GameObject* object) {
  if (!IsValidTarget(object, this)) return;
  if (IsLocallyControlled()) {
    AddSimpleOrder(priority, kOrderAttack, object);
    // AimAndFire prefers m_target to the order's object, so the old target is dropped to let the
    // new order direct the turret.
    m_target = nullptr;
  } else {
    // A machine not in control changes nothing locally and sends the order over the network
    // instead.
    Net().SendUnitAttack(m_GUID, priority, object->m_GUID, GetControllerSlot());
  }
}
