#pragma once
// Soft text in the current soft font at the soft-text pen (the pen does not move): into the
// locked 8-bit back buffer, or through the 3D back-end while the 3D display is open.

void DrawSoftText(const char* text);
