#pragma once
// What the renderer tells the level's frame: a view reset asked for by the cinematic camera,
// and the polygon figure of the FPS overlay.

// Set by the cinematic camera: the next frame returns to the chase camera and the full
// viewport.
extern int gViewResetRequested;
// The polygon figure of the FPS overlay; 0 at the start of each world render.
extern int gPolygonCounter;
