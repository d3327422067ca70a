/*
 * Serves a 32-bit millisecond time either from the monotonic system clock or from a virtual
 * counter, chosen by one flag. The environment is read once, before the first time is handed out,
 * and can switch the counter on. From then on sleeping and, with a fixed step, presented frames
 * move the counter instead of real time passing.
 */
#include "platform/os/clock.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/os/number_text.h"

namespace os {

namespace {
std::atomic<bool> gVirtual{false};
std::atomic<uint32_t> gVirtualNow{0};
std::atomic<uint32_t> gFixedFrameMs{0};
std::once_flag gEnvironmentRead;
// Where the fixed-step clock starts, so that every run reads the same times.
constexpr uint32_t kFixedOrigin = 0x10000;

void ReadEnvironment() {
  std::call_once(gEnvironmentRead, [] {
    const char* v = std::getenv("SARNHOLD_FIXED_FRAME_MS");
    long ms = 0;
    if (os::ParseBoundedNumber(v, 1, 10000, &ms)) {
      gFixedFrameMs = static_cast<uint32_t>(ms);
      gVirtualNow = kFixedOrigin;
      gVirtual = true;
    }
  });
}

uint32_t RealNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Computed in 64 bits and then cut to 32, so the result wraps cleanly to 0 after 4294967295.
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u +
                      static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}
}  // namespace

uint32_t GetTimeMs() {
  ReadEnvironment();
  return gVirtual ? gVirtualNow.load() : RealNowMs();
}

void UseVirtualClock(bool on) {
  ReadEnvironment();
  // Only a change from off to on takes the real time; switching on twice keeps the virtual time
  // reached.
  if (on && !gVirtual) gVirtualNow = RealNowMs();
  gVirtual = on;
}

bool VirtualClockActive() { return gVirtual; }

void AdvanceVirtualClock(uint32_t ms) { gVirtualNow += ms; }

void SleepMs(uint32_t ms) {
  ReadEnvironment();
  if (gVirtual) {
    gVirtualNow += ms;
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps just the
  // rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

uint32_t FixedFrameMs() {
  ReadEnvironment();
  return gFixedFrameMs;
}

void AdvanceFrameClock() {
  ReadEnvironment();
  if (gFixedFrameMs && gVirtual) gVirtualNow += gFixedFrameMs.load();
}

void SetFixedFrameMs(uint32_t ms) {
  // Reading the environment first keeps a later first reading from overwriting this step.
  ReadEnvironment();
  gFixedFrameMs = ms;
  if (ms) {
    gVirtualNow = kFixedOrigin;
    gVirtual = true;
  }
}

}  // namespace os
