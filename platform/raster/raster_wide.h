#pragma once
// Eight-lane AVX2 forms of the texel-coordinate, log2 and w-depth helpers (raster_texture.h,
// wdepth.h), giving the same bits as the scalar forms for every input. Only for code compiled
// for AVX2 and run where the processor has it.

#include <immintrin.h>

#include <cstdint>

#define WIDE inline __attribute__((always_inline, target("avx2")))

namespace raster {

using F8 = __m256;
using I8 = __m256i;

WIDE I8 Set8(int v) { return _mm256_set1_epi32(v); }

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

}  // namespace raster
