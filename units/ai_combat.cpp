// The AI unit's sense of threat: taking hits and bumps, answering the unit that damaged it,
// searching the world grid for the most attractive target in sight, rating the damage it can
// do, and finding cover, flanking and firing points around a target.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/core/lookup_tables.h"
#include "render/terrain_grid.h"
#include "units/ai_geometry.h"
#include "units/ai_object.h"
#include "units/reciprocal_table.h"
#include "units/unit_announce.h"
#include "units/unit_path_plan.h"
#include "world/battle_services.h"
#include "app/core/class_ids.h"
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

constexpr float kSearchDistanceLimit = 268435456.0f;  // 2^28: no target yet
// Scores and distance steps are clamped to this before they index gUnitReciprocals, so that table
// needs at least 1024 entries.
constexpr int kMaxRating = 1023;
constexpr int kBumpWaitTicks = 96;
constexpr int kNetAvoidInterval = 240;
constexpr float kHidePointReach = 800.0f;

// The 8 directions of the candidate rings, in the order they are tried.
constexpr int kRingDirections[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
constexpr int kRingTicks[3] = {32, 48, 64};

bool DealsDamage(const GameObject* other) {
  return (other->m_flags & OF_WEAPON) || other->m_type == kTypeExplosion || other->m_type == kTypeKillerSatAttack ||
         other->m_type == kTypeWreckage;
}

int HeadKind(const AIObject* unit) { return unit->m_orders ? unit->m_orders->m_kind : -1; }

// The slot limits are tested before the matrix is indexed. A slot outside the player range is
// allied with nobody.
bool Allied(int ownerSlot, int otherSlot) {
  return ownerSlot < kNumPlayerSlots && otherSlot < kNumPlayerSlots && gAllianceMatrix[ownerSlot][otherSlot] != 0;
}

float Approx(const Vector3& a, const Vector3& b) { return ApproxDistance(a.x, a.z, b.x, b.z); }

// The top of the object's extent stands in for its eyes in the sight tests below.
Vector3 EyeOf(const GameObject* object) {
  Vector3 eye = object->m_placement.position;
  eye.y += object->m_extents.y;
  return eye;
}

// A percentage roll: a value of 25 passes about one time in four, and 0 never does.
bool Draw100Below(int value) { return NextRandom() * 100.0f < float(value); }

// The nearest point of the unit's rings (its travel in 32, 48 and 64 ticks, eight directions
// each) that `accept` takes, the inner rings first; `height` sets a point's height.
template <typename Height, typename Accept>
bool NearestRingPoint(AIObject& unit, Height height, Accept accept, Vector3* pick) {
  const Vector3& own = unit.m_placement.position;
  // A ring is searched completely before the next one is tried, so a point on the inner ring beats
  // any farther out. The diagonal points lie farther away than the straight ones of the same ring
  // and win only when those are refused.
  for (int ticks : kRingTicks) {
    const float ring = unit.TravelDistance(ticks);
    bool found = false;
    float nearest = 0.0f;
    for (const auto& dir : kRingDirections) {
      Vector3 c{own.x + ring * float(dir[0]), 0.0f, own.z + ring * float(dir[1])};
      c.y = height(c);
      const float d = Approx(own, c);
      // The distance is compared first, because `accept` runs line-of-sight tests. On a tie the
      // earlier direction stays, and `pick` is written only for an accepted point.
      if ((found && d >= nearest) || !accept(c, d)) continue;
      found = true;
      nearest = d;
      *pick = c;
    }
    if (found) return true;
  }
  return false;
}

}  // namespace


// --- hits and bumps -------------------------------------------------------------------------

