#pragma once
// The program's millisecond clock: monotonic, counting from an arbitrary origin and wrapping
// like a 32-bit tick count. Tests switch to a virtual clock that moves only when told to.

#include <cstdint>

namespace os {

// Milliseconds since an arbitrary origin; wraps after about 49.7 days.
uint32_t GetTimeMs();

// While on, GetTimeMs returns the virtual time, which only AdvanceVirtualClock and SleepMs
// move. Switching it on keeps the current reading as the starting point.
void UseVirtualClock(bool on);
bool VirtualClockActive();
void AdvanceVirtualClock(uint32_t ms);

// Sleeps on the real clock; on the virtual clock it advances the virtual time at once.
void SleepMs(uint32_t ms);

// The fixed frame step for deterministic runs: with SARNHOLD_FIXED_FRAME_MS=n (n > 0) in the
// environment when the clock is first read, the clock is virtual from a fixed origin and moves
// by n ms at each presented frame (and by what SleepMs asks). 0 when off.
uint32_t FixedFrameMs();
// A frame was presented: with a fixed frame step, the virtual clock moves by it.
void AdvanceFrameClock();
// Sets the fixed frame step (0: off) and, when on, the virtual clock at the fixed origin
// (tests; the environment switch does the same at the first reading).
void SetFixedFrameMs(uint32_t ms);

}  // namespace os
