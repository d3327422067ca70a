#pragma once
// The mesh path's back-face cull, which also parts the polygons drawn through the depth-sorted
// list from the opaque ones.

#include "render/render_poly.h"

// Front-facing polygons (ScreenFacing) with kPolyAlphaTested or kPolyTranslucent go onto the
// head of *translucent, the others onto the head of *opaque; both lists start empty, so each
// runs in reverse order of the input.
void CullAndSplitPolys(RenderPoly* list, RenderPoly** opaque, RenderPoly** translucent);
