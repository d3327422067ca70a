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

}  // namespace os
