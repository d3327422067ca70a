// The 2D primitives of the software back-end: points, lines, dotted lines, frames, boxes and
// scaled bitmaps written straight into the locked 8-bit back buffer, against the 2D clip
// rectangle. Nothing is drawn while the back buffer is not locked.

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "app/display/display.h"
#include "app/display/draw8.h"
#include "render/backend.h"
#include "render/render_poly.h"
#include "render/soft/scan_convert.h"
#include "render/texture_handle.h"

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

namespace {

// The source rectangle of the image (top row first, as a level loads its images and as a locked
// surface holds them; the width or the row bytes the row length) scaled onto the destination
// rectangle {x0, y0, x1, y1} (right and bottom exclusive) as one textured quad through the scan
// converter without depths, colour-keyed (index 254 left out) when asked; the quad is cut to
// the 2D clip rectangle, its texture coordinates with it.
void BlitLocked(const int srcRect[4], const int dstRect[4], const ImageRecord* image, int chromaKey) {
  if (!gLockedPixels || !image || !image->pixels || !srcRect || !dstRect) return;
  const int rowLength = std::max(image->rowBytes, image->width);
  const int sx0 = std::clamp(srcRect[0], 0, image->width), sx1 = std::clamp(srcRect[2], 0, image->width);
  const int sy0 = std::clamp(srcRect[1], 0, image->height), sy1 = std::clamp(srcRect[3], 0, image->height);
  const int dx0 = dstRect[0], dy0 = dstRect[1], dx1 = dstRect[2], dy1 = dstRect[3];
  if (sx1 <= sx0 || sy1 <= sy0 || dx1 <= dx0 || dy1 <= dy0 || rowLength > 0x7FFF || image->height > 0x7FFF) return;
  const int left = std::max({dx0, gClipRect.left, 0}), top = std::max({dy0, gClipRect.top, 0});
  const int right = std::min({dx1, gClipRect.right, gLockedWidth}), bottom = std::min({dy1, gClipRect.bottom, gLockedHeight});
  if (right <= left || bottom <= top) return;
  const float su = float(sx1 - sx0) / float(dx1 - dx0), sv = float(sy1 - sy0) / float(dy1 - dy0);
  const float u0 = float(sx0) + float(left - dx0) * su, u1 = float(sx0) + float(right - dx0) * su;
  const float v0 = float(sy0) + float(top - dy0) * sv, v1 = float(sy0) + float(bottom - dy0) * sv;
  // Corners half a pixel out, wound down the left side: top left, bottom left, bottom right, top right.
  const float l = float(left) - 0.5f, t = float(top) - 0.5f, r = float(right) - 0.5f, b = float(bottom) - 0.5f;
  RenderVertex corners[4] = {{l, t, 1.0f, 1.0f}, {l, b, 1.0f, 1.0f}, {r, b, 1.0f, 1.0f}, {r, t, 1.0f, 1.0f}};
  RenderVertex* pointers[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
  float uv[8] = {u0, v0, u0, v1, u1, v1, u1, v0};
  TextureHandle texture{int16_t(rowLength), int16_t(image->height), reinterpret_cast<TexRecord*>(image->pixels)};
  RenderPoly quad;
  quad.vertexCount = 4;
  quad.vertices = pointers;
  quad.flags = kPolyTextured | (chromaKey ? kSoftColourKey : 0u);
  quad.vertexData = uv;
  quad.texture = &texture;
  SetScanTargetSize(gLockedWidth, gLockedHeight);
  DrawPolyList(gLockedPixels, gLockedPitch, nullptr, 0, &quad);
}

}  // namespace

void BlitBitmap(const int srcRect[4], const int dstRect[4], ImageRecord* image, float, int chromaKey) {
  if (gLockedPixels) {
    BlitLocked(srcRect, dstRect, image, chromaKey);
    return;
  }
  // The head-up display blits some pictures (the reticle, the map) between its scenes: the
  // blit takes the back buffer's lock itself when the caller holds none.
  Begin3DScene();
  BlitLocked(srcRect, dstRect, image, chromaKey);
  End3DScene();
}
