#pragma once
// The span of a job's shape out of the twelve instances of one span template: the units it
// samples (0, 1, or 2 with unit 1 feeding unit 0), whether it fogs and whether it blends.

#include <cstdint>

#include "platform/glide/glide.h"
#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

using SpanFn = uint64_t (*)(const PixelJob&, const raster::Planes&, int, int, int);

// Shape<kTmus, kFog, kBlend>::Run shades a span of that shape.
template <template <int, bool, bool> class Shape>
uint64_t ShadeSpanOfShape(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  static constexpr SpanFn kTable[3][4] = {
      {Shape<0, false, false>::Run, Shape<0, false, true>::Run, Shape<0, true, false>::Run, Shape<0, true, true>::Run},
      {Shape<1, false, false>::Run, Shape<1, false, true>::Run, Shape<1, true, false>::Run, Shape<1, true, true>::Run},
      {Shape<2, false, false>::Run, Shape<2, false, true>::Run, Shape<2, true, false>::Run, Shape<2, true, true>::Run}};
  const int units = job.tmuCount == 0 ? 0 : (job.tmuCount == 1 ? 1 : 2);
  const int variant = (job.fogMode != GR_FOG_DISABLE ? 2 : 0) + (job.blend ? 1 : 0);
  return kTable[units][variant](job, p, y, x0, x1);
}

}  // namespace glide
