// The two translucent lists drawn last in a frame: the unsorted one that the particle visual
// pushes onto, and the one sorted from the farthest polygon to the nearest.

#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/glide/poly_lists.h"
#include "render/render_poly.h"

RenderPoly* gUnsortedPolyList = nullptr;

namespace {

RenderPoly* gSortedPolyList = nullptr;

float SortKey(const RenderPoly* poly) {
  return poly->vertexCount > 0 && poly->vertices && poly->vertices[0] ? poly->vertices[0]->z : 0.0f;
}

}  // namespace

void ResetSortedPolys() {
  gUnsortedPolyList = nullptr;
  gSortedPolyList = nullptr;
}

// The key is the first corner's 1/depth: a smaller key is farther. A polygon with the same key
// as others goes before them, but never before the head.
void AddSortedPoly(RenderPoly* poly) {
  if (!poly) return;
  const float key = SortKey(poly);
  if (!gSortedPolyList) {
    poly->next = nullptr;
    gSortedPolyList = poly;
    return;
  }
  if (SortKey(gSortedPolyList) > key) {
    poly->next = gSortedPolyList;
    gSortedPolyList = poly;
    return;
  }
  RenderPoly* at = gSortedPolyList;
  while (at->next && SortKey(at->next) < key) at = at->next;
  poly->next = at->next;
  at->next = poly;
}

RenderPoly* SortedPolyList() { return gSortedPolyList; }

void FlushSortedPolys() {
  if (!gUnsortedPolyList && !gSortedPolyList) return;
  grChromakeyMode(GR_CHROMAKEY_DISABLE);
  if (gUnsortedPolyList) DrawPolyList(gUnsortedPolyList);
  if (gSortedPolyList) DrawPolyList(gSortedPolyList);
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
}
