/*
 * Marches along a ray in fixed steps, asking the renderer for the ground height at each sample,
 * and bisects the first step whose end is at or under it. Line of sight runs the same march
 * between two points and holds when no sample hits.
 */
#include "tank/terrain_ray.h"

#include <cmath>

#include "world/collision_tests.h"
#include "render/render_services.h"
#include "app/core/vec_math.h"

namespace {

constexpr float kTerrainStep = 64.0f;
constexpr int kTerrainRefinements = 10;

bool BelowGround(const Vector3& p) { return p.y <= Render().GroundHeight(p.x, p.z); }

}  // namespace

namespace projectile_terrain {

// By steps along the ray and a bisection of the step that crosses the terrain.
bool AlongRay(const Ray& ray, float length, Vector3* out, float* distance) {
  auto at = [&](float t) { return Add(ray.origin, Scale(ray.direction, t)); };
  if (BelowGround(ray.origin)) {
    *out = ray.origin;
    *distance = 0.0f;
    return true;
  }
  if (!(length > 0.0f)) return false;
  const int steps = int(std::ceil(length / kTerrainStep));
  float before = 0.0f;
  for (int i = 1; i <= steps; ++i) {
    // The last sample is length itself: a length of 100 samples 64 and 100.
    const float t = i == steps ? length : float(i) * kTerrainStep;
    if (!BelowGround(at(t))) {
      before = t;
      continue;
    }
    // Above stays over the ground and below at or under it; ten halvings narrow 64 units to
    // 0.0625.
    float above = before, below = t;
    for (int k = 0; k < kTerrainRefinements; ++k) {
      const float mid = 0.5f * (above + below);
      if (BelowGround(at(mid))) {
        below = mid;
      } else {
        above = mid;
      }
    }
    Vector3 p = at(below);
    p.y = Render().GroundHeight(p.x, p.z);
    *out = p;
    *distance = below;
    return true;
  }
  return false;
}

bool LineOfSight(const Vector3& from, const Vector3& to) {
  const Vector3 d = Sub(to, from);
  const float length = std::sqrt(LengthSquared(d));
  // Coincident points see each other, and the division is skipped.
  if (!(length > 0.0f)) return true;
  Ray ray{from, Scale(d, 1.0f / length)};
  Vector3 point;
  float distance = 0.0f;
  return !AlongRay(ray, length, &point, &distance);
}

}  // namespace projectile_terrain
