#include "platform/glide/draw_queue.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "platform/glide/device.h"
#include "platform/glide/glide_device.h"
#include "platform/raster/band_queue.h"
#include "platform/raster/raster_fill.h"

namespace glide {

namespace {

using raster::ForEachBand;
using raster::kJobRingSize;

// Rows y0 ... y1 - 1 of a clear.
void ClearRows(const BufferClear& c, int y0, int y1) {
  const size_t width = size_t(c.x1 - c.x0);
  for (int y = y0; y < y1; ++y) {
    const size_t at = size_t(y) * size_t(c.stride) + size_t(c.x0);
    if (c.color) raster::Fill16(c.color + at, width, c.pixel);
    if (c.depth) raster::Fill16(c.depth + at, width, c.depthValue);
  }
}

// The pixels of a line or point in the rows that `owns` takes, in the order the line runs;
// returns how many colours were written.
template <class Owns>
uint64_t ShadeRun(const PixelJob& job, const PixelRun& r, const raster::ClipRect& clip, Owns owns) {
  uint64_t written = 0;
  if (r.kind == PixelRun::kPoint) return owns(r.y) ? ShadePixel(job, r.x, r.y, r.a) : 0;
  auto at = [&](float t, float* out) {
    for (int k = 0; k < kVaryingCount; ++k) out[k] = r.a[k] + (r.b[k] - r.a[k]) * t;
  };
  if (r.kind == PixelRun::kLine) {
    r.line.ForEachPixel(clip, [&](int x, int y, float t) {
      if (!owns(y)) return;
      float v[kVaryingCount];
      at(t, v);
      written += ShadePixel(job, x, y, v);
    });
  } else {
    r.line.ForEachCoveredPixel(clip, [&](int x, int y, float t, float cover) {
      if (!owns(y)) return;
      float v[kVaryingCount];
      at(t, v);
      v[kA] *= cover;
      written += ShadePixel(job, x, y, v);
    });
  }
  return written;
}

// A job as the primitives after it found it: the prepared job (its steps and LOD are those of
// the primitive that queued it) with its own copy of the render state.
struct QueuedJob {
  PixelJob job;
  RenderState state;
};

struct QueuedPrimitive {
  uint64_t job = 0;  // the job's number: its slot is job % kJobRingSize
  raster::ClipRect clip;
  int firstRow = 0, lastRow = -1;  // the rows it can cover inside the clip window
  enum Kind : int { kTriangle,
                    kPixels,
                    kClear };
  Kind kind = kTriangle;  // a triangle (tri), a line or point (run), a clear (clear)
  // One of them, as the kind says: a slot is only as large as the largest, so the ring the
  // caller writes stays small.
  union {
    TriangleVertices tri;
    PixelRun run;
    BufferClear clear;
  };
  QueuedPrimitive() : tri() {}
};
static_assert(std::is_trivially_copyable_v<TriangleVertices> && std::is_trivially_copyable_v<PixelRun> &&
              std::is_trivially_copyable_v<BufferClear> && std::is_trivially_destructible_v<PixelRun>);

// A worker's copy of the job it draws with: taken from the job's slot when the next primitive
// it has rows of names another job, and given each triangle's steps and LOD from its planes.
struct WorkerJob {
  PixelJob job;
  uint64_t number = ~uint64_t(0);
};

// The scan conversion and planes of a queued triangle; false when it covers nothing.
bool SetUpTriangle(const GrVertex* const v[3], const float y[3], raster::TriangleSpans* spans,
                   raster::Planes* planes) {
  const float x[3] = {v[0]->x, v[1]->x, v[2]->x};
  if (!spans->Setup(x, y)) return false;
  float attr[3][kVaryingCount];
  const float* ap[3] = {attr[0], attr[1], attr[2]};
  for (int i = 0; i < 3; ++i) VertexVaryings(*v[i], attr[i]);
  planes->Setup(*spans, ap, kVaryingCount);
  return true;
}

// Draws the pixels of one worker's bands.
uint64_t DrawBands(const QueuedPrimitive& q, const QueuedJob* jobs, WorkerJob* mine, const raster::BandOwners& owners,
                   int worker) {
  if (!raster::HasBands(q, owners, worker)) return 0;
  if (q.kind == QueuedPrimitive::kClear) {
    ForEachBand(q, owners, worker, [&](int y0, int y1) { ClearRows(q.clear, y0, y1); });
    return 0;
  }
  if (mine->number != q.job) {
    const QueuedJob& from = jobs[q.job % kJobRingSize];
    mine->job = from.job;
    mine->job.state = &from.state;
    mine->number = q.job;
  }
  if (q.kind == QueuedPrimitive::kPixels)  // pixels take no steps or LOD
    return ShadeRun(mine->job, q.run, q.clip, [&](int y) { return owners.OwnsRow(y, worker); });
  raster::TriangleSpans spans;
  raster::Planes planes;
  const GrVertex* const v[3] = {&q.tri.v[0], &q.tri.v[1], &q.tri.v[2]};
  if (!SetUpTriangle(v, q.tri.y, &spans, &planes)) return 0;
  PreparePlanes(planes, &mine->job);
  uint64_t written = 0;
  ForEachBand(q, owners, worker, [&](int y0, int y1) {
    raster::ClipRect clip = q.clip;
    clip.y0 = std::max(clip.y0, y0);
    clip.y1 = std::min(clip.y1, y1);
    written += ShadeTriangle(mine->job, planes, spans, clip);
  });
  return written;
}

// What the Glide device queues for the workers.
struct GlideBands {
  using Primitive = QueuedPrimitive;
  using Job = QueuedJob;
  using JobSource = PixelJob;
  using WorkerState = WorkerJob;
  static void CopyJob(QueuedJob& j, const PixelJob& job) {
    j.job = job;
    j.state = *job.state;
    j.job.state = &j.state;
  }
  static uint64_t Draw(const QueuedPrimitive& q, const QueuedJob* jobs, WorkerJob* mine,
                       const raster::BandOwners& owners, int worker) {
    return DrawBands(q, jobs, mine, owners, worker);
  }
};

using DrawQueue = raster::BandQueue<GlideBands>;

DrawQueue& Queue() {
  static DrawQueue* queue = new DrawQueue;  // lives as long as the device, never destroyed
  return *queue;
}

// While the caller holds a buffer it may read or write it at any moment: it is drawn in order
// by the caller.
bool DrawNow(const Device& d) { return Queue().Workers() == 1 || d.lockedRead || d.lockedWrite; }

// Looking costs a read of every worker's count: a frame waiting to be shown is looked at once
// every this many primitives queued.
constexpr uint32_t kLookAtPendingEvery = 64;

void LookAtPendingFrame(Device& d) {
  if (d.presentPending && ++d.queuedSinceCheck >= kLookAtPendingEvery) {
    d.queuedSinceCheck = 0;
    FinishPresent(false);
  }
}

}  // namespace

void SubmitTriangle(PixelJob& job, uint64_t jobNumber, const GrVertex* const v[3], const float y[3],
                    const raster::ClipRect& clip) {
  Device& d = *job.device;
  if (DrawNow(d)) {
    if (!Queue().Idle()) FlushDrawQueue();
    raster::TriangleSpans spans;
    raster::Planes planes;
    if (!SetUpTriangle(v, y, &spans, &planes)) return;
    PreparePlanes(planes, &job);
    // The short spans of a run of triangles share vector lanes: drawn by the next triangles or
    // FlushDrawQueue, which whatever reads or writes the buffers calls first. A held buffer may
    // be read at any moment: its triangles are drawn whole.
    d.stats.pixelsWritten += d.lockedRead || d.lockedWrite ? ShadeTriangle(job, planes, spans, clip)
                                                           : ShadeTriangleInOrder(job, jobNumber, planes, spans, clip);
    return;
  }
  int first = 0, last = 0;
  if (!raster::RowsWithin(std::min({y[0], y[1], y[2]}), std::max({y[0], y[1], y[2]}), clip.y0, clip.y1, &first, &last))
    return;
  DrawQueue& queue = Queue();
  QueuedPrimitive& q = queue.Next(&job, jobNumber, first, last);
  q.clip = clip;
  q.kind = QueuedPrimitive::kTriangle;
  for (int i = 0; i < 3; ++i) {
    q.tri.v[i] = *v[i];
    q.tri.y[i] = y[i];
  }
  queue.Commit();
  LookAtPendingFrame(d);
}

void SubmitPixels(const PixelJob& job, uint64_t jobNumber, const PixelRun& run, const raster::ClipRect& clip) {
  Device& d = *job.device;
  if (DrawNow(d)) {
    FlushDrawQueue();
    d.stats.pixelsWritten += ShadeRun(job, run, clip, [](int) { return true; });
    return;
  }
  if (clip.y0 >= clip.y1) return;
  DrawQueue& queue = Queue();
  QueuedPrimitive& q = queue.Next(&job, jobNumber, clip.y0, clip.y1 - 1);
  q.clip = clip;
  q.kind = QueuedPrimitive::kPixels;
  q.run = run;
  queue.Commit();
  LookAtPendingFrame(d);
}

void SubmitClear(const Device& d, const BufferClear& clear, int y0, int y1) {
  if (clear.x1 <= clear.x0 || y1 <= y0) return;
  if (DrawNow(d)) {
    FlushDrawQueue();
    ClearRows(clear, y0, y1);
    return;
  }
  DrawQueue& queue = Queue();
  QueuedPrimitive& q = queue.Next(nullptr, 0, y0, y1 - 1);
  q.clip = raster::ClipRect{};
  q.kind = QueuedPrimitive::kClear;
  q.clear = clear;
  queue.Commit();
  LookAtPendingFrame(Dev());
}

bool DrawQueueIdle() { return Queue().Idle() && !SpansPending(); }

void FlushDrawQueue() {
  Device& d = Dev();
  d.stats.pixelsWritten += Queue().Flush();
  d.stats.pixelsWritten += FlushPendingSpans();
  for (TextureUnit& unit : d.tmu) unit.ReleaseRetired();
  FinishPresent(false);  // all is drawn
}

uint64_t QueuedPrimitives() { return Queue().Queued(); }

bool DrawnBefore(uint64_t position) { return Queue().DrawnBefore(position); }

bool DeferSwap(uint64_t* position) {
  const Device& d = Dev();
  if (DrawNow(d) || SpansPending()) return false;
  DrawQueue& queue = Queue();
  queue.HandOver();
  *position = queue.Queued();
  return true;
}

void FinishPresent(bool wait) {
  Device& d = Dev();
  if (!d.presentPending) return;
  DrawQueue& queue = Queue();
  if (wait)
    queue.WaitDrawnBefore(d.pendingAt);
  else if (!queue.DrawnBefore(d.pendingAt))
    return;
  d.presentPending = false;
  d.queuedSinceCheck = 0;
  // What was let go of before the frame's end is read by nothing queued any more.
  for (TextureUnit& unit : d.tmu) unit.ReleaseRetiredBefore(d.pendingAt);
  if (d.presenter)
    d.presenter->Present(d.color[d.pendingBuffer].pixels.data(), d.width, d.height, d.stride, d.pendingInterval);
}

void SetDrawWorkers(int count) {
  FlushDrawQueue();
  Queue().SetWorkers(count);
}

int DrawWorkers() { return Queue().Workers(); }

}  // namespace glide