void AIObject::OnHit(Contact* contact) {
  // A unit already at 0 hit points takes no more hits, so Die is not run again from here.
  if (m_hitPoints <= 0 || !contact) return;
  GameObject* other = contact->m_other;
  if (!other) return;  // the ground
  if (DealsDamage(other)) {
    const int damage = DamageFrom(other);
    m_hitPoints -= damage;
    if (m_hitPoints <= 0) {
      // Hit points are set to exactly 0 before Die runs, so code called from there does not see a
      // negative value.
      m_hitPoints = 0;
      Die(other);
      QueueForRemoval();
      return;
    }
    // The controlling machine tells everyone the new hit points. If another machine owns the
    // damaging object, it reports only to the slot that controls this unit.
    if (damage > 0 && UnitsMayAnnounce(m_GUID)) {
      if (IsLocallyControlled()) {
        Net().SendHitPointsToAll(m_GUID, other->m_GUID, m_hitPoints);
      } else if (other->IsOwnedByLocalPlayer()) {
        Net().SendHitPoints(GetControllerSlot(), m_GUID, other->m_GUID, m_hitPoints);
      }
    }
    if (other->m_flags & OF_WEAPON) {
      GameObject* launcher = other->Launcher();
      // The launcher may have gone since the shot, so its GUID must match the one the weapon
      // remembers. OnAttacked is called even for harmless hits, which is why it looks at the
      // damage itself.
      if (launcher && launcher->m_GUID != 0 && launcher->m_GUID == other->LauncherGUID()) OnAttacked(launcher, damage);
    }
    return;
  }
  // A bump.
  const int kind = HeadKind(this);
  // Only a ground unit on its way to a point reacts to a bump. One that is adding rabble, is still
  // in an evasion, or has touched something marked as not to be avoided carries on.
  if ((m_flags & OF_AIR_UNIT) || kind == kOrderRabbleAdd || (m_avoidState == 1 && m_avoidUntil > gGameTick) ||
      m_moveState != kMoveToPoint || (other->m_flags & OF_NO_AVOID)) {
    return;
  }
  if (m_type == kTypeAITank && kind != kOrderWait) {
    const bool avoidingTank = other->m_type == kTypeAITank && other->IsKindOf(kClassAIObject) &&
                              HeadKind(static_cast<AIObject*>(other)) == kOrderAvoid;
    // One of two tanks has to yield: if the other is already avoiding, or a human drives it, this
    // one waits 96 ticks instead of swerving as well.
    if (avoidingTank || other->m_type == kTypeHumanTank) {
      AddOrder(0, kOrderWait, nullptr, contact->m_point, 0, kBumpWaitTicks, 0);
      return;
    }
  }
  if (kind == kOrderAvoid) return;
  if (!IsLocallyControlled()) return;
  // In a network game evasions are at least 240 ticks apart, which limits the orders caused by
  // units that keep touching.
  if (Net().IsNetworkGame() && gGameTick - m_lastAvoidTick < kNetAvoidInterval) return;
  AddOrder(0, kOrderAvoid, other, contact->m_point, 0, 0, 0);
  m_lastAvoidTick = gGameTick;
}

// --- answering an attacker ------------------------------------------------------------------

