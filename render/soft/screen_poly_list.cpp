#include "render/soft/screen_poly_list.h"

#include "render/backend.h"
#include "render/render_poly.h"
#include "render/soft/soft_frame.h"

RenderVertex SoftScreenCorner(const RenderVertex& corner) {
  const float w = corner.z;
  return RenderVertex{corner.x, corner.y, w != 0.0f ? 1.0f / w : 0.0f, w};
}

// Each polygon is drawn from a copy of its corners in the scan converter's layout, so the
// caller's records keep what it wrote. The software build's world never reaches this list: it
// goes through the terrain list and its blocks.
void DrawPolyList(RenderPoly* list) {
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    const int n = poly->vertexCount;
    if (n < 3 || n > kMaxClipCorners || !poly->vertices) continue;
    RenderVertex corners[kMaxClipCorners];
    RenderVertex* pointers[kMaxClipCorners];
    bool whole = true;
    for (int i = 0; i < n && whole; ++i) {
      whole = poly->vertices[i] != nullptr;
      if (whole) corners[i] = SoftScreenCorner(*poly->vertices[i]);
      pointers[i] = &corners[i];
    }
    if (!whole) continue;
    RenderPoly screen = *poly;
    screen.vertices = pointers;
    screen.next = nullptr;
    DrawSoftList(&screen, false);
  }
}
