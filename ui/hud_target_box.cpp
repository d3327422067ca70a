// The projected box of an object, for the strike-call brackets and the objective markers.

#include "ui/hud_target_box.h"

#include "app/core/transform.h"
#include "render/project_world_point.h"
#include "world/game_object.h"

bool ProjectObjectBox(GameObject* object, float scale, ScreenBox* box) {
  if (!object || !box) return false;
  const Matrix34* matrix = object->ObjectMatrix();
  if (!matrix) return false;
  const Vector3 e{object->m_extents.x * scale, object->m_extents.y * scale, object->m_extents.z * scale};
  bool first = true;
  // Bits 0, 1 and 2 of i choose the sign on x, y and z, so 0 to 7 visits each corner once; i = 5
  // gives +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner{i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z};
    Vector3 p;
    TransformPoint(&p, *matrix, corner);
    ProjectWorldPoint(&p);
    // One near corner rejects the whole object. Earlier corners may already have written to box,
    // so its contents mean nothing after false.
    if (p.z < 10.0f) return false;
    // The first corner seeds all the limits, so no artificial extreme values are needed.
    if (first) {
      *box = {p.x, p.y, p.x, p.y, p.z};
      first = false;
      continue;
    }
    if (p.x < box->left) box->left = p.x;
    if (p.x > box->right) box->right = p.x;
    if (p.y < box->top) box->top = p.y;
    if (p.y > box->bottom) box->bottom = p.y;
    if (p.z < box->nearestDepth) box->nearestDepth = p.z;
  }
  return true;
}
