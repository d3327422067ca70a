/*
 * Clips a polygon list to a screen rectangle, with packed outcodes telling the software clipper
 * which edges matter for each polygon. Survivors are pushed onto the head of a new list, which
 * reverses their order.
 */
#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/packed_steps.h"
#include "render/amd3dnow/soft/amd3dnow_soft_pipeline.h"
#include "render/soft/soft_clip_screen.h"

namespace amd3dnow::soft {

using namespace simd3dnow;

void ClipPolysToViewport(RenderPoly** list, RenderPoly** tail, float xMin, float yMin, float xMax,
                         float yMax, const ClipPools& pools) {
  const Mmx minimum = Mmx::FromFloats(xMin, yMin);
  const Mmx maximum = Mmx::FromFloats(xMax, yMax);
  RenderPoly* result = nullptr;
  RenderPoly* last = nullptr;
  for (RenderPoly *poly = *list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    const uint32_t all = OutcodeUnion(*poly, minimum, maximum);
    Femms();
    if (!::soft::ClipToScreen(*poly, ViewportEdgesOf(all), xMin, yMin, xMax, yMax, pools)) continue;
    poly->next = result;
    result = poly;
    // Later survivors go in front, so the first one kept stays the tail.
    if (!last) last = poly;
  }
  Femms();
  *list = result;
  *tail = last;
}

}  // namespace amd3dnow::soft
