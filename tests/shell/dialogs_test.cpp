// The modal message boxes answered by injected clicks and quits, with the caller's event
// manager left alone meanwhile; the typed shell codes on the virtual clock; the shell's
// screenshot code.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "platform/input/input_script.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "shell/screen_manager.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_state.h"
#include "ui/toggle_button.h"
#include "ui/widget_fixture.h"

namespace ui_test {
namespace {

// The 200 x 120 panel lies centred at (220, 180)-(419, 299); its buttons' middles.
constexpr int kYesX = 260, kNoX = 380, kOkX = 320, kButtonsY = 275;

class ShellCoreDialog : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    os::ResetMessageQueue();
    gAppActive = 1;
  }
  void TearDown() override {
    os::ResetMessageQueue();
    WidgetTest::TearDown();
  }
  void PostClick(int x, int y) {
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(x, y));
    os::PostMessage(GetMainWindow(), os::WM_LBUTTONUP, 0, os::MakeLParam(x, y));
  }
  // Clicks that come while the box runs: a script on the fixed frame clock (each frame the
  // box shows moves it), played into the window queue as real input.
  void ScriptClicks(const char* script) {
    const std::filesystem::path path = dir / "clicks.txt";
    std::ofstream(path) << script;
    os::SetFixedFrameMs(32);
    ASSERT_TRUE(input::StartInputScript(path.c_str()));
  }
  void EndScript() {
    input::StopInputScript();
    os::SetFixedFrameMs(0);
  }
  int Ask(int twoButtons) {
    int w = 200, h = 120;
    const int colour = 246;
    return ShellMessageBox("Quit the game?", &w, &h, twoButtons, &colour);
  }
};

TEST_F(ShellCoreDialog, AQuestionAnsweredByClicks) {
  // A region of the caller's manager under the buttons: it must see nothing while the box runs.
  HotRegion behind(9, CountingCallback);
  behind.SetRect(0, 0, 640, 480);
  behind.Activate();
  CEventManager* const caller = gEventManager;
  const struct {
    int x;
    int answer;
  } cases[] = {{kYesX, 1}, {kNoX, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    FillBack(0);
    const std::string x = std::to_string(c.x), y = std::to_string(kButtonsY);
    ScriptClicks(("100 pointer 100 100\n132 button 0 down\n164 button 0 up\n300 pointer " + x + " " + y +
                  "\n332 button 0 down\n364 button 0 up\n")
                     .c_str());
    EXPECT_EQ(Ask(1), c.answer);
    EndScript();
    EXPECT_EQ(gEventManager, caller);
    EXPECT_EQ(Reported().count, 0);
    EXPECT_EQ(FrontPixel(230, 200), 246);  // the panel was shown
    EXPECT_EQ(FrontPixel(221, 181), 253);  // its inner frame
  }
  // Clicks already waiting answer at once.
  PostClick(kOkX, kButtonsY);
  EXPECT_EQ(Ask(0), 1);
}

TEST_F(ShellCoreDialog, AQuitEndsTheBoxAndGoesOnToTheLoopsOutside) {
  os::PostQuitMessage(0);
  EXPECT_EQ(Ask(1), 0);
  os::Msg msg;
  ASSERT_TRUE(os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE));
  EXPECT_EQ(msg.message, os::WM_QUIT);
  os::PostQuitMessage(0);
  EXPECT_EQ(Ask(0), 1);
}

TEST_F(ShellCoreDialog, ANoticeShowsOnBothBuffersAndReturnsAtOnce) {
  int w = 200, h = 60;
  const int colour = 246;
  ShowShellNotice("Connecting", &w, &h, &colour);
  EXPECT_EQ(FrontPixel(230, 230), 246);
  EXPECT_EQ(BackPixel(230, 230), 246);
  EXPECT_EQ(gEventManager, manager);
}

