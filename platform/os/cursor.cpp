/*
 * Keeps the show counter, shape, confinement and last known position in file-level variables and
 * passes them on to SDL when a window exists. Positions are held in picture coordinates: the
 * renderer's scaling converts them to window coordinates on the way out and back again on reading.
 * Without a window the state is still recorded.
 */
#include "platform/os/cursor.h"

#include <SDL.h>

#include "platform/os/window.h"

namespace os {

namespace {
int gShowCount = 0;
CursorShape gShape = CursorShape::kArrow;
bool gClipped = false;
CursorRect gClip{};
int gLastX = 0;
int gLastY = 0;

// SDL knows only shown or hidden, so counter and shape are merged here; whatever changes either
// must call this afterwards.
void Apply() {
  if (!GetSdlWindow()) return;
  SDL_ShowCursor(CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
}

// Picture coordinates to window coordinates through the renderer's scaling.
void PictureToWindow(int x, int y, int* wx, int* wy) {
  *wx = x;
  *wy = y;
  if (SDL_Renderer* renderer = GetSdlRenderer()) {
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(x), static_cast<float>(y), wx, wy);
  }
}
}  // namespace

int ShowCursor(bool show) {
  // The counter is not clamped: after two hides it is -2, and two shows are needed before the
  // cursor appears.
  gShowCount += show ? 1 : -1;
  Apply();
  return gShowCount;
}

CursorShape SetCursor(CursorShape shape) {
  const CursorShape previous = gShape;
  gShape = shape;
  Apply();
  return previous;
}

void SetSystemArrowCursor() {
  if (GetSdlWindow()) SDL_SetCursor(SDL_GetDefaultCursor());
}

bool CursorVisible() { return gShowCount >= 0 && gShape != CursorShape::kNone; }

void SetCursorPos(int x, int y) {
  if (gClipped) {
    if (x < gClip.left) x = gClip.left;
    if (y < gClip.top) y = gClip.top;
    // Right and bottom lie outside the rectangle, so with right at 640 the largest x is 639.
    if (x >= gClip.right) x = gClip.right - 1;
    if (y >= gClip.bottom) y = gClip.bottom - 1;
  }
  gLastX = x;
  gLastY = y;
  SDL_Window* window = GetSdlWindow();
  if (!window) return;
  int wx = 0;
  int wy = 0;
  PictureToWindow(x, y, &wx, &wy);
  SDL_WarpMouseInWindow(window, wx, wy);
}

bool GetCursorPos(int* x, int* y) {
  SDL_Window* window = GetSdlWindow();
  // SDL is asked only while the pointer is over this window; otherwise the last position set or
  // read is returned.
  if (window && SDL_GetMouseFocus() == window) {
    int wx = 0;
    int wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = static_cast<float>(wx);
    float ly = static_cast<float>(wy);
    if (SDL_Renderer* renderer = GetSdlRenderer()) {
      SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
    }
    gLastX = static_cast<int>(lx);
    gLastY = static_cast<int>(ly);
  }
  if (x) *x = gLastX;
  if (y) *y = gLastY;
  return true;
}

void ClipCursor(const CursorRect* rect) {
  gClipped = rect != nullptr;
  if (rect) gClip = *rect;
  SDL_Window* window = GetSdlWindow();
  if (!window) return;
  if (!rect) {
    SDL_SetWindowMouseRect(window, nullptr);
    return;
  }
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // Both corners are converted before the size is taken, so that the width and height are scaled
  // as well as the origin.
  PictureToWindow(rect->left, rect->top, &left, &top);
  PictureToWindow(rect->right, rect->bottom, &right, &bottom);
  SDL_Rect area{left, top, right - left, bottom - top};
  SDL_SetWindowMouseRect(window, &area);
}

bool GetCursorClip(CursorRect* rect) {
  if (gClipped && rect) *rect = gClip;
  return gClipped;
}

}  // namespace os
