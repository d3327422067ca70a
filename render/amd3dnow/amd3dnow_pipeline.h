#pragma once
// The five vertex routines of render/vertex_pipeline.h written with the 3DNow! and MMX
// instructions: two floats per packed operation, the reciprocal estimate in place of the
// division, the back-face choice without a branch. Arguments and results are the generic
// forms'; each routine executes FEMMS once before it returns.

#include "render/vertex_pipeline.h"

namespace amd3dnow {

// out.x = (m00·x + m02·z) + (m01·y + m03), and likewise for y and z: the four terms are summed
// as two pairs. The shade is never read or written; out may equal first.
void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out);

// r = the 14-bit reciprocal estimate of z (unrefined), x = cx − (x·r)·scale,
// y = cy − (y·r)·(scale·aspect) with scale·aspect rounded once, z = r. A z of 0 gives the
// largest float as r, so the results stay finite.
void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect);

// As the generic form, with packed multiplies by (w, w).
void ScaleUVsByW(RenderPoly* list);

// Keeps a polygon when P = (x0 − x1)·(y2 − y1) is greater than Q = (x2 − x1)·(y0 − y1). Every
// polygon's next link, dropped or kept, is set to the head of the kept list as it stood when
// the polygon was visited.
RenderPoly* CullBackFacesScreen(RenderPoly* list);

// The generic clipper with its outcodes found by packed comparisons: a corner lies beyond an
// edge when left > x, top > y, x > right or y > bottom, so a corner on the right or bottom bound
// (or at −0.0 on a bound of 0) counts as inside. The clip passes are the generic ones; FEMMS
// runs before the passes of each polygon that needs them and once at the end.
void ClipPolysToViewport(RenderPoly** list, RenderPoly** last, float left, float top, float right,
                         float bottom, const ClipPools& pools);

}  // namespace amd3dnow
