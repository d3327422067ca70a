#pragma once
// The five replaceable stages of the software pipeline (render/soft/soft_pipeline.h) written
// with the 3DNow! and MMX instructions, for velt6. Arguments and results are the software
// forms'; each routine executes FEMMS before it returns.

#include "render/soft/soft_pipeline.h"

namespace amd3dnow::soft {

// As the hardware pipeline's packed transform: x' = (m0·x + m2·z) + (m1·y + m3), and likewise
// y' and z'; the fourth float is never touched and out may equal first.
void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out);

// r = the 14-bit reciprocal estimate of z (unrefined), x = cx − (x·r)·scale,
// y = cy − (y·r)·(aspect·scale), w (the fourth float) = r; z is kept. A z of 0 gives the
// largest float as r, so the results stay finite.
void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect);

// The first (u, v) set of every textured kPolyPerspective polygon multiplied by w, packed.
void ScaleUVsByW(RenderPoly* list);

// Keeps a polygon when (A.x − B.x)·(C.y − B.y) > (C.x − B.x)·(A.y − B.y), choosing the head
// without a branch; every polygon's next link is rewritten to the kept head of its visit.
RenderPoly* CullBackFacesScreen(RenderPoly* list);

// The software clipper with its outcodes found by packed comparisons (x < x min, y < y min,
// x > x max, y > y max); FEMMS after each polygon's outcodes and once at the end.
void ClipPolysToViewport(RenderPoly** list, RenderPoly** tail, float xMin, float yMin, float xMax,
                         float yMax, const ClipPools& pools);

}  // namespace amd3dnow::soft
