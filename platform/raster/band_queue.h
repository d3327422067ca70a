#pragma once
// Primitives drawn by worker threads that own interleaved bands of scan lines: every pixel is
// written by one worker and in the order the primitives were submitted, so the frame is the
// same, bit for bit, as when the caller draws each one itself. Shared by the software 3D
// devices; each device says what it queues and how one worker draws its rows of it.
//
// A device (the `Client`) gives:
//   Client::Primitive   with `uint64_t job; int firstRow, lastRow;` (the rows it can cover)
//                       and whatever the device draws it from;
//   Client::Job         the state primitives share;
//   Client::JobSource   what a job is copied from: Client::CopyJob(Job&, const JobSource&);
//   Client::WorkerState a worker's own scratch (default-constructed once per worker);
//   static uint64_t Client::Draw(const Primitive&, const Job* jobs, WorkerState*,
//                       const BandOwners&, int worker): the worker's rows of the primitive
//                       (ForEachBand), with the job at jobs[primitive.job % kJobRingSize];
//                       returns pixels written.
// Every primitive reads only what it carries and its job's copy, and the buffers it writes:
// the device flushes the queue before anything else reads or writes those buffers or frees
// what a queued job points at.

#include <cpuid.h>
#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/raster/band_owners.h"

namespace raster {

// Primitives in flight at most, and how many are queued before the workers are handed them.
constexpr uint64_t kRingSize = 4096;
// Jobs in flight at most: primitives queued one after another in the same state share one.
constexpr uint64_t kJobRingSize = 512;
constexpr uint64_t kPublishEvery = 8;
// A hand-over stores a worker's count only once it has this many new entries (every worker's
// goes out each kSweepEvery primitives, and at a flush): each store takes the line from the
// worker's core, so with many workers, each given a few of every eight primitives, handing
// every one over each time cost the caller more than the rest of queueing.
constexpr uint32_t kHandOverAt = 4;
constexpr uint64_t kSweepEvery = 32;
// How many primitives a sleeping worker is given before it is woken (a flush, or a wait for a
// slot, wakes it whatever it has).
constexpr uint32_t kWakeAfter = 32;
constexpr int kMaxWorkers = BandOwners::kMaxWorkers;
// How far apart what one thread writes and others read is kept: two lines, since processors
// fetch lines in aligned pairs, and a write to one line of a pair another core just read
// costs as much as a write to the line it read.
constexpr size_t kApart = 128;
// The drawing time the workers spend on average before the bands are dealt again (a frame or
// so), the least a worker must have drawn for its speed to count (a shorter time mostly
// measures the clock and the first misses of the caches), and the smallest share of a worker's
// against the fastest's.
constexpr uint64_t kDealAfterNs = 500'000;
constexpr uint64_t kMeasureAfterNs = 100'000;
constexpr double kLeastWeight = 0.25;

// The default number of workers: SARNHOLD_GLIDE_THREADS (1 ... 64) when it is set, else one
// fewer than the machine's cores (as many as run), at most sixteen.
int DefaultBandWorkers();

// The most worker threads that run: one fewer than the machine's cores (at least one), so that
// the caller, which feeds them, keeps a core. A frame waits for every worker at a flush, so a
// worker sharing a core with the caller or another worker delays it more than its bands gain;
// more workers than this are drawn by this many (the pixels are the same whatever the count).
int BandWorkerThreadLimit();

// Whether the processor has PREFETCHW (CPUID 0x80000001, ECX bit 8).
inline bool HasPrefetchForWrite() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c & (1u << 8)) != 0;
}

// The calling thread and the workers block on 32-bit words through the kernel's futex once a
// short spin found nothing: a sleeping side costs no processor time, so idle workers never slow
// the caller or each other.
void FutexWait(std::atomic<uint32_t>* word, uint32_t seen);
void FutexWakeAll(std::atomic<uint32_t>* word);

