#pragma once
// The five vertex routines of the polygon pipeline that a build may replace one for one by
// forms of its own (packed-float forms). Each lives in its own source file so that a build can
// link its form in place of the generic one; a replacement keeps the name, the arguments and
// the results stated here, within single-precision rounding (ProjectPoints may use a
// reciprocal estimate of 1/z).

#include "app/core/orientation.h"
#include "render/render_pools.h"
#include "render/render_poly.h"

// For every record from first up to (not including) last: out.x = ((m00·x + m01·y) + m02·z) +
// m03, and so on for y and z. The shade of out is left as it was; each record is read whole
// before its results are stored, so out may equal first.
void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out);

// For every record from first up to (not including) last: w = 1/z, x = cx - (w·x)·scale,
// y = cy - ((w·y)·scale)·aspect, z = w; the shade is untouched. Records of any z are
// projected (those of polygons the near-plane clippers removed too; their results go unused).
void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect);

// For every polygon of the list with kPolyPerspective: each corner's (u, v) of every set (the
// base set and, with kPolyDecalLayers, every layer's) multiplied by the corner's z (1/depth
// after projection). Other polygons are left alone.
void ScaleUVsByW(RenderPoly* list);

// The front-facing polygons of the list (ScreenFacing), pushed onto the head of the result
// (so it runs in reverse order); a dropped polygon's next link is left as it was.
RenderPoly* CullBackFacesScreen(RenderPoly* list);

// Clips every polygon of *list to the rectangle: left and top are raised to 0 when negative; a
// corner is outside when x < left, x >= right, y < top or y >= bottom; a polygon with no corner
// outside is kept unchanged, any other is clipped against left (inside x >= left), top
// (y >= top), right (x <= right) and bottom (y <= bottom) in that order, each edge only when a
// corner lies beyond it, and dropped when an edge leaves no corner. Survivors are pushed onto
// the head of the result: *list receives it and *last its last polygon (null when empty). New
// corners and arrays come from the pools; a polygon whose clip does not fit is dropped and
// counted (CountDroppedPoly).
void ClipPolysToViewport(RenderPoly** list, RenderPoly** last, float left, float top, float right,
                         float bottom, const ClipPools& pools);
