/*
 * Answers questions about sight, angles, random points and targets through free functions that
 * keep no state of their own. Sight comes in two independent forms: one walks cells and asks
 * gPathPlanner which are blocked, the other compares the height of a line with
 * Render().GroundHeight. Directions and points on a circle come from the shared angle tables, and
 * the random helpers draw from NextRandom. The targeting and lookup functions read the player
 * globals (gAllianceMatrix, gLocalPlayer, gPlayerArray), so their answers follow the current game
 * state.
 */
#include "units/ai_geometry.h"

#include <cmath>
#include <cstdlib>

#include "app/core/lookup_tables.h"
#include "units/ai_object.h"
#include "units/path_planner.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "render/render_services.h"

namespace {

// Tied to the shift by 9 in WorldToCell and the division by 512 in ClearOfGroundAcross; all three
// must change together.
constexpr float kCellSize = 512.0f;
constexpr float kTerrainSightLimit = 18000.0f;
// A wreck thrown with this creation flag may still be shot at.
constexpr uint32_t kWreckTargetable = 0x200;

bool Blocked(int x, int z) { return gPathPlanner.IsCellBlocked(x & 255, z & 255); }

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int WorldToCell(float coordinate) {
  // Far outside values only need to land somewhere in the 8 bits.
  if (!(std::fabs(coordinate) < 1.0e9f)) coordinate = 0.0f;
  // The mask wraps the grid: 1023.6 rounds to 1024 and gives cell 2, while -1 gives cell 255. NaN
  // fails the comparison above and so becomes 0 before the conversion.
  return (int(std::lrintf(coordinate)) >> 9) & 255;
}

float Horizontal2(const Vector3& a, const Vector3& b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return dx * dx + dz * dz;
}

bool HasGridLineOfSight(const Vector3& from, const Vector3& to) {
  const int x0 = WorldToCell(from.x), z0 = WorldToCell(from.z);
  const int x1 = WorldToCell(to.x), z1 = WorldToCell(to.z);
  // A blocked start cell fails even when both points share it, so this test must come before the
  // same-cell shortcut.
  if (Blocked(x0, z0)) return false;
  if (x0 == x1 && z0 == z1) return true;
  if (Blocked(x1, z1)) return false;
  const int dx = x1 - x0, dz = z1 - z0;
  const int sx = Sign(dx), sz = Sign(dz);
  if (dx == 0 || dz == 0) {
    for (int x = x0, z = z0; x != x1 || z != z1;) {
      x += sx;
      z += sz;
      if (Blocked(x, z)) return false;
    }
    return true;
  }
  // On an exact diagonal both side cells of each step must be free, so the line cannot slip
  // between two blocked corners. The equal cell counts let x alone end the loop.
  if (std::abs(dx) == std::abs(dz)) {
    for (int x = x0, z = z0; x != x1;) {
      if (Blocked(x + sx, z) || Blocked(x, z + sz)) return false;
      x += sx;
      z += sz;
      if (Blocked(x, z)) return false;
    }
    return true;
  }
  // The longer axis moves one whole cell per step and the other is interpolated, so no column or
  // row along the longer axis is skipped.
  const bool majorX = std::abs(dx) > std::abs(dz);
  const int n = majorX ? std::abs(dx) : std::abs(dz);
  int px = x0, pz = z0;
  for (int i = 1; i <= n; ++i) {
    float wx, wz;
    if (majorX) {
      wx = from.x + float(sx) * kCellSize * float(i);
      wz = from.z + (to.z - from.z) * float(i) / float(n);
    } else {
      wz = from.z + float(sz) * kCellSize * float(i);
      wx = from.x + (to.x - from.x) * float(i) / float(n);
    }
    const int cx = WorldToCell(wx), cz = WorldToCell(wz);
    if (Blocked(cx, cz)) return false;
    // Both indices changed, so the step cut a corner. From (100, 100) to (2148, 1124), step 1
    // samples cell (1, 0) and step 2 cell (2, 1), which makes (2, 0) and (1, 1) be checked too.
    if (cx != px && cz != pz && (Blocked(cx, pz) || Blocked(px, cz))) return false;
    px = cx;
    pz = cz;
  }
  return true;
}

namespace {

// The ray from a to b crossing the cell borders of one axis (major: the axis whose borders are
// crossed; the ray height along the border follows the other axis's distance, as the game
// measures it): false where the ground there reaches the ray.
bool ClearOfGroundAcross(float aMajor, float bMajor, float aMinor, float sMajor, float sMinor, float ay, float by,
                         bool majorIsX) {
  auto blocked = [&](int index) {
    const float border = float(index) * kCellSize;
    const float minor = aMinor + (border - aMajor) * sMinor / sMajor;
    // The share of the minor distance covered so far equals the share of the whole line, so it
    // also gives the height at the border.
    const float y = ay + (by - ay) / std::fabs(sMinor) * std::fabs(minor - aMinor);
    const float ground = majorIsX ? Render().GroundHeight(border, minor) : Render().GroundHeight(minor, border);
    return ground >= y;
  };
  const int first = int(aMajor) / 512, last = int(bMajor) / 512;
  if (sMajor > 0.0f) {
    for (int i = first + 1; i <= last; ++i)
      if (blocked(i)) return false;
  } else {
    for (int i = first - 1; float(i) * kCellSize >= bMajor; --i)
      if (blocked(i)) return false;
  }
  return true;
}

}  // namespace

bool HasTerrainLineOfSight(const Vector3& a, const Vector3& b) {
  // The limit applies to each axis alone, so a diagonal pair about 25400 units apart can still
  // pass.
  if (std::fabs(b.x - a.x) > kTerrainSightLimit || std::fabs(b.z - a.z) > kTerrainSightLimit) return false;
  float sx = b.x - a.x, sz = b.z - a.z;
  // Both differences serve as divisors, so zero becomes 1. The line then leans by at most one
  // unit, and the height share stays correct because it uses the same substitute.
  if (sx == 0.0f) sx = 1.0f;
  if (sz == 0.0f) sz = 1.0f;
  return ClearOfGroundAcross(a.x, b.x, a.z, sx, sz, a.y, b.y, true) &&
         ClearOfGroundAcross(a.z, b.z, a.x, sz, sx, a.y, b.y, false);
}

// Takes the shorter way round: 100 and 1900 differ by 1800, which becomes 248. Both angles must
// lie within the same turn, since a gap above 2048 would come out negative.
int AngleDifference(int16_t a, int16_t b) {
  const int d = b < a ? int(a) - int(b) : int(b) - int(a);
  return d <= 1024 ? d : 2048 - d;
}

int OctantAngle(float x, float z) {
  const float ax = std::fabs(x), az = std::fabs(z);
  if (ax == 0.0f && az == 0.0f) return 1792;
  // An axis wins only when its part is more than twice the other: (300, 100) gives 512, but (150,
  // 100) falls through to the diagonal 256.
  if (ax > 2.0f * az) return x > 0.0f ? 512 : 1536;
  if (az > 2.0f * ax) return z > 0.0f ? 0 : 1024;
  if (x > 0.0f) return z > 0.0f ? 256 : 768;
  return z > 0.0f ? 1792 : 1280;
}

// Avoids the square root and never comes out below the true length; the excess peaks near 12
// percent, as with (100, 50), which gives 125 instead of about 111.8.
float ApproxLength(float x, float z) {
  const float p = std::fabs(x), q = std::fabs(z);
  return p > q ? p + q / 2.0f : q + p / 2.0f;
}

float ApproxDistance(float ax, float az, float bx, float bz) { return ApproxLength(ax - bx, az - bz); }

void AimAngles(const Vector3& point, GameObject* object, int* yaw, int* pitch) {
  float y = object->m_placement.position.y;
  // Pitch for AI units is measured from the aim pivot, not from the object's origin.
  if (object->m_flags & OF_AI_TANK_FAMILY)
    if (auto* unit = dynamic_cast<AIObject*>(object)) y += unit->AimPivotHeight();
  const float dx = point.x - object->m_placement.position.x;
  const float dz = point.z - object->m_placement.position.z;
  const float dy = point.y - y;
  const float h = std::sqrt(dx * dx + dz * dz);
  *yaw = TableAtan2(dx, dz == 0.0f ? 0.01f : dz) & kAngleMask;
  int t = TableAtan2(dy, h == 0.0f ? 0.01f : h) & kAngleMask;
  // Folds the upper half turn to negative values before the sign flip, so a point above gives a
  // negative pitch: 256 up becomes -256, and 1792 becomes 256.
  if (t > 1024) t -= 2048;
  *pitch = -t;
}

int AngleTo(float x, float z) { return TableAtan2(x, z) & kAngleMask; }

bool RandomPointAround(float centreX, float centreZ, float distance, float* x, float* z) {
  int a = int(NextRandom() * 2048.0f);
  for (int attempt = 0; attempt < 4; ++attempt, a += 512) {
    const float px = centreX + TableSin(a) * distance;
    const float pz = centreZ + TableCos(a) * distance;
    // Points exactly on the world's edge are rejected. The outputs are written only on success, so
    // after false they keep their old values.
    if (px > 0.0f && px < kWorldSize && pz > 0.0f && pz < kWorldSize) {
      *x = px;
      *z = pz;
      return true;
    }
  }
  return false;
}

void RandomDirection(float* cosine, float* sine) {
  const int a = int(NextRandom() * 2048.0f);
  *cosine = TableCos(a);
  *sine = TableSin(a);
}

Vector3 RandomDirection3() {
  Vector3 v;
  v.x = NextRandom();
  v.y = NextRandom();
  v.z = NextRandom();
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return Vector3{0.0f, 1.0f, 0.0f};  // three zero draws
  return Vector3{v.x / length, v.y / length, v.z / length};
}

// With span 512, centre angle 1024 and a draw of 0.25 the angle is 1024 + 128 - 256 = 896. Unlike
// RandomPointAround, the result is not checked against the world's edges.
void RandomPointInArc(int span, int centreAngle, float distance, const Vector3& centre, Vector3* out) {
  const int a = centreAngle + int(float(span) * NextRandom()) - span / 2;
  out->x = centre.x + TableSin(a) * distance;
  out->z = centre.z + TableCos(a) * distance;
}

bool RayHitsTerrain(const Vector3& start, const Vector3& direction, float length, Vector3* hit) {
  float previousGround = Render().GroundHeight(start.x, start.z);
  // A start below the ground counts as an immediate hit at the start, whatever the length.
  if (start.y < previousGround) {
    *hit = start;
    return true;
  }
  if (length > 0.0f) {
    const Vector3 step{direction.x * kCellSize, direction.y * kCellSize, direction.z * kCellSize};
    Vector3 previous = start, p = start;
    // The length is rounded up to whole steps: 600 marches to 1024, so a hit may lie beyond the
    // requested length. The step is 512 units only if direction has unit length.
    for (float marched = kCellSize; marched < length + kCellSize; marched += kCellSize) {
      p.x += step.x;
      p.y += step.y;
      p.z += step.z;
      if (p.x < 0.0f || p.x > kWorldSize || p.z < 0.0f || p.z > kWorldSize) break;
      const float ground = Render().GroundHeight(p.x, p.z);
      if (ground >= p.y) {
        const float below = ground - p.y, above = previous.y - previousGround;
        // Finds the crossing by straight interpolation back from p: 30 below now and 10 above
        // before gives t = 0.75. When both are zero the ray only touches the ground, and p itself
        // is the hit.
        const float t = below + above > 0.0f ? below / (below + above) : 0.0f;
        hit->x = p.x + (previous.x - p.x) * t;
        hit->y = p.y + (previous.y - p.y) * t;
        hit->z = p.z + (previous.z - p.z) * t;
        return true;
      }
      previous = p;
      previousGround = ground;
    }
  }
  *hit = Vector3{-1.0f, -1.0f, -1.0f};
  return false;
}

bool IsValidTarget(GameObject* target, GameObject* unit) {
  if (!target) return false;
  const int targetOwner = target->OwnerSlot();
  bool allied = false;
  if (unit) {
    const int owner = unit->OwnerSlot();
    // The slot bounds are tested first so they guard the matrix index. Without a unit, alliance is
    // not considered at all.
    allied = owner < kNumPlayerSlots && targetOwner < kNumPlayerSlots && gAllianceMatrix[owner][targetOwner] != 0;
  }
  if (!allied && ((target->m_flags & OF_TARGETABLE_MASK) || target->m_type == kTypeHumanTank)) {
    if (!unit) return true;
    const bool air = (target->m_flags & OF_AIR_UNIT) != 0;
    return (!air || (unit->m_flags & OF_ATTACKS_AIR)) && (air || (unit->m_flags & OF_ATTACKS_GROUND));
  }
  // Reached by allied or otherwise untargetable objects; a flagged wreck passes here regardless of
  // alliance or of the unit's air and ground abilities.
  return target->m_type == kTypeWreckage && (target->WreckFlags() & kWreckTargetable);
}

bool IsTargetableNotLocalTank(GameObject* object) {
  if (!object) return false;
  // Compares identities, not pointers. Other players' tanks get no exception by type here, unlike
  // in IsValidTarget; they need a targetable flag.
  if (gLocalPlayer && gLocalPlayer->m_tank && gLocalPlayer->m_tank->m_GUID == object->m_GUID) return false;
  return (object->m_flags & OF_TARGETABLE_MASK) != 0;
}

GameObject* LookupUnitGUID(int32_t guid) {
  if (guid == 0) return nullptr;
  // The low six bits name the owner's slot: 451 & 63 is 3. They can reach 63, so the bound is
  // checked before the array is read.
  const int slot = guid & 63;
  if (slot >= kNumPlayerSlots || !gPlayerArray[slot]) return nullptr;
  return gPlayerArray[slot]->FindObject(guid);
}
