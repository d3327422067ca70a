/*
 * Rebuilds a polygon list so that it holds what lies in the viewport. Packed outcodes pick out
 * polygons that cross no edge, which are relinked as they are, and the others go through the
 * shared edge passes first.
 */
#include <cstdint>

#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
#include "render/amd3dnow/packed_steps.h"
#include "render/viewport_clip_passes.h"

namespace amd3dnow {

using namespace simd3dnow;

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
      if (!ClipPolyToViewportEdges(poly, ViewportEdgesOf(all), left, top, right, bottom, pools)) continue;
    }
    // Prepending reverses the order: A, B, C becomes C, B, A, and the tail is the first polygon
    // kept.
    poly->next = result;
    result = poly;
    if (!tail) tail = poly;
  }
  Femms();
  *list = result;
  *last = tail;
}

}  // namespace amd3dnow
