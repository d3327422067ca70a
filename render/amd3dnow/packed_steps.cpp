/*
 * Packed loops for projection, UV scaling and outcodes. Member pointers and a set-count callback
 * let callers choose the vertex field and the number of UV sets. No function here runs FEMMS, so
 * that is left to the caller.
 */
#include "render/amd3dnow/packed_steps.h"

#include "platform/simd3dnow/simd3dnow.h"
#include "render/viewport_clip_passes.h"

namespace amd3dnow {

using namespace simd3dnow;

void ProjectRange(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                  float aspect, float RenderVertex::*depth) {
  const Mmx centre = Mmx::FromFloats(cx, cy);
  const Mmx sa = Pfmul(Mmx::Splat(scale), Mmx::Splat(aspect));
  const Mmx s = Mmx::FromFloats(scale, sa.Lo());
  for (; first != last; ++first) {
    const Mmx rz = Pfrcp(Mmx::Splat(first->z));
    // Pfsubr subtracts in reverse, giving centre minus the scaled product.
    Pfsubr(Pfmul(Pfmul(Mmx::Load(&first->x), rz), s), centre).Store(&first->x);
    // Written after z has been read, so depth may name z itself.
    first->*depth = rz.Lo();
  }
}

void ScaleUVPairs(RenderPoly* list, float RenderVertex::*w, uint64_t (*sets)(const RenderPoly&)) {
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    if (!(poly->flags & kPolyPerspective)) continue;
    const uint64_t count = sets(*poly);
    const int n = poly->vertexCount;
    float* uv = poly->vertexData;
    for (int k = n - 1; k >= 0; --k) {
      const Mmx wk = Mmx::Splat(poly->vertices[k]->*w);
      for (uint64_t set = 0; set < count; ++set) {
        // Each set is a run of n pairs: with n = 4, set 1 and corner 2 start at float 12.
        float* pair = uv + 2 * (set * n + k);
        Pfmul(Mmx::Load(pair), wk).Store(pair);
      }
    }
  }
}

uint32_t OutcodeUnion(const RenderPoly& poly, Mmx leftTop, Mmx rightBottom) {
  Mmx all{};
  for (int i = 0; i < poly.vertexCount; ++i) {
    const Mmx p = Mmx::Load(&poly.vertices[i]->x);
    const Mmx before = Pfcmpgt(leftTop, p);      // (left > x, top > y)
    const Mmx beyond = Pfcmpgt(p, rightBottom);  // (x > right, y > bottom)
    // Packing narrows each comparison mask to one byte, from the lowest: right, bottom, left, top.
    // A corner beyond just the right bound gives 0x000000FF.
    const Mmx words = Packssdw(beyond, before);
    all = Por(all, Packsswb(words, words));
  }
  return all.Dword(0);
}

unsigned ViewportEdgesOf(uint32_t all) {
  return (all & kUnionLeft ? kViewportLeft : 0u) | (all & kUnionTop ? kViewportTop : 0u) |
         (all & kUnionRight ? kViewportRight : 0u) | (all & kUnionBottom ? kViewportBottom : 0u);
}

}  // namespace amd3dnow
