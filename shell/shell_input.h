#pragma once
// The front end's message router.

#include <cstdint>

// Hands one window message to the current event manager: extended key-downs and characters
// as keys, the mouse messages at the pointer (x, y) carried in the message record. Everything
// else is ignored.
void RouteShellInput(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam, uint32_t time, int x,
                     int y);

// The front end's Escape action (back one screen) for screens without text entry: Escape (27)
// runs ShellBack when the screen manager exists and answers its result; Enter (13) presses the
// debrief's continue button when a debrief page shows it; other keys 0.
int HandleShellEscape(int key, int lParam, int value);