void AIObject::OnAttacked(GameObject* attacker, int damage) {
  // Read before the counter is cleared, because the attack case below needs the time since the
  // previous hit.
  const int sinceLast = m_ticksSinceAttacked;
  m_ticksSinceAttacked = 0;
  if (!attacker || attacker->m_hitPoints <= 0) return;
  // Fire from an ally is not answered. An attack under way only changes to its ranged form.
  if (Allied(OwnerSlot(), attacker->OwnerSlot())) {
    if (m_orders && m_orders->m_kind == kOrderAttack) m_orders->m_kind = kOrderAttackRange;
    return;
  }
  // Set before the order cases, since FindHidePoint and the hide orders work from m_target.
  m_target = attacker;
  m_targetGUID = attacker->m_GUID;
  // A machine that does not control the unit makes no decision. It passes the attack on to the
  // controller if its own player caused it.
  if (Net().IsNetworkGame() && !gApplyingNetMessage && !IsLocallyControlled()) {
    if (attacker->IsOwnedByLocalPlayer() && UnitsMayAnnounce(m_GUID))
      Net().SendUnitAttacked(m_GUID, attacker->m_GUID, damage, GetControllerSlot());
    return;
  }
  if (!m_orders) return;
  const Vector3& own = m_placement.position;
  switch (m_orders->m_kind) {
    case kOrderMoveTo:
    case kOrderMoveAt:
    case kOrderReturnToBase: {
      // Cover comes first. Without it, the unit keeps going only if its discipline roll is at
      // least its intelligence roll and the attacker is no nearer than the goal. With intelligence
      // 50 and discipline 80, draws of 0.9 and 0.5 give 45 against 40, and it turns to fight.
      if (FindHidePoint()) {
        AddOrder(0, kOrderHide, m_target, m_hidePoint, 0, 0, 0);
        return;
      }
      const float toAttacker = Approx(own, attacker->m_placement.position);
      const float toGoal = Approx(own, m_goal);
      const float r1 = NextRandom();
      const float r2 = NextRandom();
      if (float(m_intelligence) * r1 <= float(m_orderDiscipline) * r2 && toAttacker >= toGoal) return;
      AddSimpleOrder(0, Draw100Below(m_aggression) ? kOrderAttack : kOrderAttackRange, attacker);
      return;
    }
    case kOrderGuardActive:
    case kOrderGuardLeash:
    case kOrderWait:
    case kOrderAvoid:
      AddSimpleOrder(0, kOrderAttack, attacker);
      return;
    case kOrderAttack:
    case kOrderAttackRange: {
      if (FindHidePoint()) {
        AddSimpleOrder(0, kOrderHide, m_target);
        return;
      }
      if (attacker == m_orderObject) {
        // Hits 7 to 16 ticks after the last one change nothing. Other hits may switch between the
        // two forms of attack, with a chance of half the intelligence in percent.
        if (sinceLast > 6 && sinceLast <= 16) return;
        if (NextRandom() * 200.0f < float(m_intelligence))
          m_orders->m_kind = m_orders->m_kind == kOrderAttack ? kOrderAttackRange : kOrderAttack;
        return;
      }
      // From here the hit came from someone other than the present target. A bright unit ignores a
      // harmless one.
      if (Draw100Below(m_intelligence) && damage <= 0) return;
      const float toAttacker = Approx(own, attacker->m_placement.position);
      // Without an order object the distance is the largest float, so any attacker counts as
      // nearer.
      const float toObject = m_orderObject ? Approx(own, m_orderObject->m_placement.position) : FLT_MAX;
      bool turn = Draw100Below(m_intelligence) && toAttacker < toObject;
      // A second chance to turn on the attacker: an aggression roll against a discipline roll,
      // whatever the distance.
      if (!turn) {
        const float r1 = NextRandom();
        const float r2 = NextRandom();
        turn = float(m_aggression) * r1 > float(m_orderDiscipline) * r2;
      }
      if (!turn) return;
      // An undamaged attacker with at least this unit's armour is fought from range.
      const bool strong = attacker->m_armor >= m_armor && attacker->m_hitPoints >= attacker->AttribHitPoints();
      AddSimpleOrder(0, strong ? kOrderAttackRange : kOrderAttack, attacker);
      return;
    }
    case kOrderHide: {
      if (!Draw100Below(m_intelligence)) return;
      GameObject* object = m_orders->m_object;
      // A hit while hiding: if the spot still covers the unit, it goes over to the attack; if not,
      // it looks for new cover, and failing that fights from range.
      if (IsHidePointValid()) {
        AddSimpleOrder(0, Draw100Below(m_aggression) ? kOrderAttack : kOrderAttackRange, object);
      } else if (FindHidePoint()) {
        m_orders->m_point = m_hidePoint;
      } else {
        AddSimpleOrder(0, kOrderAttackRange, object);
      }
      return;
    }
    default:
      return;
  }
}

