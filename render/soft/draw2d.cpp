// The 2D primitives of the software back-end: points, lines, dotted lines, frames, boxes and
// scaled bitmaps written straight into the locked 8-bit back buffer, against the 2D clip
// rectangle. Nothing is drawn while the back buffer is not locked.

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "app/display.h"
#include "app/draw8.h"
#include "render/backend.h"

namespace {

bool Inside(int x, int y) {
  return gLockedPixels && x >= gClipRect.left && x < gClipRect.right && y >= gClipRect.top && y < gClipRect.bottom &&
         x >= 0 && y >= 0 && x < gLockedWidth && y < gLockedHeight;
}

void Put(int x, int y, int colour) {
  if (Inside(x, y)) gLockedPixels[std::ptrdiff_t(y) * gLockedPitch + x] = uint8_t(colour);
}

// The line walk: n + 2 writes (the first pixel twice) for a solid line; for a dotted one n + 1
// passes that step first and write on every second pass from the first.
void WalkLine(int x0, int y0, int x1, int y1, int colour, bool dotted) {
  if (!gLockedPixels || !ClipLine(x0, y0, x1, y1)) return;
  const int dx = x1 - x0, dy = y1 - y0;
  const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  const int a = std::abs(dx), b = std::abs(dy), n = std::max(a, b);
  int e1 = 0, e2 = 0, x = x0, y = y0;
  auto step = [&] {
    e1 += a;
    e2 += b;
    if (e1 > n) e1 -= n, x += sx;
    if (e2 > n) e2 -= n, y += sy;
  };
  if (dotted) {
    for (int pass = 0; pass <= n; ++pass) {
      step();
      if ((pass & 1) == 0) Put(x, y, colour);
    }
    return;
  }
  for (int i = 0; i < n + 2; ++i) {
    Put(x, y, colour);
    step();
  }
}

}  // namespace

void Draw2DPoint(int x, int y, int colour) { Put(x, y, colour); }

void Draw2DLine(int x0, int y0, int x1, int y1, int colour) { WalkLine(x0, y0, x1, y1, colour, false); }

void Draw2DDottedLine(int x0, int y0, int x1, int y1, int colour) { WalkLine(x0, y0, x1, y1, colour, true); }

void Draw2DFrame(int x0, int y0, int x1, int y1, int colour) {
  DrawRectOutline(RectOutline{x0, y0, x1, y1, uint8_t(colour)});
}

// Right and bottom exclusive, as the letterbox bars give them.
void Draw2DBox(int x0, int y0, int x1, int y1, int colour) {
  const int left = std::max({x0, gClipRect.left, 0}), top = std::max({y0, gClipRect.top, 0});
  const int right = std::min({x1, gClipRect.right, gLockedWidth}), bottom = std::min({y1, gClipRect.bottom, gLockedHeight});
  if (!gLockedPixels || right <= left || bottom <= top) return;
  FillScreenRect(left, top, right - 1, bottom - 1, uint8_t(colour));
}

void Draw2DBoxAtDepth(int x0, int y0, int x1, int y1, int colour, float) { Draw2DBox(x0, y0, x1, y1, colour); }

// The source rectangle of the image (rows bottom row first) scaled into the destination's
// inclusive corners.
void BlitBitmap(const int srcRect[4], const int dstRect[4], ImageRecord* image, float, int) {
  if (!image || !image->pixels || !srcRect || !dstRect) return;
  const int x0 = std::clamp(srcRect[0], 0, image->width), x1 = std::clamp(srcRect[2], 0, image->width);
  const int y0 = std::clamp(srcRect[1], 0, image->height), y1 = std::clamp(srcRect[3], 0, image->height);
  if (x1 <= x0 || y1 <= y0) return;
  ImageRecord part = *image;
  part.width = x1 - x0;
  part.height = y1 - y0;
  part.pixels = image->pixels + std::ptrdiff_t(image->height - y1) * image->rowBytes + x0;
  DrawScaledBitmap(dstRect[0], dstRect[1], dstRect[2], dstRect[3], &part);
}
