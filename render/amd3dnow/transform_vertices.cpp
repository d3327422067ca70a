#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"

namespace amd3dnow {

using namespace simd3dnow;

void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out) {
  const float(&r)[3][4] = m.m;
  const Mmx m01 = Mmx::FromFloats(r[0][0], r[0][1]);
  const Mmx m23 = Mmx::FromFloats(r[0][2], r[0][3]);
  const Mmx m45 = Mmx::FromFloats(r[1][0], r[1][1]);
  for (; first != last; ++first, ++out) {
    const Mmx p = Mmx::FromFloats(first->x, first->y);
    const Mmx q = Mmx::FromFloats(first->z, 1.0f);
    const Mmx row0 = Pfadd(Pfmul(p, m01), Pfmul(q, m23));
    const Mmx row1 = Pfadd(Pfmul(p, m45), Pfmul(q, Mmx::FromFloats(r[1][2], r[1][3])));
    const Mmx xy = Pfacc(row0, row1);
    const Mmx row2 = Pfadd(Pfmul(p, Mmx::FromFloats(r[2][0], r[2][1])),
                           Pfmul(q, Mmx::FromFloats(r[2][2], r[2][3])));
    const Mmx z = Pfacc(row2, row2);
    out->x = xy.Lo();
    out->y = xy.Hi();
    out->z = z.Lo();
  }
  Femms();
}

}  // namespace amd3dnow
