/*
 * Pins the seeded generator to exact values and checks that a seed restarts it.
 */
#include "platform/os/crand.h"

#include <gtest/gtest.h>

// The sequence the game's data and replays were made with.
TEST(Crand, SeedOneGivesTheRuntimeSequence) {
  os::Srand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int value : expected) EXPECT_EQ(os::Rand(), value);
}

TEST(Crand, ReseedingRestartsAndValuesStayIn15Bits) {
  os::Srand(12345);
  int first[50];
  for (int& v : first) {
    v = os::Rand();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, os::kRandMax);
  }
  os::Srand(12345);
  for (int v : first) EXPECT_EQ(os::Rand(), v);
  // From seed 0 the first step leaves just the increment 2531011 as state, and its upper bits give
  // 38.
  os::Srand(0);
  EXPECT_EQ(os::Rand(), 38);  // (2531011 >> 16) & 0x7FFF
}
