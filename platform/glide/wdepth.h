#pragma once
// The 16-bit floating w of the depth buffer and fog table, from a pixel's 1/w.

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

// The fog factor 0 ... 255 of a w-depth value from a 64-entry table.
inline int FogFromTable(const uint8_t table[64], uint16_t w) {
  int i = w >> 10;
  int k = (w >> 2) & 0xFF;
  int e0 = table[i];
  int e1 = i < 63 ? table[i + 1] : 255;
  return (e0 * (256 - k) + e1 * k) >> 8;
}

}  // namespace glide
