/*
 * Draws 8-bit pixels straight into the locked back buffer. Two limits are at work: gClipRect,
 * which line clipping and bitmap scaling obey, and the bounds of the locked surface, which the
 * writing functions check themselves. Runs, columns, filled rectangles and the default point look
 * only at the surface bounds, so a caller that wants gClipRect respected clips first, as
 * DrawRectOutline does with ClipLine. The cursor goes through a replaceable point function instead
 * of writing directly.
 */
#include "app/display/draw8.h"

#include <algorithm>
#include <cstring>

#include "app/display/display.h"
#include "app/display/display_modes.h"

ClipRect gClipRect{0, 0, 640, 480};

namespace {

// Starts with the same value as gClipRect, so a pop without an earlier push gives 640 × 480 and
// not an empty rectangle.
ClipRect gSavedClip{0, 0, 640, 480};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The row must already be checked against the surface. The cast makes the product pointer-sized,
// so a large row times the pitch does not overflow an int.
uint8_t* Row(int y) { return gLockedPixels + static_cast<std::ptrdiff_t>(y) * gLockedPitch; }

void DefaultPoint(int x, int y, uint8_t colour) {
  if (!gLockedPixels || x < 0 || y < 0 || x >= gLockedWidth || y >= gLockedHeight) return;
  Row(y)[x] = colour;
}

PointDrawer gPointDrawer = DefaultPoint;

}  // namespace

void SetClipRect(const int& left, const int& top, const int& right, const int& bottom) {
  const ResolutionMode& mode = CurrentResolution();
  // The upper limit is the full width, not width − 1, because the right edge is exclusive: 640 is
  // a valid right edge when the last column is 639.
  gClipRect.left = Clamp(left, 0, mode.width);
  gClipRect.top = Clamp(top, 0, mode.height);
  gClipRect.right = Clamp(right, 0, mode.width);
  gClipRect.bottom = Clamp(bottom, 0, mode.height);
}

void PushFullScreenClip() {
  gSavedClip = gClipRect;
  const ResolutionMode& mode = CurrentResolution();
  gClipRect = ClipRect{0, 0, mode.width, mode.height};
}

void PopClipRect() { gClipRect = gSavedClip; }

// Outside-edge bits settle the easy cases; the rest is Liang–Barsky clipping. The line is start +
// t × (dx, dy) with t from 0 to 1, t0 rises to the last entry into the rectangle and t1 falls to
// the first exit. The arguments change only when the result is true.
bool ClipLine(int& x0, int& y0, int& x1, int& y1) {
  const ClipRect& c = gClipRect;
  const int maxX = c.right - 1, maxY = c.bottom - 1;
  auto code = [&](int x, int y) {
    return (x < c.left ? 1 : 0) | (x > maxX ? 2 : 0) | (y < c.top ? 4 : 0) | (y > maxY ? 8 : 0);
  };
  const int code0 = code(x0, y0), code1 = code(x1, y1);
  // A bit set for both ends means that the whole line lies beyond that one edge.
  if (code0 & code1) return false;
  if (code0 == 0 && code1 == 0) return true;
  const float dx = static_cast<float>(x1 - x0), dy = static_cast<float>(y1 - y0);
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {static_cast<float>(x0 - c.left), static_cast<float>(maxX - x0),
                      static_cast<float>(y0 - c.top), static_cast<float>(maxY - y0)};
  float t0 = 0.0f, t1 = 1.0f;
  for (int i = 0; i < 4; ++i) {
    // A line parallel to this edge never crosses it; handling it here also avoids a division by
    // zero.
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    // With a left edge of 0, a line from (−100, 50) to (100, 50) has p = −200 and q = −100, so r =
    // 0.5. As p is negative this is an entry: t0 becomes 0.5 and the new start is x = −100 + 200 ×
    // 0.5 = 0.
    const float r = q[i] / p[i];
    if (p[i] < 0.0f) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 > t1) return false;
  // Both t values are measured from the original start, so the new ends are kept apart until both
  // are worked out.
  int nx0 = x0, ny0 = y0, nx1 = x1, ny1 = y1;
  if (t1 < 1.0f) {
    nx1 = x0 + static_cast<int>(dx * t1);
    ny1 = y0 + static_cast<int>(dy * t1);
  }
  if (t0 > 0.0f) {
    nx0 = x0 + static_cast<int>(dx * t0);
    ny0 = y0 + static_cast<int>(dy * t0);
  }
  // Float rounding and the cut to int can leave an end slightly off the edge, so the clamp settles
  // it on a pixel of the rectangle.
  x0 = Clamp(nx0, c.left, maxX);
  y0 = Clamp(ny0, c.top, maxY);
  x1 = Clamp(nx1, c.left, maxX);
  y1 = Clamp(ny1, c.top, maxY);
  return true;
}

void DrawHLine(const int& x0, const int& x1, const int& y, const uint8_t& colour) {
  if (!gLockedPixels || y < 0 || y >= gLockedHeight) return;
  const int from = std::max(x0, 0), to = std::min(x1, gLockedWidth - 1);
  if (to < from) return;
  std::memset(Row(y) + from, colour, static_cast<size_t>(to - from + 1));
}

