/*
 * Runs a foot soldier: walking, aiming and firing, attack decisions, contacts, death and the saved
 * record. The order handlers decide only while the soldier is idle; they then start a walk, start
 * a shot or end the order. A shot takes two stages: SetFollowTarget turns the soldier and starts
 * the animation, and StepFollow fires shortly before it ends. With satchels left, a structure is
 * walked up to instead of shot at, and OnHit ends that errand. The animation, the weapons and the
 * movement step are derived state, set up in AddToWorld; Load rebuilds the first two.
 */
#include "units/soldier.h"

#include <cmath>
#include <vector>

#include "app/core/lookup_tables.h"
#include "app/core/detail_settings.h"
#include "app/files/save_stream.h"
#include "app/sound/sound_manager.h"
#include "render/model_node.h"
#include "platform/os/crand.h"
#include "tank/effect_sprites.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "units/ai_geometry.h"
#include "units/static_announce.h"
#include "units/unit_path_plan.h"
#include "units/unit_weapon_records.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
#include "world/net_services.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/proximity_grid.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

constexpr uint32_t kTargetSecondWeaponMark = 0x200;  // a target the second weapon may be chosen against
constexpr uint32_t kNeverHitMark = 0x200000;         // never placed by a rabble step
constexpr float kWorldEdge = 131072.0f;

// The pieces a soldier dies into: the debris set (its first piece, the body, for a laser's
// kill; the landed models carry no sprite sequence of their own), their bounces and launch
// modes, thrown only with the effect detail option on.
constexpr int kSoldierDebrisSet = 2;
constexpr int kSoldierBodyPiece = 0;
constexpr int kSoldierDebrisBounces = 2;
constexpr int kSoldierBodyMode = 13;
constexpr int kSoldierPieceMode = 1;
constexpr int kSoldierDebrisOption = 12;

// The soldier's path search runs in at most this many continuations, and it walks at most a
// share of the squared distance to its target along the path found.
constexpr int kSoldierPlanCalls = 10;
constexpr float kSoldierPathBudget = 0.04f;

// Angles have 2048 units to the turn. This brings one into -1023..1024: 2000 becomes -48, while
// 1024 stays as it is.
int16_t Signed11(int angle) {
  angle &= kAngleMask;
  return int16_t(angle > 1024 ? angle - 2048 : angle);
}

bool HasAmmo(const WeaponSystem* w) { return w && w->m_ammo != 0; }

bool IsStructure(const GameObject* o) { return o && (o->m_flags & OF_TARGETABLE_STRUCTURE); }

