#pragma once
// Pixel arithmetic shared by the software 3D devices: 8-bit channel products, 565 packing with
// ordered dithering, and ARGB8888 words (0xAARRGGBB).

#include <emmintrin.h>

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

// Eight lanes of 8-bit channel values (16-bit lanes) packed to 565, without dithering.
__attribute__((always_inline)) inline __m128i Pack565x8(__m128i r, __m128i g, __m128i b) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 11), _mm_slli_epi16(_mm_srli_epi16(g, 2), 5)),
                      _mm_srli_epi16(b, 3));
}

// The dithered narrow level of eight values, as the tables hold it: the level k with
// e(k) <= v < e(k + 1), one up when (v - e(k)) * 32 > odd * (e(k + 1) - e(k)), odd being
// 2 d + 1 for each lane's threshold d.
template <int kBits>
__attribute__((always_inline)) inline __m128i DitherLevel8(__m128i v, __m128i odd) {
  auto widen = [](__m128i k) {
    return _mm_or_si128(_mm_slli_epi16(k, 8 - kBits), _mm_srli_epi16(k, 2 * kBits - 8));
  };
  __m128i k = _mm_srli_epi16(v, 8 - kBits);
  k = _mm_add_epi16(k, _mm_cmpgt_epi16(widen(k), v));  // one down when its level lies above v
  __m128i low = widen(k);
  __m128i step = _mm_sub_epi16(widen(_mm_add_epi16(k, _mm_set1_epi16(1))), low);
  __m128i up = _mm_cmpgt_epi16(_mm_slli_epi16(_mm_sub_epi16(v, low), 5), _mm_mullo_epi16(odd, step));
  up = _mm_andnot_si128(_mm_cmpeq_epi16(low, v), up);  // levels held exactly stay
  return _mm_sub_epi16(k, up);
}

// Pack565Dither of eight lanes with the thresholds given as 2 d + 1.
__attribute__((always_inline)) inline __m128i Pack565Dither8(__m128i r, __m128i g, __m128i b, __m128i odd) {
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(DitherLevel8<5>(r, odd), 11), _mm_slli_epi16(DitherLevel8<6>(g, odd), 5)),
                      DitherLevel8<5>(b, odd));
}

enum class Dither { kOff,
                    k2x2,
                    k4x4 };

inline int DitherThreshold(Dither mode, int x, int y) {
  switch (mode) {
    case Dither::k4x4: return kBayer4[y & 3][x & 3];
    case Dither::k2x2: return kBayer2[y & 1][x & 1];
    default: return 0;
  }
}

// 2 d + 1 for the thresholds d of eight pixels from x on in row y, by [y & 3][x & 3]: the 4x4
// matrix and the 2x2 one (which repeats every two rows and columns).
struct OddThresholds {
  alignas(16) int16_t lanes[2][4][4][8];
};

constexpr OddThresholds MakeOddThresholds() {
  OddThresholds t{};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int i = 0; i < 8; ++i) {
        t.lanes[0][y][x][i] = int16_t(2 * kBayer4[y][(x + i) & 3] + 1);
        t.lanes[1][y][x][i] = int16_t(2 * kBayer2[y & 1][(x + i) & 1] + 1);
      }
  return t;
}

inline constexpr OddThresholds kOddThresholds = MakeOddThresholds();

// Those of a dithering mode (not kOff).
__attribute__((always_inline)) inline __m128i OddThresholds8(Dither mode, int x, int y) {
  return _mm_load_si128(
      reinterpret_cast<const __m128i*>(kOddThresholds.lanes[mode == Dither::k4x4 ? 0 : 1][y & 3][x & 3]));
}

}  // namespace raster
