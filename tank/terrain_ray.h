#pragma once
// The terrain along a ray and between two points, as the projectiles test it.

#include "app/core/orientation.h"

struct Ray;

namespace projectile_terrain {

// The first point within length along the ray at or under the terrain, and its distance.
bool AlongRay(const Ray& ray, float length, Vector3* point, float* distance);
// No terrain between the two points.
bool LineOfSight(const Vector3& from, const Vector3& to);

}  // namespace projectile_terrain
