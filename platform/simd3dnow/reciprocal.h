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

#include "platform/simd3dnow/mmx_register.h"

namespace simd3dnow {

Mmx Pfrcp(Mmx src);
Mmx Pfrsqrt(Mmx src);
Mmx Pfrcpit1(Mmx dest, Mmx src);
Mmx Pfrsqit1(Mmx dest, Mmx src);
Mmx Pfrcpit2(Mmx dest, Mmx src);

}  // namespace simd3dnow