// How long a waiting thread spins before it sleeps: about as long as a batch of small triangles
// takes, or, while the waits have lately ended soon (frames queued back to back), as long as
// most of them last. Waking a sleeping thread takes the waker a system call and the sleeper
// tens of microseconds to run again, and with every worker asleep at the end of each frame that
// delay came to a fifth of a full-screen frame; a wait that outlasts the long spin sets the
// next one short again, so that an idle queue costs little processor time.
constexpr auto kShortSpin = std::chrono::microseconds(20);
constexpr auto kLongSpin = std::chrono::microseconds(250);

// The spin for the next wait, given how long the last one lasted.
inline std::chrono::nanoseconds NextSpin(std::chrono::nanoseconds lastWait) {
  return lastWait <= kLongSpin ? std::chrono::nanoseconds(kLongSpin) : std::chrono::nanoseconds(kShortSpin);
}

// Spins while `busy()` holds, for at most `spinFor`; returns false when it still holds.
template <class Busy>
bool SpinWhile(Busy busy, std::chrono::nanoseconds spinFor) {
  const auto until = std::chrono::steady_clock::now() + spinFor;
  for (;;) {
    for (int i = 0; i < 16; ++i) {
      if (!busy()) return true;
      _mm_pause();
    }
    if (std::chrono::steady_clock::now() >= until) return !busy();
  }
}

// Whether the worker has any rows of the primitive.
template <class Primitive>
bool HasBands(const Primitive& q, const BandOwners& owners, int worker) {
  for (int band = q.firstRow / kBandRows, last = q.lastRow / kBandRows; band <= last; ++band)
    if (owners.Of(band) == worker) return true;
  return false;
}

// Calls f(y0, y1) for the rows y0 ... y1 - 1 of each of the worker's bands within the
// primitive's rows.
template <class Primitive, class F>
void ForEachBand(const Primitive& q, const BandOwners& owners, int worker, F&& f) {
  for (int band = q.firstRow / kBandRows, last = q.lastRow / kBandRows; band <= last; ++band)
    if (owners.Of(band) == worker)
      f(std::max(q.firstRow, band * kBandRows), std::min(q.lastRow + 1, (band + 1) * kBandRows));
}

// The rows a primitive spanning yMin ... yMax can cover inside the clip window's rows y0 ...
// y1 - 1, with a row to spare on either side; false when there are none.
inline bool RowsWithin(float yMin, float yMax, int y0, int y1, int* first, int* last) {
  double lo = std::floor(double(yMin)) - 1.0, hi = std::ceil(double(yMax)) + 1.0;
  if (!(lo >= y0)) lo = y0;  // also not-a-number
  if (!(hi <= y1 - 1)) hi = y1 - 1;
  if (lo > hi) return false;
  *first = int(lo);
  *last = int(hi);
  return true;
}

template <class Client>
class BandQueue {
 public:
  using Primitive = typename Client::Primitive;
  using Job = typename Client::Job;
  using JobSource = typename Client::JobSource;
  using WorkerState = typename Client::WorkerState;

  ~BandQueue() { Stop(); }

  int Workers() {
    if (workers_ == 0) workers_ = DefaultBandWorkers();
    return workers_;
  }

  void SetWorkers(int count) {
    Flush();
    Stop();
    workers_ = count <= 0 ? DefaultBandWorkers() : std::min(count, kMaxWorkers);
  }

