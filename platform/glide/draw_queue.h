#pragma once
// Triangles drawn by worker threads. Each worker owns interleaved bands of scan lines, so every
// pixel is written by one worker and in the order the triangles were submitted: the frame is
// the same, bit for bit, as when the caller draws each triangle itself.
//
// A queued triangle carries its own copy of everything it reads (the prepared job, the render
// state, its planes and clip window); what it reads of the device is only the buffers and the
// decoded textures. So the queue is flushed before anything else reads or writes those: buffer
// clears, swaps, frame-buffer locks, texture downloads, the buffer views for tests, and lines and
// points (drawn by the caller).

#include <cstdint>

#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

// Draws the triangle now with one worker, else queues it for the workers. `job.state` may
// point at the device's state: the queue keeps a copy. yMin and yMax bound the rows it covers.
void SubmitTriangle(const PixelJob& job, const raster::Planes& planes, const raster::TriangleSpans& tri,
                    const raster::ClipRect& clip, float yMin, float yMax);

// Returns once every queued triangle is drawn, adding their written pixels to the device's
// statistics.
void FlushDrawQueue();

}  // namespace glide
