#pragma once
// One clip of a polygon against one axis-aligned plane, shared by the near-plane clippers
// (camera z) and the viewport clipper (screen x and y).
//
// The corners are walked in order: the first corner, then each corner j with the edge from
// j - 1, then the closing edge from the last corner to the first; an inside corner is output,
// and where an edge crosses the plane a new corner is made on it. A new corner on the edge from
// the earlier corner A to the later corner B lies at t = (bound - A) / (B - A) along the clipped
// coordinate: that coordinate is the bound exactly, every other coordinate, the shade, the
// texture pairs of every set (kPolyTextured) or the colour (kPolyColourIndexed) are
// A + (B - A) * t. New corners come from the vertex pool; when any was made the polygon's count
// and arrays are replaced by copies in the pools (pairs set after set).

#include "render/render_pools.h"
#include "render/render_poly.h"

enum class ClipAxis { kX,
                      kY,
                      kZ };

enum class ClipOutcome {
  kUnchanged,  // every corner inside: nothing taken, the arrays kept
  kClipped,    // corners made; the polygon's arrays now lie in the pools
  kEmpty,      // every corner outside: the polygon is to be dropped, nothing taken
  // A pool or the working room ran out: the polygon is to be dropped. Nothing of this clip
  // stays taken and the drop has been counted (CountDroppedPoly).
  kNoRoom,
};

// keepAbove: a corner is inside when its coordinate >= bound, else when it is <= bound.
ClipOutcome ClipPolyToPlane(RenderPoly* poly, ClipAxis axis, float bound, bool keepAbove,
                            const ClipPools& pools);
