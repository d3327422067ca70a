#pragma once
// Texel fetches from decoded textures (ARGB8888 mip levels with power-of-two sizes) shared by
// the software 3D devices: point sampling and bilinear filtering with wrap or clamp.
//
// Coordinates are texel units of the level in 24.8 fixed point. Point sampling takes the
// texel under the coordinate; bilinear filtering takes the four texels around the coordinate
// (texel centres at half-integer coordinates) and weighs them with the 8-bit fractions f:
// (a * (256 - f) + b * f) >> 8 per channel, first across, then down.

#include <emmintrin.h>

#include <cstdint>

namespace raster {

#define RASTER_INLINE inline __attribute__((always_inline))

struct MipLevel {
  const uint32_t* texels = nullptr;  // width * height ARGB words, rows top first
  int width = 1, height = 1;         // powers of two
  bool operator==(const MipLevel&) const = default;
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

// The texel under the coordinate: its offset in the level, and the texel.
RASTER_INLINE int32_t PointOffset(const MipLevel& l, int32_t u8, int32_t v8, bool clampS, bool clampT) {
  int x = WrapOrClamp(u8 >> 8, l.width, clampS);
  int y = WrapOrClamp(v8 >> 8, l.height, clampT);
  return y * l.width + x;
}

RASTER_INLINE uint32_t SamplePoint(const MipLevel& l, int32_t u8, int32_t v8, bool clampS, bool clampT) {
  return l.texels[PointOffset(l, u8, v8, clampS, clampT)];
}

RASTER_INLINE uint32_t Lerp8x4(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t g = 256 - f;
  uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// The four texels around the coordinate weighed with 16-bit products summed in pairs
// (a * (256 - f) + b * f, at most 65280): the same bits as the per-channel formula.
RASTER_INLINE uint32_t Bilinear4(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fu, uint32_t fv) {
  const __m128i zero = _mm_setzero_si128();
  __m128i wu = _mm_shuffle_epi32(_mm_cvtsi32_si128(int((fu << 16) | (256 - fu))), 0);
  __m128i wv = _mm_shuffle_epi32(_mm_cvtsi32_si128(int((fv << 16) | (256 - fv))), 0);
  // a0 b0 a1 b1 ... and c0 d0 c1 d1 ... in 16-bit lanes.
  __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(a)), _mm_cvtsi32_si128(int(b))), zero);
  __m128i cd = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), _mm_cvtsi32_si128(int(d))), zero);
  __m128i top = _mm_srli_epi32(_mm_madd_epi16(ab, wu), 8);
  __m128i bottom = _mm_srli_epi32(_mm_madd_epi16(cd, wu), 8);
  __m128i pairs = _mm_or_si128(top, _mm_slli_epi32(bottom, 16));  // top and bottom of each channel
  __m128i out = _mm_srli_epi32(_mm_madd_epi16(pairs, wv), 8);
  out = _mm_packs_epi32(out, out);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
}

// Where the four texels of a bilinear fetch lie in the level (above left, above right, below
// left, below right) and the fractions across and down.
struct BilinearTaps {
  int32_t offset[4];
  uint32_t fu, fv;
};

RASTER_INLINE BilinearTaps TapsOf(const MipLevel& l, int32_t u8, int32_t v8, bool clampS, bool clampT) {
  int32_t u = u8 - 128, v = v8 - 128;
  int x0 = u >> 8, y0 = v >> 8;
  int xa = WrapOrClamp(x0, l.width, clampS), xb = WrapOrClamp(x0 + 1, l.width, clampS);
  int ya = WrapOrClamp(y0, l.height, clampT) * l.width, yb = WrapOrClamp(y0 + 1, l.height, clampT) * l.width;
  return BilinearTaps{{ya + xa, ya + xb, yb + xa, yb + xb}, uint32_t(u) & 255u, uint32_t(v) & 255u};
}

RASTER_INLINE uint32_t SampleBilinear(const MipLevel& l, int32_t u8, int32_t v8, bool clampS, bool clampT) {
  BilinearTaps t = TapsOf(l, u8, v8, clampS, clampT);
  const uint32_t* p = l.texels;
  return Bilinear4(p[t.offset[0]], p[t.offset[1]], p[t.offset[2]], p[t.offset[3]], t.fu, t.fv);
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
