/*
 * Applies a 3 x 4 matrix to a run of points, one output vertex per point. The caller provides room
 * for them; an empty run writes nothing.
 */
#include "render/transform_points.h"

void TransformPoints(const Matrix34& m, const Vector3* first, const Vector3* last,
                     RenderVertex* out) {
  const float(&r)[3][4] = m.m;
  for (; first != last; ++first, ++out) {
    const float x = first->x, y = first->y, z = first->z;
    out->x = ((r[0][0] * x + r[0][1] * y) + r[0][2] * z) + r[0][3];
    out->y = ((r[1][0] * x + r[1][1] * y) + r[1][2] * z) + r[1][3];
    out->z = ((r[2][0] * x + r[2][1] * y) + r[2][2] * z) + r[2][3];
  }
}
