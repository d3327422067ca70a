/*
 * A linear congruential generator modulo 2^32 that returns bits 16 to 30 of its state; from state
 * 1 the next is 2745024, which gives 41.
 */
#include "platform/os/crand.h"

namespace os {
namespace {
uint32_t gRandState = 1;
}

int Rand() {
  gRandState = gRandState * 214013u + 2531011u;
  return static_cast<int>((gRandState >> 16) & 0x7FFFu);
}

void Srand(uint32_t seed) { gRandState = seed; }

}  // namespace os
