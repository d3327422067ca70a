/*
 * Projects corners in place, so each corner must pass through once; x and y are overwritten, and w
 * replaces shade.
 */
#include "render/soft/soft_pipeline.h"

namespace soft {

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  for (; first != last; ++first) {
    const float w = 1.0f / first->z;
    first->x = cx - (w * first->x) * scale;
    first->y = cy - ((w * scale) * aspect) * first->y;
    first->shade = w;
  }
}

}  // namespace soft
