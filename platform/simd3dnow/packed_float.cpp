/*
 * Carries out the packed float instructions one lane at a time in scalar code. Lanes and Compare
 * pass each input through FlushInput before the operator sees it, and arithmetic results leave
 * through FinishResult.
 */
#include "platform/simd3dnow/packed_float.h"

#include <cfloat>
#include <cmath>

namespace simd3dnow {

float FlushInput(float f) {
  return std::fpclassify(f) == FP_SUBNORMAL ? std::copysign(0.0f, f) : f;
}

float FinishResult(float f) {
  switch (std::fpclassify(f)) {
    case FP_SUBNORMAL: return std::copysign(0.0f, f);
    case FP_INFINITE: return std::copysign(FLT_MAX, f);
    default: return f;
  }
}

namespace {

// Multiplying 1e30 by 1e30 gives infinity in op, which FinishResult turns into FLT_MAX.
template <typename Op>
Mmx Lanes(Mmx dest, Mmx src, Op op) {
  float r[2];
  for (int i = 0; i < 2; ++i)
    r[i] = FinishResult(op(FlushInput(dest.Float(i)), FlushInput(src.Float(i))));
  return Mmx::FromFloats(r[0], r[1]);
}

// Comparisons skip FinishResult because a true lane is a bit mask, not a number: as a float,
// 0xFFFFFFFF is a NaN.
template <typename Cmp>
Mmx Compare(Mmx dest, Mmx src, Cmp cmp) {
  uint32_t r[2];
  for (int i = 0; i < 2; ++i)
    r[i] = cmp(FlushInput(dest.Float(i)), FlushInput(src.Float(i))) ? 0xFFFFFFFFu : 0u;
  return Mmx::FromDwords(r[0], r[1]);
}

}  // namespace

Mmx Pfadd(Mmx d, Mmx s) { return Lanes(d, s, [](float a, float b) { return a + b; }); }
Mmx Pfsub(Mmx d, Mmx s) { return Lanes(d, s, [](float a, float b) { return a - b; }); }
Mmx Pfsubr(Mmx d, Mmx s) { return Lanes(d, s, [](float a, float b) { return b - a; }); }
Mmx Pfmul(Mmx d, Mmx s) { return Lanes(d, s, [](float a, float b) { return a * b; }); }

// Adds across each register instead of between them: (1, 2) and (3, 4) give (3, 7).
Mmx Pfacc(Mmx d, Mmx s) {
  return Mmx::FromFloats(FinishResult(FlushInput(d.Lo()) + FlushInput(d.Hi())),
                         FinishResult(FlushInput(s.Lo()) + FlushInput(s.Hi())));
}

Mmx Pfcmpge(Mmx d, Mmx s) { return Compare(d, s, [](float a, float b) { return a >= b; }); }
Mmx Pfcmpgt(Mmx d, Mmx s) { return Compare(d, s, [](float a, float b) { return a > b; }); }
Mmx Pfcmpeq(Mmx d, Mmx s) { return Compare(d, s, [](float a, float b) { return a == b; }); }

}  // namespace simd3dnow
