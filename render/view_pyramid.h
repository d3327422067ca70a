#pragma once
// The view pyramid: the eye and the four far corners of the view at the view depth, from which
// the terrain finds the ground it must draw, and coarse visibility tests against it.

#include <cstdint>

#include "app/core/orientation.h"

// points[0] is the eye; points[1..4] the far corners at camera (x, y) = (+g, +g), (−g, +g),
// (−g, −g), (+g, −g), depth d, g = tan(half field of view) × d. The pyramid is square.
struct ViewPyramid {
  Vector3 points[5];
};
extern ViewPyramid gViewPyramid;

// Fills the pyramid. A pitch strictly between −30 and 30 is taken as 30 (slightly down), so that
// the far corners never run along the horizon; the camera's matrices keep the true pitch.
void BuildViewPyramid(ViewPyramid* out, const Vector3& eye, int16_t roll, int16_t pitch,
                      int16_t yaw, float depth);

// Whether a sphere or an axis-aligned box may reach inside the pyramid: false only when it lies
// wholly outside one of the pyramid's five faces (a body near an edge outside the pyramid may
// still give true). A degenerate pyramid (depth 0) rejects nothing.
bool SphereTouchesViewPyramid(const ViewPyramid& pyramid, const Vector3& centre, float radius);
bool BoxTouchesViewPyramid(const ViewPyramid& pyramid, const Vector3& min, const Vector3& max);
