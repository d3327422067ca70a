/*
 * Keeps polygons whose first three screen corners turn the front way, reversing the list.
 */
#include "render/soft/soft_pipeline.h"

namespace soft {

RenderPoly* CullBackFacesScreen(RenderPoly* list) {
  RenderPoly* result = nullptr;
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    if (poly->vertexCount < 3) continue;
    const RenderVertex& a = *poly->vertices[0];
    const RenderVertex& b = *poly->vertices[1];
    const RenderVertex& c = *poly->vertices[2];
    const float facing = (c.y - b.y) * (a.x - b.x) - (a.y - b.y) * (c.x - b.x);
    // Written as a negation so that a NaN is dropped along with zero area.
    if (!(facing > 0.0f)) continue;
    poly->next = result;
    result = poly;
  }
  return result;
}

}  // namespace soft
