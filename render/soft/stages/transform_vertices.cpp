/*
 * Applies a 3 x 4 matrix to a run of vertices and writes only x, y and z. Each vertex is read
 * whole before it is written, so out may equal first.
 */
#include "render/soft/soft_pipeline.h"

namespace soft {

void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out) {
  const float(&r)[3][4] = m.m;
  for (; first != last; ++first, ++out) {
    const float x = first->x, y = first->y, z = first->z;
    const float tx = ((r[0][0] * x + r[0][1] * y) + r[0][2] * z) + r[0][3];
    const float ty = ((r[1][0] * x + r[1][1] * y) + r[1][2] * z) + r[1][3];
    const float tz = ((r[2][2] * z + r[2][1] * y) + r[2][0] * x) + r[2][3];
    out->x = tx;
    out->y = ty;
    out->z = tz;
  }
}

}  // namespace soft
