// The front end's own screens composed from the demo data on the headless display: the main
// menu and the title screen against golden pictures, the main menu's buttons, and the start-up
// sequence without videos (the logo's still picture, the intro going on at once).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/files/cln_archive.h"
#include "app/files/string_table.h"
#include "platform/os/clock.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/picture_gadget.h"
#include "ui/soft_text.h"
#include "ui/toggle_button.h"
#include "ui/widget_fixture.h"

namespace ui_test {
namespace {

const std::string kGoldenDir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/golden/";

class ShellCoreScreens : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ASSERT_TRUE(AttachShellArchive());
    for (const char* f : {"strshell.txt", "strgame.txt"})
      std::filesystem::copy_file(std::filesystem::path(SARNHOLD_GAME_DIR) / "fonts" / f, dir / "fonts" / f);
    gStringTable = new StringTable();
    os::UseVirtualClock(true);
    gScreenTransitionQueue.Clear();
    gTransitionRequested = 0;
    CreateGadgetFocusRing();
    new ShellController(kShellControllerId);
    manager->SetFallbackKeyFunction(ShellFallbackKeyFunction, -1);
  }
  void TearDown() override {
    delete gShellController;
    FreeGadgetFocusRing();
    gScreenTransitionQueue.Clear();
    gTransitionRequested = 0;
    gShellQuit = 0;
    delete gStringTable;
    gStringTable = nullptr;
    CloseClnArchives();
    os::UseVirtualClock(false);
    WidgetTest::TearDown();
  }
  // Loop passes as the shell runs them, 32 ms apart.
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      SoftText().shimmerPhase = 0;
      SoftText().shimmerDirection = 0;
      SoftText().drawCounter = 5;
      RunShellIdlePass();
      os::AdvanceVirtualClock(32);
    }
  }
  void Go(int code) {
    manager->SendEvent(kShellControllerId, kMsgGotoScreen, code);
    Passes(3);
  }
  int Current() const { return gShellController->currentScreen; }
};

TEST_F(ShellCoreScreens, TheMainMenuMatchesItsGolden) {
  Go(7);
  ASSERT_EQ(Current(), 7);
  ShellScreenManager* m = gShellScreenManager;
  ASSERT_NE(m->mainMenuPicture, nullptr);
  EXPECT_EQ(m->mainMenuPicture->shown, 1);
  // The grid boxes have grown to their frames; the two panels' boxes stay hidden.
  EXPECT_EQ(m->gridBoxes[1]->drawRect.right, 265);
  EXPECT_EQ(m->gridBoxes[5]->shown, 0);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(m->mainMenuColumn[k]->active, 1) << k;
  EXPECT_EQ(m->titleCaption->active, 0);
  EXPECT_STREQ(GetButtonText(m->backButton), "Q\nU\nI\nT");  // one letter per line
  ExpectFrontMatchesGolden(kGoldenDir + "main_menu.tga");
}

TEST_F(ShellCoreScreens, TheTitleScreenMatchesItsGoldenAndGoesOnAfterFiveSeconds) {
  Go(73);
  ASSERT_EQ(Current(), 73);
  ASSERT_NE(gShellScreenManager->titlePicture, nullptr);
  ExpectFrontMatchesGolden(kGoldenDir + "title_screen.tga");
  // The shell's widgets were built on the way out of the start-up screen.
  EXPECT_NE(gShellScreenManager->mainMenuPicture, nullptr);
  Passes(150);  // 4.8 s
  EXPECT_EQ(Current(), 73);
  Passes(10);
  EXPECT_EQ(Current(), 7);
  EXPECT_EQ(gShellScreenManager->titlePicture, nullptr);
}

TEST_F(ShellCoreScreens, TheTitleScreenGoesOnAtAClick) {
  Go(73);
  ASSERT_EQ(gShellScreenManager->clickRegion != nullptr, gPlayerProfile == nullptr || !gPlayerProfile->soundNotProbed);
  Click(320, 240);
  Passes(2);
  EXPECT_EQ(Current(), 7);
  EXPECT_EQ(gShellScreenManager->clickRegion, nullptr);
}

TEST_F(ShellCoreScreens, TheStartUpSequenceWithoutVideos) {
  Go(85);
  ASSERT_EQ(Current(), 85);
  ASSERT_NE(gShellScreenManager->stillPicture, nullptr);
  EXPECT_EQ(gShellScreenManager->mainMenuPicture, nullptr);  // the start-up leave built nothing
  manager->DispatchKeyEvent('x', 0);                         // any key goes on to the intro, which goes on at once
  Passes(3);
  EXPECT_EQ(Current(), 73);
  EXPECT_EQ(gShellScreenManager->stillPicture, nullptr);
  EXPECT_EQ(gShellController->previousScreen, 88);
}

TEST_F(ShellCoreScreens, TheMainMenuButtonsGoToTheirScreens) {
  Go(7);
  Click(180, 345);  // options (83)
  Passes(2);
  EXPECT_EQ(gShellController->targetScreen, 13);
  Go(7);
  Click(180, 170);  // campaign (81)
  Passes(2);
  EXPECT_EQ(gShellController->targetScreen, 58);
}

// The back strip's button in its sub-screen form goes back to the main menu and turns into the
// quit button again: the same button, never freed while its own click runs.
TEST_F(ShellCoreScreens, TheBackButtonGoesBackAndBecomesTheQuitButton) {
  Go(7);
  Go(13);  // a screen without its own steps yet
  CreateBackButton();
  RadioButtonGadget* back = gShellScreenManager->backButton;
  EXPECT_STREQ(GetButtonText(back), "B\nA\nC\nK");
  EXPECT_EQ(back->shown, 1);
  EXPECT_EQ(ShellBack(), 1);
  EXPECT_EQ(gShellScreenManager->backButton, back);
  EXPECT_STREQ(GetButtonText(back), "Q\nU\nI\nT");
  Passes(2);
  EXPECT_EQ(Current(), 7);
  // On the debrief the button is made but not shown.
  gShellController->currentScreen = 64;
  CreateBackButton();
  EXPECT_EQ(gShellScreenManager->backButton->shown, 0);
  EXPECT_EQ(ShellBack(), 0);
  gShellController->currentScreen = 7;
}

}  // namespace
}  // namespace ui_test
