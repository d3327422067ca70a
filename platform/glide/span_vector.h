#pragma once
// The span path of the pixel shapes the game draws most: eight pixels at a time from the
// attribute planes to the buffers, every step in vector lanes, for the shortcut combines with
// no texture, one texture unit giving its own texel, or unit 1 giving its texel to unit 0's
// detail add. It gives the same pixels and depths as the pixel-by-pixel path.
//
// Spans run, where the processor has AVX-512, through WidestSpan (span_widest.h, 32 pixels at
// a time), else where it has AVX2 through WideSpan (span_wide.h, sixteen at a time, or eight for
// a short span), with the same arithmetic; a triangle's short spans are shaded several rows side
// by side in the AVX2 form with either. LimitVectorInstructions (glide_device.h) keeps them to
// narrower sets.

#include <cstdint>

#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

// Whether the texture units of the job have one of the shapes of this path (the combine and
// blend shapes are checked by the caller).
bool VectorSpanFits(const PixelJob& job);

// Shades the pixels x0 ... x1 - 1 of row y; returns how many colours were written.
uint64_t VectorSpan(const PixelJob& job, const raster::Planes& planes, int y, int x0, int x1);

// Shades the spans of the triangle inside clip as VectorSpan would one by one; with AVX2 or
// AVX-512 the short spans of several rows are shaded side by side (WideTriangle).
uint64_t VectorTriangle(const PixelJob& job, const raster::Planes& planes, const raster::TriangleSpans& tri,
                        const raster::ClipRect& clip);

// As VectorTriangle, the AVX2 and AVX-512 forms gathering the short spans of consecutive
// triangles of one job (number) in shared groups, which may stay pending after the call
// (WideTriangleInOrder); the SSE2 form shades the pending spans first, then the triangle whole.
uint64_t VectorTriangleInOrder(const PixelJob& job, uint64_t number, const raster::Planes& planes,
                               const raster::TriangleSpans& tri, const raster::ClipRect& clip);

// Whether VectorSpan runs its AVX2 or AVX-512 copy now.
bool VectorSpanIsWide();
// Whether it runs its AVX-512 copy.
bool VectorSpanIsWidest();

}  // namespace glide