float Distance3(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Gives the length in ticks and whether the animation loops. Length 0 marks an unknown animation,
// which ChooseAnimation ignores.
SoldierAnimation SoldierAnimationOf(int animation) {
  switch (animation) {
    case kSoldierRun: return {20, true};
    case kSoldierFire: return {16, false};
    case kSoldierCrouch: return {24, false};
    case kSoldierStand: return {32, true};
    default: return {0, false};
  }
}

// A quarter of the missing accuracy, taken as degrees and turned into angle units (2048 / 360 =
// 5.688889). Accuracy 60 gives 10 degrees, or 56 units; 97 to 100 give 0.
int SoldierObject::Spread(int accuracy) { return int(float((100 - accuracy) >> 2) * 5.688889f); }

SoldierObject::SoldierObject() {
  m_flags |= OF_ATTACKS_AIR | OF_ATTACKS_GROUND | OF_SOLDIER_MARK;
  m_type = kTypeSoldier;
}

SoldierObject::SoldierObject(const SoldierObject& prototype) : AIObject(prototype) {
  m_flags |= OF_ATTACKS_AIR | OF_ATTACKS_GROUND | OF_SOLDIER_MARK;
  m_type = kTypeSoldier;
}

SoldierObject::~SoldierObject() { DeleteWeapons(); }

bool SoldierObject::IsKindOf(const int& id) const { return id == kClassSoldier || AIObject::IsKindOf(id); }
int SoldierObject::ClassId() const { return kClassSoldier; }

// Condenses the move state, and the stance when stopped, into one code. Load picks the animation
// to resume from it.
int16_t SoldierObject::GetStateCode() const {
  switch (m_moveState) {
    case kMoveStopped: return m_stance == 2 ? 2 : (m_stance == 4 ? 4 : 3);
    case kMoveFollow: return 1;
    case kMoveIdle: return 5;
    default: return 0;
  }
}

void SoldierObject::ChooseAnimation(int animation) {
  const SoldierAnimation a = SoldierAnimationOf(animation);
  // A running animation isn't restarted by asking for it again. Code that needs a restart sets
  // m_animation to -1 first, as AddToWorld and Load do.
  if (a.ticks == 0 || animation == m_animation) return;
  // Stored even when there is no model, because CurrentAnimationLength times the shot from it.
  m_animation = animation;
  if (ModelNode* tree = ModelTreeOf(this)) {
    tree->SetAnimDuration(a.ticks);
    tree->SetAnimLoop(a.loop ? 1 : 0);
    tree->StartAnim();
  }
}

int SoldierObject::CurrentAnimationLength() const { return SoldierAnimationOf(m_animation).ticks; }

float SoldierObject::AttribSpeed() const {
  const float* speed = m_attrib ? m_attrib->FloatAttrib(kUASpeed) : nullptr;
  return speed ? *speed : m_speed;
}

void SoldierObject::DeleteWeapons() {
  delete m_weapon;
  delete m_secondWeapon;
  // Cleared so that a second call, such as the destructor's after RemoveFromWorld, deletes nothing
  // twice.
  m_weapon = m_secondWeapon = nullptr;
}

void SoldierObject::BuildWeapons() {
  DeleteWeapons();
  if (!m_attrib) return;
  ProjectileWeaponSystem** slots[2] = {&m_weapon, &m_secondWeapon};
  for (int i = 0; i < 2 && i < m_attrib->NumWeapons(); ++i) {
    WeaponAttrib* w = m_attrib->Weapon(i);
    // A missing weapon record leaves its slot null, so users of either weapon have to test for it.
    if (!w) continue;
    // The muzzle is put 25 units up in the weapon's attribute record, before the weapon system is
    // made from it.
    for (int g = 0; g < w->NumGunports(); ++g)
      if (GunportSpec* port = w->Gunport(g)) port->SetOffset({0.0f, 25.0f, 0.0f});
    *slots[i] = new ProjectileWeaponSystem(this, w);
  }
}

void SoldierObject::AddToWorld(int32_t guid, UnitAttrib* attrib, const Placement& placement) {
  m_restPitch = 0;
  m_satchels = 1;
  m_useSecondWeapon = 0;
  AIObject::AddToWorld(guid, attrib, placement);
  m_stepX = 0.0f;
  // The step starts at full speed along z, so it is non-zero before the first walk;
  // SetFollowTarget tests m_stepZ when it aims.
  m_stepZ = AttribSpeed();
  m_animation = -1;
  PlayStandAnimation();
  BuildWeapons();
}

void SoldierObject::RemoveFromWorld() {
  DeleteWeapons();
  AIObject::RemoveFromWorld();
}

void SoldierObject::BuildMatrix() {
  if (Net().IsNetworkGame()) m_placement.pitch = m_placement.roll = 0;
  // Always upright: only the yaw turns the figure.
  const int16_t pitch = m_placement.pitch, roll = m_placement.roll;
  // Outside network games the pitch holds the aim that StepFollow fires with, so it is set aside
  // only while the matrix is built and put back afterwards.
  m_placement.pitch = m_placement.roll = 0;
  AIObject::BuildMatrix();
  m_placement.pitch = pitch;
  m_placement.roll = roll;
}

// --- walking --------------------------------------------------------------------------------

void SoldierObject::SetMoveTarget(float x, float z) {
  const float r2 = 2.0f * GetRadius();
  // A point closer than two radii to the edge of the world is ignored, and the earlier movement
  // goes on unchanged.
  if (!(r2 < x && x < kWorldEdge - r2 && r2 < z && z < kWorldEdge - r2)) return;
  AIObject::SetMoveTarget(x, z);
  m_speed = AttribSpeed();
  const Vector3& p = m_placement.position;
  const float dx = m_destination.x - p.x, dz = m_destination.z - p.z;
  // Within about one step on both axes the soldier counts as arrived. This also keeps a zero
  // distance out of the divisions below.
  if (std::fabs(dx) <= m_speed + 1.0f && std::fabs(dz) <= m_speed + 1.0f) {
    m_moveState = kMoveIdle;
    return;
  }
  PlayRunAnimation();
  const float d = std::sqrt(dx * dx + dz * dz);
  // Splits the speed along the direction: offsets 30 and 40 at speed 5 give d = 50 and a step of
  // (3, 4).
  m_stepX = m_speed * dx / d;
  m_stepZ = dz * m_speed / d;
  m_placement.yaw = int16_t(AngleTo(dx, dz));
}

void SoldierObject::StopMoving() {
  AIObject::StopMoving();
  PlayCrouchAnimation();
  // The end tick is set here because crouching is timed by kCrouchTicks and not by the length of
  // its animation.
  m_actionEndTick = gGameTick + kCrouchTicks;
}

void SoldierObject::DoGuardActive() {
  AIObject::DoGuardActive();
  if (m_moveState == kMoveIdle) PlayStandAnimation();
}

// --- firing ---------------------------------------------------------------------------------

void SoldierObject::ResolveFiring(GameObject* target) {
  if (!m_weapon) return;
  // Settles a shot at once, without aiming or animation. With a chance of the accuracy in percent
  // it is a plain hit.
  if (NextRandom() * 100.0f <= float(m_firingAccuracy)) {
    m_weapon->PlantAtTarget(target, true);
    return;
  }
  const int spread = Spread(m_firingAccuracy);
  const float d = Distance3(m_placement.position, target->m_placement.position);
  // Otherwise the angle the target fills is set against a random part of the spread. A radius of
  // 50 at distance 500 fills about 32 units; with a spread of 56 some 59 percent of the draws
  // still hit.
  const int seen = TableAtan2(target->GetRadius(), d);
  m_weapon->PlantAtTarget(target, seen >= int(float(spread) * NextRandom()));
}

void SoldierObject::SetFollowTarget(GameObject* target) {
  if (!target) return;
  // With no player near, nobody would see the shot, so it is settled directly and the soldier's
  // state and facing stay as they are.
  if (!PlayersNearObject(this, nullptr)) {
    ResolveFiring(target);
    return;
  }
  AIObject::SetFollowTarget(target);
  const Vector3& p = m_placement.position;
  int yaw = 0, pitch = 0;
  if (std::fabs(m_stepZ) > 0.001f) {
    Vector3 t;
    target->GetPosition(&t);
    const float dx = t.x - p.x, dy = t.y - p.y, dz = t.z - p.z;
    if (dx != 0.0f || dz != 0.0f) yaw = TableAtan2(dx, dz);
    const float h = std::sqrt(dx * dx + dz * dz);
    // The sign is turned, so a target above the soldier gives a negative pitch.
    if (dy != 0.0f || h != 0.0f) pitch = Signed11(-TableAtan2(dy, h));
  } else {
    yaw = AngleTo(target->m_placement.position.x - p.x, target->m_placement.position.z - p.z);
    pitch = m_restPitch;
  }
  // A failed accuracy draw bends the aim. With a spread of 56 the yaw shifts by -56..55, and the
  // pitch, at half the spread, by -28..27.
  if (NextRandom() * 100.0f > float(m_firingAccuracy)) {
    int spread = Spread(m_firingAccuracy);
    yaw = (yaw + int(float(2 * spread) * NextRandom()) - spread) & kAngleMask;
    spread >>= 1;
    pitch = Signed11(pitch + int(float(2 * spread) * NextRandom()) - spread);
  }
  m_placement.yaw = int16_t(yaw);
  m_placement.pitch = int16_t(pitch);
  PlayFireAnimation();
  if (HasAmmo(m_secondWeapon)) {
    // The number is drawn before the target's mark is looked at, so a soldier with second-weapon
    // ammunition uses one up against any target. A marked target gets the second weapon half the
    // time.
    const int n = int(2.0f * NextRandom());
    if ((target->m_flags & kTargetSecondWeaponMark) && n == 0) m_useSecondWeapon = 1;
  }
  // Must follow PlayFireAnimation, since the length is read from the animation now chosen.
  m_actionEndTick = gGameTick + CurrentAnimationLength();
  m_aiFlags |= kAIRebuildMatrix;
}

void SoldierObject::StepFollow() {
  // The test is for one exact tick, so each aim fires a single shot; it depends on this step
  // running on every tick.
  if (gGameTick == m_actionEndTick - kShotLead) {
    ProjectileWeaponSystem* w = m_weapon;
    if (m_useSecondWeapon) {
      w = m_secondWeapon;
      // The choice of the second weapon holds for one shot.
      m_useSecondWeapon = 0;
    }
    if (w) w->Fire(m_placement.yaw, m_placement.pitch, m_placement.roll, m_matrix);
  }
  if (gGameTick >= m_actionEndTick) m_moveState = kMoveIdle;
}

// --- attacking ------------------------------------------------------------------------------

uint32_t SoldierObject::TargetFlagsMask() { return OF_TARGETABLE_STRUCTURE; }

// True while a satchel is left and the target is a structure. DoAttack then won't fire at it but
// keeps walking, until the contact in OnHit.
bool SoldierObject::IsSatchelErrand(const GameObject* target) const { return m_satchels > 0 && IsStructure(target); }

int SoldierObject::DamageAgainst(GameObject* target) {
  UnitAttrib* charge = m_attrib ? m_attrib->ExplosionUnit() : nullptr;
  if (charge && target && IsSatchelErrand(target) && target->m_attrib) {
    const float factor =
        Battle().LookupDamageFactor(ReadAttribInt(charge, kUADamageType), ReadAttribInt(target->m_attrib, kUAArmorType));
    // The charge is rated by its own damage, not by the guns: factor 0.5, damage 300 and armour 40
    // give 110. Heavy armour can make the result negative.
    return int(factor * float(ReadAttribInt(charge, kUADamage))) - ReadAttribInt(target->m_attrib, kUAArmor);
  }
  return AIObject::DamageAgainst(target);
}

// Takes one decision per call: check the order, look for another target, seek a line of sight,
// give up when too far, fire, hold, or move closer. An early return often means that a later call
// decides again.
void SoldierObject::DoAttack() {
  GameObject* target = m_orderObject;
  // Without a first weapon the soldier never fires: its attack orders end.
  if (!m_orders || m_orders->m_kind != kOrderAttack || !target || !m_weapon) {
    FinishOrder();
    return;
  }
  if (m_moveState != kMoveIdle) return;
  const int32_t tick = gGameTick;
  // A new search is made after more than 64 ticks, or more than 256 in a network game.
  if ((!Net().IsNetworkGame() && m_lastSearchTick + 64 < tick) || m_lastSearchTick + 256 < tick) {
    m_lastSearchTick = tick;
    GameObject* other = FindTarget(TargetFlagsMask(), true);
    if (other && other != target) {
      AddSimpleOrder(0, kOrderAttack, other);
      return;
    }
  }
  const Vector3& p = m_placement.position;
  const Vector3& t = target->m_placement.position;
  // Without a view of the target the soldier looks for a point to approach from; if there is none,
  // the order ends.
  if (!HasTerrainLineOfSight(p, t)) {
    if (!FindApproachPoint()) FinishOrder();
    return;
  }
  const int d = int(Distance3(p, t));
  const int range = int(m_weapon->FlightDistance());
  const bool inRange = d < range;
  // The nearer the target, the likelier a shot: with range 1000 and distance 600 about half of the
  // draws pass, and below distance 100 all do. Ammunition in the second weapon passes the test
  // outright.
  const bool close = int(float(range) * NextRandom()) > d - 100 || HasAmmo(m_secondWeapon);
  const bool errand = IsSatchelErrand(target);
  bool fire;
  if (NextRandom() * 100.0f < float(m_aggression)) {
    fire = !errand;
  } else {
    // A soldier whose aggression draw failed may still fire when close: at distance 800 the chance
    // is a quarter, below 200 it is certain. A satchel errand rules out firing either way.
    fire = int(float(d) * NextRandom()) < 200 && !errand;
  }
  if (2.25f * m_visualRange < float(d)) {
    FinishOrder();
    return;
  }
  // The last term keeps the burst rate's number of ticks between two shots of the first weapon.
  if (inRange && close && fire && m_weapon->m_lastFireTick + m_weapon->IntAttrib(kWABurstRate) <= tick) {
    SetFollowTarget(target);
    return;
  }
  if (m_moveState == kMoveToPoint) return;
  // In range but not firing this time, the soldier holds its place. An errand walks on, because it
  // has to touch the structure.
  if (inRange && !errand) return;
  if (IsPathClear(t.x, t.z)) {
    Vector3 near;
    target->GetPosition(&near);
    // Moves about a tenth of the way on each axis, with a random shift. From x = 5000 toward 2000,
    // ax is 300 and the shift -150..149, so the new x lies in 4550..4849. The shift's width comes
    // from the x distance for both axes and stops growing at 500.
    const float ax = std::fabs(p.x - near.x) * 0.1f, az = std::fabs(p.z - near.z) * 0.1f;
    const int tx = int(ax);
    const int n = tx < 500 ? tx : 500;
    const int half = (tx & ~1) >= 500 ? 250 : tx / 2;
    const float jx = float(int(float(n) * NextRandom()) - half);
    const float x = near.x < p.x ? p.x - ax + jx : p.x + ax - jx;
    const float jz = float(int(float(n) * NextRandom()) - half);
    const float z = near.z < p.z ? p.z - az + jz : p.z + az - jz;
    if (IsPathClear(x, z)) {
      SetMoveTarget(x, z);
      return;
    }
  }
  // No straight way: a planned one, else a side step toward the target, else a shot from here
  // or the order ends.
  std::vector<Vector3> points;
  const UnitPlan plan = PlanUnitPath(this, t.x, t.z, &points, kSoldierPlanCalls, false);
  // The search is still running or the planner is taken; the order stays and a later call tries
  // again.
  if (plan == UnitPlan::kBusy) return;
  if (plan == UnitPlan::kFailed) {
    if (!SidestepToward(t)) {
      if (inRange) {
        SetFollowTarget(target);
      } else {
        FinishOrder();
      }
      return;
    }
    DropPathSteps();
    return;
  }
  WalkPathPart(points, Horizontal2(p, t));
}

void SoldierObject::WalkPathPart(const std::vector<Vector3>& points, float distance2) {
  // The waypoints run from the target (0) to the soldier's own cell (last). The soldier walks
  // the cells after its own while the budget lasts, never the target's cell itself; the orders
  // go on the stack farthest first, so that the nearest is walked first.
  float budget = kSoldierPathBudget * distance2;
  Vector3 from = m_placement.position;
  const int last = int(points.size()) - 1;
  int until = last;
  for (int i = last - 1; i > 0; --i) {
    const Vector3 corner{512.0f * float(WorldToCell(points[size_t(i)].x)), 0.0f,
                         512.0f * float(WorldToCell(points[size_t(i)].z))};
    // Squared leg lengths are charged against 4 percent of the squared distance. For a target
    // 10240 away the budget is 4194304; legs of 512 cost 262144 each, so the 16th uses it up and
    // 15 are walked.
    budget -= Horizontal2(from, corner);
    if (budget <= 0.0f) break;
    from = corner;
    until = i;
  }
  // The walk orders take the attack order's priority.
  const int priority = m_orders ? m_orders->m_priority : 0;
  for (int i = until; i < last; ++i) AddOrder(priority, kOrderMoveTo, nullptr, points[size_t(i)], 1, 0, 0);
}

void SoldierObject::DoAttackRange() {
  GameObject* target = m_orderObject;
  if (!target) {
    FinishOrder();
    return;
  }
  if (m_moveState != kMoveIdle || !m_orders) return;
  const Vector3& p = m_placement.position;
  const Vector3& t = target->m_placement.position;
  const float dx = t.x - p.x, dz = t.z - p.z;
  // Compares squares to save a root: the order ends beyond about 1.73 times the visual range.
  if (3.0f * m_visualRange * m_visualRange < dx * dx + dz * dz) {
    FinishOrder();
    return;
  }
  const bool sight = HasTerrainLineOfSight(p, t);
  const float d = Distance3(p, t);
  if (d > 4000.0f) {
    // The order changes its kind in place, so DoAttack carries on with the same target.
    m_orders->m_kind = kOrderAttack;
    return;
  }
  // Drawn one by one into variables because C++ doesn't fix the order in which the operands of the
  // sum below are evaluated, and each draw must keep its role.
  const float r1 = NextRandom(), r2 = NextRandom(), r3 = NextRandom();
  // Discipline, weighted fourfold, and intelligence are set against aggression, each scaled by its
  // own draw. The side that wins keeps the soldier at range, provided it sees the target.
  if (int(float(4 * m_orderDiscipline) * r2) + int(float(m_intelligence) * r3) >= int(float(m_aggression) * r1) &&
      sight) {
    if (NextRandom() * 100.0f < float(m_aggression) && m_ticksSinceAttacked > 64) {
      SetFollowTarget(target);
      return;
    }
    // Swapping the offsets and negating one of them gives a step at a right angle to the target,
    // 0.4 of the distance long. For dx = 1000 and dz = 0 it is (0, 400) or (0, -400).
    float w = dz * 0.4f, v = dx * 0.4f;
    if (NextRandom() * 2.0f >= 1.0f) {
      w = -w;
    } else {
      v = -v;
    }
    if (IsPathClear(p.x + w, p.z + v)) {
      SetMoveTarget(p.x + w, p.z + v);
      return;
    }
  }
  m_orders->m_kind = kOrderAttack;
}

// --- rabble ---------------------------------------------------------------------------------

void SoldierObject::DoRabbleAdd() {
  if (m_moveState == kMoveState7 || !m_orders) return;
  const Vector3& p = m_placement.position;
  // The comparison is exact because StepMoveState7 puts the soldier on the very coordinates of the
  // order's point when it lies inside the margin.
  if (p.x == m_orders->m_point.x && p.z == m_orders->m_point.z) {
    FinishOrder();
    return;
  }
  m_moveState = kMoveState7;
  m_avoidUntil = 0;
  m_goal = p;
}

void SoldierObject::StepMoveState7() {
  m_aiFlags |= kAIRebuildMatrix;
  Vector3& p = m_placement.position;
  // The position is kept m_extents.y above the ground, so the height has to be set anew after x
  // and z change below.
  p.y = Render().GroundHeight(p.x, p.z) + m_extents.y;
  ++m_avoidUntil;
  if ((m_flags & kNeverHitMark) || !m_orders) return;
  // The point is kept inside the world's margin before the soldier re-enters the grid.
  const float r2 = 2.0f * GetRadius();
  // Values on or past the margin land one unit inside it: with a radius of 20 the margin is 40,
  // and 10 becomes 41.
  auto inside = [r2](float v) { return v <= r2 ? r2 + 1.0f : (v >= kWorldEdge - r2 ? kWorldEdge - 1.0f - r2 : v); };
  p.x = inside(m_orders->m_point.x);
  p.z = inside(m_orders->m_point.z);
  p.y = Render().GroundHeight(p.x, p.z) + m_extents.y;
  m_moveState = kMoveIdle;
}

// --- contacts and death ---------------------------------------------------------------------

void SoldierObject::OnHit(Contact* contact) {
  GameObject* o = contact ? contact->m_other : nullptr;
  if (!o || m_hitPoints <= 0) {
    AIObject::OnHit(contact);
    return;
  }
  if (o->ClassId() == kClassHumanTank) {
    // In a network game only a tank of the local player can crush the soldier here; contacts with
    // other players' tanks are ignored.
    if (Net().IsNetworkGame() && !o->IsOwnedByLocalPlayer()) return;
    const Vector3& v = o->m_placement.velocity;
    const float driveSpeed = static_cast<HumanTankObject*>(o)->GetDriveSpeed();
    // Either the squared ground speed or the drive speed is enough to crush. A slower tank does
    // the soldier no harm, and the contact ends here.
    if (v.x * v.x + v.z * v.z > kCrushSpeed2 || driveSpeed > kCrushDriveSpeed) {
      m_hitPoints = 0;
      Die(o);
      QueueForRemoval();
    }
    return;
  }
  // The soldier has reached the structure it was sent to: it crouches and one satchel is spent.
  // When none is left the errand test turns false and DoAttack may fire at the structure again.
  if (o == m_orderObject && IsSatchelErrand(o)) {
    StopMoving();
    --m_satchels;
    return;
  }
  // Comrades of the same owner don't hold each other up on the way to a structure.
  if (o->m_type == kTypeSoldier && o->OwnerSlot() == OwnerSlot() && IsSatchelErrand(m_orderObject)) return;
  // While attacking, one contact in five is dropped without the usual reaction; int(5 * r) is 0
  // for r below 0.2.
  if (m_orders && (m_orders->m_kind == kOrderAttack || m_orders->m_kind == kOrderAttackRange) &&
      int(5.0f * NextRandom()) == 0)
    return;
  AIObject::OnHit(contact);
}

void SoldierObject::Die(GameObject* attacker) {
  // The kill is credited before the test for an attacker; without one there is no sound, effect or
  // debris.
  CreditKill(attacker);
  if (!attacker) return;
  PlayDeathSound(1);
  // Debris is for show only, so it is left out when the soldier isn't near the camera or the
  // option is off.
  const bool pieces = IsObjectNearCamera(this) && GetDetailOption(kSoldierDebrisOption) != 0;
  const Vector3& p = m_placement.position;
  if (attacker->m_type == kTypeLaser) {
    if (!pieces) return;
    // The body thrown along the laser's way.
    float vx = attacker->m_placement.velocity.x, vz = attacker->m_placement.velocity.z;
    const float length = std::sqrt(vx * vx + vz * vz);
    // Skips a zero length, which would divide by zero, and a length of 1, which needs no change. A
    // velocity of (30, 40) becomes (0.6, 0.8), and the body flies at (30, 48, 40).
    if (length != 0.0f && length != 1.0f) {
      vx /= length;
      vz /= length;
    }
    Battle().LaunchDebris(p, m_placement.yaw, kSoldierDebrisSet, kSoldierBodyPiece, 0.0f,
                          Vector3{50.0f * vx, 48.0f, 50.0f * vz}, kSoldierDebrisBounces, m_GUID, kSoldierBodyMode);
    return;
  }
  // Run over by the player's tank: the unit's death effect where it stood, and pieces thrown
  // lower than by a blast.
  const bool runOver = attacker->m_type == kTypeHumanTank;
  if (runOver) {
    const int effect = ReadAttribInt(m_attrib, kUAEffectDeath);
    if (m_attrib && effect >= 0) Battle().SpawnEffectAndFlash(effect, p);
  }
  if (!pieces) return;
  // The piece velocities come from the runtime generator: effects only, never the simulation.
  auto draw = [](float scale) { return float(os::Rand()) * scale / 32768.0f; };
  for (int i = 0; i < DebrisTemplateCount(kSoldierDebrisSet); ++i) {
    const float vx = draw(40.0f) - 20.0f, vz = draw(40.0f) - 20.0f;
    // Together with the next line the upward speed runs from -10 to 30 for a soldier run over, and
    // from 10 to 40 otherwise.
    const float lift = runOver ? draw(20.0f) - 10.0f : draw(10.0f) + 10.0f;
    const float vy = lift + draw(20.0f);
    Battle().LaunchDebris(p, 0, kSoldierDebrisSet, i, 0.0f, Vector3{vx, vy, vz}, kSoldierDebrisBounces, m_GUID,
                          kSoldierPieceMode);
  }
}

// --- the record -----------------------------------------------------------------------------

void SoldierObject::Save(SaveStream& file) {
  // These two go ahead of the base record, and Load has to read them at the same place.
  file.WriteShort(m_restPitch).WriteShort(m_satchels);
  AIObject::Save(file);
  file.WriteInt(m_actionEndTick).WriteInt(m_reserved).WriteChar(char(m_stance)).WriteInt(m_useSecondWeapon);
  // Both records are always there, so that a load reads the same layout whatever was built.
  SaveWeaponRecord(file, this, m_weapon);
  SaveWeaponRecord(file, this, m_secondWeapon);
}

bool SoldierObject::Load(SaveStream& file) {
  file.ReadShort(&m_restPitch).ReadShort(&m_satchels);
  if (file.Failed() || !AIObject::Load(file)) return false;
  char stance = 0;
  file.ReadInt(&m_actionEndTick).ReadInt(&m_reserved).ReadChar(&stance).ReadInt(&m_useSecondWeapon);
  if (file.Failed()) return false;
  m_stance = uint8_t(stance);
  // The animation isn't in the record. It is chosen anew from the restored state and stance, and
  // -1 makes sure the choice isn't skipped as already running.
  m_animation = -1;
  switch (GetStateCode()) {
    case 0: PlayRunAnimation(); break;
    case 1: PlayFireAnimation(); break;
    case 2: ChooseAnimation(kSoldierCrouch); break;
    default: PlayStandAnimation(); break;
  }
  // The weapons must exist before their records are read into them.
  BuildWeapons();
  if (!LoadWeaponRecord(file, this, m_weapon) || !LoadWeaponRecord(file, this, m_secondWeapon)) return false;
  return !file.Failed();
}
