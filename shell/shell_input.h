#pragma once
// The front end's message router.

#include <cstdint>

// Hands one window message to the front end's event manager; mouse messages (512, 513, 514)
// are delivered at screen position (x, y).
void RouteShellInput(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam, uint32_t time, int x,
                     int y);

// The front end's Escape action (back one screen): (27, -1, -1). A text entry field hands its
// Escape key to it.
int HandleShellEscape(int key, int lParam, int value);
