#pragma once
// The AVX-512 form of VectorSpan (span_vector.h): 32 pixels (two batches) at a time, each
// 32-bit step of a batch in one vector of sixteen lanes and each 16-bit step in one of 32, with
// the same arithmetic and so the same pixels. Only called where the processor has AVX-512 F,
// BW, VL and VBMI.

#include <cstdint>

#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

uint64_t WidestSpan(const PixelJob& job, const raster::Planes& planes, int y, int x0, int x1);

}  // namespace glide