// --- the target search ----------------------------------------------------------------------

uint32_t AIObject::TargetFlagsMask() { return OF_TARGETABLE_MASK; }

// Walks the grid cells around the unit and hands the best target, its score and its distance from
// cell to cell, so the comparison spans the whole area. Returns null when nothing qualifies.
GameObject* AIObject::FindTarget(uint32_t mask, bool needSight) {
  const int cx = int(m_placement.position.x) / (1 << kGridCellShift);
  const int cz = int(m_placement.position.z) / (1 << kGridCellShift);
  int reach = int(m_visualRange / 4096.0f);
  // Rounds the reach up to whole cells: a range of 10000 gives 3, while exactly 8192 stays at 2.
  if (float(reach) * 4096.0f != m_visualRange) ++reach;
  GameObject* best = nullptr;
  float bestDistance2 = kSearchDistanceLimit;
  int bestScore = 0;
  for (int x = std::max(cx - reach, 0); x < std::min(cx + reach, kGridCellsPerSide); ++x) {
    for (int z = std::max(cz - reach, 0); z < std::min(cz + reach, kGridCellsPerSide); ++z) {
      if (GameObject* o = ScanCellForTarget(x, z, &bestDistance2, &bestScore, best, mask, needSight)) best = o;
    }
  }
  return best;
}

// Returns the target that replaced `best` in this cell, or null if none did, and the caller then
// keeps its own. Score and distance are written through the pointers together with each change and
// must stay paired with the best target.
GameObject* AIObject::ScanCellForTarget(int cellX, int cellZ, float* bestDistance2, int* bestScore, GameObject* best,
                                        uint32_t mask, bool needSight) {
  if (m_removalQueued || cellX < 0 || cellX >= kGridCellsPerSide || cellZ < 0 || cellZ >= kGridCellsPerSide)
    return nullptr;
  uint32_t kinds = best ? (best->m_flags & mask) : 0;
  GameObject* taken = nullptr;
  const Vector3& own = m_placement.position;
  const float range2 = m_visualRange * m_visualRange;
  for (ListLink* l = gWorldGrid.m_ground[cellX * kGridCellsPerSide + cellZ].m_next; l; l = l->m_next) {
    GameObject* o = GameObject::FromGridLink(l);
    if (!IsValidTarget(o, this) || (o->m_flags & OF_NEVER_TARGETED)) continue;
    // Once the best target carries every bit of the mask, objects with none of them are passed
    // over.
    if (kinds == mask && !(o->m_flags & mask)) continue;
    if (o->m_hitPoints <= 0) continue;
    const float dx = o->m_placement.position.x - own.x;
    const float dy = o->m_placement.position.y - own.y;
    const float dz = o->m_placement.position.z - own.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 > range2) continue;
    // Placed after the range test, so that terrain is walked only for objects close enough to
    // matter.
    if (needSight && !HasTerrainLineOfSight(own, o->m_placement.position)) continue;
    int score = DamageAgainst(o);
    // Armour cancels the weapon's damage completely, so the object is not worth firing at.
    if (score <= 0) continue;
    if (score > kMaxRating) score = kMaxRating;
    bool take;
    // While the best target lacks a bit of the mask, or there is none yet, each candidate that got
    // this far replaces it. Score and distance are weighed only after that.
    if (kinds != mask) {
      take = true;
    } else if (score >= *bestScore && d2 < *bestDistance2) {
      take = true;
    } else if (score < *bestScore && d2 >= *bestDistance2) {
      take = false;
    } else {
      // Damage per distance, both distances in steps of 16 units.
      const float capped = std::min(d2, kSearchDistanceLimit);
      const int d = std::min(int(std::sqrt(capped)) / 16, kMaxRating);
      const int b = std::min(int(std::sqrt(*bestDistance2)) / 16, kMaxRating);
      // Takes the candidate if its distance grows by a smaller factor than its score. Against a
      // best of 100 at 4800, a score of 150 at 6400 compares 400/300 = 1.33 with 1.5 and wins.
      take = float(d) * gUnitReciprocals[b] < float(score) * gUnitReciprocals[*bestScore];
    }
    if (!take) continue;
    *bestScore = score;
    *bestDistance2 = d2;
    kinds = o->m_flags & mask;
    taken = o;
  }
  return taken;
}

