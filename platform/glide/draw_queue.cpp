#include "platform/glide/draw_queue.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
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
constexpr uint64_t kPublishEvery = 8;
// The most workers the default picks: the game's frame (many small triangles, flushed at every
// line, lock and texture download) draws fastest with four; more only add waiting.
constexpr int kDefaultWorkerLimit = 4;
constexpr int kMaxWorkers = 64;

struct QueuedTriangle {
  PixelJob job;
  RenderState state;
  raster::Planes planes;
  raster::TriangleSpans tri;
  raster::ClipRect clip;
  int firstRow = 0, lastRow = -1;  // the rows it can cover inside the clip window
};

// Draws the rows of one worker's bands.
uint64_t DrawBands(const QueuedTriangle& q, int worker, int workers) {
  uint64_t written = 0;
  const int first = q.firstRow / kBandRows;
  int band = first + ((worker - first % workers) % workers + workers) % workers;
  for (; band * kBandRows <= q.lastRow; band += workers) {
    raster::ClipRect clip = q.clip;
    clip.y0 = std::max(clip.y0, band * kBandRows);
    clip.y1 = std::min(clip.y1, (band + 1) * kBandRows);
    q.tri.ForEachSpan(clip, [&](int row, int x0, int x1) { written += ShadeSpan(q.job, q.planes, row, x0, x1); });
  }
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

  void Submit(const PixelJob& job, const raster::Planes& planes, const raster::TriangleSpans& tri,
              const raster::ClipRect& clip, int firstRow, int lastRow) {
    if (threads_.empty()) Start();
    // The slot is free once every worker is past the triangle that used it last.
    if (produced_ >= kRingSize && MinDone() <= produced_ - kRingSize) {
      Publish();
      WaitForDone(produced_ - kRingSize + 1);
    }
    QueuedTriangle& q = ring_[produced_ % kRingSize];
    q.job = job;
    q.state = *job.state;
    q.job.state = &q.state;
    q.planes = planes;
    q.tri = tri;
    q.clip = clip;
    q.firstRow = firstRow;
    q.lastRow = lastRow;
    ++produced_;
    if (produced_ - published_ >= kPublishEvery) Publish();
  }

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
    return int(std::clamp<unsigned>(cores, 1, kDefaultWorkerLimit));
  }

  void Start() {
    const int n = Workers();
    if (!ring_) ring_ = std::make_unique<QueuedTriangle[]>(kRingSize);
    slots_ = std::make_unique<Slot[]>(size_t(n));
    produced_ = published_ = 0;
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
      for (uint64_t i = next; i < upto; ++i) written += DrawBands(ring_[i % kRingSize], worker, workers);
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
  std::unique_ptr<QueuedTriangle[]> ring_;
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

}  // namespace

void SubmitTriangle(const PixelJob& job, const raster::Planes& planes, const raster::TriangleSpans& tri,
                    const raster::ClipRect& clip, float yMin, float yMax) {
  DrawQueue& queue = Queue();
  Device& d = *job.device;
  if (queue.Workers() == 1 || d.lockedRead || d.lockedWrite) {
    // While the caller holds a buffer it may read or write it at any moment: draw in order now.
    FlushDrawQueue();
    tri.ForEachSpan(clip, [&](int row, int x0, int x1) { d.stats.pixelsWritten += ShadeSpan(job, planes, row, x0, x1); });
    return;
  }
  double lo = std::floor(double(yMin)) - 1.0, hi = std::ceil(double(yMax)) + 1.0;
  if (!(lo >= clip.y0)) lo = clip.y0;  // also not-a-number
  if (!(hi <= clip.y1 - 1)) hi = clip.y1 - 1;
  if (lo > hi) return;
  queue.Submit(job, planes, tri, clip, int(lo), int(hi));
}

void FlushDrawQueue() { Dev().stats.pixelsWritten += Queue().Flush(); }

void SetDrawWorkers(int count) {
  FlushDrawQueue();
  Queue().SetWorkers(count);
}

int DrawWorkers() { return Queue().Workers(); }

}  // namespace glide
