// Lighting of meshes and sprites by the frame's point lights: the ground's light under the
// object, lowered (brightened) near each light.
#include <cmath>

#include "render/point_lights.h"
#include "render/sprite3d.h"
#include "render/submit_mesh.h"
#include "render/terrain_grid.h"
#include "render/transform_points.h"

namespace {

// How much a light of radius R and intensity I brightens a point at squared distance d2 < R^2.
float Falloff(const PointLight& light, float d2) {
  return (1.0f - FastInverseSqrt(d2) * d2 / light.radius) * light.intensity * 20.0f;
}

float Distance2(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// [R^T | -R^T t] of a rigid world matrix [R | t].
Matrix34 InverseOfRigid(const Matrix34& w) {
  Matrix34 inv;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inv.m[i][j] = w.m[j][i];
    inv.m[i][3] = -((w.m[0][i] * w.m[0][3] + w.m[1][i] * w.m[1][3]) + w.m[2][i] * w.m[2][3]);
  }
  return inv;
}

}  // namespace

void LightVertices(const Vector3* points, RenderVertex* vertices, int count,
                   const Vector3* position, const Matrix34* objectToWorld) {
  if (!objectToWorld || !position || !points || !vertices || count <= 0) return;
  const float base = GroundLightAt(*position);
  for (int i = 0; i < count; ++i) vertices[i].shade = base;
  bool haveInverse = false;
  Matrix34 toModel;
  for (int l = 0; l < PointLightCount(); ++l) {
    const PointLight& light = *PointLightAt(l);
    const float reach = light.radius + 2000.0f;
    if (!(Distance2(light.position, *position) < reach * reach)) continue;
    if (!haveInverse) {
      toModel = InverseOfRigid(*objectToWorld);
      haveInverse = true;
    }
    RenderVertex local;
    TransformPoints(toModel, &light.position, &light.position + 1, &local);
    const Vector3 at{local.x, local.y, local.z};
    const float r2 = light.radius * light.radius;
    for (int i = 0; i < count; ++i) {
      const float d2 = Distance2(points[i], at);
      if (!(d2 < r2)) continue;
      const float v = Falloff(light, d2);
      vertices[i].shade -= v > 0.0f ? v : 0.00001f;
    }
  }
}

float PointLightShadeAt(const Vector3& position) {
  float shade = GroundLightAt(position);
  for (int l = 0; l < PointLightCount(); ++l) {
    const PointLight& light = *PointLightAt(l);
    const float d2 = Distance2(light.position, position);
    if (d2 < light.radius * light.radius) shade -= Falloff(light, d2);
  }
  return shade;
}

void LightSprite3D(Sprite3D* sprite, const Vector3& position) {
  if (!sprite) return;
  const float shade = PointLightShadeAt(position);
  for (RenderVertex& corner : sprite->corners) corner.shade = shade;
}
