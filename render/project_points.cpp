/*
 * Hands each vertex from first up to, not including, last to ProjectVertex; equal pointers do
 * nothing.
 */
#include "render/screen_space.h"
#include "render/vertex_pipeline.h"

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  for (; first != last; ++first) ProjectVertex(*first, cx, cy, scale, aspect);
}
