/*
 * Finds which viewport edges each polygon crosses, lets ClipToScreen cut it or drop it, and
 * relinks the survivors.
 */
#include <cstdint>
#include <cstring>

#include "render/soft/soft_clip_screen.h"
#include "render/soft/soft_pipeline.h"

namespace soft {

namespace {

// For a positive maximum, signed bit patterns order like the floats: 1.0f is 0x3F800000, below
// 2.0f at 0x40000000, and negative floats have the sign bit set, so they compare lower.
int32_t Bits(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

unsigned OutcodeUnion(const RenderPoly& poly, float xMin, float yMin, int32_t xMaxBits,
                      int32_t yMaxBits) {
  unsigned all = 0;
  for (int i = 0; i < poly.vertexCount; ++i) {
    const RenderVertex& v = *poly.vertices[i];
    if (v.x < xMin) all |= kViewportLeft;
    else if (Bits(v.x) > xMaxBits) all |= kViewportRight;
    if (v.y < yMin) all |= kViewportTop;
    else if (Bits(v.y) > yMaxBits) all |= kViewportBottom;
  }
  return all;
}

}  // namespace

void ClipPolysToViewport(RenderPoly** list, RenderPoly** tail, float xMin, float yMin, float xMax,
                         float yMax, const ClipPools& pools) {
  RenderPoly* result = nullptr;
  RenderPoly* last = nullptr;
  const int32_t xMaxBits = Bits(xMax), yMaxBits = Bits(yMax);
  for (RenderPoly *poly = *list, *next = nullptr; poly; poly = next) {
    // Read first, because a kept polygon's link is overwritten below.
    next = poly->next;
    const unsigned edges = OutcodeUnion(*poly, xMin, yMin, xMaxBits, yMaxBits);
    if (!ClipToScreen(*poly, edges, xMin, yMin, xMax, yMax, pools)) continue;
    poly->next = result;
    result = poly;
    // Polygons are put in front, so the first one kept ends up last.
    if (!last) last = poly;
  }
  *list = result;
  *tail = last;
}

}  // namespace soft
