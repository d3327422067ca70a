#pragma once
// Light glows: this back-end has no dynamic vertex lighting, so an explosion's flash light is a
// glow painted over the finished frame. AddLightPoint projects the light, finds the screen box of
// a sphere of its radius and keeps the coefficients of a quadratic falloff; DrawLightPoints
// brightens every pixel of each box whose depth lies close enough to the light, up its colour
// ramp and, from level 16 on, toward the glow colour (palette entry 240).

#include <cstdint>

struct LightPoint {
  int32_t top, left, bottom, right;  // the drawn box, bottom and right exclusive
  float rowStart, columnStart;       // R (1 − v0²), R (1 − u0²) at the first drawn row, column
  float rowStep, columnStep;         // first differences
  float rowStepChange, columnStepChange;
  float depth;  // the light's view depth
  float radius;
  float intensity;  // brightness level at the centre
};

constexpr int kMaxLightPoints = 20;
extern LightPoint gLightPoints[kMaxLightPoints];
extern int gLightPointCount;
// Glows asked for this frame (stored or not).
extern int gLightPointsAdded;

// 0 when the glows are off (detail option 6) or 20 are stored; else 1, whether or not the
// light made a glow (nearer than 100 or off the viewport: none).
int AddLightPoint(const float position[3], float radius, float intensity, float, float);
// Empties the list (each frame, with the other lights).
void ClearLightPoints();
void DrawLightPoints(uint8_t* dest, int destPitch, const uint16_t* depth, int depthPitch);

// Keeps the glow's rectangle {top, left, bottom, right}, clamped to the screen, in the frame's
// occluder list (at most 50; off-screen ones are dropped), so that the terrain in front of the
// glow writes its depth.
void AddOccluderRect(const float* worldPoint, const int16_t rect[4]);
