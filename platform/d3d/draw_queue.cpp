#include "platform/d3d/draw_queue.h"

#include <algorithm>

#include "platform/display/surface.h"
#include "platform/raster/band_queue.h"

namespace d3d {
namespace {

// A draw call's setup as the primitives after it find it.
struct QueuedSetup {
  PixelSetup setup;
  uint64_t lastUse = 0;  // the count of primitives queued when the last one using it was queued
};

struct QueuedPrimitive {
  uint64_t job = 0;                // the setup's number: its slot is job % kJobRingSize
  int firstRow = 0, lastRow = -1;  // the rows it can cover inside the clip window
  SpanFunction span = nullptr;
  bool line = false;  // a line (line, a, b), else a triangle (planes, tri)
  raster::Planes planes;
  raster::TriangleSpans tri;
  raster::LineSteps lineSteps;
  float a[kAttributeCount] = {}, b[kAttributeCount] = {};
};

struct D3dBands {
  using Primitive = QueuedPrimitive;
  using Job = QueuedSetup;
  using JobSource = PixelSetup;
  struct WorkerState {};
  static void CopyJob(QueuedSetup& j, const PixelSetup& s) { j.setup = s; }
  static uint64_t Draw(const QueuedPrimitive& q, const QueuedSetup* jobs, WorkerState*, int worker, int workers) {
    if (!raster::HasBands(q, worker, workers)) return 0;
    const PixelSetup& s = jobs[q.job % raster::kJobRingSize].setup;
    if (q.line) {
      DrawLineRows(s, q.span, q.lineSteps, q.a, q.b, [&](int y) { return raster::OwnsRow(y, worker, workers); });
      return 0;
    }
    raster::ForEachBand(q, worker, workers, [&](int y0, int y1) {
      raster::ClipRect clip = s.clip;
      clip.y0 = std::max(clip.y0, y0);
      clip.y1 = std::min(clip.y1, y1);
      DrawTriangleRows(s, q.span, q.planes, q.tri, clip);
    });
    return 0;
  }
};

using DrawQueue = raster::BandQueue<D3dBands>;

DrawQueue& Queue() {
  static DrawQueue* queue = new DrawQueue;  // lives as long as the process, never destroyed
  return *queue;
}

// The most bytes of retired texels kept before the queue is finished to free them.
constexpr size_t kRetiredLimit = size_t(16) << 20;

bool gQueued = false;                       // primitives may be waiting
const dd::Surface* gQueuedTarget = nullptr;  // the target they draw into
std::vector<std::vector<uint32_t>> gRetired;
size_t gRetiredBytes = 0;

void Finish() {
  if (!gQueued) return;
  gQueued = false;
  gQueuedTarget = nullptr;
  Queue().Flush();
  gRetired.clear();
  gRetiredBytes = 0;
}

bool DrawNow(const PixelSetup& s) {
  return Queue().Workers() == 1 || (s.targetSurface && s.targetSurface->Busy()) ||
         (s.depthSurface && s.depthSurface->Busy());
}

// The queue's next slot for a primitive of the setup in rows first ... last; the display layer
// is told the target is drawn into.
QueuedPrimitive& Next(const PixelSetup& s, SpanFunction span, int first, int last) {
  if (gQueuedTarget != s.targetSurface) Finish();  // one target drawn in the background at a time
  gQueued = true;
  gQueuedTarget = s.targetSurface;
  dd::SetBackgroundDrawing(s.targetSurface, s.depthSurface, &Finish);
  QueuedPrimitive& q = Queue().Next(&s, s.number, first, last);
  q.span = span;
  return q;
}

}  // namespace

void SubmitTriangle(const PixelSetup& s, SpanFunction span, const raster::Planes& planes,
                    const raster::TriangleSpans& tri, float yMin, float yMax) {
  if (DrawNow(s)) {
    FinishDrawing();
    DrawTriangleRows(s, span, planes, tri, s.clip);
    return;
  }
  int first = 0, last = 0;
  if (!raster::RowsWithin(yMin, yMax, s.clip.y0, s.clip.y1, &first, &last)) return;
  QueuedPrimitive& q = Next(s, span, first, last);
  q.line = false;
  q.planes.CopyInUse(planes);
  q.tri = tri;
  Queue().Commit();
}

void SubmitLine(const PixelSetup& s, SpanFunction span, const raster::LineSteps& line, const float* a, const float* b) {
  if (DrawNow(s)) {
    FinishDrawing();
    DrawLineRows(s, span, line, a, b, [](int) { return true; });
    return;
  }
  if (s.clip.y0 >= s.clip.y1) return;
  QueuedPrimitive& q = Next(s, span, s.clip.y0, s.clip.y1 - 1);
  q.line = true;
  q.lineSteps = line;
  std::copy_n(a, kAttributeCount, q.a);
  std::copy_n(b, kAttributeCount, q.b);
  Queue().Commit();
}

void RetireTexels(std::vector<uint32_t>&& texels) {
  if (!gQueued || texels.empty()) {
    std::vector<uint32_t>().swap(texels);
    return;
  }
  gRetiredBytes += texels.size() * sizeof(uint32_t);
  gRetired.push_back(std::move(texels));
  if (gRetiredBytes > kRetiredLimit) FinishDrawing();
}

bool DrawingQueued() { return gQueued; }

void FinishDrawing() {
  // Through the display layer, which forgets the pending drawing with it.
  if (gQueued) dd::FinishBackgroundDrawing(gQueuedTarget);
  Finish();
}

void SetDrawWorkers(int count) {
  FinishDrawing();
  Queue().SetWorkers(count);
}

int DrawWorkers() { return Queue().Workers(); }

}  // namespace d3d
