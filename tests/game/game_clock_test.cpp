// The game clock on the virtual clock: the target tick, pauses that move the start time so
// the clock goes on where it stopped, and the resume with a delay.

#include <gtest/gtest.h>

#include "app/core/game_clock.h"
#include "game/game_pause.h"
#include "net/session.h"
#include "platform/os/clock.h"

namespace {

class GameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::UseVirtualClock(true);
    gNetworkGame = 0;
    ResetGameClock();
    gLevelStartTime = os::GetTimeMs();
  }
  void TearDown() override {
    ResetGameClock();
    os::UseVirtualClock(false);
  }
};

TEST_F(GameClockTest, TheTargetTickIsTheElapsedTimeIn32msSteps) {
  EXPECT_EQ(CurrentTargetTick(), 0);
  os::AdvanceVirtualClock(31);
  EXPECT_EQ(CurrentTargetTick(), 0);
  os::AdvanceVirtualClock(1);
  EXPECT_EQ(CurrentTargetTick(), 1);
  os::AdvanceVirtualClock(1000);
  EXPECT_EQ(CurrentTargetTick(), 32);
}

TEST_F(GameClockTest, TheClockMayWrap) {
  // A start 256 ms ago, wherever the 32-bit clock stands.
  gLevelStartTime = os::GetTimeMs() + 0xFFFFFF00u;
  EXPECT_EQ(GameClockMs(), 256u);
  EXPECT_EQ(CurrentTargetTick(), 8);
}

TEST_F(GameClockTest, APauseShiftsTheStartSoTheTickGoesOnWhereItStopped) {
  os::AdvanceVirtualClock(320);
  PauseGame();
  EXPECT_EQ(gGamePaused, 1);
  EXPECT_EQ(GetPausedTime(), 0u);  // no mark before the first paused frame
  os::AdvanceVirtualClock(64);
  TrackPausedTime();  // the first paused frame notes the mark
  EXPECT_EQ(gPauseMark, 384);
  os::AdvanceVirtualClock(5000);
  TrackPausedTime();
  EXPECT_EQ(gPauseMark, 384);
  EXPECT_EQ(GetPausedTime(), 5000u);
  ResumeGame(0);
  EXPECT_EQ(gGamePaused, 0);
  EXPECT_EQ(gPauseMark, 0);
  EXPECT_EQ(GetPausedTime(), 0u);
  EXPECT_EQ(CurrentTargetTick(), 12);
  os::AdvanceVirtualClock(32);
  EXPECT_EQ(CurrentTargetTick(), 13);
}

TEST_F(GameClockTest, ResumingWithoutAPausedFrameDoesNothing) {
  PauseGame();
  ResumeGame(0);
  EXPECT_EQ(gGamePaused, 1);
}

TEST_F(GameClockTest, ResumingWithADelayWaitsAndMovesTheStartByTheDelay) {
  os::AdvanceVirtualClock(1000);
  PauseGame();
  TrackPausedTime();
  const uint32_t start = gLevelStartTime;
  ResumeGame(200);
  // Waited until the reading passed the mark plus the delay, then took the delay off.
  EXPECT_EQ(GameClockMs(), 1001u);
  EXPECT_EQ(gLevelStartTime, start + 200);
  EXPECT_EQ(gGamePaused, 0);
}

}  // namespace
