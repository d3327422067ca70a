#include "platform/simd3dnow/reciprocal.h"

#include <bit>
#include <cfloat>
#include <cmath>

#include "platform/simd3dnow/packed_float.h"

namespace simd3dnow {

namespace {

constexpr int kEstimateBits = 14;

// The double truncated to kEstimateBits fraction bits (toward zero).
double Truncate(double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  bits &= ~((uint64_t(1) << (52 - kEstimateBits)) - 1);
  return std::bit_cast<double>(bits);
}

// One step of kEstimateBits at the binade of v (v positive, normal).
double Step(double v) {
  int e = 0;
  std::frexp(v, &e);  // v = m · 2^e, m in [0.5, 1)
  return std::ldexp(1.0, e - 1 - kEstimateBits);
}

// The largest c with kEstimateBits fraction bits and c^power · a ≤ 1, a positive and normal.
// The double quotient or root is within a few units of the last of its 53 bits of the true
// value, so the truncated guess is off by at most one step; the products that check it hold
// at most 14 + 14 + 24 bits and are exact in a double.
double Estimate(double a, int power) {
  double guess = Truncate(power == 1 ? 1.0 / a : 1.0 / std::sqrt(a));
  auto fits = [&](double c) { return (power == 1 ? c : c * c) * a <= 1.0; };
  if (!fits(guess)) return Truncate(guess - Step(guess) / 2);  // one step down, possibly a binade
  double next = guess + Step(guess);
  return fits(next) ? next : guess;
}

float EstimateOf(float s, int power) {
  s = FlushInput(s);
  if (std::isnan(s)) return s;
  if (s == 0.0f) return std::copysign(FLT_MAX, s);
  if (std::isinf(s)) return std::copysign(0.0f, s);
  return FinishResult(std::copysign(float(Estimate(std::fabs(double(s)), power)), s));
}

template <typename Op>
Mmx Lanes(Mmx dest, Mmx src, Op op) {
  float r[2];
  for (int i = 0; i < 2; ++i) {
    double d = FlushInput(dest.Float(i)), s = FlushInput(src.Float(i));
    r[i] = FinishResult(float(op(d, s)));
  }
  return Mmx::FromFloats(r[0], r[1]);
}

}  // namespace

Mmx Pfrcp(Mmx src) { return Mmx::Splat(EstimateOf(src.Lo(), 1)); }
Mmx Pfrsqrt(Mmx src) { return Mmx::Splat(EstimateOf(src.Lo(), 2)); }

Mmx Pfrcpit1(Mmx dest, Mmx src) {
  return Lanes(dest, src, [](double b, double x0) { return 1.0 - b * x0; });
}

Mmx Pfrsqit1(Mmx dest, Mmx src) {
  return Lanes(dest, src, [](double x0sq, double b) { return (1.0 - b * x0sq) * 0.5; });
}

Mmx Pfrcpit2(Mmx dest, Mmx src) {
  return Lanes(dest, src, [](double e, double x0) { return x0 + x0 * e; });
}

}  // namespace simd3dnow
