/*
 * Multiplies perspective polygons' texture pairs in place by each corner's z, so it runs once,
 * after projection; with n = 4, set 1, corner 2 starts at float 12.
 */
#include "render/vertex_pipeline.h"

void ScaleUVsByW(RenderPoly* list) {
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    if (!(poly->flags & kPolyPerspective)) continue;
    const uint64_t sets = PolyUVSets(*poly);
    const int n = poly->vertexCount;
    float* uv = poly->vertexData;
    for (int k = n - 1; k >= 0; --k) {
      const float w = poly->vertices[k]->z;
      for (uint64_t set = 0; set < sets; ++set) {
        float* pair = uv + 2 * (set * n + k);
        pair[0] *= w;
        pair[1] *= w;
      }
    }
  }
}
