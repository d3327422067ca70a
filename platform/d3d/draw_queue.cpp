#include "platform/d3d/draw_queue.h"

#include <algorithm>
#include <new>
#include <optional>
#include <type_traits>

#include "platform/display/surface.h"
#include "platform/raster/band_queue.h"
#include "platform/raster/retired_pool.h"

namespace d3d {
namespace {

// A draw call's setup as the primitives after it find it.
struct QueuedSetup {
  PixelSetup setup;
};

struct QueuedLine {
  raster::LineSteps lineSteps;
  float a[kAttributeCount] = {}, b[kAttributeCount] = {};
};

struct QueuedPrimitive {
  uint64_t job = 0;                // the setup's number: its slot is job % kJobRingSize
  int firstRow = 0, lastRow = -1;  // the rows it can cover inside the clip window
  SpanFunction span = nullptr;
  enum Kind : int { kTriangle,
                    kLine,
                    kClear,
                    kCopy };
  Kind kind = kTriangle;  // a triangle, a line, a clear or a blit's copy
  // One of them, as the kind says: a slot is only as large as the largest, so the ring the
  // caller writes (and asks for ahead of its writes) stays small.
  union {
    TriangleCorners triangle;
    QueuedLine line;
    TargetClear clear;
    const dd::BackgroundCopy* copy;  // kept by the queue until it is finished
  };
  QueuedPrimitive() : triangle() {}
};
static_assert(std::is_trivially_copyable_v<TriangleCorners> && std::is_trivially_copyable_v<QueuedLine> &&
              std::is_trivially_copyable_v<TargetClear> && std::is_trivially_destructible_v<TargetClear>);

struct D3dBands {
  using Primitive = QueuedPrimitive;
  using Job = QueuedSetup;
  using JobSource = PixelSetup;
  struct WorkerState {};
  static void CopyJob(QueuedSetup& j, const PixelSetup& s) { j.setup = s; }
  static uint64_t Draw(const QueuedPrimitive& q, const QueuedSetup* jobs, WorkerState*, const raster::BandOwners& owners,
                       int worker) {
    if (!raster::HasBands(q, owners, worker)) return 0;
    if (q.kind == QueuedPrimitive::kClear) {
      raster::ForEachBand(q, owners, worker, [&](int y0, int y1) { ClearRows(q.clear, y0, y1); });
      return 0;
    }
    if (q.kind == QueuedPrimitive::kCopy) {
      raster::ForEachBand(q, owners, worker, [&](int y0, int y1) { dd::CopyRows(*q.copy, y0, y1); });
      return 0;
    }
    const PixelSetup& s = jobs[q.job % raster::kJobRingSize].setup;
    if (q.kind == QueuedPrimitive::kLine) {
      DrawLineRows(s, q.span, q.line.lineSteps, q.line.a, q.line.b, [&](int y) { return owners.OwnsRow(y, worker); });
      return 0;
    }
    raster::ForEachBand(q, owners, worker, [&](int y0, int y1) {
      raster::ClipRect clip = s.clip;
      clip.y0 = std::max(clip.y0, y0);
      clip.y1 = std::min(clip.y1, y1);
      DrawTriangleRows(s, q.span, q.triangle, clip);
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
// How many freed texel buffers, and how many bytes of them, are kept for the next decodings of
// their size: a texture written again and again (the HUD's picture tiles) is decoded into
// storage of the same size each time.
constexpr size_t kSpareCount = 64;
constexpr size_t kSpareLimit = size_t(4) << 20;

bool gQueued = false;                        // primitives may be waiting
const dd::Surface* gQueuedTarget = nullptr;  // the target they draw into
raster::RetiredPool<std::vector<uint32_t>> gTexels({kRetiredLimit, kSpareCount, kSpareLimit});
const dd::Surface* gNamedDepth = nullptr;  // the depth buffer the display layer was told of
// The blits' copies queued (the HUD's map is one a frame), taken in turn: a slot is used again
// once the copy it holds is drawn (the queue's position after it), else the caller copies.
constexpr int kCopyLimit = 8;
dd::BackgroundCopy gCopies[kCopyLimit];
uint64_t gCopyDrawnAt[kCopyLimit] = {};
int gNextCopy = 0;

void Finish() {
  if (!gQueued) return;
  gQueued = false;
  gQueuedTarget = nullptr;
  Queue().Flush();
  gTexels.Release();
  // The kept copies are drawn; the queue's positions may start again (new workers).
  std::fill_n(gCopyDrawnAt, kCopyLimit, 0);
}

// A blit into the target queued drawing goes to (the display layer checked that): copied by
// the workers after the primitives before it, so the caller does not wait for them.
bool QueueCopy(const dd::BackgroundCopy& c) {
  if (!gQueued || Queue().Workers() == 1 || c.clip.Empty()) return false;
  const int slot = gNextCopy;
  if (!Queue().DrawnBefore(gCopyDrawnAt[slot])) return false;  // its last copy is still queued
  gNextCopy = (slot + 1) % kCopyLimit;
  dd::BackgroundCopy& kept = gCopies[slot];
  kept = c;
  QueuedPrimitive& q = Queue().Next(nullptr, 0, kept.clip.top, kept.clip.bottom - 1);
  q.kind = QueuedPrimitive::kCopy;
  q.copy = &kept;
  Queue().Commit();
  gCopyDrawnAt[slot] = Queue().Queued();
  return true;
}

// How far the workers have got, for the display layer (a flip, and a source of a copy, wait
// only for what came before them). Texels retired before a position drawn are let go of.
bool DrawnBefore(uint64_t position, bool wait) {
  if (wait) Queue().WaitDrawnBefore(position);
  else if (!Queue().DrawnBefore(position)) return false;
  gTexels.ReleaseBefore(position);
  return true;
}
const dd::BackgroundPositions kPositions{[] { return Queue().Queued(); }, [] { Queue().HandOver(); }, &DrawnBefore};

// Looking costs a read of every worker's count: a flipped frame waiting to be shown is looked at
// once every this many primitives queued.
constexpr uint32_t kLookAtFlippedEvery = 64;
uint32_t gQueuedSinceLook = 0;

bool DrawNow(const dd::Surface* target, const dd::Surface* depth) {
  return Queue().Workers() == 1 || (target && target->Busy()) || (depth && depth->Busy());
}

// The queue's next slot for a primitive (of the setup, if any) in rows first ... last drawing
// into the target and depth buffer; the display layer is told they are drawn into.
QueuedPrimitive& Next(const PixelSetup* s, const dd::Surface* target, const dd::Surface* depth, int first, int last) {
  if (++gQueuedSinceLook >= kLookAtFlippedEvery) {
    gQueuedSinceLook = 0;
    dd::LookAtBackgroundDrawing();
  }
  if (gQueuedTarget != target) FinishDrawing();  // one target drawn in the background at a time
  // The depth buffer named is the one of the last primitive: the target holds one at most, and
  // a surface operation on it finishes all that is queued. The display layer is told again only
  // when the drawing it knows of was finished or the buffer is another.
  const dd::Surface* named = target ? target->AttachedZBuffer() : depth;
  if (!gQueued || named != gNamedDepth) {
    dd::SetBackgroundDrawing(target, named, &Finish, &QueueCopy, &kPositions);
    gNamedDepth = named;
  }
  gQueued = true;
  gQueuedTarget = target;
  return Queue().Next(s, s ? s->number : 0, first, last);
}

}  // namespace

void SubmitTriangle(const PixelSetup& s, SpanFunction span, const TriangleCorners& t, float yMin, float yMax) {
  if (DrawNow(s.targetSurface, s.depthSurface)) {
    FinishDrawing();
    DrawTriangleRows(s, span, t, s.clip);
    return;
  }
  int first = 0, last = 0;
  if (!raster::RowsWithin(yMin, yMax, s.clip.y0, s.clip.y1, &first, &last)) return;
  QueuedPrimitive& q = Next(&s, s.targetSurface, s.depthSurface, first, last);
  q.span = span;
  q.kind = QueuedPrimitive::kTriangle;
  q.triangle = t;
  Queue().Commit();
}

void SubmitLine(const PixelSetup& s, SpanFunction span, const raster::LineSteps& line, const float* a, const float* b) {
  if (DrawNow(s.targetSurface, s.depthSurface)) {
    FinishDrawing();
    DrawLineRows(s, span, line, a, b, [](int) { return true; });
    return;
  }
  if (s.clip.y0 >= s.clip.y1) return;
  QueuedPrimitive& q = Next(&s, s.targetSurface, s.depthSurface, s.clip.y0, s.clip.y1 - 1);
  q.span = span;
  q.kind = QueuedPrimitive::kLine;
  new (&q.line) QueuedLine;
  q.line.lineSteps = line;
  std::copy_n(a, kAttributeCount, q.line.a);
  std::copy_n(b, kAttributeCount, q.line.b);
  Queue().Commit();
}

void SubmitClear(const dd::Surface* target, const dd::Surface* depth, const TargetClear& clear, int y0, int y1) {
  if (clear.x1 <= clear.x0 || y1 <= y0) return;
  if (DrawNow(target, depth)) {
    FinishDrawing();
    ClearRows(clear, y0, y1);
    return;
  }
  QueuedPrimitive& q = Next(nullptr, target, depth, y0, y1 - 1);
  q.kind = QueuedPrimitive::kClear;
  q.clear = clear;
  Queue().Commit();
}

void RetireTexels(std::vector<uint32_t>&& texels) {
  if (!gQueued || texels.empty()) {
    std::vector<uint32_t>().swap(texels);
    return;
  }
  const size_t bytes = texels.size() * sizeof(uint32_t);
  if (gTexels.Retire(std::move(texels), bytes, Queue().Queued())) FinishDrawing();
}

std::vector<uint32_t> SpareTexels(size_t count) {
  if (std::optional<std::vector<uint32_t>> t = gTexels.Take(count * sizeof(uint32_t))) return std::move(*t);
  return std::vector<uint32_t>(count);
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
