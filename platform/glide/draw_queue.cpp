#include "platform/glide/draw_queue.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/glide/device.h"
#include "platform/glide/glide_device.h"
#include "platform/os/number_text.h"

namespace glide {

namespace {

// Rows of one band: small enough that the bands of a frame spread over the workers evenly,
// large enough that a big triangle is not cut into many tiny pieces.
constexpr int kBandRows = 4;
// Triangles in flight at most, and how many are queued before the workers are woken.
constexpr uint64_t kRingSize = 4096;
// Jobs in flight at most: triangles queued one after another in the same state share one.
constexpr uint64_t kJobRingSize = 512;
constexpr uint64_t kPublishEvery = 8;
// The most workers the default picks, which takes half the machine's cores (the game's own
// threads and the rest of the machine keep the others): the worst full-screen frame draws
// fastest with eight, and past eight the game's frame loses more to waiting on every worker at
// each flush than the drawing gains.
constexpr int kDefaultWorkerLimit = 8;
constexpr int kMaxWorkers = 64;

// n 16-bit values set to v, sixteen bytes a store (the compiler's loop for std::fill_n stores
// two bytes at a time and runs at a fraction of the memory's speed).
void Fill16(uint16_t* p, size_t n, uint16_t v) {
  if ((v & 0xFF) == (v >> 8)) {  // black, white, the far depth: the library's own fill
    std::memset(p, v & 0xFF, n * sizeof *p);
    return;
  }
  size_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 15) != 0; ++i) p[i] = v;
  const __m128i wide = _mm_set1_epi16(short(v));
  for (; i + 32 <= n; i += 32) {
    __m128i* at = reinterpret_cast<__m128i*>(p + i);
    _mm_store_si128(at, wide);
    _mm_store_si128(at + 1, wide);
    _mm_store_si128(at + 2, wide);
    _mm_store_si128(at + 3, wide);
  }
  for (; i + 8 <= n; i += 8) _mm_store_si128(reinterpret_cast<__m128i*>(p + i), wide);
  for (; i < n; ++i) p[i] = v;
}

