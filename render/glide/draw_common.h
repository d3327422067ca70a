#pragma once
// Small pieces every Glide drawing routine shares: vertex snapping, polygons of device
// vertices, screen squares and the render states set again and again.

#include <cstring>

#include "platform/glide/glide.h"

struct ScreenVertex;

// Snaps a screen coordinate to 1/16 pixel as the device's setup expects: 2^19 added and taken
// away again in single precision.
inline float SnapCoordinate(float v) {
  const float t = v + 524288.0f;
  return t - 524288.0f;
}

// A vertex of the rendering core in the device's record (the same 15 floats).
GrVertex ToGrVertex(const ScreenVertex& v);

// A triangle, or a convex polygon of more corners (DrawConvexPoly's fan); nothing for fewer
// than three.
void DrawGrPolygon(int count, GrVertex* vertices);

// A screen rectangle from (x0, y0) to (x1, y1) (corners snapped) with oow and texture
// coordinates s0 ... s1 across and t0 ... t1 down (times oow), as two triangles; colour and
// alpha from the given vertex.
void DrawTexturedRect(float x0, float y0, float x1, float y1, float s0, float s1, float t0, float t1, float oow,
                      const GrVertex& colour);
// The square centre +/- half with texture coordinates lo ... hi both ways.
inline void DrawTexturedSquare(float cx, float cy, float half, float oow, float lo, float hi, const GrVertex& colour) {
  DrawTexturedRect(cx - half, cy - half, cx + half, cy + half, lo, hi, lo, hi, oow, colour);
}

// Colour = the texture times (1 - iterated / 255): the list renderers' colour combine.
void SetTextureShadeCombine();
// Colour = the iterated colour.
void SetIteratedColourCombine();
// Texture unit 0 passes its own texel on.
void SetTmu0Local();
// Blend source alpha, one minus source alpha (colour) and one, zero (alpha).
void SetAlphaBlend();
// Blend one, zero: opaque.
void SetOpaqueBlend();
