#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"

namespace amd3dnow {

using namespace simd3dnow;

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  const Mmx centre = Mmx::FromFloats(cx, cy);
  const Mmx sa = Pfmul(Mmx::Splat(scale), Mmx::Splat(aspect));
  const Mmx s = Mmx::FromFloats(scale, sa.Lo());
  for (; first != last; ++first) {
    const Mmx rz = Pfrcp(Mmx::Splat(first->z));
    const Mmx xy = Pfsubr(Pfmul(Pfmul(Mmx::FromFloats(first->x, first->y), rz), s), centre);
    first->x = xy.Lo();
    first->y = xy.Hi();
    first->z = rz.Lo();
  }
  Femms();
}

}  // namespace amd3dnow
