#pragma once
// The occluder pass: terrain polygons that overlap an occluder rectangle of the frame write the
// depth buffer. Nothing in the game adds a rectangle (the pool is gRenderPools.occluders), so
// the pass changes nothing unless one is added.

#include "render/render_poly.h"

// Every polygon of the list with kPolyTerrain whose corners (screen x and y truncated to
// integers) reach each side of some rectangle (a corner with x >= left, one with x <= right,
// one with y >= top and one with y <= bottom) gets kPolyDepthWrite.
void MarkOccludedPolys(RenderPoly* list);
