#pragma once
// Soft-font text lines drawn in a clip rectangle over an optional background fill with an
// optional two-line frame, into the locked back buffer or through the 3D back-end while the
// 3D display is open: what the text labels and the text buttons draw.

#include "ui/ui_object.h"

class SoftFont;

struct SoftTextBox {
  UiRect clip;
  int textColour = 255;
  int bgColour = 254;  // 254: no fill
  SoftFont* font = nullptr;
  int frameOn = 0, frameOuter = 0, frameInner = 0;
};

// Line i at (x[i], y[i]); null lines are skipped.
void DrawSoftTextBox(const SoftTextBox& box, const char* const* lines, const int* x, const int* y, int count);