  // The next slot of the ring, given the job (a job number of 0, or one other than the last
  // primitive's, copies the job anew), and its rows; Commit queues it.
  Primitive& Next(const JobSource* job, uint64_t jobNumber, int firstRow, int lastRow) {
    if (threads_.empty()) Start();
    // A slot is free once every worker is past the primitive that used it last.
    if (produced_ >= kRingSize) WaitFor(produced_ - kRingSize + 1);
    Primitive& q = ring_[produced_ % kRingSize];
    // The slots were last read by the workers, on other cores: asking for them a few primitives
    // ahead keeps the caller from stalling on its stores into them.
    PrefetchForWrite(&ring_[(produced_ + kPrefetchAhead) % kRingSize], sizeof(Primitive));
    q.firstRow = firstRow;
    q.lastRow = lastRow;
    rowsReached_ = std::max(rowsReached_, lastRow + 1);
    if (!job) return q;  // needs no job
    uint64_t number = 0;
    if (!RecentJob(jobNumber, &number)) {
      const uint64_t slot = jobsProduced_ % kJobRingSize;
      WaitFor(jobLastUse_[slot]);
      Client::CopyJob(jobs_[slot], *job);
      number = jobsProduced_++;
      if (jobNumber != 0) {
        recent_[nextRecent_] = RecentCopy{jobNumber, number};
        nextRecent_ = (nextRecent_ + 1) % kRecentJobs;
      }
    }
    jobLastUse_[number % kJobRingSize] = produced_ + 1;
    q.job = number;
    return q;
  }

  // Queues the primitive of the last Next for the workers whose bands its rows reach.
  void Commit() {
    const Primitive& q = ring_[produced_ % kRingSize];
    for (uint64_t m = owners_.Reaching(q.firstRow, q.lastRow); m != 0; m &= m - 1) Append(__builtin_ctzll(m));
    ++produced_;
    if (produced_ - publishedAt_ >= kPublishEvery) Publish();
  }

  // True when every queued primitive is drawn.
  bool Idle() const {
    for (int k = 0; k < int(threads_.size()); ++k)
      if (slots_[k].done.load(std::memory_order_acquire) != slots_[k].queued) return false;
    return true;
  }

  // How many primitives were queued so far: the position in the queue of the next.
  uint64_t Queued() const { return produced_; }

  // Hands the workers everything queued, waking those asleep, without waiting for it.
  void HandOver() {
    if (!threads_.empty()) Publish(true);
  }

  // Whether every worker is past the first `target` primitives, without waiting.
  bool DrawnBefore(uint64_t target) {
    if (target <= drawnBefore_ || threads_.empty()) return true;
    uint64_t least = produced_;
    for (int k = 0; k < int(threads_.size()); ++k) {
      const uint64_t first = FirstUndrawn(k, slots_[k].done.load(std::memory_order_acquire));
      if (first < target) return false;
      least = std::min(least, first);
    }
    drawnBefore_ = least;
    return true;
  }

  // Returns once every worker is past the first `target` primitives.
  void WaitDrawnBefore(uint64_t target) {
    if (!threads_.empty()) WaitFor(target);
  }

  // The pixels written by the workers since the last call, once all is drawn.
  uint64_t Flush() {
    if (threads_.empty()) return 0;
    Publish(true);
    for (int k = 0; k < int(threads_.size()); ++k) WaitForWorker(k, slots_[k].queued);
    uint64_t written = 0;
    for (int k = 0; k < int(threads_.size()); ++k) {
      written += slots_[k].written;
      slots_[k].written = 0;
    }
    DealBands();
    return written;
  }

 private:
  // A worker's list of the primitives that reach its bands, in the order they were queued,
  // and the counts that hand it over. The counts only grow (modulo 2^32): entry e of the list
  // is at list[e % kRingSize], and no more than kRingSize are ever waiting.
  struct alignas(kApart) Slot {
    // The caller's side: what the worker reads ...
    std::atomic<uint32_t> published{0};  // entries the worker may draw
    std::atomic<uint32_t> wake{0};       // the worker sleeps on it; bumped to wake it
    // ... and what it does not, on a line of its own. The worker takes `list` once, as it
    // starts: on the line of `wake`, which the other workers bump, the caller's read of it with
    // every primitive would miss.
    // `list` holds the primitives' numbers modulo 2^32 (no more than kRingSize apart from the
    // count queued, so the whole number follows from it: FullNumber), half the lines of whole
    // numbers for the caller to write and the worker to read.
    alignas(kApart) std::unique_ptr<uint32_t[]> list;
    uint32_t queued = 0;  // entries written
    uint32_t handed = 0;  // entries handed over (the last count stored in published)
    // The worker's side.
    alignas(kApart) std::atomic<uint32_t> done{0};  // entries drawn; the caller sleeps on it
    std::atomic<uint32_t> sleeping{0};
    // The worker's own until it stores done; the caller's after a flush.
    uint64_t written = 0;
    uint64_t busyNs = 0;  // time spent drawing since the bands were last dealt
  };

