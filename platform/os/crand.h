#pragma once
// The runtime random generator the game was written against: 15-bit results, one process-wide
// state. The game's behaviour depends on this exact sequence, so the C library's rand() is
// never used in its place.

#include <cstdint>

namespace os {

constexpr int kRandMax = 32767;

// Next value, 0 ... kRandMax.
int Rand();
// Restart the sequence from seed; the state before the first Srand is 1.
void Srand(uint32_t seed);

}  // namespace os
