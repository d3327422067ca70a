#pragma once
// The viewport and projection of the main view, set once per frame.

#include <cstdint>

struct ViewProjection {
  float centreX = 0.0f;  // screen x of the view axis, pixels
  float centreY = 0.0f;
  float top = 0.0f;  // clip bounds, pixels
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  int32_t topInt = 0;  // the bounds truncated toward zero, for the back-ends' clip windows
  int32_t leftInt = 0;
  int32_t bottomInt = 0;
  int32_t rightInt = 0;
  float aspect = 0.0f;  // vertical factor: viewHeight × 4 / (viewWidth × 3), 1 for a 4:3 view
  float scale = 0.0f;   // pixels per unit of x/z
};
extern ViewProjection gViewProjection;

// Degrees to radians as the projection and the view pyramid convert them.
constexpr double kDegreesToRadians = 0.01745330555555556;

// Stores the bounds and their truncated copies, aspect = viewHeight × 4 / (viewWidth × 3) and
// scale = viewWidth × 0.5 / tan(half field of view). With every value 0 (level clean-up) all
// fields are 0 but the aspect, which is undefined until the next frame sets it again.
void SetupProjection(ViewProjection* view, float centreX, float centreY, float viewWidth,
                     float viewHeight, float top, float bottom, float left, float right);
