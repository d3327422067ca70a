/*
 * Transforms vertices by a 3x4 matrix, two floats at a time, summing each row's halves with a
 * horizontal add.
 */
#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"

namespace amd3dnow {

using namespace simd3dnow;

void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out) {
  const float(&r)[3][4] = m.m;
  // The matrix in registers before the loop: the records written may lie anywhere.
  const Mmx m01 = Mmx::Load(&r[0][0]), m23 = Mmx::Load(&r[0][2]);
  const Mmx m45 = Mmx::Load(&r[1][0]), m67 = Mmx::Load(&r[1][2]);
  const Mmx m89 = Mmx::Load(&r[2][0]), m1011 = Mmx::Load(&r[2][2]);
  for (; first != last; ++first, ++out) {
    const Mmx p = Mmx::Load(&first->x);  // (x, y)
    // The 1 lets the matrix's fourth column, the translation, join the same multiply.
    const Mmx q = Mmx::FromFloats(first->z, 1.0f);
    const Mmx row0 = Pfadd(Pfmul(p, m01), Pfmul(q, m23));
    const Mmx row1 = Pfadd(Pfmul(p, m45), Pfmul(q, m67));
    // The low half becomes row0's sum, x', and the high half row1's, y'.
    const Mmx xy = Pfacc(row0, row1);
    const Mmx row2 = Pfadd(Pfmul(p, m89), Pfmul(q, m1011));
    const Mmx z = Pfacc(row2, row2);
    xy.Store(&out->x);
    out->z = z.Lo();
  }
  Femms();
}

}  // namespace amd3dnow
