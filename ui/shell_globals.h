#pragma once
// Values of the front end's loop that the UI toolkit reads.

#include <cstdint>

// The loop's time (GetTickCount sampled at the top of every pass of the shell loop); the UI
// times its blinks and animations with it.
extern uint32_t gShellFrameTime;
// The shell's text highlight colour (palette index), toward which the soft-text blend tables
// are built.
extern int32_t gShellHighlightColour;
