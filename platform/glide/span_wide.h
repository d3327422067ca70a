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

// As WideTriangle, but the short spans of consecutive triangles of one job (its number from the
// job cache) share groups, so that the last group may stay gathered after the call: until a
// triangle of another job, FlushWidePending, or a span sharing a pixel with a gathered one of an
// earlier triangle (which is shaded after them). Returns the colours written by the groups
// shaded in the call.
uint64_t WideTriangleInOrder(const PixelJob& job, uint64_t number, const raster::Planes& planes,
                             const raster::TriangleSpans& tri, const raster::ClipRect& clip);
// Shades the gathered spans; returns how many colours were written.
uint64_t FlushWidePending();
// Whether spans are gathered, not yet shaded.
bool WideSpansPending();

}  // namespace glide
