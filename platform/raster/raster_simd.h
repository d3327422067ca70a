#pragma once
// Four-lane SSE2 forms of the texel-coordinate helpers of raster_texture.h, giving the same
// bits as the scalar forms for every input (not-a-number and infinities included).

#include <emmintrin.h>

#include "platform/raster/raster_texture.h"

namespace raster {

// FastLog2 of four values.
RASTER_INLINE __m128 FastLog2x4(__m128 v) {
  __m128i bits = _mm_castps_si128(v);
  __m128i e = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(bits, 23), _mm_set1_epi32(0xFF)), _mm_set1_epi32(127));
  __m128 m = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(bits, _mm_set1_epi32(0x7FFFFF))), _mm_set1_ps(1.0f / 8388608.0f));
  return _mm_add_ps(_mm_cvtepi32_ps(e), m);
}

// ToFixed8 of four values.
RASTER_INLINE __m128i ToFixed8x4(__m128 texel) {
  __m128 v = _mm_mul_ps(texel, _mm_set1_ps(256.0f));
  const __m128 limit = _mm_set1_ps(1073741824.0f);
  __m128 aboveLow = _mm_cmpgt_ps(v, _mm_sub_ps(_mm_setzero_ps(), limit));  // false for not-a-number
  __m128 high = _mm_cmpge_ps(v, limit);
  __m128 number = _mm_cmpord_ps(v, v);
  __m128i i = _mm_cvttps_epi32(v);
  __m128i floor = _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), v)));
  __m128i low = _mm_and_si128(_mm_castps_si128(number), _mm_set1_epi32(-1073741824));
  __m128i r = _mm_or_si128(_mm_and_si128(_mm_castps_si128(aboveLow), floor),
                           _mm_andnot_si128(_mm_castps_si128(aboveLow), low));
  return _mm_or_si128(_mm_andnot_si128(_mm_castps_si128(high), r),
                      _mm_and_si128(_mm_castps_si128(high), _mm_set1_epi32(1073741824)));
}

}  // namespace raster
