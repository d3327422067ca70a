// The 3DNow! forms under the software names: a build that links this library whole holds no
// software form of these five stages.

#include "render/amd3dnow/soft/amd3dnow_soft_pipeline.h"

namespace soft {

void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out) {
  amd3dnow::soft::TransformVertices(m, first, last, out);
}

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  amd3dnow::soft::ProjectPoints(first, last, cx, cy, scale, aspect);
}

void ScaleUVsByW(RenderPoly* list) { amd3dnow::soft::ScaleUVsByW(list); }

RenderPoly* CullBackFacesScreen(RenderPoly* list) {
  return amd3dnow::soft::CullBackFacesScreen(list);
}

void ClipPolysToViewport(RenderPoly** list, RenderPoly** tail, float xMin, float yMin, float xMax,
                         float yMax, const ClipPools& pools) {
  amd3dnow::soft::ClipPolysToViewport(list, tail, xMin, yMin, xMax, yMax, pools);
}

}  // namespace soft
