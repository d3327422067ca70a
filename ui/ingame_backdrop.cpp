// The in-game menus' drawing helpers shared with the HUD and the message and status lines:
// the bevel frame and the translucent backdrop.

#include "ui/ingame_backdrop.h"

#include "render/backend.h"
#include "render/screen_triangle.h"

// Both rings are drawn inside one Begin2DMode and End2DMode pair, which must stay balanced.
void DrawBevelFrame(const int32_t* rect) {
  const int left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
  Begin2DMode();
  Draw2DLine(left, top, right, top, 45);
  Draw2DLine(right, top, right, bottom, 39);
  Draw2DLine(right, bottom, left, bottom, 39);
  Draw2DLine(left, bottom, left, top, 45);
  // The inner ring sits one pixel further in on each side: edges 10 and 50 become 11 and 49.
  const int l = left + 1, t = top + 1, r = right - 1, b = bottom - 1;
  Draw2DLine(l, t, r, t, 28);
  Draw2DLine(r, t, r, b, 27);
  Draw2DLine(r, b, l, b, 27);
  Draw2DLine(l, b, l, t, 28);
  End2DMode();
}

// A null triangle is skipped, so the caller may pass fewer than two. Colour and alpha are written
// to the vertices as given, on the 0 to 255 scale and without clamping.
void FillTranslucentQuads(ScreenTriangle* tri[2], const int32_t* rect, int red, int green, int blue, double alpha) {
  const float left = float(rect[0]), top = float(rect[1]), right = float(rect[2]), bottom = float(rect[3]);
  // The triangles share the diagonal from bottom left to top right and run round in the same
  // direction, so together they cover the rectangle exactly.
  const float corners[2][3][2] = {{{left, top}, {left, bottom}, {right, top}},
                                  {{left, bottom}, {right, bottom}, {right, top}}};
  for (int t = 0; t < 2; ++t) {
    if (!tri[t]) continue;
    tri[t]->flags = 1;
    tri[t]->texture = nullptr;
    for (int i = 0; i < 3; ++i) {
      ScreenVertex& v = tri[t]->v[i];
      v.x = corners[t][i][0];
      v.y = corners[t][i][1];
      v.z = 0.01f;
      v.oow = 0.01f;
      v.r = float(red);
      v.g = float(green);
      v.b = float(blue);
      v.a = float(alpha);
    }
  }
}

void FillTranslucentQuadsDefault(ScreenTriangle* tri[2], const int32_t* rect) {
  FillTranslucentQuads(tri, rect, kMenuRed, kMenuGreen, kMenuBlue, kMenuAlpha);
}

void DrawTranslucentRectColor(const int32_t* rect, int red, int green, int blue, double alpha) {
  ScreenTriangle* tri[2] = {TakeScreenTriangle(), nullptr};
  // The second triangle is asked for only when the first was given.
  if (tri[0]) tri[1] = TakeScreenTriangle();
  // Both triangles or none are queued, so half a rectangle never appears; the box stands in and
  // ignores the colour and alpha passed.
  if (!tri[0] || !tri[1]) {
    Draw2DBox(rect[0], rect[1], rect[2], rect[3], 12);
    return;
  }
  FillTranslucentQuads(tri, rect, red, green, blue, alpha);
  QueueScreenTriangle(tri[0]);
  QueueScreenTriangle(tri[1]);
  // Flushed here rather than left in the queue, so that text or lines the caller draws next come
  // after the backdrop.
  FlushScreenTriangles();
}

void DrawTranslucentRect(const int32_t* rect) {
  DrawTranslucentRectColor(rect, kMenuRed, kMenuGreen, kMenuBlue, kMenuAlpha);
}
