// Texel formats and texture surfaces of the texture manager.

#include "render/d3d/texels.h"

#include <bit>
#include <vector>

#include "app/display/display.h"
#include "platform/d3d/direct3d.h"
#include "platform/d3d/texture.h"
#include "platform/display/directdraw.h"
#include "platform/display/surface.h"
#include "platform/os/debug.h"
#include "render/d3d/d3d_backend.h"
#include "render/d3d/tex_record.h"

// Packs colours into the device's texel formats and writes them into textures. The packing helpers
// choose their bit layout from the number of green bits in a format taken from the shared gGfxGuts
// table, where a type outside 0 ... 2 falls back to the standard one. CreateD3DTexture makes the
// surface and its texture interface first; FillTexture, TintTexture and LoadSkyTga then compute
// texels which WriteTexels stores in the locked surface.
const os::PixelFormat& TexelFormat(int type) { return gGfxGuts.pixelFormat[type >= 0 && type <= 2 ? type : 0]; }

int MaskBits(uint32_t mask) { return std::popcount(mask); }

// For example 0xFFF6C304 gives 0xFFC0 with 4 green bits, 0xF600 with 6 and 0xFB00 with 5. The 565
// form loses the alpha; the 1555 form keeps its top bit, set from alpha 128 on.
uint32_t PackArgbByGreenBits(uint32_t argb, int greenBits) {
  const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  switch (greenBits) {
    case 4: return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case 6: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case 8: return argb;
    default: return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
  }
}

// The source triple has no alpha, so the formats with room for it are given an opaque one.
uint32_t PackTrueColor(uint8_t blue, uint8_t green, uint8_t red) {
  switch (MaskBits(TexelFormat(kTexTypeStandard).greenMask)) {
    case 6: return uint32_t(red >> 3) << 11 | uint32_t(green >> 2) << 5 | uint32_t(blue >> 3);
    case 8: return 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    default: return 0x8000u | uint32_t(red >> 3) << 10 | uint32_t(green >> 3) << 5 | uint32_t(blue >> 3);
  }
}

// To be run once per palette: a second pass would take the packed 16-bit values for ARGB colours.
// With 8 green bits the entries already fit.
void ConvertPaletteToTexels(uint32_t palette[256], int type) {
  const int green = MaskBits(TexelFormat(type).greenMask);
  if (green == 8) return;
  for (int i = 0; i < 256; ++i) palette[i] = PackArgbByGreenBits(palette[i], green);
}

// On success the caller holds two references, the returned texture and the surface in *out, and
// has to release both. On failure *out is null, provided out was given.
d3d::Texture* CreateD3DTexture(int width, int height, dd::Surface** out, int type) {
  if (out) *out = nullptr;
  dd::DirectDraw* ddraw = GetDirectDraw();
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH | dd::DDSD_PIXELFORMAT;
  desc.width = width;
  desc.height = height;
  desc.pixelFormat = TexelFormat(type);
  desc.caps = dd::DDSCAPS_TEXTURE;
  desc.caps2 = dd::DDSCAPS2_TEXTUREMANAGE;
  dd::Surface* surface = nullptr;
  if (!ddraw || width <= 0 || height <= 0 || ddraw->CreateSurface(desc, &surface) != dd::DD_OK || !surface) {
    DebugPrintf("Ack!  CreateSurface() failed in _CreateD3DTexture()!\n");
    return nullptr;
  }
  d3d::Texture* texture = nullptr;
  if (d3d::QueryTexture(surface, &texture) != d3d::D3D_OK || !texture) {
    DebugPrintf("Ack!  QueryInterface() failed in _CreateD3DTexture()!\n");
    // Without a texture interface the surface is of no use to the caller, so it is released here.
    surface->Release();
    return nullptr;
  }
  if (out) *out = surface;
  return texture;
}

