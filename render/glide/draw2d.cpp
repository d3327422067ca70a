// The 2D primitives over the 3D frame (HUD, in-game menus, cursor, captions): Glide points,
// lines and triangles in palette colours.

#include "app/display/draw8.h"
#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/glide/draw_common.h"
#include "render/glide/renderer_palette.h"

namespace {

GrVertex ColourVertex(float x, float y, int colour, float oow) {
  GrVertex v{};
  v.x = x;
  v.y = y;
  v.r = float(PaletteRed(colour));
  v.g = float(PaletteGreen(colour));
  v.b = float(PaletteBlue(colour));
  v.a = 255.0f;
  v.oow = oow;
  return v;
}

// The state every primitive starts from: no fog, opaque, the iterated colour, no chroma key.
void FlatState(int depthMode) {
  grFogMode(GR_FOG_DISABLE);
  SetOpaqueBlend();
  SetIteratedColourCombine();
  grDepthBufferMode(depthMode);
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grDepthMask(false);
  grChromakeyMode(GR_CHROMAKEY_DISABLE);
}

// A cursor point and a caption rectangle for each of two alternating halves (nothing reads
// them).
struct Half {
  int cursorX = 0, cursorY = 0;
  int captionX0 = 0, captionY0 = 0, captionX1 = 0, captionY1 = 0;
};
Half gHalves[2];
int gCurrentHalf = 0;

}  // namespace

void Draw2DPoint(int x, int y, int colour) {
  FlatState(GR_DEPTHBUFFER_WBUFFER);
  const GrVertex a = ColourVertex(float(x), float(y), colour, 1.0f);
  const GrVertex b = ColourVertex(float(x), float(y + 1), colour, 1.0f);
  grDrawLine(&a, &b);
}

void Draw2DLine(int x0, int y0, int x1, int y1, int colour) {
  if (!ClipLine(x0, y0, x1, y1)) return;
  FlatState(GR_DEPTHBUFFER_DISABLE);
  const GrVertex a = ColourVertex(float(x0), float(y0), colour, 1.0f);
  const GrVertex b = ColourVertex(float(x1), float(y1), colour, 1.0f);
  grDrawLine(&a, &b);
}

void Draw2DBox(int x0, int y0, int x1, int y1, int colour) { Draw2DBoxAtDepth(x0, y0, x1, y1, colour, 0.5f); }

void Draw2DBoxAtDepth(int x0, int y0, int x1, int y1, int colour, float depth) {
  FlatState(GR_DEPTHBUFFER_DISABLE);
  grCullMode(GR_CULL_DISABLE);
  const GrVertex c1 = ColourVertex(float(x0), float(y0), colour, depth);
  const GrVertex c2 = ColourVertex(float(x1), float(y0), colour, depth);
  const GrVertex c3 = ColourVertex(float(x1), float(y1), colour, depth);
  const GrVertex c4 = ColourVertex(float(x0), float(y1), colour, depth);
  grDrawTriangle(&c1, &c2, &c3);
  grDrawTriangle(&c1, &c3, &c4);
}

void Draw2DFrame(int x0, int y0, int x1, int y1, int colour) {
  Draw2DLine(x0 + 1, y0 + 1, x1, y0, colour);
  Draw2DLine(x1, y0 + 1, x1, y1, colour);
  Draw2DLine(x0 + 1, y1, x1, y1, colour);
  Draw2DLine(x0 + 1, y0, x0 + 1, y1, colour);
}

void RecordCursorPoint(int16_t x, int16_t y) {
  gHalves[gCurrentHalf].cursorX = x;
  gHalves[gCurrentHalf].cursorY = y;
  gCurrentHalf ^= 1;
}

void RecordCaptionRect(int x, int y, int width, int height) {
  Half& h = gHalves[gCurrentHalf];
  h.captionX0 = x;
  h.captionY0 = y;
  h.captionX1 = x + width;
  h.captionY1 = y + height;
}
