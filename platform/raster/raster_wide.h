#pragma once
// Eight-lane AVX2 forms of the texel-coordinate, log2 and w-depth helpers (raster_texture.h,
// wdepth.h), and sixteen-lane forms of the pixel arithmetic (raster_pixel.h), giving the same
// bits as the scalar forms for every input. Only for code compiled for AVX2 and run where the
// processor has it.

#include <immintrin.h>

#include <cstdint>

#include "platform/raster/raster_pixel.h"

#define WIDE inline __attribute__((always_inline, target("avx2")))

namespace raster {

using F8 = __m256;
using I8 = __m256i;

WIDE I8 Set8(int v) { return _mm256_set1_epi32(v); }

// The texels at eight offsets.
WIDE I8 GatherTexels8(const uint32_t* texels, I8 at) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), at, 4);
}

// The texels at eight offsets and the ones just after them (a row's left and right taps),
// fetched as four pairs twice: a gather takes about as long per element as a load each, so
// fetching neighbours together halves the time a bilinear filter waits on them.
WIDE void GatherPairs8(const uint32_t* texels, I8 at, I8* left, I8* right) {
  const auto* pairs = reinterpret_cast<const long long*>(texels);
  // Pairs 0 1 4 5 and 2 3 6 7, as words l0 r0 l1 r1 | l4 r4 l5 r5 and l2 r2 l3 r3 | l6 r6 l7 r7,
  // whose even and odd words are the left and right texels in order.
  const I8 order = _mm256_permute4x64_epi64(at, _MM_SHUFFLE(3, 1, 2, 0));
  const F8 lo = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(order), 4));
  const F8 hi = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(order, 1), 4));
  *left = _mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
  *right = _mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
}

// The four taps of eight bilinear pixels, rows ya and yb (the offsets of their first texels)
// at columns xa and xb: top left, top right, bottom left, bottom right. Where no lane's right
// column wraps or clamps, each right tap follows its left one and the two come in one pair.
WIDE void GatherBilinearTaps8(const uint32_t* texels, I8 ya, I8 yb, I8 xa, I8 xb, I8 taps[4]) {
  const I8 top = _mm256_add_epi32(ya, xa), bottom = _mm256_add_epi32(yb, xa);
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(xb, _mm256_add_epi32(xa, Set8(1)))) == -1) {
    GatherPairs8(texels, top, &taps[0], &taps[1]);
    GatherPairs8(texels, bottom, &taps[2], &taps[3]);
  } else {
    taps[0] = GatherTexels8(texels, top), taps[1] = GatherTexels8(texels, _mm256_add_epi32(ya, xb));
    taps[2] = GatherTexels8(texels, bottom), taps[3] = GatherTexels8(texels, _mm256_add_epi32(yb, xb));
  }
}

// FastLog2 of eight values.
WIDE F8 FastLog2x8(F8 v) {
  I8 bits = _mm256_castps_si256(v);
  I8 e = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(bits, 23), Set8(0xFF)), Set8(127));
  F8 m = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(bits, Set8(0x7FFFFF))), _mm256_set1_ps(1.0f / 8388608.0f));
  return _mm256_add_ps(_mm256_cvtepi32_ps(e), m);
}

// ToFixed8 of eight values: not-a-number to 0, then clamped to the saturation limits and
// floored (exact, the limits being integers).
WIDE I8 ToFixed8x8(F8 texel) {
  F8 v = _mm256_mul_ps(texel, _mm256_set1_ps(256.0f));
  const F8 limit = _mm256_set1_ps(1073741824.0f);
  // The clamps keep not-a-number (each returns its second operand then), which converts to
  // the integer indefinite; the mask, found beside them, takes it to 0 at the end.
  I8 number = _mm256_castps_si256(_mm256_cmp_ps(v, v, _CMP_ORD_Q));
  v = _mm256_max_ps(_mm256_sub_ps(_mm256_setzero_ps(), limit), _mm256_min_ps(limit, v));
  return _mm256_and_si256(_mm256_cvttps_epi32(_mm256_round_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)), number);
}

