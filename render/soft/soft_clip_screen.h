#pragma once
// The screen-rectangle clip of one polygon in the software pipeline, after its outcodes have
// been found (the generic and the packed forms of ClipPolysToViewport find them each their own
// way).

#include "render/render_pools.h"
#include "render/render_poly.h"
#include "render/viewport_clip_passes.h"

namespace soft {

// Cuts the polygon by the edges of `edges` (kViewportLeft … kViewportBottom) in the order left,
// top, right, bottom, the right and bottom ones compared on the signed bit patterns, then
// rotates it so that a usable corner stands at vertex 1. False when it is to be dropped: it
// does not fit the working arrays or the pools (counted), an edge left nothing, or no corner is
// usable.
bool ClipToScreen(RenderPoly& poly, unsigned edges, float xMin, float yMin, float xMax,
                  float yMax, const ClipPools& pools);

}  // namespace soft
