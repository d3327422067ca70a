/*
 * Computes the refinement steps in double, rounding once to float. For b = 2 and x0 = 0.4375,
 * Pfrcpit1 gives 0.125 and Pfrcpit2 then gives 0.4921875.
 */
#include "platform/simd3dnow/reciprocal.h"

namespace simd3dnow {

namespace {

template <typename Op>
Mmx Lanes(Mmx dest, Mmx src, Op op) {
  float r[2];
  for (int i = 0; i < 2; ++i) {
    double d = FlushInput(dest.Float(i)), s = FlushInput(src.Float(i));
    // FinishResult comes after the narrowing, which can itself produce a denormal or an infinity.
    r[i] = FinishResult(float(op(d, s)));
  }
  return Mmx::FromFloats(r[0], r[1]);
}

}  // namespace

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
