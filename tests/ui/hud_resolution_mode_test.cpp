// A change of the resolution mode through the HUD's hooks: during a level the 3D view loses
// the bottom panel, and the soft text's clip becomes the new screen whatever the game state.

#include <gtest/gtest.h>

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"
#include "ui/hud_resolution_mode.h"
#include "ui/soft_text.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

class HudResolutionMode : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    savedState = gGameState;
    savedRow = ResolutionModeTable[3];
    InstallHudResolutionModeHooks();
  }
  void TearDown() override {
    SetResolutionModeHooks(ResolutionModeHooks{});
    gGameState = savedState;
    ResolutionModeTable[3] = savedRow;
    gResolutionMode = 1;
    UiTest::TearDown();
  }
  int savedState = 0;
  ResolutionMode savedRow{};
};

TEST_F(HudResolutionMode, TheClipIsTheNewScreenAndALevelGetsItsWholeView) {
  struct Case {
    int gameState;
    bool panelGoes;
  };
  for (Case c : {Case{11, true}, Case{12, false}, Case{0, false}}) {
    SCOPED_TRACE(c.gameState);
    // Row 3 (800 x 600) is a 3D back-end's size: it sets no display mode of its own.
    gGameState = 0;
    SetResolutionMode(3);
    SetBottomPanelHeight(80.0f);
    SetSoftTextClip(5, 6, 7, 8);
    gGameState = c.gameState;
    SetResolutionMode(3);
    const SoftTextState& st = SoftText();
    EXPECT_EQ(st.clipLeft, 0);
    EXPECT_EQ(st.clipTop, 0);
    EXPECT_EQ(st.clipRight, 800);
    EXPECT_EQ(st.clipBottom, 600);
    EXPECT_TRUE(st.clipOn);
    EXPECT_FLOAT_EQ(CurrentResolution().bottomBar, c.panelGoes ? 0.0f : 80.0f);
    EXPECT_EQ(gClipRect.bottom, c.panelGoes ? 600 : 520);
  }
}

}  // namespace
}  // namespace ui_test