void DrawVLine(const int& x, const int& y0, const int& y1, const uint8_t& colour) {
  if (!gLockedPixels || x < 0 || x >= gLockedWidth) return;
  // The end row is exclusive, hence the limit is the height itself and the loop uses a plain
  // less-than. In an unclipped outline, the corner pixels at y1 come from the bottom edge's
  // horizontal run.
  const int from = std::max(y0, 0), to = std::min(y1, gLockedHeight);
  for (int y = from; y < to; ++y) Row(y)[x] = colour;
}

void FillScreenRect(int x0, int y0, int x1, int y1, uint8_t colour) {
  if (y1 < y0) return;
  for (int y = y0; y <= y1; ++y) DrawHLine(x0, x1, y, colour);
}

void DrawRectOutline(RectOutline r) {
  // Each edge is clipped on the rectangle's own fields, so later edges start from what the
  // earlier ones left.
  if (ClipLine(r.x0, r.y0, r.x1, r.y0)) DrawHLine(r.x0, r.x1, r.y0, r.colour);
  if (ClipLine(r.x1, r.y0, r.x1, r.y1)) DrawVLine(r.x1, r.y0, r.y1, r.colour);
  if (ClipLine(r.x0, r.y1, r.x1, r.y1)) DrawHLine(r.x0, r.x1, r.y1, r.colour);
  if (ClipLine(r.x0, r.y0, r.x0, r.y1)) DrawVLine(r.x0, r.y0, r.y1, r.colour);
}

void DrawScaledBitmap(int x0, int y0, int x1, int y1, const ImageRecord* image) {
  if (!gLockedPixels || !image || !image->pixels) return;
  const int width = image->width, height = image->height, rowBytes = image->rowBytes;
  const uint8_t* pixels = image->pixels;
  // Source columns stay below width, so a row length of at least width keeps each read inside its
  // own row.
  if (width <= 0 || height <= 0 || rowBytes < width) return;
  const ClipRect& c = gClipRect;
  if (x0 >= c.right || x1 < c.left || y0 >= c.bottom || y1 < c.top) return;
  // The target is squeezed into the clip rectangle (and into the surface), not cropped.
  const int left = std::max(c.left, 0), right = std::min(c.right, gLockedWidth) - 1;
  const int top = std::max(c.top, 0), bottom = std::min(c.bottom, gLockedHeight) - 1;
  // Clamp needs a low bound no greater than the high one, so an empty area has to be turned away
  // first.
  if (right < left || bottom < top) return;
  x0 = Clamp(x0, left, right);
  x1 = Clamp(x1, left, right);
  y0 = Clamp(y0, top, bottom);
  y1 = Clamp(y1, top, bottom);
  if (x1 < x0 || y1 < y0) return;
  // Steps are fixed point with 12 fraction bits. A 64-pixel image over 128 columns steps by 64 ×
  // 4096 / 128 = 2048, half a pixel, so the source columns run 0, 0, 1, 1 and so on up to 63. The
  // division rounds down, so the last index stays below the image size; 64 bits keep the products
  // from overflowing.
  const int64_t stepX = static_cast<int64_t>(width) * 4096 / (x1 - x0 + 1);
  const int64_t stepY = static_cast<int64_t>(height) * 4096 / (y1 - y0 + 1);
  int64_t v = (y1 - y0) * stepY;  // the top target row takes the image row counted from its bottom
  for (int y = y0; y <= y1; ++y, v -= stepY) {
    const uint8_t* src = pixels + static_cast<std::ptrdiff_t>(v >> 12) * rowBytes;
    uint8_t* dst = Row(y) + x0;
    int64_t u = 0;
    for (int x = x0; x <= x1; ++x, u += stepX) *dst++ = src[u >> 12];
  }
}

// Zero cells are left undrawn; the others are offsets above palette index 160, so a 7 is drawn
// with index 167.
const uint8_t kCursorShape[kCursorSize][kCursorSize] = {
    {0, 0, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 3, 7, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 2, 6, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 3, 4, 7, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 2, 7, 5, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 2, 4, 6, 5, 5, 6, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 2, 3, 8, 5, 5, 5, 6, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 2, 2, 5, 6, 5, 5, 5, 6, 0, 0, 0, 0, 0},
    {0, 0, 1, 2, 2, 3, 8, 5, 5, 5, 5, 6, 0, 0, 0, 0},
    {0, 0, 1, 2, 2, 2, 6, 6, 5, 5, 5, 5, 6, 0, 0, 0},
    {0, 0, 1, 2, 3, 2, 3, 7, 5, 5, 5, 5, 5, 6, 0, 0},
    {0, 0, 1, 2, 3, 2, 2, 4, 3, 2, 2, 2, 2, 2, 0, 0},
    {0, 0, 1, 2, 3, 3, 1, 3, 5, 7, 0, 0, 0, 0, 0, 0},
    {0, 0, 1, 2, 1, 1, 1, 3, 4, 4, 7, 0, 0, 0, 0, 0},
    {0, 0, 1, 1, 1, 0, 1, 3, 3, 3, 5, 0, 0, 0, 0, 0},
    {0, 0, 1, 1, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0},
};

// Keeps gPointDrawer from ever being null, which lets DrawMouseCursor call it without a test.
void SetPointDrawer(PointDrawer drawer) { gPointDrawer = drawer ? drawer : DefaultPoint; }

void DrawMouseCursor(int x, int y, float) {
  for (int r = 0; r < kCursorSize; ++r)
    for (int c = 0; c < kCursorSize; ++c)
      if (const uint8_t v = kCursorShape[r][c]) gPointDrawer(x + c, y + r, static_cast<uint8_t>(160 + v));
}