// Rows y0 ... y1 - 1 of a clear.
void ClearRows(const BufferClear& c, int y0, int y1) {
  const size_t width = size_t(c.x1 - c.x0);
  for (int y = y0; y < y1; ++y) {
    const size_t at = size_t(y) * size_t(c.stride) + size_t(c.x0);
    if (c.color) Fill16(c.color + at, width, c.pixel);
    if (c.depth) Fill16(c.depth + at, width, c.depthValue);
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
  uint64_t lastUse = 0;  // the count of primitives queued when the last one using it was queued
};

struct QueuedPrimitive {
  uint64_t job = 0;  // the job's number: its slot is job % kJobRingSize
  float step[kVaryingCount] = {};
  SpanLod lod;
  raster::ClipRect clip;
  int firstRow = 0, lastRow = -1;  // the rows it can cover inside the clip window
  enum Kind : int { kTriangle, kPixels, kClear };
  Kind kind = kTriangle;  // a triangle (planes, tri), a line or point (run), a clear (clear)
  raster::Planes planes;
  raster::TriangleSpans tri;
  PixelRun run;
  BufferClear clear;
};

// A worker's copy of the job it draws with: taken from the job's slot when the next primitive
// it has rows of names another job, and given each primitive's steps and LOD.
struct WorkerJob {
  PixelJob job;
  uint64_t number = ~uint64_t(0);
};

// The first of a worker's bands that a primitive's rows can reach.
int FirstBand(const QueuedPrimitive& q, int worker, int workers) {
  const int first = q.firstRow / kBandRows;
  return first + ((worker - first % workers) % workers + workers) % workers;
}

// Calls f(y0, y1) for the rows y0 ... y1 - 1 of each of the worker's bands within the
// primitive's rows.
template <class F>
void ForEachBand(const QueuedPrimitive& q, int worker, int workers, F&& f) {
  for (int band = FirstBand(q, worker, workers); band * kBandRows <= q.lastRow; band += workers)
    f(std::max(q.firstRow, band * kBandRows), std::min(q.lastRow + 1, (band + 1) * kBandRows));
}

// Draws the pixels of one worker's bands.
uint64_t DrawBands(const QueuedPrimitive& q, const QueuedJob* jobs, WorkerJob* mine, int worker, int workers) {
  if (FirstBand(q, worker, workers) * kBandRows > q.lastRow) return 0;
  if (q.kind == QueuedPrimitive::kClear) {
    ForEachBand(q, worker, workers, [&](int y0, int y1) { ClearRows(q.clear, y0, y1); });
    return 0;
  }
  if (mine->number != q.job) {
    const QueuedJob& from = jobs[q.job % kJobRingSize];
    mine->job = from.job;
    mine->job.state = &from.state;
    mine->number = q.job;
  }
  std::copy(std::begin(q.step), std::end(q.step), mine->job.step);
  mine->job.lod = q.lod;
  if (q.kind == QueuedPrimitive::kPixels)
    return ShadeRun(mine->job, q.run, q.clip, [&](int y) { return (y / kBandRows) % workers == worker; });
  uint64_t written = 0;
  ForEachBand(q, worker, workers, [&](int y0, int y1) {
    raster::ClipRect clip = q.clip;
    clip.y0 = std::max(clip.y0, y0);
    clip.y1 = std::min(clip.y1, y1);
    q.tri.ForEachSpan(clip, [&](int row, int x0, int x1) { written += ShadeSpan(mine->job, q.planes, row, x0, x1); });
  });
  return written;
}

class DrawQueue {
 public:
  ~DrawQueue() { Stop(); }

  int Workers() {
    if (workers_ == 0) workers_ = DefaultWorkers();
    return workers_;
  }

  void SetWorkers(int count) {
    Flush();
    Stop();
    workers_ = count <= 0 ? DefaultWorkers() : std::min(count, kMaxWorkers);
  }

  // The next slot of the ring, given the job (a job number of 0, or one other than the last
  // primitive's, copies the job anew), its clip window and rows; Commit queues it.
  QueuedPrimitive& Next(const PixelJob* job, uint64_t jobNumber, const raster::ClipRect& clip, int firstRow,
                        int lastRow) {
    if (threads_.empty()) Start();
    // A slot is free once every worker is past the primitive that used it last.
    if (produced_ >= kRingSize && MinDone() <= produced_ - kRingSize) WaitFor(produced_ - kRingSize + 1);
    QueuedPrimitive& q = ring_[produced_ % kRingSize];
    q.clip = clip;
    q.firstRow = firstRow;
    q.lastRow = lastRow;
    if (!job) return q;  // a clear
    if (jobNumber == 0 || jobNumber != lastJobNumber_ || jobsProduced_ == 0) {
      QueuedJob& j = jobs_[jobsProduced_ % kJobRingSize];
      if (MinDone() < j.lastUse) WaitFor(j.lastUse);
      j.job = *job;
      j.state = *job->state;
      j.job.state = &j.state;
      ++jobsProduced_;
      lastJobNumber_ = jobNumber;
    }
    const uint64_t number = jobsProduced_ - 1;
    jobs_[number % kJobRingSize].lastUse = produced_ + 1;
    q.job = number;
    std::copy(std::begin(job->step), std::end(job->step), q.step);
    q.lod = job->lod;
    return q;
  }

  void Commit() {
    ++produced_;
    if (produced_ - published_ >= kPublishEvery) Publish();
  }

  // True when every queued primitive is drawn.
  bool Idle() const { return threads_.empty() || MinDone() >= produced_; }

  // The pixels written by the workers since the last call, once all is drawn.
  uint64_t Flush() {
    if (threads_.empty()) return 0;
    if (published_ < produced_) Publish();
    WaitForDone(produced_);
    uint64_t written = 0;
    for (int k = 0; k < int(threads_.size()); ++k) {
      written += slots_[k].written;
      slots_[k].written = 0;
    }
    return written;
  }

 private:
  struct alignas(64) Slot {
    std::atomic<uint64_t> done{0};
    uint64_t written = 0;  // the worker's own until it stores done; the caller's after a flush
  };

  static int DefaultWorkers() {
    long n = 0;
    if (os::ParseBoundedNumber(std::getenv("SARNHOLD_GLIDE_THREADS"), 1, kMaxWorkers, &n)) return int(n);
    unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp<unsigned>(cores / 2, 1, kDefaultWorkerLimit));
  }

  void Start() {
    const int n = Workers();
    if (!ring_) ring_ = std::make_unique<QueuedPrimitive[]>(kRingSize);
    if (!jobs_) jobs_ = std::make_unique<QueuedJob[]>(kJobRingSize);
    for (uint64_t k = 0; k < kJobRingSize; ++k) jobs_[k].lastUse = 0;
    slots_ = std::make_unique<Slot[]>(size_t(n));
    produced_ = published_ = 0;
    jobsProduced_ = 0;
    publishedShared_.store(0);
    stop_.store(false);
    for (int k = 0; k < n; ++k) threads_.emplace_back([this, k, n] { Run(k, n); });
  }

  void Stop() {
    if (threads_.empty()) return;
    stop_.store(true);
    {
      std::lock_guard<std::mutex> lock(mutex_);
    }
    work_.notify_all();
    for (auto& t : threads_) t.join();
    threads_.clear();
  }

  // Sleepers are counted before they check for work and woken only when there are any: a
  // worker either sees the new count or is counted (both sides are sequentially consistent).
  void Publish() {
    published_ = produced_;
    publishedShared_.store(published_);
    if (sleepers_.load() > 0) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
      }
      work_.notify_all();
    }
  }

  uint64_t MinDone() const {
    uint64_t least = produced_;
    for (int k = 0; k < int(threads_.size()); ++k) least = std::min(least, slots_[k].done.load(std::memory_order_acquire));
    return least;
  }

  // Waits until every worker is past the first `target` triangles, publishing what they lack.
  void WaitFor(uint64_t target) {
    if (published_ < target) Publish();
    WaitForDone(target);
  }

  void WaitForDone(uint64_t target) {
    // A short spin first: most waits end within microseconds.
    for (int i = 0; i < kSpins; ++i) {
      if (MinDone() >= target) return;
      _mm_pause();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_.store(true);
    done_.wait(lock, [&] { return MinDone() >= target; });
    waiting_.store(false);
  }

  void Run(int worker, int workers) {
    uint64_t next = 0;
    auto mine = std::make_unique<WorkerJob>();
    for (;;) {
      uint64_t upto = publishedShared_.load();
      for (int i = 0; i < kSpins && upto <= next && !stop_.load(std::memory_order_relaxed); ++i) {
        _mm_pause();
        upto = publishedShared_.load();
      }
      if (upto <= next) {
        std::unique_lock<std::mutex> lock(mutex_);
        sleepers_.fetch_add(1);
        work_.wait(lock, [&] { return stop_.load() || publishedShared_.load() > next; });
        sleepers_.fetch_sub(1);
        upto = publishedShared_.load();
      }
      if (stop_.load()) return;
      uint64_t written = 0;
      for (uint64_t i = next; i < upto; ++i)
        written += DrawBands(ring_[i % kRingSize], jobs_.get(), mine.get(), worker, workers);
      next = upto;
      slots_[worker].written += written;
      slots_[worker].done.store(upto);
      if (waiting_.load()) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
        }
        done_.notify_all();
      }
    }
  }

  // How long a waiting side spins before it sleeps (some tens of microseconds).
  static constexpr int kSpins = 4000;

  int workers_ = 0;  // 0: not yet chosen
  std::unique_ptr<QueuedPrimitive[]> ring_;
  std::unique_ptr<QueuedJob[]> jobs_;
  uint64_t jobsProduced_ = 0, lastJobNumber_ = 0;  // the caller's
  std::unique_ptr<Slot[]> slots_;
  std::vector<std::thread> threads_;
  uint64_t produced_ = 0, published_ = 0;  // the caller's

  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::atomic<uint64_t> publishedShared_{0};
  std::atomic<bool> stop_{false};
  std::atomic<int> sleepers_{0};
  std::atomic<bool> waiting_{false};
};