  // Once the workers have drawn long enough since the bands were dealt (at a flush, so that
  // none is drawing), deals them again, each worker's weight moved halfway towards how fast it
  // drew its bands against the fastest (a worker that drew too little keeps its weight). A
  // worker is always dealt some bands, so that its speed keeps being measured.
  void DealBands() {
    const int n = int(threads_.size());
    if (n < 2) return;
    uint64_t total = 0;
    for (int k = 0; k < n; ++k) total += slots_[k].busyNs;
    if (total < uint64_t(n) * kDealAfterNs) return;
    // Only the bands drawn so far are dealt (a few hundred at most, where every worker is weighed
    // for each): the caller deals them once a frame or so.
    const int bands = std::min(rowsReached_ / kBandRows + 1, BandOwners::kTableBands);
    int count[kMaxWorkers];
    owners_.Counts(bands, count);
    double speed[kMaxWorkers], fastest = 0;
    for (int k = 0; k < n; ++k) {
      const uint64_t busy = slots_[k].busyNs;
      speed[k] = busy >= kMeasureAfterNs ? double(count[k]) / double(busy) : 0;
      fastest = std::max(fastest, speed[k]);
      slots_[k].busyNs = 0;
    }
    if (fastest == 0) return;
    double most = 0;
    for (int k = 0; k < n; ++k) {
      const double measured = speed[k] > 0 ? std::max(speed[k] / fastest, kLeastWeight) : weight_[k];
      weight_[k] = 0.5 * (weight_[k] + measured);
      most = std::max(most, weight_[k]);
    }
    for (int k = 0; k < n; ++k) weight_[k] /= most;
    owners_.Weigh(weight_, n, bands);
  }

  // Whether the job of this number (not 0) was copied lately and its slot still holds it; if so,
  // `copy` is the copy's.
  bool RecentJob(uint64_t jobNumber, uint64_t* copy) const {
    if (jobNumber == 0) return false;
    for (const RecentCopy& r : recent_)
      if (r.jobNumber == jobNumber && r.copy + kJobRingSize >= jobsProduced_ && r.copy < jobsProduced_) {
        *copy = r.copy;
        return true;
      }
    return false;
  }

  static constexpr uint64_t kPrefetchAhead = 8;
  // Asks for the lines to own (PREFETCHW where the processor has it: a plain prefetch fetches
  // them shared, and the caller's stores then still wait for every worker's copy to go).
  static void PrefetchForWrite(const void* at, size_t bytes) {
    static const bool owned = HasPrefetchForWrite();
    const char* p = static_cast<const char*>(at);
    if (owned) {
      for (size_t o = 0; o < bytes; o += 64) asm volatile("prefetchw %0" : : "m"(p[o]));
    } else {
      for (size_t o = 0; o < bytes; o += 64) __builtin_prefetch(p + o, 1, 3);
    }
  }

