// Points, lines, filled boxes and frames in palette colours, drawn through the vertex scratch
// buffer; and the operations of the back-end set that have no work on this device.

#include "app/display/draw8.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"

using namespace d3d;

// Two-dimensional shapes are turned into pre-transformed vertices in one shared scratch array and
// sent to the device by DrawScratch. The shape functions bracket their work with Begin2DMode and
// End2DMode, which set flat-colour state. The array has no owner: each draw overwrites it from
// index 0, so its contents must be sent before another routine fills it.
TLVertex gVertexScratch[kVertexScratchSize];

// Without indices the vertices are drawn in order. The count is checked against the array size,
// and a missing device makes the call do nothing. The flags turn off Direct3D's clipping, so
// callers pass coordinates that already lie on the screen.
void DrawScratch(uint32_t type, int count, const uint16_t* indices, int indexCount) {
  if (count < 0 || count > kVertexScratchSize) {
    DebugPrintf("DrawScratch: a primitive of %d vertices is refused (at most %d)\n", count, kVertexScratchSize);
    return;
  }
  Device* dev = D3dDevice();
  if (!dev) return;
  const uint32_t flags = D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS;
  if (indices)
    dev->DrawIndexedPrimitive(type, kTLVertexFormat, gVertexScratch, uint32_t(count), indices, uint32_t(indexCount),
                              flags);
  else
    dev->DrawPrimitive(type, kTLVertexFormat, gVertexScratch, uint32_t(count), flags);
}

void Draw2DLine(int x0, int y0, int x1, int y1, int colour) {
  if (!ClipLine(x0, y0, x1, y1)) return;
  Begin2DMode();
  const uint32_t argb = PaletteArgb(colour);
  gVertexScratch[0] = TLVertex{float(x0), float(y0), 0.f, 1.f, argb, 0.f, 0.f};
  gVertexScratch[1] = TLVertex{float(x1), float(y1), 0.f, 1.f, argb, 0.f, 0.f};
  DrawScratch(D3DPT_LINELIST, 2);
  End2DMode();
}

// A point is a one-step diagonal line: (7, 9) runs to (8, 10).
void Draw2DPoint(int x, int y, int colour) { Draw2DLine(x, y, x + 1, y + 1, colour); }

void Draw2DBoxAtDepth(int x0, int y0, int x1, int y1, int colour, float depth) {
  Begin2DMode();
  const uint32_t argb = PaletteArgb(colour);
  const float xs[4] = {float(x0), float(x1), float(x1), float(x0)};
  const float ys[4] = {float(y0), float(y0), float(y1), float(y1)};
  // The depth fills the fourth vertex field while the third stays 0. The corners run round the
  // box, and kQuad splits them along the diagonal from corner 0 to corner 2.
  for (int i = 0; i < 4; ++i) gVertexScratch[i] = TLVertex{xs[i], ys[i], 0.f, depth, argb, 0.f, 0.f};
  static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  DrawScratch(D3DPT_TRIANGLELIST, 4, kQuad, 6);
  End2DMode();
}

void Draw2DBox(int x0, int y0, int x1, int y1, int colour) { Draw2DBoxAtDepth(x0, y0, x1, y1, colour, 0.5f); }

void Draw2DFrame(int x0, int y0, int x1, int y1, int colour) {
  // The outer bracket keeps the mode counter above zero, so the four lines do not switch the
  // device state back and forth.
  Begin2DMode();
  Draw2DLine(x0, y0, x1, y0, colour);
  Draw2DLine(x1, y0, x1, y1, colour);
  Draw2DLine(x1, y1, x0, y1, colour);
  Draw2DLine(x0, y1, x0, y0, colour);
  End2DMode();
}

// No Direct3D work: the callers' DirectDraw blit paths stay in use for bitmaps.
void DrawFlatPolyList(RenderPoly*) {}
void DrawSunFlare() {}
void InitSpareBlitTexture() {}
int InitBlitTexture() { return 1; }
