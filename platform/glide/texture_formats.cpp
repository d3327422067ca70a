/*
 * Works out how a texture's levels lie in memory and decodes its texels to 32-bit 0xAARRGGBB.
 * ComputeLayout takes the texel size from TexelBytes and each level's dimensions from LevelSize,
 * and packs the chosen levels one after another. DecodeTexels picks a decoder by format and runs
 * it over one row of consecutive texels, with the palette or NCC table supplied by the caller.
 * Nothing is kept between calls.
 */
#include "platform/glide/texture_formats.h"

#include "platform/raster/raster_pixel.h"

namespace glide {

using raster::Argb;

int TexelBytes(int format) {
  switch (format) {
    case GR_TEXFMT_RGB_332:
    case GR_TEXFMT_YIQ_422:
    case GR_TEXFMT_ALPHA_8:
    case GR_TEXFMT_INTENSITY_8:
    case GR_TEXFMT_ALPHA_INTENSITY_44:
    case GR_TEXFMT_P_8:
      return 1;
    case GR_TEXFMT_ARGB_8332:
    case GR_TEXFMT_AYIQ_8422:
    case GR_TEXFMT_RGB_565:
    case GR_TEXFMT_ARGB_1555:
    case GR_TEXFMT_ARGB_4444:
    case GR_TEXFMT_ALPHA_INTENSITY_88:
    case GR_TEXFMT_AP_88:
      return 2;
    // Zero marks an unknown format, and ComputeLayout refuses the texture on it.
    default:
      return 0;
  }
}

// The LOD sets the long side and the aspect shortens the other one. At 8:1, LOD 2 is 64x8; LOD 6
// would be 4x0, so the short side is held at 1.
void LevelSize(int lod, int aspect, int* width, int* height) {
  int longSide = 256 >> lod;
  int w = longSide, h = longSide;
  if (aspect < GR_ASPECT_1x1) h = longSide >> (GR_ASPECT_1x1 - aspect);
  if (aspect > GR_ASPECT_1x1) w = longSide >> (aspect - GR_ASPECT_1x1);
  *width = w < 1 ? 1 : w;
  *height = h < 1 ? 1 : h;
}

// Larger LOD codes mean smaller levels, so largeLod must not exceed smallLod. On failure *out is
// left untouched.
bool ComputeLayout(int smallLod, int largeLod, int aspect, int format, int evenOdd, TexLayout* out) {
  TexLayout l;
  l.bytes = TexelBytes(format);
  if (l.bytes == 0 || largeLod < GR_LOD_256 || smallLod > GR_LOD_1 || largeLod > smallLod ||
      aspect < GR_ASPECT_8x1 || aspect > GR_ASPECT_1x8)
    return false;
  for (int lod = largeLod; lod <= smallLod; ++lod) {
    bool even = (lod & 1) == 0;
    if (!((even && (evenOdd & GR_MIPMAPLEVELMASK_EVEN)) || (!even && (evenOdd & GR_MIPMAPLEVELMASK_ODD))))
      continue;
    // Skipped levels leave no hole: with only odd levels of LOD 0 to 3, entries 0 and 1 hold LODs
    // 1 and 3, and offsets count only those stored.
    int i = l.count++;
    l.lod[i] = lod;
    LevelSize(lod, aspect, &l.width[i], &l.height[i]);
    l.offset[i] = l.total;
    l.total += uint32_t(l.width[i] * l.height[i] * l.bytes);
  }
  *out = l;
  return true;
}

namespace {

// Masking first lets a sign-extended value and a bare 9-bit one give the same result: 0x1FF and -1
// both become -1.
int Sign9(int v) {
  v &= 0x1FF;
  return (v & 0x100) ? v - 512 : v;
}

uint32_t Rgb332(int t) {
  int r = (t >> 5) & 7, g = (t >> 2) & 7, b = t & 3;
  // Repeating the top bits stretches each channel to the full 0 to 255 range: red 5 becomes 182,
  // and blue 3 becomes 255.
  return Argb(255, (r << 5) | (r << 2) | (r >> 1), (g << 5) | (g << 2) | (g >> 1), b * 0x55);
}

int Expand4(int v) { return (v << 4) | v; }

}  // namespace

uint32_t DecodeNcc(const GuNccTable& t, int yiq) {
  int y = t.yRGB[(yiq >> 4) & 15];
  int i = (yiq >> 2) & 3, q = yiq & 3;
  int c[3];
  for (int k = 0; k < 3; ++k) c[k] = raster::Clamp255(y + Sign9(t.iRGB[i][k]) + Sign9(t.qRGB[q][k]));
  return Argb(255, c[0], c[1], c[2]);
}

void DecodeTexels(int format, const uint8_t* src, int count, uint32_t* dst, const uint32_t* palette,
                  const GuNccTable* ncc) {
  // Stand in for a null table or palette, so the decoders needn't test for one; colours then come
  // out black.
  static const GuNccTable kZeroTable{};
  static const uint32_t kZeroPalette[256] = {};
  if (!ncc) ncc = &kZeroTable;
  if (!palette) palette = kZeroPalette;
  // The format is found once and each texel decoded by its own loop: the HUD's picture tiles
  // decode a thousand palette texels at every download.
  auto bytes = [&](auto decode) {
    for (int i = 0; i < count; ++i) dst[i] = decode(int(src[i]));
  };
  // Here count is still in texels, so src must hold twice as many bytes. Joining bytes low first
  // works at any alignment and on any host byte order.
  auto words = [&](auto decode) {
    for (int i = 0; i < count; ++i) dst[i] = decode(int(src[2 * i] | (src[2 * i + 1] << 8)));
  };
  switch (format) {
    case GR_TEXFMT_RGB_332: bytes(Rgb332); break;
    case GR_TEXFMT_YIQ_422: bytes([ncc](int t) { return DecodeNcc(*ncc, t); }); break;
    // The alpha value fills the colour channels too, unlike the opaque intensity format below.
    case GR_TEXFMT_ALPHA_8: bytes([](int t) { return Argb(t, t, t, t); }); break;
    case GR_TEXFMT_INTENSITY_8: bytes([](int t) { return Argb(255, t, t, t); }); break;
    case GR_TEXFMT_ALPHA_INTENSITY_44:
      bytes([](int t) {
        int a = Expand4(t >> 4), v = Expand4(t & 15);
        return Argb(a, v, v, v);
      });
      break;
    // The palette's top byte is dropped and the texel made opaque.
    case GR_TEXFMT_P_8: bytes([palette](int t) { return 0xFF000000u | (palette[t] & 0x00FFFFFFu); }); break;
    case GR_TEXFMT_ARGB_8332:
      // The high byte replaces the opaque alpha that Rgb332 supplies.
      words([](int w) { return (uint32_t(w >> 8) << 24) | (Rgb332(w & 0xFF) & 0x00FFFFFFu); });
      break;
    case GR_TEXFMT_AYIQ_8422:
      words([ncc](int w) { return (uint32_t(w >> 8) << 24) | (DecodeNcc(*ncc, w & 0xFF) & 0x00FFFFFFu); });
      break;
    case GR_TEXFMT_RGB_565:
      words([](int w) {
        int r, g, b;
        raster::Unpack565(uint16_t(w), &r, &g, &b);
        return Argb(255, r, g, b);
      });
      break;
    case GR_TEXFMT_ARGB_1555:
      words([](int w) {
        int r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
        return Argb((w & 0x8000) ? 255 : 0, raster::Expand5(r), raster::Expand5(g), raster::Expand5(b));
      });
      break;
    case GR_TEXFMT_ARGB_4444:
      words([](int w) { return Argb(Expand4(w >> 12), Expand4((w >> 8) & 15), Expand4((w >> 4) & 15), Expand4(w & 15)); });
      break;
    case GR_TEXFMT_ALPHA_INTENSITY_88:
      words([](int w) {
        int v = w & 0xFF;
        return Argb(w >> 8, v, v, v);
      });
      break;
    case GR_TEXFMT_AP_88: words([palette](int w) { return (uint32_t(w >> 8) << 24) | (palette[w & 0xFF] & 0x00FFFFFFu); }); break;
    default:
      // An unknown format still fills dst, with transparent black.
      for (int i = 0; i < count; ++i) dst[i] = 0;
      break;
  }
}

}  // namespace glide
