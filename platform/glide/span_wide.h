#pragma once
// The AVX2 form of VectorSpan (span_vector.h): sixteen pixels at a time, eight per 32-bit
// vector and sixteen per 16-bit one, with the same arithmetic and so the same pixels. Only
// called where the processor has AVX2.

#include <cstdint>

#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

uint64_t WideSpan(const PixelJob& job, const raster::Planes& planes, int y, int x0, int x1);

// Shades the spans of the triangle inside clip, the short ones of several rows at once.
uint64_t WideTriangle(const PixelJob& job, const raster::Planes& planes, const raster::TriangleSpans& tri,
                      const raster::ClipRect& clip);

}  // namespace glide