class ShellCoreTypedCodes : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    os::UseVirtualClock(true);
    os::AdvanceVirtualClock(10000);
    ResetTypedKeys();
    std::strcpy(gLevelFolder, "grids");
    gTankVariantList = 0;
    gExtraUnitFlag = 0;
    for (int32_t& v : gTankChoice) v = 0;
  }
  void TearDown() override {
    os::UseVirtualClock(false);
    std::strcpy(gLevelFolder, "grids");
    gTankVariantList = 0;
    gExtraUnitFlag = 0;
    for (int32_t& v : gTankChoice) v = 0;
    WidgetTest::TearDown();
  }
  void Type(const char* text, uint32_t stepMs = 100) {
    for (const char* c = text; *c; ++c) {
      ShellFallbackKeyFunction(static_cast<unsigned char>(*c), 0, -1);
      os::AdvanceVirtualClock(stepMs);
    }
  }
};

TEST_F(ShellCoreTypedCodes, ACodeCountsWithinThreeSecondsOfTheWindowsFirstKey) {
  Type("xkaz");
  EXPECT_EQ(gTankVariantList, 1);
  EXPECT_EQ(PlayedSounds().size(), 0u);  // the shell's own sounds are not gadget sounds
  os::AdvanceVirtualClock(5000);
  Type("ka", 1400);
  Type("z");  // 2800 ms after the k, but the window began at the k: still inside
  EXPECT_EQ(gTankVariantList, 1);
  gTankVariantList = 0;
  os::AdvanceVirtualClock(5000);
  Type("k", 1600);
  Type("a", 1600);  // the z comes 3200 ms after the k: a new window
  Type("z");
  EXPECT_EQ(gTankVariantList, 0);
}

TEST_F(ShellCoreTypedCodes, AfterDwoshTheNextKeyStartsANewWindow) {
  Type("dwosh");
  EXPECT_STREQ(gLevelFolder, "custom");
  Type("h");
  EXPECT_STREQ(gLevelFolder, "custom");
  Type("dwosh");
  EXPECT_STREQ(gLevelFolder, "grids");
}

TEST_F(ShellCoreTypedCodes, TheFirstCodeInTableOrderWins) {
  Type("kazvun");
  EXPECT_EQ(gTankVariantList, 1);
  EXPECT_EQ(gExtraUnitFlag, 0);  // "kaz" is still in the window and comes first
  os::AdvanceVirtualClock(5000);
  Type("vun");
  EXPECT_EQ(gExtraUnitFlag, 1);
  Type("81979797");
  for (int32_t v : gTankChoice) EXPECT_EQ(v, 3);
}

TEST_F(ShellCoreTypedCodes, EscapePressesTheBackButton) {
  CreateGadgetFocusRing();
  ShellScreenManager screens;
  gShellScreenManager = &screens;
  screens.backButton = new RadioButtonGadget(85, 0, 2, "Back", 6, 20, 90, -1, -1, CountingCallback, 3, nullptr, 0,
                                             nullptr);
  screens.backButton->Show();
  screens.backButton->Activate();
  Type("\x1b");
  EXPECT_EQ(Reported().count, 1);
  screens.backButton->Hide();
  Type("\x1b");
  EXPECT_EQ(Reported().count, 1);
  gShellScreenManager = nullptr;
}

TEST_F(ShellCoreTypedCodes, NerbTakesTheNextFreeShellScreenshot) {
  std::filesystem::create_directories(dir / "settings" / "scrshts");
  std::ofstream(dir / "settings" / "scrshts" / "shellsht0.tga") << "an older shot";
  gShellScreenshotCounter = 0;
  FillBack(5);
  Type("nerb");
  EXPECT_TRUE(std::filesystem::exists(dir / "settings" / "scrshts" / "shellsht1.tga"));
  EXPECT_EQ(std::filesystem::file_size(dir / "settings" / "scrshts" / "shellsht0.tga"), 13u);
  Type("x");  // the code is still in the window: another shot
  EXPECT_TRUE(std::filesystem::exists(dir / "settings" / "scrshts" / "shellsht2.tga"));
}

}  // namespace
}  // namespace ui_test
