#include <cstdint>

#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
#include "render/viewport_clip_passes.h"

namespace amd3dnow {

using namespace simd3dnow;

namespace {

// The union's bytes as the packs leave them: right, bottom, left, top.
constexpr uint32_t kUnionRight = 0x1, kUnionBottom = 0x100, kUnionLeft = 0x10000,
                   kUnionTop = 0x1000000;

// The OR of the corners' outcodes: two packed comparisons and two packs per corner.
uint32_t OutcodeUnion(const RenderPoly& poly, Mmx leftTop, Mmx rightBottom) {
  Mmx all{};
  for (int i = 0; i < poly.vertexCount; ++i) {
    const Mmx p = Mmx::FromFloats(poly.vertices[i]->x, poly.vertices[i]->y);
    const Mmx before = Pfcmpgt(leftTop, p);     // (left > x, top > y)
    const Mmx beyond = Pfcmpgt(p, rightBottom);  // (x > right, y > bottom)
    const Mmx words = Packssdw(beyond, before);
    all = Por(all, Packsswb(words, words));
  }
  return all.Dword(0);
}

unsigned EdgesOf(uint32_t all) {
  return (all & kUnionLeft ? kViewportLeft : 0u) | (all & kUnionTop ? kViewportTop : 0u) |
         (all & kUnionRight ? kViewportRight : 0u) | (all & kUnionBottom ? kViewportBottom : 0u);
}

}  // namespace

void ClipPolysToViewport(RenderPoly** list, RenderPoly** last, float left, float top, float right,
                         float bottom, const ClipPools& pools) {
  if (left < 0.0f) left = 0.0f;
  if (top < 0.0f) top = 0.0f;
  const Mmx leftTop = Mmx::FromFloats(left, top);
  const Mmx rightBottom = Mmx::FromFloats(right, bottom);
  RenderPoly* result = nullptr;
  RenderPoly* tail = nullptr;
  for (RenderPoly *poly = *list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    const uint32_t all = OutcodeUnion(*poly, leftTop, rightBottom);
    if (all != 0) {
      Femms();
      if (!ClipPolyToViewportEdges(poly, EdgesOf(all), left, top, right, bottom, pools)) continue;
    }
    poly->next = result;
    result = poly;
    if (!tail) tail = poly;
  }
  Femms();
  *list = result;
  *last = tail;
}

}  // namespace amd3dnow
