// The 3DNow! forms under the generic names: a build that links this library whole holds no
// generic form of these five routines.

#include "render/amd3dnow/amd3dnow_pipeline.h"

void TransformVertices(const Matrix34& m, const RenderVertex* first, const RenderVertex* last,
                       RenderVertex* out) {
  amd3dnow::TransformVertices(m, first, last, out);
}

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  amd3dnow::ProjectPoints(first, last, cx, cy, scale, aspect);
}

void ScaleUVsByW(RenderPoly* list) { amd3dnow::ScaleUVsByW(list); }

RenderPoly* CullBackFacesScreen(RenderPoly* list) { return amd3dnow::CullBackFacesScreen(list); }

void ClipPolysToViewport(RenderPoly** list, RenderPoly** last, float left, float top, float right,
                         float bottom, const ClipPools& pools) {
  amd3dnow::ClipPolysToViewport(list, last, left, top, right, bottom, pools);
}
