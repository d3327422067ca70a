#pragma once
// Texel fetches from decoded textures (ARGB8888 mip levels with power-of-two sizes) shared by
// the software 3D devices: point sampling and bilinear filtering with wrap or clamp.
//
// Coordinates are texel units of the level in 24.8 fixed point. Point sampling takes the
// texel under the coordinate; bilinear filtering takes the four texels around the coordinate
// (texel centres at half-integer coordinates) and weighs them with the 8-bit fractions f:
// (a * (256 - f) + b * f) >> 8 per channel, first across, then down.

#include <cstdint>

namespace raster {

#define RASTER_INLINE inline __attribute__((always_inline))

struct MipLevel {
  const uint32_t* texels = nullptr;  // width * height ARGB words, rows top first
  int width = 1, height = 1;         // powers of two
};

RASTER_INLINE int WrapOrClamp(int i, int size, bool clamp) {
  if (clamp) {
    i = i < 0 ? 0 : i;
    return i >= size ? size - 1 : i;
  }
  return i & (size - 1);
}

// Converts a texel coordinate to 24.8 fixed point, saturating far outside the texture (so
// that no value overflows); not-a-number becomes 0.
RASTER_INLINE int32_t ToFixed8(float texel) {
  float v = texel * 256.0f;
  if (!(v > -1073741824.0f)) return v != v ? 0 : -1073741824;
  if (v >= 1073741824.0f) return 1073741824;
  int32_t i = int32_t(v);
  return (float(i) > v) ? i - 1 : i;  // floor
}

RASTER_INLINE uint32_t SamplePoint(const MipLevel& l, int32_t u8, int32_t v8, bool clampS, bool clampT) {
  int x = WrapOrClamp(u8 >> 8, l.width, clampS);
  int y = WrapOrClamp(v8 >> 8, l.height, clampT);
  return l.texels[y * l.width + x];
}

RASTER_INLINE uint32_t Lerp8x4(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

RASTER_INLINE uint32_t SampleBilinear(const MipLevel& l, int32_t u8, int32_t v8, bool clampS, bool clampT) {
  int32_t u = u8 - 128, v = v8 - 128;
  uint32_t fu = uint32_t(u) & 255u, fv = uint32_t(v) & 255u;
  int x0 = u >> 8, y0 = v >> 8;
  int xa = WrapOrClamp(x0, l.width, clampS), xb = WrapOrClamp(x0 + 1, l.width, clampS);
  int ya = WrapOrClamp(y0, l.height, clampT), yb = WrapOrClamp(y0 + 1, l.height, clampT);
  const uint32_t* ra = l.texels + ya * l.width;
  const uint32_t* rb = l.texels + yb * l.width;
  uint32_t top = Lerp8x4(ra[xa], ra[xb], fu);
  uint32_t bottom = Lerp8x4(rb[xa], rb[xb], fu);
  return Lerp8x4(top, bottom, fv);
}

// log2 of a positive float, piecewise linear between powers of two (exact at them).
RASTER_INLINE float FastLog2(float v) {
  union {
    float f;
    uint32_t u;
  } bits{v};
  int e = int((bits.u >> 23) & 0xFF) - 127;
  float m = float(bits.u & 0x7FFFFF) * (1.0f / 8388608.0f);
  return float(e) + m;
}

}  // namespace raster
