// The HUD display level: cycling, the profile and the clear when it is switched off.

#include <gtest/gtest.h>

#include "render/backend.h"
#include "shell/profile.h"
#include "ui/headsup.h"
#include "ui/hud_art.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

class HudDisplayLevel : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    saved = GetHudDisplay();
    savedProfile = gPlayerProfile;
    gPlayerProfile = &profile;
  }
  void TearDown() override {
    g3DDisplayOpen = 0;
    SetHudDisplay(saved);
    gPlayerProfile = savedProfile;
    UiTest::TearDown();
  }
  int Clears() const {
    int n = 0;
    for (const BackendCall& c : BackendLog()) n += c.what == "SwapAndClear";
    return n;
  }
  int saved = 1;
  PlayerProfile profile;
  PlayerProfile* savedProfile = nullptr;
};

TEST_F(HudDisplayLevel, CyclingFromTwoGivesOneThenOff) {
  SetHudDisplay(2);
  EXPECT_EQ(GetHudDisplay(), 2);
  CycleHudDisplay();
  EXPECT_EQ(GetHudDisplay(), 1);
  CycleHudDisplay();
  EXPECT_EQ(GetHudDisplay(), 0);
  EXPECT_EQ(profile.hudDisplay, 0);
  CycleHudDisplay();
  EXPECT_EQ(profile.hudDisplay, 1);
}

// Cycling the display ends a mission-boundary picture that is on show; setting the level
// leaves it.
TEST_F(HudDisplayLevel, CyclingResetsTheMissionBoundaryCounter) {
  FlashMissionBoundary(40);
  SetHudDisplay(1);
  EXPECT_EQ(gMissionBoundaryFrames, 40);
  CycleHudDisplay();
  EXPECT_EQ(gMissionBoundaryFrames, 0);
  FlashMissionBoundary(40);
  CycleHudDisplay();
  EXPECT_EQ(gMissionBoundaryFrames, 0);
}

TEST_F(HudDisplayLevel, LevelsAboveTwoSwitchItOff) {
  SetHudDisplay(7);
  EXPECT_EQ(GetHudDisplay(), 0);
  SetHudDisplay(-3);
  EXPECT_EQ(GetHudDisplay(), 0);
}

TEST_F(HudDisplayLevel, SwitchingOffOnThe3DDisplayClearsTheScreen) {
  SetHudDisplay(1);
  EXPECT_EQ(Clears(), 0);  // not open yet
  g3DDisplayOpen = 1;
  BackendLog().clear();
  SetHudDisplay(1);
  EXPECT_EQ(Clears(), 0);
  CycleHudDisplay();
  EXPECT_EQ(Clears(), 1);
}

}  // namespace
}  // namespace ui_test