int AIObject::DamageAgainst(GameObject* target) {
  // A unit without a weapon rates every target 0.
  WeaponAttrib* weapon = m_attrib ? m_attrib->Weapon(0) : nullptr;
  if (!target || !weapon) return 0;
  const int* type = weapon->IntAttrib(kWADamageType);
  const int* damage = weapon->IntAttrib(kWADamage);
  const float factor = Battle().LookupDamageFactor(type ? *type : 0, target->m_armorType);
  // Armour is subtracted after the type factor, and the result can be zero or negative. A factor
  // of 1.5, damage 40 and armour 25 give 35.
  return int(factor * float(damage ? *damage : 0) - float(target->m_armor));
}

// Rates the object of the current order higher the more damaged, the better armoured and the
// closer it is. With 50 of 100 hit points, armour 10 and a distance of 2000 the parts are 50 * 10
// * 4 = 2000, times 100, times a nearness of 5: 1000000.
int AIObject::TargetPriority() {
  GameObject* t = m_orders ? m_orders->m_object : nullptr;
  if (!t) return 1;                               // the score is at least 1, with or without an object
  const int64_t h = std::max(1, t->m_hitPoints);  // never a division by zero
  const int64_t full = t->AttribHitPoints();
  const int64_t armour = t->m_armor;
  const float dx = t->m_placement.position.x - m_placement.position.x;
  const float dy = t->m_placement.position.y - m_placement.position.y;
  const float dz = t->m_placement.position.z - m_placement.position.z;
  const float d = std::max(1.0f, std::sqrt(dx * dx + dy * dy + dz * dz));
  const int64_t nearness = std::max<int64_t>(1, int64_t(10000.0f / d));
  int64_t score = std::max<int64_t>(1, full - h) * std::max<int64_t>(1, armour) *
                  std::max<int64_t>(1, armour * 20 / h);
  // Capped after each product, so the next multiplication starts from a value that fits in 32
  // bits.
  score = std::min<int64_t>(score, INT32_MAX);
  score = std::min<int64_t>(score * full, INT32_MAX);
  score = std::min<int64_t>(score * nearness, INT32_MAX);
  return int(std::max<int64_t>(1, score));
}

// --- cover, flanking and firing points ------------------------------------------------------

bool AIObject::FindHidePoint() {
  // Looks for a place the target cannot see and leaves it in m_hidePoint. If terrain already
  // blocks the view, the unit's own position serves; otherwise the rings are searched. On failure
  // the old point is left as it was.
  if (!m_target) return false;
  const Vector3& own = m_placement.position;
  const Vector3 eye = EyeOf(m_target);
  if (!HasTerrainLineOfSight(own, m_target->m_placement.position)) {
    m_hidePoint = own;
    m_hidePoint.x += 0.1f;
    return true;
  }
  return NearestRingPoint(
      *this, [&](const Vector3& c) { return CellHeight(c.x, c.z) + 2.0f * m_extents.y; },
      [&](const Vector3& c, float) { return !HasTerrainLineOfSight(c, eye) && IsPathClear(c.x, c.z); }, &m_hidePoint);
}

bool AIObject::IsHidePointValid() {
  // Both coordinates at 0 mean that no point has been set.
  if (m_hidePoint.x == 0.0f && m_hidePoint.z == 0.0f) return false;
  if (Approx(m_placement.position, m_hidePoint) > kHidePointReach) return false;
  if (!m_target) return false;
  // The target may have moved since the point was chosen, so sight and path are tested again.
  return !HasTerrainLineOfSight(m_hidePoint, EyeOf(m_target)) && IsPathClear(m_hidePoint.x, m_hidePoint.z);
}

