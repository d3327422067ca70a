// The power-up flashes and the weapon icon mapping.

#include <gtest/gtest.h>

#include "ui/hud_flashes.h"
#include "ui/hud_layout.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Tests the frames flashed round the power-up icons, by counting Draw2DFrame calls in the backend
// log, and the mapping from weapon number to icon. FlashPowerUpIcon starts a kind, and each
// DrawPowerUpFlashes call then draws it once until its frames are used up. The icon's place
// depends on the HUD row, so the fixture sets a row first and takes it away at the end.
class HudPowerUpFlash : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetHudRow(2);
    InitPowerUpFlashes();
  }
  void TearDown() override {
    SetHudRow(kHudNoRow);
    UiTest::TearDown();
  }
  int Frames() const {
    int n = 0;
    for (const BackendCall& c : BackendLog()) n += c.what == "Draw2DFrame";
    return n;
  }
};

TEST_F(HudPowerUpFlash, ARestartIsCountedOnce) {
  FlashPowerUpIcon(2);
  DrawPowerUpFlashes();
  // A restart refills the frames but must not raise the count again, or the count would stay at 1
  // after the flash has ended.
  FlashPowerUpIcon(2);
  EXPECT_EQ(RunningPowerUpFlashes(), 1);
  EXPECT_EQ(PowerUpFlashFramesLeft(2), kPowerUpFlashFrames);
  BackendLog().clear();
  for (int i = 0; i < kPowerUpFlashFrames + 5; ++i) DrawPowerUpFlashes();
  EXPECT_EQ(Frames(), kPowerUpFlashFrames);
  EXPECT_EQ(RunningPowerUpFlashes(), 0);
}

TEST_F(HudPowerUpFlash, TheFrameSurroundsTheKindsIcon) {
  FlashPowerUpIcon(4);
  DrawPowerUpFlashes();
  ASSERT_EQ(BackendLog().size(), 1u);
  const BackendCall& c = BackendLog()[0];
  EXPECT_EQ(c.a[0], 49);  // the strike icon of row 2 grown by 1
  EXPECT_EQ(c.a[1], 391);
  EXPECT_EQ(c.a[2], 131);
  EXPECT_EQ(c.a[3], 452);
  EXPECT_EQ(c.key, 253);
}

TEST_F(HudPowerUpFlash, KindZeroIsNeverDrawnAndBadKindsAreIgnored) {
  // Kind 0 counts as running but is neither drawn nor used up; 5 and -1 start nothing.
  FlashPowerUpIcon(0);
  FlashPowerUpIcon(5);
  FlashPowerUpIcon(-1);
  for (int i = 0; i < 30; ++i) DrawPowerUpFlashes();
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(PowerUpFlashFramesLeft(0), kPowerUpFlashFrames);
  EXPECT_EQ(RunningPowerUpFlashes(), 1);
}

struct IconCase {
  // With flare 4 and last 5, weapon 3 gives 3 - 1 = 2, weapons 4 and 5 share icon 3, and counting
  // restarts past last: 6 gives 0 and 10 gives 4.
  int weapon, flare, last, icon;
};
class HudWeaponIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(HudWeaponIcon, MapsTheSelectedWeapon) {
  const IconCase& c = GetParam();
  EXPECT_EQ(HudWeaponIconIndex(c.weapon, c.flare, c.last), c.icon);
}

INSTANTIATE_TEST_SUITE_P(HudWeaponIcons, HudWeaponIcon,
                         ::testing::Values(IconCase{0, 4, 5, -1},  // nothing selected: no icon
                                           IconCase{1, 4, 5, 0}, IconCase{3, 4, 5, 2},
                                           IconCase{4, 4, 5, 3}, IconCase{5, 4, 5, 3},  // the flares
                                           IconCase{6, 4, 5, 0}, IconCase{10, 4, 5, 4},
                                           IconCase{11, 4, 5, 5}));  // beyond the icons: none drawn

}  // namespace
}  // namespace ui_test
