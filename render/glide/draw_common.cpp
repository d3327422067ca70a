/*
 * Turns vertices of the rendering core into device triangles and sets the combine and blend states
 * that the Glide list renderers share. DrawConvexPoly checks and converts a polygon, then
 * DrawGrPolygon cuts it into triangles; renderers that fill device vertices themselves call
 * DrawGrPolygon directly. The state setters store nothing here: what they set stays in force on
 * the device until another call changes it.
 */
#include "render/glide/draw_common.h"

#include "render/backend.h"
#include "render/screen_triangle.h"

GrVertex ToGrVertex(const ScreenVertex& v) {
  static_assert(sizeof(GrVertex) == sizeof(ScreenVertex), "the same 15 floats");
  GrVertex g;
  // A byte copy avoids reading one struct type through a pointer to the other.
  std::memcpy(&g, &v, sizeof g);
  return g;
}

void DrawGrPolygon(int count, GrVertex* v) {
  if (count < 3) return;
  if (count == 3) {
    grDrawTriangle(&v[0], &v[1], &v[2]);
    return;
  }
  // The zig-zag from the top corner down: count - 2 triangles.
  int top = 0;
  for (int i = 1; i < count; ++i)
    if (v[i].y < v[top].y) top = i;
  auto before = [count](int i) { return (i + count - 1) % count; };
  auto after = [count](int i) { return (i + 1) % count; };
  int left = before(top), right = after(top);
  grDrawTriangle(&v[top], &v[left], &v[right]);
  // Each step cuts off one triangle on the side whose next corner is higher on the screen; equal
  // heights take the right side. With five corners and the top at 0, left is 4 and right is 1: the
  // loop runs once, comparing corners 3 and 2, and the call after it closes the rest.
  for (int k = 0; k < count - 4; ++k) {
    const int nl = before(left), nr = after(right);
    if (v[nl].y < v[nr].y) {
      grDrawTriangle(&v[left], &v[nl], &v[right]);
      left = nl;
    } else {
      grDrawTriangle(&v[right], &v[left], &v[nr]);
      right = nr;
    }
  }
  grDrawTriangle(&v[left], &v[before(left)], &v[right]);
}

void DrawConvexPoly(int count, ScreenVertex* vertices) {
  constexpr int kMaxCorners = 32;
  if (!vertices || count < 3 || count > kMaxCorners) return;
  GrVertex v[kMaxCorners];
  for (int i = 0; i < count; ++i) v[i] = ToGrVertex(vertices[i]);
  DrawGrPolygon(count, v);
}

void DrawTexturedRect(float x0, float y0, float x1, float y1, float s0, float s1, float t0, float t1, float oow,
                      const GrVertex& colour) {
  GrVertex c[4];
  const float xs[4] = {SnapCoordinate(x0), SnapCoordinate(x1), SnapCoordinate(x1), SnapCoordinate(x0)};
  const float ys[4] = {SnapCoordinate(y0), SnapCoordinate(y0), SnapCoordinate(y1), SnapCoordinate(y1)};
  const float ss[4] = {s0, s1, s1, s0}, ts[4] = {t0, t0, t1, t1};
  for (int i = 0; i < 4; ++i) {
    c[i] = colour;
    c[i].x = xs[i];
    c[i].y = ys[i];
    c[i].oow = oow;
    // Glide takes s and t already divided by w: s 255.5 at oow 0.01 is stored as 2.555.
    c[i].tmuvtx[0].sow = ss[i] * oow;
    c[i].tmuvtx[0].tow = ts[i] * oow;
    c[i].tmuvtx[0].oow = oow;
  }
  grDrawTriangle(&c[0], &c[1], &c[2]);
  grDrawTriangle(&c[0], &c[2], &c[3]);
}

void SetTextureShadeCombine() {
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
}

void SetIteratedColourCombine() {
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
}

void SetTmu0Local() {
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);
}

void SetAlphaBlend() {
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ZERO);
}

void SetOpaqueBlend() { grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO); }
