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
constexpr int Expand5(int v) { return (v << 3) | (v >> 2); }
constexpr int Expand6(int v) { return (v << 2) | (v >> 4); }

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

// Ordered dithering to 5 or 6 bits. A value v lies between two levels of the narrow channel,
// e(k) <= v < e(k + 1) (levels widened back by bit replication); the upper level is taken when
// (v - e(k)) / (e(k + 1) - e(k)) > (d + 0.5) / 16 for the threshold d (0 ... 15). Levels that
// the narrow channel holds exactly stay as they are, so blending over a dithered buffer does
// not drift.
struct DitherTables {
  uint8_t to5[16][256];
  uint8_t to6[16][256];
};

constexpr DitherTables MakeDitherTables() {
  DitherTables t{};
  for (int bits = 5; bits <= 6; ++bits) {
    int top = (1 << bits) - 1;
    auto widen = [bits](int k) { return bits == 5 ? Expand5(k) : Expand6(k); };
    for (int v = 0; v < 256; ++v) {
      int k = 0;
      while (k < top && widen(k + 1) <= v) ++k;
      for (int d = 0; d < 16; ++d) {
        int out = k;
        if (k < top && widen(k) != v) {
          int step = widen(k + 1) - widen(k);
          if ((v - widen(k)) * 32 > (2 * d + 1) * step) out = k + 1;
        }
        (bits == 5 ? t.to5 : t.to6)[d][v] = uint8_t(out);
      }
    }
  }
  return t;
}

inline constexpr DitherTables kDitherTables = MakeDitherTables();

// Packs with the threshold d (0 ... 15).
inline uint16_t Pack565Dither(int r, int g, int b, int d) {
  return uint16_t((kDitherTables.to5[d][r] << 11) | (kDitherTables.to6[d][g] << 5) | kDitherTables.to5[d][b]);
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
