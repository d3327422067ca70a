/*
 * Checks the millisecond clock in its virtual and its real mode. The mode is shared by the whole
 * process, so the fixture turns the virtual clock on before each of its tests and off again
 * afterwards.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

class VirtualClock : public ::testing::Test {
 protected:
  void SetUp() override { os::UseVirtualClock(true); }
  void TearDown() override { os::UseVirtualClock(false); }
};

TEST_F(VirtualClock, MovesOnlyWhenTold) {
  const uint32_t start = os::GetTimeMs();
  EXPECT_EQ(os::GetTimeMs(), start);
  os::AdvanceVirtualClock(32);
  EXPECT_EQ(os::GetTimeMs(), start + 32);
  os::SleepMs(50);  // no real wait
  EXPECT_EQ(os::GetTimeMs(), start + 82);
}

TEST_F(VirtualClock, WrapsLikeA32BitTick) {
  const uint32_t start = os::GetTimeMs();
  // Unsigned subtraction gives the exact distance to the last tick. 40 more ticks wrap 0xFFFFFFFF
  // round to 39, and 39 - 0xFFFFFFFF is 40 again in 32 bits.
  os::AdvanceVirtualClock(0xFFFFFFFFu - start);  // at the last tick
  const uint32_t before = os::GetTimeMs();
  EXPECT_EQ(before, 0xFFFFFFFFu);
  os::AdvanceVirtualClock(40);
  EXPECT_EQ(os::GetTimeMs(), 39u);
  EXPECT_EQ(os::GetTimeMs() - before, 40u);  // differences still count
}

TEST(RealClock, IsMonotonicAndSleepAdvancesIt) {
  os::UseVirtualClock(false);
  EXPECT_FALSE(os::VirtualClockActive());
  const uint32_t a = os::GetTimeMs();
  os::SleepMs(15);
  const uint32_t b = os::GetTimeMs();
  EXPECT_GE(b - a, 15u);
}

TEST(RealClock, VirtualClockStartsFromTheCurrentReading) {
  const uint32_t real = os::GetTimeMs();
  os::UseVirtualClock(true);
  const uint32_t virt = os::GetTimeMs();
  os::UseVirtualClock(false);
  EXPECT_LT(virt - real, 1000u);
}
