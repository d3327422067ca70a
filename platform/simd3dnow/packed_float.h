#pragma once
// The packed single-precision instructions. Each lane is rounded to nearest single; a denormal
// input counts as a zero of its sign and a denormal result becomes a zero of its sign; a result
// too large for a float (an infinity included) becomes ±FLT_MAX; a NaN propagates. Arguments
// follow the instructions' operand order: the destination register first, the source second.
//
// The SSE arithmetic runs under the default MXCSR (round to nearest, denormals kept); the
// flushing and the saturation are masks on the bits, so nothing else in the process sees a
// changed floating-point mode.

#include <cfloat>
#include <cmath>

#include "platform/simd3dnow/mmx_register.h"

namespace simd3dnow {

// A float as the packed unit reads it (denormals as signed zeros) and as it writes it
// (denormals to signed zeros, overflow to ±FLT_MAX).
SIMD3DNOW_INLINE float FlushInput(float f) {
  return std::fpclassify(f) == FP_SUBNORMAL ? std::copysign(0.0f, f) : f;
}
SIMD3DNOW_INLINE float FinishResult(float f) {
  switch (std::fpclassify(f)) {
    case FP_SUBNORMAL: return std::copysign(0.0f, f);
    case FP_INFINITE: return std::copysign(FLT_MAX, f);
    default: return f;
  }
}

namespace lanes {

// Lanes whose exponent field is zero (zeros and denormals) keep only their sign bit.
SIMD3DNOW_INLINE __m128 Flush(__m128 v) {
  const __m128i bits = _mm_castps_si128(v);
  const __m128i tiny = _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7F800000)), _mm_setzero_si128());
  return _mm_castsi128_ps(_mm_andnot_si128(_mm_and_si128(tiny, _mm_set1_epi32(0x7FFFFFFF)), bits));
}

// Flush, and infinities one step down to ±FLT_MAX (0x7F800000 − 1 = 0x7F7FFFFF, sign kept).
SIMD3DNOW_INLINE __m128 Finish(__m128 v) {
  const __m128i bits = _mm_castps_si128(Flush(v));
  const __m128i infinite = _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF)), _mm_set1_epi32(0x7F800000));
  return _mm_castsi128_ps(_mm_add_epi32(bits, infinite));
}

SIMD3DNOW_INLINE __m128 In(Mmx m) { return Flush(_mm_castsi128_ps(ToLanes(m))); }
SIMD3DNOW_INLINE Mmx Out(__m128 v) { return FromLanes(_mm_castps_si128(Finish(v))); }
SIMD3DNOW_INLINE Mmx Mask(__m128 v) { return FromLanes(_mm_castps_si128(v)); }

}  // namespace lanes

SIMD3DNOW_INLINE Mmx Pfadd(Mmx d, Mmx s) { return lanes::Out(_mm_add_ps(lanes::In(d), lanes::In(s))); }   // (d0 + s0, d1 + s1)
SIMD3DNOW_INLINE Mmx Pfsub(Mmx d, Mmx s) { return lanes::Out(_mm_sub_ps(lanes::In(d), lanes::In(s))); }   // (d0 − s0, d1 − s1)
SIMD3DNOW_INLINE Mmx Pfsubr(Mmx d, Mmx s) { return lanes::Out(_mm_sub_ps(lanes::In(s), lanes::In(d))); }  // (s0 − d0, s1 − d1)
SIMD3DNOW_INLINE Mmx Pfmul(Mmx d, Mmx s) { return lanes::Out(_mm_mul_ps(lanes::In(d), lanes::In(s))); }   // (d0 · s0, d1 · s1)

// (d0 + d1, s0 + s1)
SIMD3DNOW_INLINE Mmx Pfacc(Mmx d, Mmx s) {
  const __m128 pairs = _mm_unpacklo_ps(lanes::In(d), lanes::In(s));  // (d0, s0, d1, s1)
  return lanes::Out(_mm_add_ps(pairs, _mm_movehl_ps(pairs, pairs)));
}

// Comparisons: a lane of all ones where it holds, zeros where not (and wherever a NaN takes
// part). −0.0 and +0.0 are equal.
SIMD3DNOW_INLINE Mmx Pfcmpge(Mmx d, Mmx s) { return lanes::Mask(_mm_cmpge_ps(lanes::In(d), lanes::In(s))); }  // d ≥ s
SIMD3DNOW_INLINE Mmx Pfcmpgt(Mmx d, Mmx s) { return lanes::Mask(_mm_cmpgt_ps(lanes::In(d), lanes::In(s))); }  // d > s
SIMD3DNOW_INLINE Mmx Pfcmpeq(Mmx d, Mmx s) { return lanes::Mask(_mm_cmpeq_ps(lanes::In(d), lanes::In(s))); }  // d = s

}  // namespace simd3dnow
