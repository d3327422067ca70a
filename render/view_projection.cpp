/*
 * Derives the frame's projection factors from the viewport size and the field of view, and keeps
 * whole-number copies of the clip bounds.
 */
#include "render/view_projection.h"

#include <cmath>

#include "app/core/detail_settings.h"

ViewProjection gViewProjection;

namespace {
int32_t Truncate(float v) {
  // Written as a negated range test so that NaN also gives 0; converting NaN or an out-of-range
  // float to int32_t is undefined.
  if (!(v > -2.0e9f && v < 2.0e9f)) return 0;
  return static_cast<int32_t>(v);
}
}  // namespace

void SetupProjection(ViewProjection* view, float centreX, float centreY, float viewWidth,
                     float viewHeight, float top, float bottom, float left, float right) {
  view->centreX = centreX;
  view->centreY = centreY;
  view->top = top;
  view->left = left;
  view->bottom = bottom;
  view->right = right;
  view->topInt = Truncate(top);
  view->leftInt = Truncate(left);
  view->bottomInt = Truncate(bottom);
  view->rightInt = Truncate(right);
  view->aspect = viewHeight * 4.0f / (viewWidth * 3.0f);
  const double halfAngle = static_cast<double>(GetHalfFieldOfView()) * kDegreesToRadians;
  // A view 640 wide with a half angle of 45 degrees gives about 320 / 1 = 320.
  view->scale = static_cast<float>(static_cast<double>(viewWidth) * 0.5 / std::tan(halfAngle));
}
