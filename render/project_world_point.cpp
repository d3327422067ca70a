#include "render/project_world_point.h"

#include "render/render_poly.h"
#include "render/transform_points.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

float ProjectWorldPoint(Vector3* p) {
  RenderVertex v;
  TransformPoints(gWorldToCamera, p, p + 1, &v);
  // A point in the eye's plane has no projection (1/z would be infinite): it counts as behind.
  if (v.z <= 0.0f) {
    *p = Vector3{-1000.0f, -1000.0f, -1000.0f};
    return 0.0f;
  }
  const ViewProjection& view = gViewProjection;
  const float w = 1.0f / v.z;
  p->x = view.centreX - v.x * w * view.scale;
  p->y = view.centreY - v.y * w * view.scale * view.aspect;
  p->z = v.z;
  return w * view.scale;
}
