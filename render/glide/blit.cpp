// 8-bit bitmaps over the 3D frame: the picture is cut into 32 x 32 tiles, each copied into the
// blit texture and drawn as a textured screen quad scaled to the destination.

#include <algorithm>
#include <cstring>

#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/blit_tiles.h"
#include "render/glide/draw_common.h"
#include "render/glide/tex_record.h"
#include "render/glide/texture_manager.h"

namespace {

constexpr int kTile = 32;

struct BlitTexture {
  TexRecord record;
  uint8_t tile[kTile * kTile];
};

BlitTexture gBlit;
BlitTexture gSpareBlit;

void SetUp(BlitTexture* b) {
  b->record = TexRecord();
  b->record.smallLod = b->record.largeLod = GR_LOD_32;
  b->record.aspect = GR_ASPECT_1x1;
  b->record.format = GR_TEXFMT_P_8;
  b->record.size = kTile * kTile;
  b->record.data = b->tile;
  b->record.flags = kTexForeignData;
  std::memset(b->tile, 0, sizeof b->tile);
}

// The tile buffer to the device: placed when the record is not resident, else downloaded
// again where it lies. Its lastUsed never changes.
void BindBlitTexture() {
  TexRecord& r = gBlit.record;
  const GrTexInfo info = TexInfoOf(r);
  if (!(r.flags & kTexResident)) {
    MakeTextureResident(&r);
  } else {
    grTexDownloadMipMap(GR_TMU0, r.address, GR_MIPMAPLEVELMASK_BOTH, &info);
  }
  grTexSource(GR_TMU0, r.address, GR_MIPMAPLEVELMASK_BOTH, &info);
}

// rows x width pixels of the image from (x, y) into the tile buffer; pixels outside the image
// become the transparent index.
void CopyBlitTile(const ImageRecord& image, int x, int y, int rows, int width) {
  const int stride = image.width;
  const int imageRows = image.height < 0 ? -image.height : image.height;
  // The tile's columns c0 ... c1 - 1 lie inside the image (and inside `width`), on every row.
  const int c0 = std::clamp(-x, 0, kTile), c1 = std::clamp(std::min(width, stride - x), c0, kTile);
  for (int r = 0; r < kTile; ++r) {
    uint8_t* dst = gBlit.tile + r * kTile;
    const int sy = y + r;
    if (r >= rows || sy < 0 || sy >= imageRows || c0 == c1) {
      std::memset(dst, kTransparentIndex, kTile);
      continue;
    }
    std::memset(dst, kTransparentIndex, std::size_t(c0));
    std::memcpy(dst + c0, image.pixels + std::size_t(sy) * stride + (x + c0), std::size_t(c1 - c0));
    std::memset(dst + c1, kTransparentIndex, std::size_t(kTile - c1));
  }
}

// The tile's screen quad from (x0, y0) to (x1, y1), texture coordinates 0 to sMax and 0 to tMax.
void DrawBlitTile(float x0, float y0, float x1, float y1, float sMax, float tMax, float depth) {
  BindBlitTexture();
  GrVertex white{};
  white.r = white.g = white.b = white.a = 255.0f;
  DrawTexturedRect(x0, y0, x1, y1, 0.0f, sMax, 0.0f, tMax, depth, white);
}

}  // namespace

int InitBlitTexture() {
  SetUp(&gBlit);
  return 1;
}

void InitSpareBlitTexture() { SetUp(&gSpareBlit); }

void BlitBitmap(const int src[4], const int dst[4], ImageRecord* image, float depth, int chromaKey) {
  if (!src || !dst || !image || !image->pixels || image->width <= 0) return;
  const int sw = src[2] - src[0], sh = src[3] - src[1];
  if (sw <= 0 || sh <= 0) return;
  if (chromaKey) grChromakeyMode(GR_CHROMAKEY_ENABLE);
  SetTmu0Local();
  SetOpaqueBlend();
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
  grDitherMode(GR_DITHER_DISABLE);
  grFogMode(GR_FOG_DISABLE);
  const GrTexInfo info = TexInfoOf(gBlit.record);
  grTexSource(GR_TMU0, gBlit.record.address, GR_MIPMAPLEVELMASK_BOTH, &info);

  ForEachBlitTile(src, dst, kTile, [&](int bx, int by, int rows, int cols, float x0, float y0, float x1, float y1) {
    CopyBlitTile(*image, bx, by, rows, cols);
    DrawBlitTile(x0, y0, x1, y1, 8.0f * cols, 8.0f * rows, depth);
  });
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
}
