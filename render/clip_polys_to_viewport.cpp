/*
 * Tests each polygon's outcode against a screen rectangle: code 0 is kept untouched, any other
 * goes to ClipPolyToViewportEdges and is left out when that returns false.
 */
#include "render/vertex_pipeline.h"
#include "render/viewport_clip_passes.h"

namespace {

unsigned Outcodes(const RenderPoly& poly, float left, float top, float right, float bottom) {
  unsigned codes = 0;
  for (int i = 0; i < poly.vertexCount; ++i) {
    const RenderVertex& v = *poly.vertices[i];
    if (v.x < left) codes |= kViewportLeft;
    // Right and bottom are exclusive, left and top inclusive: with left 0 and right 640, x = 0
    // sets no bit but x = 640 sets kViewportRight.
    if (v.x >= right) codes |= kViewportRight;
    if (v.y < top) codes |= kViewportTop;
    if (v.y >= bottom) codes |= kViewportBottom;
  }
  return codes;
}

}  // namespace

void ClipPolysToViewport(RenderPoly** list, RenderPoly** last, float left, float top, float right,
                         float bottom, const ClipPools& pools) {
  if (left < 0.0f) left = 0.0f;
  if (top < 0.0f) top = 0.0f;
  RenderPoly* result = nullptr;
  RenderPoly* tail = nullptr;
  for (RenderPoly *poly = *list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    const unsigned codes = Outcodes(*poly, left, top, right, bottom);
    if (codes != 0 && !ClipPolyToViewportEdges(poly, codes, left, top, right, bottom, pools))
      continue;
    poly->next = result;
    result = poly;
    // Later polygons are pushed in front, so the first one kept stays the tail; when none is kept
    // both outputs are null.
    if (!tail) tail = poly;
  }
  *list = result;
  *last = tail;
}
