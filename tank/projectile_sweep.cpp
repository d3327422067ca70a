// The swept contact search of a projectile: the ray it flies this tick against the objects of
// the cells around it and the terrain.

#include <cmath>

#include "tank/projectile.h"
#include "tank/terrain_ray.h"
#include "world/collision_tests.h"
#include "world/object_flags.h"
#include "world/pair_rules.h"
#include "world/sim_ticks.h"
#include "app/core/vec_math.h"
#include "world/world_grid.h"

// The new contact goes to the head of the chain, so the latest one added is met first.
// SweepProjectile passes a null other for a terrain hit.
void PrependContact(Contact** chain, GameObject* other, const Vector3& point, const Vector3& normal) {
  Contact* contact = gContactPool.Take();
  contact->m_other = other;
  contact->m_point = point;
  contact->m_normal = normal;
  contact->m_next = *chain;
  *chain = contact;
}

// Keeps one running nearest distance, which starts at the length of this tick's flight, so a ray
// hit beyond that is ignored. However many objects are crossed, one call adds at most one contact.
bool ProjectileObject::SweepProjectile(Contact** chain) {
  Ray ray;
  ray.origin = m_placement.position;
  const float length = std::sqrt(LengthSquared(m_placement.velocity));
  // Length 0 would divide by zero and length 1 is already a unit vector, so both keep the velocity
  // as it is.
  ray.direction = (length == 0.0f || length == 1.0f) ? m_placement.velocity : Scale(m_placement.velocity, 1.0f / length);
  float best = length;
  GameObject* bestObject = nullptr;
  const bool launchTick = gGameTick == m_launchTick;
  if (ListLink** cells = WorldGrid::Neighbourhood(ray.origin.x, ray.origin.z)) {
    for (int i = 0; i < kNeighbourhoodSize; ++i) {
      for (ListLink* link = cells[i]->m_next; link; link = link->m_next) {
        GameObject* other = GameObject::FromGridLink(link);
        // Never itself, its launcher, nor another projectile.
        if (other == this || other == m_launcher || (other->m_flags & OF_WEAPON)) continue;
        // Set even by a ray hit farther off than best; it decides whether the launch-tick overlap
        // test is still needed.
        bool hit = false;
        if (other->m_shapeCount == 0 || (other->m_flags & OF_SMALL_HIT_SPHERE)) {
          // The small-sphere flag overrides the object's shapes and shrinks its radius to 0.3, so
          // 100 becomes 30.
          const float radius = other->GetRadius() * ((other->m_flags & OF_SMALL_HIT_SPHERE) ? 0.3f : 1.0f);
          float d = 0.0f;
          if (RayHitSphereDistance(ray, radius, other->m_placement.position, &d)) {
            hit = true;
            if (d < best) {
              best = d;
              bestObject = other;
            }
          }
        } else {
          for (int s = 0; s < other->m_shapeCount; ++s) {
            float d = 0.0f;
            if (other->m_shapes[s] && RayHitShapeDistance(ray, other->m_shapes[s], &d)) {
              hit = true;
              if (d < best) {
                best = d;
                bestObject = other;
              }
            }
          }
        }
        // A projectile spawned inside a target still hits it.
        if (!hit && launchTick && CanCollide(this, other)) {
          Vector3 point, normal;
          if (CollidesWith(other, &point, &normal)) {
            // Distance 0 puts the contact at the projectile's own position, ahead of objects
            // farther along the ray.
            best = 0.0f;
            bestObject = other;
          }
        }
      }
    }
  }
  Vector3 ground;
  float groundDistance = 0.0f;
  const bool terrain = projectile_terrain::AlongRay(ray, length, &ground, &groundDistance);
  if (!bestObject) {
    if (!terrain) return false;
    PrependContact(chain, nullptr, ground, Vector3{});
    return true;
  }
  // The object wins a tie with the terrain.
  if (terrain && groundDistance < best) {
    PrependContact(chain, nullptr, ground, Vector3{});
  } else {
    // The contact point is rebuilt from the distance along the ray; the normal stays zero.
    PrependContact(chain, bestObject, Add(ray.origin, Scale(ray.direction, best)), Vector3{});
  }
  return true;
}
