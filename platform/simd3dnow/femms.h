#pragma once
// FEMMS: the switch from the MMX state back to the x87 unit. Nothing needs switching here; the
// calls are counted per thread so that tests can check where the packed routines switch.

#include <cstdint>

namespace simd3dnow {

void Femms();
uint64_t FemmsCount();  // FEMMS executed on this thread so far

}  // namespace simd3dnow