  void Start() {
    const int n = std::min(Workers(), BandWorkerThreadLimit());
    if (!ring_) ring_ = std::make_unique<Primitive[]>(kRingSize);
    if (!jobs_) jobs_ = std::make_unique<Job[]>(kJobRingSize);
    for (uint64_t& last : jobLastUse_) last = 0;
    slots_ = std::make_unique<Slot[]>(size_t(n));
    for (int k = 0; k < n; ++k) slots_[k].list = std::make_unique<uint32_t[]>(kRingSize);
    produced_ = publishedAt_ = sweptAt_ = 0;
    owners_.Interleave(n);
    for (int k = 0; k < n; ++k) weight_[k] = 1.0;
    rowsReached_ = 0;
    dirty_ = drawnBefore_ = 0;
    jobsProduced_ = 0;
    for (RecentCopy& r : recent_) r = RecentCopy{};
    nextRecent_ = 0;
    stop_.store(false);
    sleepers_.store(0);
    for (int k = 0; k < n; ++k) threads_.emplace_back([this, k, n] { Run(k, n); });
  }

  void Stop() {
    if (threads_.empty()) return;
    stop_.store(true);
    for (int k = 0; k < int(threads_.size()); ++k) Wake(k, std::memory_order_seq_cst);
    for (auto& t : threads_) t.join();
    threads_.clear();
  }

  void Append(int k) {
    Slot& s = slots_[k];
    s.list[s.queued % kRingSize] = uint32_t(produced_);
    ++s.queued;
    dirty_ |= uint64_t(1) << k;
  }

  // Wakes worker k if it sleeps; returns whether it did. Of those who see it asleep at once,
  // one makes the system call: it takes the worker's count of itself asleep back to 0.
  bool Wake(int k, std::memory_order order) {
    Slot& s = slots_[k];
    if (s.sleeping.load(order) == 0 || s.sleeping.exchange(0) == 0) return false;
    s.wake.fetch_add(1);
    FutexWakeAll(&s.wake);
    return true;
  }

  // Wakes the sleeping workers that have at least `least` entries to draw: a worker just woken
  // wakes those with any, and a worker awake those with enough, so that the caller seldom makes
  // the system call itself. Each looks from the worker after itself, so that workers woken at
  // once wake the rest side by side.
  void WakeOthers(int worker, int workers, uint32_t least) {
    for (int i = 1; i < workers; ++i) {
      const int k = (worker + i) % workers;
      const Slot& s = slots_[k];
      if (s.sleeping.load(std::memory_order_relaxed) != 0 &&
          s.published.load(std::memory_order_relaxed) - s.done.load(std::memory_order_relaxed) >= least)
        Wake(k, std::memory_order_relaxed);
    }
  }

  // Hands every worker the entries queued for it. A worker counts itself asleep before it
  // checks for work, and the caller wakes it only when it is. Handing over as it goes, the
  // caller does not wait for its stores to be seen before it looks (which costs more than the
  // rest of queueing a small triangle), so it may miss a worker falling asleep: that worker is
  // woken by the next hand-over, or at the latest by a sequentially consistent one (`fenced`)
  // before the caller waits: either the worker sees the new count then, or the caller sees it
  // asleep.
  //
  // A wake-up is a system call that costs the caller more than queueing dozens of triangles, so
  // it makes one at most, and the worker it wakes wakes the others that have work; while a
  // worker is awake the caller leaves the waking to it. Before it waits the caller wakes a
  // worker it waits for that still sleeps (WaitForWorker).
  void Publish(bool fenced = false) {
    publishedAt_ = produced_;
    if (fenced) {
      bool woken = false;
      for (int k = 0; k < int(threads_.size()); ++k) {
        Slot& w = slots_[k];
        w.published.store(w.queued);
        w.handed = w.queued;
        if (!woken && w.queued != w.done.load(std::memory_order_relaxed)) woken = Wake(k, std::memory_order_seq_cst);
      }
      dirty_ = 0;
      sweptAt_ = produced_;
      return;
    }
    const bool sweep = produced_ - sweptAt_ >= kSweepEvery;
    if (sweep) sweptAt_ = produced_;
    // While no worker sleeps, the caller need not read their counts of entries drawn: each read
    // takes a line the worker has just written.
    const int sleepers = sleepers_.load(std::memory_order_relaxed);
    const bool allAsleep = sleepers == int(threads_.size());
    bool mayWake = sleepers != 0;  // the caller wakes one worker at most
    for (uint64_t d = dirty_; d != 0; d &= d - 1) {
      const int k = __builtin_ctzll(d);
      Slot& w = slots_[k];
      if (!sweep && w.queued - w.handed < kHandOverAt) continue;
      w.published.store(w.queued, std::memory_order_release);
      w.handed = w.queued;
      dirty_ &= ~(uint64_t(1) << k);
      // An awake worker wakes the sleeping ones when it has drawn what it has; the caller steps
      // in when none is awake, or the sleeping worker's entries pile up.
      if (mayWake && w.queued - w.done.load(std::memory_order_relaxed) >= (allAsleep ? kWakeAfter : 4 * kWakeAfter))
        mayWake = !Wake(k, std::memory_order_relaxed);
    }
  }

