#pragma once
// The span of a job's shape out of the twelve instances of one span template: the units it
// samples (0, 1, or 2 with unit 1 feeding unit 0), whether it fogs and whether it blends.

#include <cstdint>

#include "platform/glide/glide.h"
#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

using SpanFn = uint64_t (*)(const PixelJob&, const raster::Planes&, int, int, int);

using TriangleFn = uint64_t (*)(const PixelJob&, const raster::Planes&, const raster::TriangleSpans&,
                                const raster::ClipRect&);

// The row of a job's units in the tables below, and the column of its fog and blend.
inline int ShapeUnits(const PixelJob& job) { return job.tmuCount == 0 ? 0 : (job.tmuCount == 1 ? 1 : 2); }
inline int ShapeVariant(const PixelJob& job) { return (job.fogMode != GR_FOG_DISABLE ? 2 : 0) + (job.blend ? 1 : 0); }

// Shape<kTmus, kFog, kBlend>::Run shades a span of that shape.
template <template <int, bool, bool> class Shape>
uint64_t ShadeSpanOfShape(const PixelJob& job, const raster::Planes& p, int y, int x0, int x1) {
  static constexpr SpanFn kTable[3][4] = {
      {Shape<0, false, false>::Run, Shape<0, false, true>::Run, Shape<0, true, false>::Run, Shape<0, true, true>::Run},
      {Shape<1, false, false>::Run, Shape<1, false, true>::Run, Shape<1, true, false>::Run, Shape<1, true, true>::Run},
      {Shape<2, false, false>::Run, Shape<2, false, true>::Run, Shape<2, true, false>::Run, Shape<2, true, true>::Run}};
  return kTable[ShapeUnits(job)][ShapeVariant(job)](job, p, y, x0, x1);
}

// Shape<kTmus, kFog, kBlend>::RunTriangle shades the spans of a triangle of that shape.
template <template <int, bool, bool> class Shape>
uint64_t ShadeTriangleOfShape(const PixelJob& job, const raster::Planes& p, const raster::TriangleSpans& tri,
                              const raster::ClipRect& clip) {
  static constexpr TriangleFn kTable[3][4] = {
      {Shape<0, false, false>::RunTriangle, Shape<0, false, true>::RunTriangle, Shape<0, true, false>::RunTriangle,
       Shape<0, true, true>::RunTriangle},
      {Shape<1, false, false>::RunTriangle, Shape<1, false, true>::RunTriangle, Shape<1, true, false>::RunTriangle,
       Shape<1, true, true>::RunTriangle},
      {Shape<2, false, false>::RunTriangle, Shape<2, false, true>::RunTriangle, Shape<2, true, false>::RunTriangle,
       Shape<2, true, true>::RunTriangle}};
  return kTable[ShapeUnits(job)][ShapeVariant(job)](job, p, tri, clip);
}

}  // namespace glide
