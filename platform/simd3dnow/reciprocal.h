#pragma once
// The reciprocal and reciprocal-square-root estimates and their Newton–Raphson steps.
//
// The estimates take lane 0 of the source and write the result to both lanes. The result is
// the exact reciprocal (reciprocal square root of the magnitude) truncated to 14 fraction bits,
// with the source's sign; a zero or denormal source gives ±FLT_MAX, a result below the smallest
// normal float gives a zero of the source's sign, a NaN propagates.
//
// Refining b's reciprocal estimate x0:   e = Pfrcpit1(b, x0)  → 1 − b·x0
//                                        x1 = Pfrcpit2(e, x0) → x0 + x0·e
// Refining b's reciprocal-root estimate: e = Pfrsqit1(x0·x0, b) → (1 − b·x0²) / 2
//                                        x1 = Pfrcpit2(e, x0)   → x0 + x0·e
// Each step works lane by lane in double precision and rounds its result once to single.

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/simd3dnow/mmx_register.h"
#include "platform/simd3dnow/packed_float.h"

namespace simd3dnow {

namespace estimate {

constexpr int kBits = 14;

// The double truncated to kBits fraction bits (toward zero).
SIMD3DNOW_INLINE double Truncate(double v) {
  return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & ~((uint64_t(1) << (52 - kBits)) - 1));
}

// One step of kBits fraction bits at the binade of v (v positive and normal): 2^(⌊log2 v⌋ − kBits).
SIMD3DNOW_INLINE double Step(double v) {
  return std::bit_cast<double>((std::bit_cast<uint64_t>(v) & 0x7FF0000000000000ull) - (uint64_t(kBits) << 52));
}

// The largest c with kBits fraction bits and c^power · a ≤ 1, a positive and normal. The
// double quotient or root is within a few units of the last of its 53 bits of the true value,
// so the truncated guess is off by at most one step; the products that check it hold at most
// 14 + 14 + 24 bits and are exact in a double.
template <int kPower>
SIMD3DNOW_INLINE double Of(double a) {
  const double guess = Truncate(kPower == 1 ? 1.0 / a : 1.0 / std::sqrt(a));
  auto fits = [a](double c) { return (kPower == 1 ? c : c * c) * a <= 1.0; };
  if (!fits(guess)) return Truncate(guess - Step(guess) / 2);  // one step down, possibly a binade
  const double next = guess + Step(guess);
  return fits(next) ? next : guess;
}

template <int kPower>
SIMD3DNOW_INLINE float OfLane(float s) {
  s = FlushInput(s);
  if (std::isnan(s)) return s;
  if (s == 0.0f) return std::copysign(FLT_MAX, s);
  if (std::isinf(s)) return std::copysign(0.0f, s);
  return FinishResult(std::copysign(float(Of<kPower>(std::fabs(double(s)))), s));
}

}  // namespace estimate

SIMD3DNOW_INLINE Mmx Pfrcp(Mmx src) { return Mmx::Splat(estimate::OfLane<1>(src.Lo())); }
SIMD3DNOW_INLINE Mmx Pfrsqrt(Mmx src) { return Mmx::Splat(estimate::OfLane<2>(src.Lo())); }
Mmx Pfrcpit1(Mmx dest, Mmx src);
Mmx Pfrsqit1(Mmx dest, Mmx src);
Mmx Pfrcpit2(Mmx dest, Mmx src);

}  // namespace simd3dnow