  // The first primitive that worker k has not drawn yet, given its count of entries drawn
  // (every one before it is drawn, as far as the worker is concerned); the count of primitives
  // queued when it has drawn them all.
  uint64_t FirstUndrawn(int k, uint32_t done) const {
    const Slot& s = slots_[k];
    return done == s.queued ? produced_ : FullNumber(s.list[done % kRingSize]);
  }

  // Waits until every worker is past the first `target` primitives, handing over what they lack.
  // What is known drawn is kept, so that most calls return at once.
  void WaitFor(uint64_t target) {
    if (target <= drawnBefore_) return;
    bool published = false;
    uint64_t least = produced_;
    for (int k = 0; k < int(threads_.size()); ++k) {
      for (;;) {
        const uint32_t done = slots_[k].done.load(std::memory_order_acquire);
        const uint64_t first = FirstUndrawn(k, done);
        if (first >= target) {
          least = std::min(least, first);
          break;
        }
        if (!published) {
          Publish(true);
          published = true;
        }
        WaitForWorker(k, done + 1);
      }
    }
    drawnBefore_ = least;
  }

  // The number of a queued primitive from its low 32 bits: it lies within kRingSize before the
  // count queued.
  uint64_t FullNumber(uint32_t low) const { return produced_ - uint32_t(uint32_t(produced_) - low); }
  static_assert((uint64_t(1) << 32) % kRingSize == 0, "a ring slot follows from the low 32 bits of a number");

  // Whether a count has reached `need` (the counts wrap; no more than kRingSize lie between).
  static bool Reached(uint32_t count, uint32_t need) { return int32_t(count - need) >= 0; }

  // Called after a fenced hand-over: either the worker saw its entries before it fell asleep,
  // or the caller sees it asleep here and wakes it.
  void WaitForWorker(int k, uint32_t need) {
    std::atomic<uint32_t>& done = slots_[k].done;
    const auto from = std::chrono::steady_clock::now();
    if (!SpinWhile([&] { return !Reached(done.load(std::memory_order_acquire), need); }, callerSpin_)) {
      waiting_.store(k + 1);
      Wake(k, std::memory_order_seq_cst);
      for (uint32_t seen; !Reached(seen = done.load(), need);) FutexWait(&done, seen);
      waiting_.store(0);
    }
    callerSpin_ = NextSpin(std::chrono::steady_clock::now() - from);
  }

