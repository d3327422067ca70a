#include "platform/raster/band_queue.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/os/number_text.h"

namespace raster {

namespace {

// The most workers the default picks. Each worker takes the primitives that reach its bands and
// sleeps when it has none, so more workers only cost the caller when they wake: the worst
// full-screen frame and the game's frame both draw fastest with every core but the caller's.
// Past sixteen a frame of 480 rows gives each worker few bands and most triangles reach only a
// few workers.
constexpr int kDefaultWorkerLimit = 16;

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

}  // namespace

int DefaultBandWorkers() {
  long n = 0;
  if (os::ParseBoundedNumber(std::getenv("SARNHOLD_GLIDE_THREADS"), 1, kMaxWorkers, &n)) return int(n);
  return std::min(BandWorkerThreadLimit(), kDefaultWorkerLimit);
}

int BandWorkerThreadLimit() {
  const unsigned cores = std::thread::hardware_concurrency();
  return int(std::clamp<unsigned>(cores > 1 ? cores - 1 : 1, 1, kMaxWorkers));
}

void FutexWait(std::atomic<uint32_t>* word, uint32_t seen) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace raster
