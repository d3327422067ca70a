#include "platform/os/clock.h"

#include <atomic>
#include <ctime>

namespace os {

namespace {
std::atomic<bool> gVirtual{false};
std::atomic<uint32_t> gVirtualNow{0};

uint32_t RealNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u +
                      static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}
}  // namespace

uint32_t GetTimeMs() { return gVirtual ? gVirtualNow.load() : RealNowMs(); }

void UseVirtualClock(bool on) {
  if (on && !gVirtual) gVirtualNow = RealNowMs();
  gVirtual = on;
}

bool VirtualClockActive() { return gVirtual; }

void AdvanceVirtualClock(uint32_t ms) { gVirtualNow += ms; }

void SleepMs(uint32_t ms) {
  if (gVirtual) {
    gVirtualNow += ms;
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace os