// Picks a hidden point whose halfway mark is in the target's view, so the unit shows itself on the
// way and ends in cover. The point may be no farther off than the target. The move is ordered
// here, and the result only says whether one was found.
bool AIObject::FindFlankPoint() {
  if (!m_orderObject) return false;
  const Vector3& own = m_placement.position;
  const Vector3 eye = EyeOf(m_orderObject);
  const float toObject = Approx(own, m_orderObject->m_placement.position);
  const auto ground = [&](const Vector3& c) { return Render().GroundHeight(c.x, c.z) + m_extents.y; };
  Vector3 pick;
  const bool found = NearestRingPoint(
      *this, ground,
      [&](const Vector3& c, float d) {
        Vector3 mid{(own.x + c.x) * 0.5f, 0.0f, (own.z + c.z) * 0.5f};
        mid.y = ground(mid);
        return !HasTerrainLineOfSight(c, eye) && HasTerrainLineOfSight(mid, eye) && IsPathClear(c.x, c.z) &&
               d <= toObject;
      },
      &pick);
  if (found) SetMoveTarget(pick.x, pick.z);
  return found;
}

bool AIObject::FindApproachPoint() {
  if (!m_orderObject) return false;
  const Vector3& own = m_placement.position;
  const Vector3 target = m_orderObject->m_placement.position;
  const Vector3 eye = EyeOf(m_orderObject);
  const float dx = target.x - own.x, dz = target.z - own.z;
  const float flat2 = dx * dx + dz * dz;
  // Compares squares, so the limit is about 1.73 times the visual range: 17300 for a range of
  // 10000.
  if (flat2 > 3.0f * m_visualRange * m_visualRange) return false;
  Vector3 pick;
  // A ring point with a clear view of the target is preferred, and the path planner runs only when
  // there is none.
  if (NearestRingPoint(
          *this, [&](const Vector3& c) { return CellHeight(c.x, c.z) + m_extents.y; },
          [&](const Vector3& c, float) { return HasTerrainLineOfSight(c, eye) && IsPathClear(c.x, c.z); }, &pick)) {
    SetMoveTarget(pick.x, pick.z);
    return true;
  }
  std::vector<Vector3> points;
  if (PlanUnitPath(this, target.x, target.z, &points) != UnitPlan::kFound) return false;
  const bool network = Net().IsNetworkGame();
  // Reports success without adding orders, which are left to the controlling machine.
  if (network && !IsLocallyControlled()) return true;
  const int priority = m_orders ? m_orders->m_priority : 0;
  GameObject* object = m_orderObject;
  // Limits how much of the path is used, counted in squared step lengths. At a distance of 8000
  // the budget is 32 million; steps of 4000 cost 16 million each, so it is spent after two.
  float budget = 0.5f * flat2;
  Vector3 from = target;
  const Vector3* last = nullptr;
  for (size_t i = 1; i < points.size(); ++i) {
    const Vector3& w = points[i];
    const float sx = w.x - from.x, sz = w.z - from.z;
    const float step2 = sx * sx + sz * sz;
    if (budget <= 0.0f) break;
    budget -= step2;
    from = w;
    // The final point of the path gets no order of its own. In a network game only the last point
    // reached is kept, so a single order is added after the loop instead of one for each point.
    if (i + 1 < points.size()) {
      if (network) {
        last = &w;
      } else {
        AddOrder(priority, kOrderMoveTo, object, w, 1, 0, 0);
      }
    }
    Vector3 seen = w;
    seen.y = CellHeight(w.x, w.z) + m_extents.y;
    // The walk starts at the target's end and stops at the first point that sees the target, after
    // that point has been given its order.
    if (HasTerrainLineOfSight(seen, eye)) break;
  }
  if (last) AddOrder(priority, kOrderMoveTo, object, *last, 1, 0, 0);
  return true;
}
