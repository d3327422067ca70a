/*
 * Collects glowing points and brightens the pixels around them through the shade table.
 * AddLightPoint projects a point, clips its screen rectangle and stores the start values and
 * differences of a quadratic falloff. DrawLightPoints then evaluates that falloff by additions
 * alone and weakens it by the distance in depth between the light and the surface in the depth
 * buffer. It reads depth without writing it, so the scene must be in both buffers beforehand.
 */
#include "render/soft/light_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/core/detail_settings.h"
#include "render/soft/scan_convert.h"
#include "render/soft/scan_math.h"
#include "render/soft/scan_tables.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

LightPoint gLightPoints[kMaxLightPoints];
int gLightPointCount = 0;
int gLightPointsAdded = 0;

namespace {

constexpr int kGlowSwitchOption = 6;
constexpr int kMaxGlowLevel = 31;

// The limit of 1e9 leaves room for the + 1 and for right - left, at most 2000000001, within an
// int.
int Trunc(float f) {
  if (f != f) return 0;
  if (f <= -1.0e9f) return -1000000000;
  if (f >= 1.0e9f) return 1000000000;
  return int(f);
}

}  // namespace

void ClearLightPoints() {
  gLightPointCount = 0;
  gLightPointsAdded = 0;
}

// Returns 0 only when the option is off or the list is full. A light that is too near, off the
// view or clipped to nothing still returns 1 and is counted in gLightPointsAdded, but takes no
// slot.
int AddLightPoint(const float position[3], float R, float intensity, float, float) {
  if (GetDetailOption(kGlowSwitchOption) == 0 || gLightPointCount >= kMaxLightPoints) return 0;
  ++gLightPointsAdded;
  const Matrix34& m = gWorldToCamera;
  const float x = position[0], y = position[1], z = position[2];
  const float xc = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z + m.m[0][3];
  const float yc = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z + m.m[1][3];
  const float zc = m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z + m.m[2][3];
  if (!(zc > 100.0f) || !(R > 0.0f)) return 1;

  const ViewProjection& vp = gViewProjection;
  const float inv = 1.0f / zc;
  const float sx = vp.centreX - xc * vp.scale * inv;
  const float sy = vp.centreY - yc * vp.aspect * vp.scale * inv;
  const float rx = vp.scale * inv * R;
  const float ry = vp.aspect * vp.scale * inv * R;
  const int top = Trunc(sy - ry), bottom = Trunc(sy + ry) + 1;
  const int left = Trunc(sx - rx), right = Trunc(sx + rx) + 1;
  const int vTop = Trunc(vp.top), vBottom = Trunc(vp.bottom), vLeft = Trunc(vp.left), vRight = Trunc(vp.right);
  if (bottom < vTop || top >= vBottom || right < vLeft || left >= vRight) return 1;
  LightPoint& l = gLightPoints[gLightPointCount];
  l.top = std::max(top, vTop);
  l.bottom = std::min(bottom, vBottom);
  l.left = std::max(left, vLeft);
  l.right = std::min(right, vRight);
  if (l.top >= l.bottom || l.left >= l.right) return 1;

  // The scale comes from the unclipped rectangle, so a clipped glow keeps its shape. With left -10
  // and right 30 cut at 0, kx is 0.05, tx 10 and u0 -0.5, so columnStart is 0.75 R.
  const float kx = 2.0f / float(right - left), ky = 2.0f / float(bottom - top);
  const float tx = float(l.left - left), ty = float(l.top - top);
  const float u0 = tx * kx - 1.0f, v0 = ty * ky - 1.0f;
  l.rowStart = R - R * v0 * v0;
  l.columnStart = R - R * u0 * u0;
  // The exact first differences of R (1 − v²) and R (1 − u²) from the first drawn row and
  // column: R (v² − (v + k)²) = 2 R k − 2 R k² t − R k². (Adding k² in place of −R k² would let
  // the terms drift by (R + 1) k² a step and lift the far half of every glow.)
  l.rowStep = 2 * R * ky - 2 * R * ky * ky * ty - R * ky * ky;
  l.columnStep = 2 * R * kx - 2 * R * kx * kx * tx - R * kx * kx;
  l.rowStepChange = -2 * R * ky * ky;
  l.columnStepChange = -2 * R * kx * kx;
  l.depth = zc;
  l.radius = R;
  l.intensity = intensity;
  ++gLightPointCount;
  const int16_t rect[4] = {int16_t(l.top), int16_t(l.left), int16_t(l.bottom), int16_t(l.right)};
  AddOccluderRect(position, rect);
  return 1;
}

void DrawLightPoints(uint8_t* dest, int destPitch, const uint16_t* depth, int depthPitch) {
  if (!dest || !depth || !gShadeTable) return;
  // The narrowest of the three bounds each row, so neither buffer is accessed past its row.
  const int width = std::min(ScanTargetWidth(), std::min(destPitch, depthPitch));
  for (int k = 0; k < gLightPointCount; ++k) {
    const LightPoint& l = gLightPoints[k];
    const float scale = l.intensity / l.radius;
    float rowTerm = l.rowStart, rowStep = l.rowStep;
    for (int y = l.top; y < l.bottom; ++y) {
      if (y >= 0 && y < ScanTargetHeight()) {
        float colTerm = l.columnStart, colStep = l.columnStep;
        uint8_t* row = dest + std::ptrdiff_t(y) * destPitch;
        const uint16_t* zrow = depth + std::ptrdiff_t(y) * depthPitch;
        for (int x = l.left; x < l.right; ++x) {
          // This equals R (1 - u² - v²): R in the middle and negative outside the ellipse.
          const float falloff = colTerm + rowTerm - l.radius;
          // The terms advance before the column test, and the row terms outside the row test, so
          // skipped pixels do not shift the glow.
          colTerm += colStep;
          colStep += l.columnStepChange;
          if (x < 0 || x >= width) continue;
          const float I = falloff - std::fabs(float(zrow[x]) - l.depth);
          if (!(I >= 0.0f)) continue;
          // Up the colour's ramp by level steps; from level 16 on, toward the glow colour.
          const int level = std::clamp(FloorToInt(I * scale), 0, kMaxGlowLevel);
          row[x] = gShadeTable[(32 + level) * 256 + row[x]];
        }
      }
      rowTerm += rowStep;
      rowStep += l.rowStepChange;
    }
  }
}
