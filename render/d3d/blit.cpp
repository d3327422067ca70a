// 8-bit pictures over the 3D frame (the HUD's in UI draw mode 2): the picture is cut into
// 32 x 32 tiles, each made into a small texture (index 254 transparent when keyed) and drawn
// as a point-sampled screen quad scaled to the destination, without the depth buffer.

#include <cstdint>

#include "app/files/image_bmp.h"
#include "platform/d3d/texture.h"
#include "platform/display/surface.h"
#include "render/backend.h"
#include "render/blit_tiles.h"
#include "render/d3d/d3d_backend.h"
#include "render/d3d/texels.h"

using namespace d3d;

namespace {

constexpr int kTile = 32;

// The states the blit changes, given back afterwards.
struct SavedState {
  // Slot i belongs to entry i of kRenderStates, and likewise for stage and kStageStates, so the
  // array sizes and the loop limits in BlitBitmap must change together.
  uint32_t render[5];
  uint32_t stage[6];
};
constexpr uint32_t kRenderStates[5] = {D3DRENDERSTATE_ZENABLE, D3DRENDERSTATE_ZWRITEENABLE,
                                       D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_SRCBLEND,
                                       D3DRENDERSTATE_DESTBLEND};
constexpr uint32_t kStageStates[6] = {D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_COLOROP,
                                      D3DTSS_ALPHAOP, D3DTSS_ADDRESS, D3DTSS_COLORARG1};

// Copies up to rows x cols pixels from picture position (x, y) into a temporary 32 x 32 texture
// and draws it over the screen rectangle x0, y0 to x1, y1. BlitBitmap must have set the device
// states first.
void DrawTile(Device* dev, const ImageRecord& image, int x, int y, int rows, int cols, bool keyed, float x0, float y0,
              float x1, float y1) {
  uint8_t tile[kTile * kTile];
  // A negative height counts as that many rows; the rows are still read in memory order.
  const int imageRows = image.height < 0 ? -image.height : image.height;
  for (int r = 0; r < kTile; ++r)
    for (int c = 0; c < kTile; ++c) {
      const int sx = x + c, sy = y + r;
      // Texels past the used part of the tile or outside the picture are filled with
      // kTransparentIndex: with cols 8, columns 8 to 31 are filler.
      const bool inside = r < rows && c < cols && sx >= 0 && sy >= 0 && sx < image.width && sy < imageRows;
      tile[r * kTile + c] = inside ? image.pixels[std::size_t(sy) * std::size_t(image.width) + std::size_t(sx)]
                                   : kTransparentIndex;
    }
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = PaletteArgb(i);
  // Alpha 0 makes these texels vanish under the source-alpha blend; unkeyed, the index keeps its
  // palette colour.
  if (keyed) palette[kTransparentIndex] = 0;
  dd::Surface* surface = nullptr;
  Texture* texture = CreateD3DTexture(kTile, kTile, &surface, keyed ? kTexTypeAlphaB : kTexTypeStandard);
  // A tile without a texture is skipped, and the remaining tiles are still drawn.
  if (!texture) return;
  FillTexture(surface, tile, palette, nullptr, 128, kTile, kTile, keyed ? 1 : 0);
  dev->SetTexture(0, texture);
  // The quad stops at the used part of the texture, so the filler stays off screen: 8 columns give
  // s = 8 / 32 = 0.25.
  const float s = float(cols) / kTile, t = float(rows) / kTile;
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, s, s, 0}, vs[4] = {0, 0, t, t};
  // The corners run round the quad, as a triangle fan needs. The scratch vertices are shared with
  // other draws, so they are filled right before DrawScratch.
  for (int i = 0; i < 4; ++i) gVertexScratch[i] = TLVertex{xs[i], ys[i], 0.f, 1.f, 0xFFFFFFFFu, us[i], vs[i]};
  DrawScratch(D3DPT_TRIANGLEFAN, 4);
  // The stage lets go of the texture before the references to it and its surface are released.
  dev->SetTexture(0, nullptr);
  texture->Release();
  surface->Release();
}

}  // namespace

void BlitBitmap(const int src[4], const int dst[4], ImageRecord* image, float, int chromaKey) {
  Device* dev = D3dDevice();
  // These checks and the source size test come before any state is saved or changed, so an early
  // return leaves the device as it was.
  if (!dev || !src || !dst || !image || !image->pixels || image->width <= 0) return;
  const int sw = src[2] - src[0], sh = src[3] - src[1];
  if (sw <= 0 || sh <= 0) return;
  SavedState saved;
  // Saved before the first change below, so the loops at the end can put back what was there.
  for (int i = 0; i < 5; ++i) dev->GetRenderState(kRenderStates[i], &saved.render[i]);
  for (int i = 0; i < 6; ++i) dev->GetTextureStageState(0, kStageStates[i], &saved.stage[i]);
  dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Point sampling keeps neighbouring texels, including filler, from blending into the picture at
  // tile edges.
  dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  // Clamping keeps a coordinate of 1, reached by a full tile, from wrapping round to the opposite
  // edge.
  dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  ForEachBlitTile(src, dst, kTile, [&](int bx, int by, int rows, int cols, float x0, float y0, float x1, float y1) {
    DrawTile(dev, *image, bx, by, rows, cols, chromaKey != 0, x0, y0, x1, y1);
  });
  for (int i = 0; i < 5; ++i) dev->SetRenderState(kRenderStates[i], saved.render[i]);
  for (int i = 0; i < 6; ++i) dev->SetTextureStageState(0, kStageStates[i], saved.stage[i]);
}
