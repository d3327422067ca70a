// The fixed frame step of deterministic runs: the clock moves by one step per presented frame.

#include <gtest/gtest.h>

#include "platform/os/clock.h"

TEST(FixedFrameClock, MovesOneStepPerFrameAndWithSleeps) {
  os::SetFixedFrameMs(32);
  EXPECT_TRUE(os::VirtualClockActive());
  EXPECT_EQ(os::FixedFrameMs(), 32u);
  const uint32_t start = os::GetTimeMs();
  EXPECT_EQ(os::GetTimeMs(), start);
  os::AdvanceFrameClock();
  os::AdvanceFrameClock();
  EXPECT_EQ(os::GetTimeMs(), start + 64);
  os::SleepMs(5);
  EXPECT_EQ(os::GetTimeMs(), start + 69);
  // Every run starts at the same reading.
  os::SetFixedFrameMs(32);
  EXPECT_EQ(os::GetTimeMs(), start);
  // Off: presented frames do not move the clock.
  os::SetFixedFrameMs(0);
  os::AdvanceFrameClock();
  EXPECT_EQ(os::GetTimeMs(), start);
  os::UseVirtualClock(false);
}
