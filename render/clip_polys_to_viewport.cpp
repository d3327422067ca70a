#include "render/clip_polygon.h"
#include "render/vertex_pipeline.h"

namespace {

constexpr unsigned kOutLeft = 8;
constexpr unsigned kOutRight = 4;
constexpr unsigned kOutTop = 2;
constexpr unsigned kOutBottom = 1;

unsigned Outcodes(const RenderPoly& poly, float left, float top, float right, float bottom) {
  unsigned codes = 0;
  for (int i = 0; i < poly.vertexCount; ++i) {
    const RenderVertex& v = *poly.vertices[i];
    if (v.x < left) codes |= kOutLeft;
    if (v.x >= right) codes |= kOutRight;
    if (v.y < top) codes |= kOutTop;
    if (v.y >= bottom) codes |= kOutBottom;
  }
  return codes;
}

struct ViewportEdge {
  unsigned code;
  ClipAxis axis;
  bool keepAbove;
};

// The edges in the order they are clipped.
constexpr ViewportEdge kEdges[4] = {
    {kOutLeft, ClipAxis::kX, true},
    {kOutTop, ClipAxis::kY, true},
    {kOutRight, ClipAxis::kX, false},
    {kOutBottom, ClipAxis::kY, false},
};

// Clips one polygon against the edges its corners cross; false when it is to be dropped.
bool ClipToEdges(RenderPoly* poly, unsigned codes, const float bounds[4],
                 const ClipPools& pools) {
  const ClipPoolMark mark = MarkClipPools(pools);
  for (int e = 0; e < 4; ++e) {
    if (!(codes & kEdges[e].code)) continue;
    const ClipOutcome outcome =
        ClipPolyToPlane(poly, kEdges[e].axis, bounds[e], kEdges[e].keepAbove, pools);
    if (outcome == ClipOutcome::kEmpty) return false;
    if (outcome == ClipOutcome::kNoRoom) {
      // Give back what the earlier edges took for it too.
      RewindClipPools(pools, mark);
      return false;
    }
  }
  return true;
}

}  // namespace

void ClipPolysToViewport(RenderPoly** list, RenderPoly** last, float left, float top, float right,
                         float bottom, const ClipPools& pools) {
  if (left < 0.0f) left = 0.0f;
  if (top < 0.0f) top = 0.0f;
  const float bounds[4] = {left, top, right, bottom};
  RenderPoly* result = nullptr;
  RenderPoly* tail = nullptr;
  for (RenderPoly *poly = *list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    const unsigned codes = Outcodes(*poly, left, top, right, bottom);
    if (codes != 0 && !ClipToEdges(poly, codes, bounds, pools)) continue;
    poly->next = result;
    result = poly;
    if (!tail) tail = poly;
  }
  *list = result;
  *last = tail;
}
