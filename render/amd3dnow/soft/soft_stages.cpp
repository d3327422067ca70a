// The software layout keeps the reciprocal depth in the fourth float and scales only the first
// (u, v) set; the transform and the cull read and write what the hardware layout's forms do.

#include "platform/simd3dnow/femms.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
#include "render/amd3dnow/packed_steps.h"
#include "render/amd3dnow/soft/amd3dnow_soft_pipeline.h"

namespace amd3dnow::soft {

namespace {

uint64_t FirstSetOfTextured(const RenderPoly& poly) { return poly.flags & kPolyTextured ? 1 : 0; }

}  // namespace

void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out) {
  amd3dnow::TransformVertices(m, first, last, out);
}

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  ProjectRange(first, last, cx, cy, scale, aspect, &RenderVertex::shade);
  simd3dnow::Femms();
}

void ScaleUVsByW(RenderPoly* list) {
  ScaleUVPairs(list, &RenderVertex::shade, &FirstSetOfTextured);
  simd3dnow::Femms();
}

RenderPoly* CullBackFacesScreen(RenderPoly* list) { return amd3dnow::CullBackFacesScreen(list); }

}  // namespace amd3dnow::soft
