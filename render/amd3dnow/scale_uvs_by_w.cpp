#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"

namespace amd3dnow {

using namespace simd3dnow;

void ScaleUVsByW(RenderPoly* list) {
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    if (!(poly->flags & kPolyPerspective)) continue;
    // A polygon without texture coordinates has no pairs to scale.
    const uint64_t sets = PolyUVSets(*poly);
    const int n = poly->vertexCount;
    float* uv = poly->vertexData;
    for (int k = n - 1; k >= 0; --k) {
      const Mmx w = Mmx::Splat(poly->vertices[k]->z);
      for (uint64_t set = 0; set < sets; ++set) {
        float* pair = uv + 2 * (set * n + k);
        const Mmx scaled = Pfmul(Mmx::FromFloats(pair[0], pair[1]), w);
        pair[0] = scaled.Lo();
        pair[1] = scaled.Hi();
      }
    }
  }
  Femms();
}

}  // namespace amd3dnow
