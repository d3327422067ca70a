/*
 * Projects camera-space points and stamps them as small blocks of one colour. The short
 * DrawPointList takes the frame's projection from CurrentPointListView and hands it to the full
 * one, which reads no projection globals itself but still takes the frame's size from the scan
 * converter. That size must therefore be set before points are drawn.
 */
#include "render/soft/point_list.h"

#include <algorithm>
#include <cstddef>

#include "app/core/detail_settings.h"
#include "render/soft/scan_convert.h"
#include "render/soft/scan_math.h"
#include "render/view_projection.h"

PointListView CurrentPointListView() {
  PointListView v;
  v.centreX = gViewProjection.centreX;
  v.centreY = gViewProjection.centreY;
  v.scale = gViewProjection.scale;
  v.aspect = gViewProjection.aspect;
  v.left = gViewProjection.leftInt;
  v.top = gViewProjection.topInt;
  v.right = gViewProjection.rightInt;
  v.bottom = gViewProjection.bottomInt;
  v.viewSizeRecip = GetViewSizeInverse();
  return v;
}

void DrawPointList(const RenderPoly& list, uint8_t* dest, int destPitch, uint16_t* depth, int depthPitch) {
  DrawPointList(list, CurrentPointListView(), dest, destPitch, depth, depthPitch);
}

void DrawPointList(const RenderPoly& list, const PointListView& view, uint8_t* dest, int destPitch, uint16_t* depth,
                   int depthPitch) {
  const float* points = reinterpret_cast<const float*>(list.vertices);
  const uint8_t* alive = reinterpret_cast<const uint8_t*>(list.vertexData);
  if (!dest || !points || !alive || list.vertexCount <= 0) return;
  const uint8_t colour = uint8_t(reinterpret_cast<uintptr_t>(list.texture));
  const float K = kPointDepthClassFactor;
  // At a depth pitch of 320 the class is not halved, so blocks shrink sooner: class 40 gives 3 × 3
  // there and 4 × 4 on other widths.
  const bool narrow = depth && depthPitch == 320;
  // Never past the frame: the viewport, cut to the frame's size.
  const int frameW = std::min(ScanTargetWidth(), depth ? std::min(destPitch, depthPitch) : destPitch);
  const int left = std::max(view.left, 0), top = std::max(view.top, 0);
  // One past the frame's size, because the anchor ranges below end a block at column right − 2 and
  // row bottom − 2; with right = frameW + 1 that is the frame's last column.
  const int right = std::min(view.right, frameW + 1), bottom = std::min(view.bottom, ScanTargetHeight() + 1);
  for (int i = 0; i < list.vertexCount; ++i) {
    if (alive[i] == 0) continue;
    const float x = points[3 * i], y = points[3 * i + 1];
    const float z = points[3 * i + 2] * view.viewSizeRecip;
    const int32_t D = FloorToInt(z);
    const int32_t s = FloorToInt(z * K);
    // Keeps classes 11 … 640, which drops points behind or very close to the eye and keeps D well
    // inside 16 bits.
    if (s > 640 || s <= 10) continue;
    // This is 1 / (s + 1), so r × K stands in for 1 / z and points of one class share a scale: z =
    // 3100 gives s = 132 and K / 133, about 1 / 3117.
    const float r = Reciprocal(s);
    const int X = FloorToInt(view.centreX - x * view.scale * r * K);
    const int Y = FloorToInt(view.centreY - y * view.scale * view.aspect * K * r);
    const int size = narrow ? s : s >> 1;
    int side, lo;                // block side and its first column/row relative to the anchor
    int minX, maxX, minY, maxY;  // allowed anchors, max exclusive
    if (size <= 30) {
      side = 4, lo = -1, minX = left + 1, maxX = right - 3, minY = top + 1, maxY = bottom - 3;
    } else if (size <= 50) {
      side = 3, lo = -1, minX = left + 1, maxX = right - 2, minY = top + 1, maxY = bottom - 2;
    } else if (size <= 100) {
      side = 2, lo = 0, minX = left, maxX = right - 2, minY = top, maxY = bottom - 2;
    } else {
      side = 1, lo = 0, minX = left, maxX = right - 1, minY = top, maxY = bottom - 1;
    }
    // A block that would cross the border is dropped whole, so the stamp loops need no clipping.
    if (X < minX || X >= maxX || Y < minY || Y >= maxY) continue;
    if (depth) {
      // Smaller is nearer, and a point at the stored depth counts as hidden.
      if (int32_t(depth[std::ptrdiff_t(Y) * depthPitch + X]) <= D) continue;
    }
    for (int dy = 0; dy < side; ++dy) {
      const std::ptrdiff_t row = Y + lo + dy;
      for (int dx = 0; dx < side; ++dx) {
        const int col = X + lo + dx;
        dest[row * destPitch + col] = colour;
        if (depth) depth[row * depthPitch + col] = uint16_t(D);
      }
    }
  }
}
