// The screen-flash request the player's tank starts: three steps of its kind from the game
// tick of the moment.

#include <gtest/gtest.h>

#include "app/display/screen_flash.h"
#include "app/core/game_clock.h"
#include "platform/os/clock.h"

namespace {

TEST(FirstRunFlash, HitAndAltFlashesStartThreeStepsAtTheCurrentTick) {
  os::UseVirtualClock(true);
  gLevelStartTime = os::GetTimeMs();
  os::AdvanceVirtualClock(32 * 40 + 31);
  StartHitFlash();
  EXPECT_EQ(gScreenFlash.steps, 3);
  EXPECT_EQ(gScreenFlash.kind, kHitFlash);
  EXPECT_EQ(gScreenFlash.startTick, 40);
  gScreenFlash.steps = 1;  // the back-end counts the steps down
  os::AdvanceVirtualClock(1);
  StartAltFlash();
  EXPECT_EQ(gScreenFlash.steps, 3);
  EXPECT_EQ(gScreenFlash.kind, kAltFlash);
  EXPECT_EQ(gScreenFlash.startTick, 41);
  os::UseVirtualClock(false);
}

}  // namespace
