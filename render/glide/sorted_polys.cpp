// The two translucent lists drawn last in a frame: the unsorted one that the particle visual
// pushes onto, and the one sorted from the farthest polygon to the nearest.

#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/glide/poly_lists.h"
#include "render/render_poly.h"
#include "render/sorted_poly_insert.h"

RenderPoly* gUnsortedPolyList = nullptr;

namespace {

RenderPoly* gSortedPolyList = nullptr;

}  // namespace

void ResetSortedPolys() {
  gUnsortedPolyList = nullptr;
  gSortedPolyList = nullptr;
}

void AddSortedPoly(RenderPoly* poly) { InsertSortedPoly(&gSortedPolyList, poly); }

RenderPoly* SortedPolyList() { return gSortedPolyList; }

void FlushSortedPolys() {
  if (!gUnsortedPolyList && !gSortedPolyList) return;
  grChromakeyMode(GR_CHROMAKEY_DISABLE);
  if (gUnsortedPolyList) DrawPolyList(gUnsortedPolyList);
  if (gSortedPolyList) DrawPolyList(gSortedPolyList);
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
}
