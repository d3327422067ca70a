/*
 * Flags terrain polygons whose screen bounding box touches an occluder rectangle. For each one the
 * pool is tried from start up to current, and only the polygon's flags change.
 */
#include "render/occluders.h"

#include "render/render_pools.h"

namespace {
// Truncation toward zero that stays defined for coordinates far off the screen.
int TruncatePixel(float v) {
  // The negated test also catches NaN, whose conversion to int would be undefined.
  if (!(v > -1.0e9f)) return -1000000000;
  if (v > 1.0e9f) return 1000000000;
  return static_cast<int>(v);
}

bool Overlaps(const RenderPoly& poly, const OccluderRect& r) {
  // Different corners may meet different sides: corners at x = 0 and x = 100 span a rectangle from
  // 40 to 60 with none inside it.
  bool left = false, right = false, top = false, bottom = false;
  for (int i = 0; i < poly.vertexCount; ++i) {
    const int x = TruncatePixel(poly.vertices[i]->x);
    const int y = TruncatePixel(poly.vertices[i]->y);
    left = left || x >= r.left;
    right = right || x <= r.right;
    top = top || y >= r.top;
    bottom = bottom || y <= r.bottom;
  }
  return left && right && top && bottom;
}
}  // namespace

void MarkOccludedPolys(RenderPoly* list) {
  const RenderPool<OccluderRect>& rects = gRenderPools.occluders;
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    if (!(poly->flags & kPolyTerrain)) continue;
    for (const OccluderRect* r = rects.start; r != rects.current; ++r) {
      if (Overlaps(*poly, *r)) {
        poly->flags |= kPolyDepthWrite;
        break;
      }
    }
  }
}
