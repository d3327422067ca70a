#pragma once
// The frame callback of a level: each call advances the world by whole 32 ms ticks up to the
// game clock, advances the effect entities and the weather by the elapsed ticks, and draws one
// frame. A frame that comes late (a stall) runs every missed tick before it draws.

#include <cstdint>

// The FPS display switch (a typed code toggles it); the overlay shows while Caps Lock is on.
extern int gShowFps;

// What MainLoop runs whenever no input and no message is pending.
void DoFrame();
// Every visible ground object draws (the first of the world render's drawing steps).
void DrawVisibleCells();
// Fills the frame's render lists with what the current camera sees.
void RenderWorld();
// Draws and presents one frame with its overlays.
void RenderFrame();
// Counts frames, and with the FPS switch and Caps Lock on draws the rate and the allocator
// figure.
void DrawFpsOverlay();
// The rate shown by the overlay (frames of the last full second).
int DisplayedFrameRate();
