#pragma once
// The mouse cursor of the main window: a show counter as on the desktop, the cursor shape
// (the standard arrow or none), its position and its confinement, all in the coordinates
// of the game's picture.

namespace os {

enum class CursorShape { kNone,
                         kArrow };

// Raises (show) or lowers the show counter; the cursor is visible while the counter is at
// least 0 and the shape is not kNone. Returns the new counter (starts at 0).
int ShowCursor(bool show);
// The shape shown over the window; returns the previous one.
CursorShape SetCursor(CursorShape shape);
// Makes the arrow the shape the desktop restores (the "system cursor").
void SetSystemArrowCursor();
// Whether the cursor is visible now (counter and shape).
bool CursorVisible();

// Moves the cursor; no effect without a window.
void SetCursorPos(int x, int y);
// The cursor position; false (and 0, 0) when unknown.
bool GetCursorPos(int* x, int* y);

// Confines the cursor to a rectangle (right and bottom exclusive); null frees it.
struct CursorRect {
  int left, top, right, bottom;
};
void ClipCursor(const CursorRect* rect);
// The current confinement; false when the cursor is free.
bool GetCursorClip(CursorRect* rect);

}  // namespace os