  void Run(int worker, int workers) {
    Slot& s = slots_[worker];
    uint32_t next = 0;
    const uint32_t* const list = s.list.get();
    Primitive* const ring = ring_.get();
    const Job* const jobs = jobs_.get();
    auto mine = std::make_unique<WorkerState>();
    std::chrono::nanoseconds spinFor = kShortSpin;
    std::chrono::steady_clock::time_point idleFrom{};  // since it ran out of entries (the epoch: it has some)
    for (;;) {
      uint32_t upto = s.published.load(std::memory_order_acquire);
      if (upto == next) {
        if (idleFrom == std::chrono::steady_clock::time_point{}) idleFrom = std::chrono::steady_clock::now();
        if (!SpinWhile([&] { return (upto = s.published.load(std::memory_order_acquire)) == next && !stop_.load(std::memory_order_relaxed); }, spinFor)) {
          if (sleepers_.load(std::memory_order_relaxed) != 0) WakeOthers(worker, workers, kWakeAfter);
          const uint32_t seen = s.wake.load();
          s.sleeping.store(1);
          sleepers_.fetch_add(1, std::memory_order_relaxed);
          if (s.published.load() == next && !stop_.load()) {
            FutexWait(&s.wake, seen);
            s.sleeping.store(0);
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
            WakeOthers(worker, workers, 1);
          } else {
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
          }
          s.sleeping.store(0);
          continue;
        }
        if (upto == next) return;  // stopped (the caller stops only an idle queue)
      }
      // Entries are drawn a few at a time so that a caller waiting for a slot goes on soon.
      uint64_t written = 0;
      auto from = std::chrono::steady_clock::now();
      if (idleFrom != std::chrono::steady_clock::time_point{}) {
        spinFor = NextSpin(from - idleFrom);
        idleFrom = {};
      }
      while (next != upto) {
        const uint32_t end = upto - next > 16 ? next + 16 : upto;
        for (; next != end; ++next)
          written += Client::Draw(ring[list[next % kRingSize] % kRingSize], jobs, mine.get(), owners_, worker);
        s.written += written;
        written = 0;
        const auto now = std::chrono::steady_clock::now();
        s.busyNs += uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now - from).count());
        from = now;
        s.done.store(next);
        if (waiting_.load() == uint32_t(worker + 1)) FutexWakeAll(&s.done);
      }
      if (sleepers_.load(std::memory_order_relaxed) != 0) WakeOthers(worker, workers, kWakeAfter);
    }
  }

  // What the workers read and only Start writes.
  std::unique_ptr<Primitive[]> ring_;
  std::unique_ptr<Job[]> jobs_;
  std::unique_ptr<Slot[]> slots_;
  // The caller's, changed with every primitive: off the lines the workers read.
  alignas(kApart) int workers_ = 0;  // 0: not yet chosen
  uint64_t jobsProduced_ = 0;
  // Per job slot, the count of primitives queued when the last one using its job was queued:
  // the caller's alone (next to the job, it would take the line of the job's state from every
  // worker with each primitive).
  uint64_t jobLastUse_[kJobRingSize] = {};
  // The last jobs copied, by the numbers they were queued with: primitives going back to one of
  // them share its copy.
  struct RecentCopy {
    uint64_t jobNumber = 0, copy = 0;
  };
  static constexpr int kRecentJobs = 4;
  RecentCopy recent_[kRecentJobs];
  int nextRecent_ = 0;
  std::vector<std::thread> threads_;
  uint64_t produced_ = 0, publishedAt_ = 0, sweptAt_ = 0;  // the caller's
  uint64_t dirty_ = 0;                                     // the workers with entries not yet handed over
  uint64_t drawnBefore_ = 0;                               // every primitive before it is known drawn
  std::chrono::nanoseconds callerSpin_ = kShortSpin;       // how long the caller spins before it sleeps
  int rowsReached_ = 0;                                    // rows any primitive reached since the start
  double weight_[kMaxWorkers] = {};                        // each worker's share of the bands, 1 the most

  // What the workers read all the time, on a line of its own: the caller's counts above change
  // with every primitive.
  alignas(kApart) std::atomic<bool> stop_{false};
  std::atomic<uint32_t> waiting_{0};  // 1 + the worker on whose count of entries drawn the caller sleeps
  // How many workers sleep (changes as they fall asleep and wake, so on a line of its own).
  alignas(kApart) std::atomic<int> sleepers_{0};
  // Who draws which band: the workers read it all the time, the caller changes it only while
  // every worker is idle.
  alignas(kApart) BandOwners owners_;
};

}  // namespace raster