DrawQueue& Queue() {
  static DrawQueue* queue = new DrawQueue;  // lives as long as the device, never destroyed
  return *queue;
}

// While the caller holds a buffer it may read or write it at any moment: it is drawn in order
// by the caller.
bool DrawNow(const Device& d) { return Queue().Workers() == 1 || d.lockedRead || d.lockedWrite; }

}  // namespace

void SubmitTriangle(const PixelJob& job, uint64_t jobNumber, const raster::Planes& planes,
                    const raster::TriangleSpans& tri, const raster::ClipRect& clip, float yMin, float yMax) {
  Device& d = *job.device;
  if (DrawNow(d)) {
    FlushDrawQueue();
    tri.ForEachSpan(clip, [&](int row, int x0, int x1) { d.stats.pixelsWritten += ShadeSpan(job, planes, row, x0, x1); });
    return;
  }
  double lo = std::floor(double(yMin)) - 1.0, hi = std::ceil(double(yMax)) + 1.0;
  if (!(lo >= clip.y0)) lo = clip.y0;  // also not-a-number
  if (!(hi <= clip.y1 - 1)) hi = clip.y1 - 1;
  if (lo > hi) return;
  DrawQueue& queue = Queue();
  QueuedPrimitive& q = queue.Next(&job, jobNumber, clip, int(lo), int(hi));
  q.kind = QueuedPrimitive::kTriangle;
  q.planes = planes;
  q.tri = tri;
  queue.Commit();
}

void SubmitPixels(const PixelJob& job, const PixelRun& run, const raster::ClipRect& clip) {
  Device& d = *job.device;
  if (DrawNow(d)) {
    FlushDrawQueue();
    d.stats.pixelsWritten += ShadeRun(job, run, clip, [](int) { return true; });
    return;
  }
  if (clip.y0 >= clip.y1) return;
  DrawQueue& queue = Queue();
  QueuedPrimitive& q = queue.Next(&job, 0, clip, clip.y0, clip.y1 - 1);
  q.kind = QueuedPrimitive::kPixels;
  q.run = run;
  queue.Commit();
}

void SubmitClear(const Device& d, const BufferClear& clear, int y0, int y1) {
  if (clear.x1 <= clear.x0 || y1 <= y0) return;
  if (DrawNow(d)) {
    FlushDrawQueue();
    ClearRows(clear, y0, y1);
    return;
  }
  DrawQueue& queue = Queue();
  QueuedPrimitive& q = queue.Next(nullptr, 0, raster::ClipRect{}, y0, y1 - 1);
  q.kind = QueuedPrimitive::kClear;
  q.clear = clear;
  queue.Commit();
}

bool DrawQueueIdle() { return Queue().Idle(); }

void FlushDrawQueue() {
  Device& d = Dev();
  d.stats.pixelsWritten += Queue().Flush();
  for (TextureUnit& unit : d.tmu) unit.ReleaseRetired();
}

void SetDrawWorkers(int count) {
  FlushDrawQueue();
  Queue().SetWorkers(count);
}

int DrawWorkers() { return Queue().Workers(); }

}  // namespace glide
