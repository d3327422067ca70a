/*
 * Cuts a screen rectangle to the current resolution and appends it to the frame's shared occluder
 * pool; once the pool is full, further rectangles are dropped silently.
 */
#include "app/display/display_modes.h"
#include "render/render_pools.h"
#include "render/soft/light_points.h"

void AddOccluderRect(const float*, const int16_t rect[4]) {
  RenderPool<OccluderRect>& list = gRenderPools.occluders;
  if (list.Room() == 0) return;
  const ResolutionMode& mode = CurrentResolution();
  int top = rect[0], left = rect[1], bottom = rect[2], right = rect[3];
  if (bottom < 0 || top >= mode.height || right < 0 || left >= mode.width) return;
  if (top < 0) top = 0;
  if (bottom > mode.height) bottom = mode.height;
  if (left < 0) left = 0;
  if (right > mode.width) right = mode.width;
  // Taken after the reject tests, so a dropped rectangle uses up no pool entry.
  OccluderRect* r = list.Take(1);
  r->top = int16_t(top);
  r->left = int16_t(left);
  r->bottom = int16_t(bottom);
  r->right = int16_t(right);
}
