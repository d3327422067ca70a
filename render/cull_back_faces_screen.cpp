/*
 * Relinks the polygons that pass ScreenFacing into a new list in reverse order, using up the input
 * list.
 */
#include "render/screen_space.h"
#include "render/vertex_pipeline.h"

RenderPoly* CullBackFacesScreen(RenderPoly* list) {
  RenderPoly* result = nullptr;
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    if (!ScreenFacing(*poly)) continue;
    poly->next = result;
    result = poly;
  }
  return result;
}
