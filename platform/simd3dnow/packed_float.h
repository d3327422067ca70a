#pragma once
// The packed single-precision instructions. Each lane is rounded to nearest single; a denormal
// input counts as a zero of its sign and a denormal result becomes a zero of its sign; a result
// too large for a float (an infinity included) becomes ±FLT_MAX; a NaN propagates. Arguments
// follow the instructions' operand order: the destination register first, the source second.

#include "platform/simd3dnow/mmx_register.h"

namespace simd3dnow {

// A float as the packed unit reads it (denormals as signed zeros) and as it writes it
// (denormals to signed zeros, overflow to ±FLT_MAX).
float FlushInput(float f);
float FinishResult(float f);

Mmx Pfadd(Mmx dest, Mmx src);   // (d0 + s0, d1 + s1)
Mmx Pfsub(Mmx dest, Mmx src);   // (d0 − s0, d1 − s1)
Mmx Pfsubr(Mmx dest, Mmx src);  // (s0 − d0, s1 − d1)
Mmx Pfmul(Mmx dest, Mmx src);   // (d0 · s0, d1 · s1)
Mmx Pfacc(Mmx dest, Mmx src);   // (d0 + d1, s0 + s1)

// Comparisons: a lane of all ones where it holds, zeros where not (and wherever a NaN takes
// part). −0.0 and +0.0 are equal.
Mmx Pfcmpge(Mmx dest, Mmx src);  // d ≥ s
Mmx Pfcmpgt(Mmx dest, Mmx src);  // d > s
Mmx Pfcmpeq(Mmx dest, Mmx src);  // d = s

}  // namespace simd3dnow
