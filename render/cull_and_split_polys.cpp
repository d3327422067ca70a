/*
 * Walks a polygon list once, leaves out those that fail ScreenFacing and relinks the rest through
 * their own next pointers, so the input list is used up.
 */
#include "render/cull_and_split_polys.h"

#include "render/screen_space.h"

void CullAndSplitPolys(RenderPoly* list, RenderPoly** opaque, RenderPoly** translucent) {
  *opaque = nullptr;
  *translucent = nullptr;
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    if (!ScreenFacing(*poly)) continue;
    RenderPoly** head = (poly->flags & (kPolyAlphaTested | kPolyTranslucent)) ? translucent : opaque;
    poly->next = *head;
    *head = poly;
  }
}
