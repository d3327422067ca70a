#pragma once
// The clip passes of the screen-rectangle clipper, shared by its generic form and by the
// packed-outcode form of the 3DNow! builds: the two decide differently which edges a polygon
// crosses, then cut it alike.

#include "render/render_pools.h"
#include "render/render_poly.h"

// The edges a polygon's corners lie beyond.
enum ViewportEdge : unsigned {
  kViewportLeft = 8,
  kViewportRight = 4,
  kViewportTop = 2,
  kViewportBottom = 1,
};

// Clips the polygon against each edge of `edges` in the order left (inside x >= left), top
// (y >= top), right (x <= right), bottom (y <= bottom). False when it is to be dropped: an edge
// left no corner, or the clip did not fit, in which case what the earlier edges took for it is
// given back (the drop is counted).
bool ClipPolyToViewportEdges(RenderPoly* poly, unsigned edges, float left, float top, float right,
                             float bottom, const ClipPools& pools);
