#pragma once
// The internet lobby client.

#include <cstdint>

// The asynchronous host-name lookup has finished (window message 0x403): 1 in the low word
// of lParam = resolved, 2 = failed with the error in the high word.
void OnHostLookupDone(intptr_t lParam);
