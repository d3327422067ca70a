/*
 * Multiplies the texture coordinates of perspective textured polygons by their corners' 1/z, held
 * in shade, so that they interpolate linearly on screen.
 */
#include "render/soft/soft_pipeline.h"

namespace soft {

void ScaleUVsByW(RenderPoly* list) {
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    if (!(poly->flags & kPolyPerspective) || !(poly->flags & kPolyTextured)) continue;
    for (int k = poly->vertexCount - 1; k >= 0; --k) {
      const float w = poly->vertices[k]->shade;
      poly->vertexData[2 * k] *= w;
      poly->vertexData[2 * k + 1] *= w;
    }
  }
}

}  // namespace soft
