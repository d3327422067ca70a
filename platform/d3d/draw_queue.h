#pragma once
// The device's triangles and lines drawn by the software 3D devices' shared workers (bands of
// scan lines, one list a worker: platform/raster/band_queue.h), so the pixels are the same,
// bit for bit, as when the caller draws each primitive itself.
//
// A queued primitive carries its span function, corners or line and a copy of its draw call's
// setup (a clear: its rectangle and values); what it reads of anything else is the decoded texture the setup names. So the queue
// is finished before the target or its z-buffer is read or written by anyone else (the display
// layer does that for every surface operation: background_drawing.h), and a texture's decoded
// texels are retired, not freed, while primitives are queued. A blit into the target from
// another surface is queued too, its rows copied by the workers in order with the primitives;
// the source counts as drawn from until the queue is finished.

#include <cstdint>
#include <vector>

#include "platform/d3d/pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace d3d {

// Draws the triangle's rows now with one worker (or while the target or its z-buffer is locked
// or has a device context out: whoever holds it may read or write it at any moment), else
// queues it. yMin and yMax bound its rows.
void SubmitTriangle(const PixelSetup& s, SpanFunction span, const TriangleCorners& t, float yMin, float yMax);
// A line: attributes `a` at its start and `b` at its end.
void SubmitLine(const PixelSetup& s, SpanFunction span, const raster::LineSteps& line, const float* a, const float* b);

// Keeps decoded texels that queued primitives may read until they are drawn (frees them at
// once when nothing is queued).
void RetireTexels(std::vector<uint32_t>&& texels);
// Storage for `count` decoded texels (their values left as they are): texels retired and since
// freed by the queue, when some of that size wait, else new.
std::vector<uint32_t> SpareTexels(size_t count);
// Whether primitives may be waiting to be drawn.
bool DrawingQueued();

// The clear's rows y0 ... y1 - 1 now with one worker (or while the target or the z-buffer is
// busy), else queued: each worker clears its own rows after the primitives before it.
void SubmitClear(const dd::Surface* target, const dd::Surface* depth, const TargetClear& clear, int y0, int y1);

// Returns once every queued primitive is drawn, and frees the retired texels.
void FinishDrawing();

// The number of workers (0: the default, the Glide device's); 1 draws on the caller's thread.
void SetDrawWorkers(int count);
int DrawWorkers();

}  // namespace d3d
