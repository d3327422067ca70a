#pragma once
// The 16-bit floating w of the depth buffer and fog table, from a pixel's 1/w.

#include <emmintrin.h>

#include <cstdint>

namespace glide {

// The w-depth value of 1/w (see glide.h): 0 for 1/w >= 1, 0xFFFF for 1/w < 2^-16 (and for
// values that are not positive numbers), else 4 bits of exponent and 12 of mantissa of w.
inline uint16_t WDepthFromOow(float oow) {
  union {
    float f;
    uint32_t u;
  } bits{oow};
  if (!(oow < 1.0f)) return oow >= 1.0f ? 0 : 0xFFFF;  // NaN counts as farthest
  if (!(oow > 0.0f)) return 0xFFFF;
  int exponent = int((bits.u >> 23) & 0xFF) - 127;  // oow = 1.m * 2^exponent, exponent <= -1
  int e = -exponent - 1;                            // leading zero bits of the 32-bit fraction
  if (e > 15) return 0xFFFF;
  uint32_t mantissa = bits.u & 0x7FFFFF;
  uint32_t v = (uint32_t(e) << 12) | ((~mantissa >> 11) & 0xFFF);
  return uint16_t(v == 0xFFFF ? v : v + 1);
}

// WDepthFromOow of four values.
inline __m128i WDepthFromOow4(__m128 oow) {
  const __m128i far = _mm_set1_epi32(0xFFFF);
  __m128i bits = _mm_castps_si128(oow);
  __m128i e = _mm_sub_epi32(_mm_set1_epi32(126), _mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF)));
  __m128i mantissa = _mm_and_si128(bits, _mm_set1_epi32(0x7FFFFF));
  __m128i v = _mm_or_si128(_mm_slli_epi32(e, 12),
                           _mm_and_si128(_mm_srli_epi32(_mm_xor_si128(mantissa, _mm_set1_epi32(-1)), 11),
                                         _mm_set1_epi32(0xFFF)));
  v = _mm_sub_epi32(v, _mm_xor_si128(_mm_cmpeq_epi32(v, far), _mm_set1_epi32(-1)));  // + 1 below 0xFFFF
  // 0 < oow < 1 with at most 15 leading zero bits: v; 1/w >= 1: 0; anything else: 0xFFFF.
  __m128i inside = _mm_castps_si128(_mm_and_ps(_mm_cmplt_ps(oow, _mm_set1_ps(1.0f)), _mm_cmpgt_ps(oow, _mm_setzero_ps())));
  inside = _mm_andnot_si128(_mm_cmpgt_epi32(e, _mm_set1_epi32(15)), inside);
  __m128i near = _mm_castps_si128(_mm_cmpge_ps(oow, _mm_set1_ps(1.0f)));
  __m128i r = _mm_or_si128(_mm_and_si128(inside, v), _mm_andnot_si128(inside, far));
  return _mm_andnot_si128(near, r);
}

// The fog factor 0 ... 255 of a w-depth value from a 64-entry table.
inline int FogFromTable(const uint8_t table[64], uint16_t w) {
  int i = w >> 10;
  int k = (w >> 2) & 0xFF;
  int e0 = table[i];
  int e1 = i < 63 ? table[i + 1] : 255;
  return (e0 * (256 - k) + e1 * k) >> 8;
}

}  // namespace glide
