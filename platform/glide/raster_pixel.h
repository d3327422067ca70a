#pragma once
// Pixel arithmetic shared by the software 3D devices: 8-bit channel products, 565 packing with
// ordered dithering, and ARGB8888 words (0xAARRGGBB).

#include <cstdint>

namespace raster {

// round(a * b / 255) for a, b in 0 ... 255.
inline int Mul255(int a, int b) {
  int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// round(p / 255) for a signed product p in -65025 ... 65025 (halves away from zero).
inline int Div255Signed(int p) {
  if (p >= 0) {
    int t = p + 128;
    return (t + (t >> 8)) >> 8;
  }
  int t = -p + 128;
  return -((t + (t >> 8)) >> 8);
}

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline uint32_t Argb(int a, int r, int g, int b) {
  return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
inline int ArgbA(uint32_t c) { return int(c >> 24); }
inline int ArgbR(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int ArgbG(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int ArgbB(uint32_t c) { return int(c & 0xFF); }

// Bit replication from 5 and 6 bits to 8.
inline int Expand5(int v) { return (v << 3) | (v >> 2); }
inline int Expand6(int v) { return (v << 2) | (v >> 4); }

inline void Unpack565(uint16_t p, int* r, int* g, int* b) {
  *r = Expand5(p >> 11);
  *g = Expand6((p >> 5) & 0x3F);
  *b = Expand5(p & 0x1F);
}

inline uint16_t Pack565(int r, int g, int b) {
  return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The ordered-dither thresholds 0 ... 15.
inline constexpr uint8_t kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
inline constexpr uint8_t kBayer2[2][2] = {{0, 8}, {12, 4}};

// Packs with the threshold d (0 ... 15): d >> 1 added to red and blue, d >> 2 to green.
inline uint16_t Pack565Dither(int r, int g, int b, int d) {
  int d5 = d >> 1;
  int d6 = d >> 2;
  r += d5;
  g += d6;
  b += d5;
  if (r > 255) r = 255;
  if (g > 255) g = 255;
  if (b > 255) b = 255;
  return Pack565(r, g, b);
}

enum class Dither { kOff, k2x2, k4x4 };

inline int DitherThreshold(Dither mode, int x, int y) {
  switch (mode) {
    case Dither::k4x4: return kBayer4[y & 3][x & 3];
    case Dither::k2x2: return kBayer2[y & 1][x & 1];
    default: return 0;
  }
}

}  // namespace raster