void FillTexture(dd::Surface* surface, const uint8_t* indices, uint32_t palette[256], const uint8_t* alpha,
                 int threshold, int width, int height, int trans) {
  if (!surface || !indices || width <= 0 || height <= 0) return;
  const std::size_t w = std::size_t(width);
  if (alpha) {
    // Packed by the surface's own alpha format (format A, or format B for a trans texture),
    // so that a texture of format B never holds texels of format A.
    const os::PixelFormat& format = surface->Format();
    const int green = MaskBits(format.greenMask);
    // The colours are packed once per palette entry; the alpha bits this yields are masked off
    // below and replaced from the plane.
    if (green != 8)
      for (int i = 0; i < 256; ++i) palette[i] = PackArgbByGreenBits(palette[i], green);
    const int alphaBits = MaskBits(format.alphaMask);
    if (alphaBits != 1 && alphaBits != 4 && alphaBits != 8) {
      DebugPrintf("\n\n\n****D3DError: Unsupported alpha depth!\n\n\n");
      return;
    }
    WriteTexels(surface, width, height, [&](int x, int y, uint32_t) -> uint32_t {
      const std::size_t at = std::size_t(y) * w + std::size_t(x);
      const uint32_t c = palette[indices[at]], a = alpha[at];
      // The comparison is strict: with a threshold of 128, alpha 128 is clear and 129 opaque.
      if (alphaBits == 1) return (int(a) > threshold ? 0x8000u : 0u) | (c & 0x7FFF);
      // The top four bits of the alpha are kept: 0xB4 gives 0xB000.
      if (alphaBits == 4) return (a >> 4) << 12 | (c & 0x0FFF);
      return (c & 0xFFFFFF) | a << 24;
    });
    return;
  }
  ConvertPaletteToTexels(palette, trans ? kTexTypeAlphaB : kTexTypeStandard);
  WriteTexels(surface, width, height,
              [&](int x, int y, uint32_t) { return palette[indices[std::size_t(y) * w + std::size_t(x)]]; });
}

void TintTexture(TexRecord* record, uint32_t rgb) {
  if (!record || !record->surface) return;
  const os::PixelFormat& a = TexelFormat(kTexTypeAlphaA);
  const int green = MaskBits(a.greenMask);
  uint32_t colour = rgb & 0xFFFFFF;
  // The input's alpha was masked to 0, so the packed colour leaves the alpha bits clear for the
  // old texel's: 0x8090A0 becomes 0x089A.
  if (green == 4) colour = PackArgbByGreenBits(colour, 4);
  else if (green != 8) colour = PackArgbByGreenBits(colour, 5) & 0x7FFF;
  WriteTexels(record->surface, record->width, record->height,
              [&](int, int, uint32_t old) { return (old & a.alphaMask) | colour; });
}

// Reads from the file's current position and leaves closing it to the caller. A refused header
// leaves the record untouched.
int LoadSkyTga(FILE* file, TexRecord* record) {
  if (!file || !record) return 0;
  constexpr int kSide = 256;
  // An uncompressed true-colour picture of 256 x 256 BGR pixels, without ID or colour map.
  uint8_t header[18];
  if (std::fread(header, 1, sizeof header, file) != sizeof header) return 0;
  // The sizes are stored low byte first: bytes 0x00, 0x01 give 256.
  const int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
  if (header[0] != 0 || header[1] != 0 || header[2] != 2 || header[16] != 24 || width != kSide || height != kSide)
    return 0;
  record->width = record->height = kSide;
  record->uScale = 1.f / kSide;
  record->texture = CreateD3DTexture(kSide, kSide, &record->surface, kTexTypeStandard);
  // A good picture without a texture still counts as loaded; the record keeps its size, and
  // DrawSky leaves the clouds out.
  if (!record->texture) return 1;
  // The buffer starts as zeros, so the missing end of a short file becomes black texels before 0
  // is returned.
  std::vector<uint8_t> bgr(std::size_t(kSide) * kSide * 3);
  const bool whole = std::fread(bgr.data(), 1, bgr.size(), file) == bgr.size();
  WriteTexels(record->surface, kSide, kSide, [&](int x, int y, uint32_t) {
    const uint8_t* p = bgr.data() + 3 * (std::size_t(y) * kSide + std::size_t(x));
    return PackTrueColor(p[0], p[1], p[2]);
  });
  return whole ? 1 : 0;
}
