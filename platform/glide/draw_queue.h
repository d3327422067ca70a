#pragma once
// Triangles, lines, points and buffer clears drawn by worker threads. Each worker owns interleaved bands of
// scan lines, so every pixel is written by one worker and in the order the primitives were
// submitted: the frame is the same, bit for bit, as when the caller draws each one itself.
//
// A queued primitive carries its own copy of everything it reads (the prepared job, the render
// state, its planes or line and its clip window); what it reads of the device is only the
// buffers and the decoded textures. So the queue is flushed before anything else reads or
// writes the buffers: frame-buffer locks, the buffer views for tests, and swaps shown at once; a
// swap shown at the retrace only hands the workers its frame (DeferSwap).
// Texture downloads need no flush: a texture unit keeps the decoded textures it replaces while
// the queue is busy (TextureUnit::Retire), and a flush frees them.

#include <cstdint>

#include "platform/glide/pixel_pipeline.h"
#include "platform/raster/raster_triangle.h"

namespace glide {

// A triangle as the caller hands it over: its vertices and their rows on the screen (y after
// the origin's flip). Whoever draws it sets it up (TriangleSpans, Planes): the caller's share
// of a triangle is a copy of its vertices.
struct TriangleVertices {
  GrVertex v[3];
  float y[3];
};

// Draws the triangle of the vertices `v` at the rows `y` now with one worker, else queues a copy
// of it (TriangleVertices) for the workers. `job.state` may
// point at the device's state: the queue keeps a copy. Triangles queued with the same job number
// (not 0) share one copy of the job while the queue still holds it (a number stands for one
// preparation of a job, never changed after); the steps and LOD of each
// are taken from its planes (PreparePlanes) by whoever draws it.
void SubmitTriangle(PixelJob& job, uint64_t jobNumber, const GrVertex* const v[3], const float y[3],
                    const raster::ClipRect& clip);

// A line or a point, shaded pixel by pixel.
struct PixelRun {
  enum Kind : int { kLine,
                    kAntialiasedLine,
                    kPoint };
  Kind kind = kPoint;
  raster::LineSteps line;
  float a[kVaryingCount] = {}, b[kVaryingCount] = {};  // the varyings at its ends (a point's: a)
  int x = 0, y = 0;                                    // a point's pixel, inside the clip window
};

// Draws the line or point now with one worker, else queues it; `job.state` and the job number
// as for triangles (its pixels take no steps or LOD of the job).
void SubmitPixels(const PixelJob& job, uint64_t jobNumber, const PixelRun& run, const raster::ClipRect& clip);

// Rows of the colour and depth buffers set to one value each (a null buffer is left as it is).
struct BufferClear {
  uint16_t* color = nullptr;
  uint16_t* depth = nullptr;
  int stride = 0;
  uint16_t pixel = 0, depthValue = 0;
  int x0 = 0, x1 = 0;  // the columns x0 ... x1 - 1
};

// Clears rows y0 ... y1 - 1 now with one worker (or while the caller holds a buffer), else
// queues the clear: each worker clears its own rows after the primitives before it.
void SubmitClear(const Device& d, const BufferClear& clear, int y0, int y1);

// True when no queued primitive is left to draw (always with one worker).
bool DrawQueueIdle();

// Returns once every queued triangle is drawn, adding their written pixels to the device's
// statistics, and shows the frame of a swap waiting for it (FinishPresent).
void FlushDrawQueue();

// The queue's position: how many primitives were queued so far.
uint64_t QueuedPrimitives();
// Whether every primitive queued before the position is drawn (true with one worker).
bool DrawnBefore(uint64_t position);

// A swap of a frame drawn by the workers need not wait for them: it hands them what is queued
// and returns, and its frame is shown once they are past it (the buffers were exchanged at
// once: what comes after draws into the other buffer). Returns false, queueing nothing, when
// the swap must finish the queue itself: one worker, a buffer held, short spans pending.
bool DeferSwap(uint64_t* position);
// Shows the frame of the last swap once it is drawn; with `wait`, waits for that. Called by the
// next swap, whatever reads or writes the buffers (FlushDrawQueue), drawing into the front
// buffer, and now and then while primitives are queued, so that a frame is shown soon after
// it is drawn.
void FinishPresent(bool wait);

}  // namespace glide
