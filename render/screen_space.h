#pragma once
// Small screen-space rules shared by the pipeline and the back-ends.

#include "render/render_poly.h"

// Projects one camera-space vertex in place: w = 1/z (exact), x = cx - (w·x)·scale,
// y = cy - ((w·y)·scale)·aspect, z = w.
inline void ProjectVertex(RenderVertex& v, float cx, float cy, float scale, float aspect) {
  const float w = 1.0f / v.z;
  v.x = cx - (w * v.x) * scale;
  v.y = cy - ((w * v.y) * scale) * aspect;
  v.z = w;
}

// A polygon faces the viewer when its first three screen corners A, B, C give
// (A.x - B.x)·(C.y - B.y) - (A.y - B.y)·(C.x - B.x) > 0 (counter-clockwise on the screen, whose
// y grows downwards). Degenerate polygons and those with fewer than three corners do not.
inline bool ScreenFacing(const RenderPoly& poly) {
  if (poly.vertexCount < 3) return false;
  const RenderVertex& a = *poly.vertices[0];
  const RenderVertex& b = *poly.vertices[1];
  const RenderVertex& c = *poly.vertices[2];
  return (a.x - b.x) * (c.y - b.y) - (a.y - b.y) * (c.x - b.x) > 0.0f;
}

// A screen coordinate rounded to the nearest 1/16 pixel (ties to even), as the back-ends hand
// corners to the rasterizer: adding 2^19 leaves four fraction bits in single precision. For
// screen coordinates, 0 <= v < 2^19.
inline float SnapToSubpixel(float v) {
  const float shifted = v + 524288.0f;
  return shifted - 524288.0f;
}
