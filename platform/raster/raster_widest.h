#pragma once
// Sixteen-lane AVX-512 forms of the texel-coordinate, log2 and w-depth helpers
// (raster_texture.h, wdepth.h), giving the same bits as the scalar forms for every input. Only
// for code compiled for AVX-512 (F, BW, VL, VBMI) and run where the processor has it.

#include <immintrin.h>

#include <cstdint>

#define WIDEST inline __attribute__((always_inline, target("avx512f,avx512bw,avx512vl,avx512vbmi")))

namespace raster {

using F16 = __m512;
using I16 = __m512i;

WIDEST I16 Set32(int v) { return _mm512_set1_epi32(v); }

// FastLog2 of sixteen values.
WIDEST F16 FastLog2x16(F16 v) {
  I16 bits = _mm512_castps_si512(v);
  I16 e = _mm512_sub_epi32(_mm512_srli_epi32(_mm512_slli_epi32(bits, 1), 24), Set32(127));
  F16 m = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_and_si512(bits, Set32(0x7FFFFF))), _mm512_set1_ps(1.0f / 8388608.0f));
  return _mm512_add_ps(_mm512_cvtepi32_ps(e), m);
}

// ToFixed8 of sixteen values: not-a-number to 0, then clamped to the saturation limits and
// floored (exact, the limits being integers).
WIDEST I16 ToFixed8x16(F16 texel) {
  F16 v = _mm512_mul_ps(texel, _mm512_set1_ps(256.0f));
  const F16 limit = _mm512_set1_ps(1073741824.0f);
  __mmask16 number = _mm512_cmp_ps_mask(v, v, _CMP_ORD_Q);
  v = _mm512_max_ps(_mm512_min_ps(v, limit), _mm512_sub_ps(_mm512_setzero_ps(), limit));
  return _mm512_maskz_cvt_roundps_epi32(number, v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// glide::WDepthFromOow of sixteen values.
WIDEST I16 WDepthFromOow16(F16 oow) {
  const I16 far = Set32(0xFFFF);
  I16 bits = _mm512_castps_si512(oow);
  I16 e = _mm512_sub_epi32(Set32(126), _mm512_and_si512(_mm512_srli_epi32(bits, 23), Set32(0xFF)));
  I16 mantissa = _mm512_and_si512(bits, Set32(0x7FFFFF));
  I16 v = _mm512_or_si512(_mm512_slli_epi32(e, 12),
                          _mm512_and_si512(_mm512_srli_epi32(_mm512_xor_si512(mantissa, Set32(-1)), 11), Set32(0xFFF)));
  v = _mm512_mask_add_epi32(v, _mm512_cmpneq_epi32_mask(v, far), v, Set32(1));
  __mmask16 inside = _mm512_cmp_ps_mask(oow, _mm512_set1_ps(1.0f), _CMP_LT_OQ) &
                     _mm512_cmp_ps_mask(oow, _mm512_setzero_ps(), _CMP_GT_OQ) & _mm512_cmple_epi32_mask(e, Set32(15));
  __mmask16 near = _mm512_cmp_ps_mask(oow, _mm512_set1_ps(1.0f), _CMP_GE_OQ);
  return _mm512_maskz_mov_epi32(__mmask16(~near), _mm512_mask_mov_epi32(far, inside, v));
}

}  // namespace raster
