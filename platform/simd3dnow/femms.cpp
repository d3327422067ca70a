/*
 * Counts the FEMMS calls made on each thread, starting from zero.
 */
#include "platform/simd3dnow/femms.h"

namespace simd3dnow {

namespace {
thread_local uint64_t femmsCount = 0;
}

void Femms() { ++femmsCount; }
uint64_t FemmsCount() { return femmsCount; }

}  // namespace simd3dnow