// glide::WDepthFromOow of eight values. Only values from 2^-16 to below 1 take the formula
// (the others are 0 from 1 on, else the farthest); their sign bit is 0 and their level is at
// most 0xFFFF.
WIDE I8 WDepthFromOow8(F8 oow) {
  const I8 far = Set8(0xFFFF);
  I8 bits = _mm256_castps_si256(oow);
  I8 e = _mm256_sub_epi32(Set8(126), _mm256_srli_epi32(bits, 23));
  I8 v = _mm256_or_si256(_mm256_slli_epi32(e, 12), _mm256_andnot_si256(_mm256_srli_epi32(bits, 11), Set8(0xFFF)));
  v = _mm256_min_epi32(_mm256_add_epi32(v, Set8(1)), far);
  I8 outside = _mm256_castps_si256(_mm256_or_ps(_mm256_cmp_ps(oow, _mm256_set1_ps(1.0f), _CMP_NLT_UQ),
                                                _mm256_cmp_ps(oow, _mm256_set1_ps(1.0f / 65536.0f), _CMP_NGE_UQ)));
  I8 near = _mm256_castps_si256(_mm256_cmp_ps(oow, _mm256_set1_ps(1.0f), _CMP_GE_OQ));
  return _mm256_andnot_si256(near, _mm256_and_si256(_mm256_or_si256(v, outside), far));
}

// --- Sixteen 16-bit lanes of 8-bit channel values.

WIDE I8 Set16(int v) { return _mm256_set1_epi16(short(v)); }

// Mul255 of sixteen lanes.
WIDE I8 Mul255x16(I8 a, I8 b) {
  I8 t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), Set16(128));
  return _mm256_mulhi_epu16(t, Set16(257));
}

// The 8-bit values of sixteen kBits levels (bit replication).
template <int kBits>
WIDE I8 Widen16(I8 k) {
  return _mm256_or_si256(_mm256_slli_epi16(k, 8 - kBits), _mm256_srli_epi16(k, 2 * kBits - 8));
}

// As DitherLevel8. The step to the next level, e(k + 1) - e(k), is 2^(8 - kBits), one more
// where the bits that widening repeats are all ones, so odd times it is a shift and an add;
// and where v is a level exactly, (v - e(k)) 32 is 0, below odd times the step (odd >= 1).
template <int kBits>
WIDE I8 DitherLevel16(I8 v, I8 odd) {
  constexpr int kRepeated = (1 << (2 * kBits - 8)) - 1;
  I8 k = _mm256_srli_epi16(v, 8 - kBits);
  k = _mm256_add_epi16(k, _mm256_cmpgt_epi16(Widen16<kBits>(k), v));
  I8 low = Widen16<kBits>(k);
  I8 more = _mm256_cmpeq_epi16(_mm256_and_si256(k, Set16(kRepeated)), Set16(kRepeated));
  I8 times = _mm256_add_epi16(_mm256_slli_epi16(odd, 8 - kBits), _mm256_and_si256(odd, more));
  I8 up = _mm256_cmpgt_epi16(_mm256_slli_epi16(_mm256_sub_epi16(v, low), 5), times);
  return _mm256_sub_epi16(k, up);
}

// Pack565 of sixteen pixels, dithered by the mode with each lane's threshold as 2 d + 1 in odd
// (not read when the mode is kOff).
WIDE I8 Pack565x16(I8 r, I8 g, I8 b, raster::Dither dither, I8 odd) {
  if (dither == raster::Dither::kOff)
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_srli_epi16(r, 3), 11),
                                           _mm256_slli_epi16(_mm256_srli_epi16(g, 2), 5)),
                           _mm256_srli_epi16(b, 3));
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_slli_epi16(DitherLevel16<5>(r, odd), 11), _mm256_slli_epi16(DitherLevel16<6>(g, odd), 5)),
      DitherLevel16<5>(b, odd));
}

// The thresholds of sixteen pixels from x on in row y: they repeat every four pixels, so those
// of eight pixels twice.
WIDE I8 OddThresholds16(raster::Dither dither, int x, int y) {
  if (dither == raster::Dither::kOff) return _mm256_setzero_si256();
  return _mm256_broadcastsi128_si256(raster::OddThresholds8(dither, x, y));
}

// Pack565 of sixteen pixels from x on in row y, dithered by the mode.
WIDE I8 Pack565x16(I8 r, I8 g, I8 b, raster::Dither dither, int x, int y) {
  return Pack565x16(r, g, b, dither, OddThresholds16(dither, x, y));
}

}  // namespace raster
