// The menu screens against their goldens (options, sound, keys, difficulty, credits, level
// select, loading, debrief) and their behaviour: the difficulty choice, the customize copies,
// the credits records and scroll, the key screen's maps and layouts, the loading bar.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/input/keymap.h"
#include "platform/os/clock.h"
#include "screens_fixture.h"
#include "shell/campaign_panel.h"
#include "shell/credits.h"
#include "shell/key_binding.h"
#include "shell/loading_screen.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "shell/shell_layout.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/key_bind_list.h"
#include "ui/list_box.h"
#include "ui/paged_list.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"
#include "world/game_object.h"

namespace ui_test {
namespace {

TEST_F(ShellScreensTest, TheOptionsMenuMatchesItsGoldenAndLeadsToItsFourScreens) {
  Go(7);
  Go(13);
  ASSERT_EQ(Current(), 13);
  ExpectFrontMatchesGolden(goldenDir + "options.tga");
  const int codes[4] = {22, 16, 25, 19};
  for (int k = 0; k < 4; ++k) {
    ClickOn(M()->optionButtons[k]);
    Passes(3);
    EXPECT_EQ(Current(), codes[k]);
    ASSERT_TRUE(ShellBack());
    Passes(3);
    EXPECT_EQ(Current(), 7);
    Go(13);
  }
}

TEST_F(ShellScreensTest, TheDifficultyScreenShowsTheCurrentLevelAndStoresTheChoice) {
  gDifficulty = 2;
  Go(7);
  Go(19);
  ASSERT_EQ(Current(), 19);
  EXPECT_EQ(M()->difficultyRadios[2]->toggledOn, 1);
  EXPECT_EQ(M()->difficultyRadios[0]->toggledOn, 0);
  ExpectFrontMatchesGolden(goldenDir + "difficulty.tga");
  ClickOn(M()->difficultyRadios[0]);
  Passes(1);
  EXPECT_EQ(gDifficulty, 0);
  EXPECT_EQ(gPlayerProfile->difficulty, 0);
  EXPECT_EQ(M()->difficultyRadios[2]->toggledOn, 0);
  ASSERT_TRUE(ShellBack());
  Passes(3);
  EXPECT_EQ(M()->difficultyRadios[0], nullptr);
  gDifficulty = 1;
}

// The screen works on a copy: the profile keeps the real view distance until the screen is
// left, and a stored distance out of range comes back as the lowest.
TEST_F(ShellScreensTest, TheCustomizeScreenEditsACopyOfTheViewDistance) {
  gPlayerProfile->detailA[4] = 40000;
  Go(7);
  Go(22);
  ASSERT_EQ(Current(), 22);
  ASSERT_NE(M()->detailList, nullptr);
  auto* spin = static_cast<SpinGadget*>(M()->detailList->firstItem);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(*spin->valueRef, 70);
  EXPECT_EQ(spin->maxValue, 250);
  spin->Step(1);
  EXPECT_EQ(*spin->valueRef, 80);
  EXPECT_EQ(gPlayerProfile->detailA[4], 40000);  // a quit here would store the real one
  ASSERT_TRUE(ShellBack());
  Passes(3);
  EXPECT_EQ(gPlayerProfile->detailA[4], 8000);
  EXPECT_EQ(M()->detailList, nullptr);
}

// The spin's own arrows, clicked as the player would, step the view distance.
TEST_F(ShellScreensTest, TheViewDistanceSpinsArrowsStepIt) {
  gPlayerProfile->detailA[4] = 10000;
  Go(7);
  Go(22);
  ASSERT_NE(M()->detailList, nullptr);
  auto* spin = static_cast<SpinGadget*>(M()->detailList->firstItem);
  ASSERT_NE(spin, nullptr);
  ASSERT_EQ(*spin->valueRef, 100);
  ClickOn(spin->upArrow);
  Passes(1);
  EXPECT_EQ(*spin->valueRef, 110);
  ClickOn(spin->downArrow);
  ClickOn(spin->downArrow);
  Passes(1);
  EXPECT_EQ(*spin->valueRef, 90);
}

struct CreditsCase {
  const char* name;
  const char* text;
  std::vector<std::pair<bool, std::string>> want;
};

class ShellScreensCredits : public ::testing::TestWithParam<CreditsCase> {};

TEST_P(ShellScreensCredits, RecordsFromTheLines) {
  std::vector<std::pair<bool, std::string>> got;
  for (const CreditsRecord& r : ParseCredits(GetParam().text)) got.emplace_back(r.heading, r.text);
  EXPECT_EQ(got, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    ShellScreensCreditsFiles, ShellScreensCredits,
    ::testing::Values(
        CreditsCase{"HeadingNamesAndABlank",
                    ":Team\nAnna\n\nBert\n",
                    {{true, "Team"}, {false, "Anna"}, {false, "Bert"}, {false, " "}}},
        CreditsCase{"LastLineWithoutAnEndIsDropped", "Anna\nBert", {{false, "Anna"}}},
        CreditsCase{"CarriageReturnsSeparateToo", "Anna\r\n\r\nBert\r\n", {{false, "Anna"}, {false, "Bert"}, {false, " "}}},
        CreditsCase{"NoLineEndNoRecords", "Anna", {}}, CreditsCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellScreensTest, TheCreditsScrollOnePixelPer42MsAndMatchTheirGolden) {
  Go(7);
  Go(28);
  ASSERT_EQ(Current(), 28);
  ASSERT_FALSE(gCredits.records.empty());
  TextLabelGadget* slot = M()->creditSlots[3];
  const int top = slot->rect.top;
  // The idle steps once 42 ms have passed since the last step: at 32 ms per pass, 2 passes
  // make one step, then the next after 64 ms.
  gCredits.lastStep = os::GetTimeMs();
  Passes(21);  // 672 ms: 10 steps
  EXPECT_EQ(top - slot->rect.top, 10);
  Passes(200);
  ExpectFrontMatchesGolden(goldenDir + "credits.tga");
  manager->DispatchKeyEvent('x', 0);
  Passes(3);
  EXPECT_EQ(Current(), 7);
  EXPECT_TRUE(gCredits.records.empty());
  EXPECT_EQ(M()->creditSlots[0], nullptr);
}

TEST_F(ShellScreensTest, AClickEndsTheCreditsAndAMissingFileEndsAfterFifteenBlanks) {
  Go(7);
  Go(28);
  Click(320, 240);
  Passes(3);
  EXPECT_EQ(Current(), 7);
  std::filesystem::remove(dir / "fonts" / "credits.txt");
  Go(28);
  EXPECT_TRUE(gCredits.records.empty());
  // Each slot leaves the window once (about 20 to 270 pixels) before it is refilled blank.
  Passes(900);
  EXPECT_EQ(Current(), 7);
}

TEST_F(ShellScreensTest, TheLoadingBarGrowsByItsStepsOnBothBuffers) {
  BeginLoadingScreen(16);
  ASSERT_NE(gLoadingScreen.bar, nullptr);
  EXPECT_EQ(gLoadingScreen.barWidth, 320);
  StepLoadingScreen("a", nullptr);
  EXPECT_EQ(LoadingBarWidth(gLoadingScreen), 20);
  for (int k = 0; k < 20; ++k) StepLoadingScreen("b", nullptr);  // more than announced
  EXPECT_EQ(LoadingBarWidth(gLoadingScreen), 320);
  ExpectFrontMatchesGolden(goldenDir + "loading.tga");
  for (int y : {370, 380})
    for (int x : {160, 470}) EXPECT_EQ(BackPixel(x, y), FrontPixel(x, y)) << x << "," << y;
  EndLoadingScreen();
  EXPECT_EQ(gLoadingScreen.bar, nullptr);
  // No steps announced: the bar still has one.
  BeginLoadingScreen(0);
  StepLoadingScreen(nullptr, nullptr);
  EXPECT_EQ(LoadingBarWidth(gLoadingScreen), 320);
  EndLoadingScreen();
}

TEST_F(ShellScreensTest, TheKeyScreenRebindsBackRestoresTheFileAndTheMapsResetTheToggle) {
  SetDefaultKeyMap();
  ASSERT_EQ(SaveKeyMap(), 1);
  const int before = gKeyMap[30];
  Go(7);
  Go(16);
  ASSERT_EQ(Current(), 16);
  ASSERT_NE(M()->keyBindList, nullptr);
  ExpectFrontMatchesGolden(goldenDir + "keys.tga");
  // A captured key over the first row binds it.
  KeyBindListGadget* list = M()->keyBindList;
  list->hoverItem = list->firstItem;
  EXPECT_EQ(ForwardKeyToShell(30), 1);
  EXPECT_NE(gKeyMap[30], before);
  ASSERT_TRUE(ShellBack());
  Passes(3);
  EXPECT_EQ(Current(), 7);
  EXPECT_EQ(gKeyMap[30], before);
  // The default map clears the reversal even unsaved; the toggle starts from the profile.
  gPlayerProfile->keyToggle = 1;
  Go(16);
  EXPECT_EQ(M()->axisToggle->toggledOn, 1);
  ClickOn(M()->keyButtons[1]);
  Passes(1);
  EXPECT_EQ(M()->axisToggle->toggledOn, 0);
  EXPECT_EQ(gPlayerProfile->keyToggle, 0);
  // A layout radio stores its layout.
  ClickOn(M()->layoutRadios[2]);
  Passes(1);
  EXPECT_EQ(gPlayerProfile->stickLayout, 2);
  ClickOn(M()->keyButtons[0]);  // save
  Passes(3);
  EXPECT_EQ(Current(), 7);
}

// The key screen's widgets stand on the rows of its layout table, inside its frame, and none
// covers another.
TEST_F(ShellScreensTest, TheKeyScreenIsLaidOutFromItsLayoutTable) {
  Go(7);
  Go(16);
  ASSERT_EQ(Current(), 16);
  const KeyScreenLayout& at = kKeyScreenLayout;
  std::vector<ScreenElement*> widgets = {M()->keyBindList, M()->axisToggle};
  for (ScreenElement* w : M()->keyButtons) widgets.push_back(w);
  for (ScreenElement* w : M()->sliderLabels) widgets.push_back(w);
  for (ScreenElement* w : M()->mouseSliders) widgets.push_back(w);
  for (ScreenElement* w : M()->layoutRadios) widgets.push_back(w);
  for (size_t i = 0; i < widgets.size(); ++i) {
    ASSERT_NE(widgets[i], nullptr) << i;
    const UiRect& r = widgets[i]->rect;
    EXPECT_TRUE(r.left >= at.frame.left && r.right <= at.frame.right && r.top >= at.frame.top &&
                r.bottom <= at.frame.bottom)
        << i << ": " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    for (size_t j = 0; j < i; ++j) {
      const UiRect& o = widgets[j]->rect;
      EXPECT_FALSE(r.left <= o.right && o.left <= r.right && r.top <= o.bottom && o.top <= r.bottom) << i << " " << j;
    }
  }
  // The maps and save on the row 40 above the frame's foot, save ending where the list ends;
  // the stick layouts and the reversal on the row 10 below its top.
  for (CaptionButtonGadget* b : M()->keyButtons) EXPECT_EQ(b->rect.top, at.frame.bottom - 40);
  EXPECT_EQ(M()->keyButtons[0]->rect.left, at.frame.right - 180);
  EXPECT_EQ(M()->keyButtons[1]->rect.left, at.frame.left + 20);
  EXPECT_EQ(M()->keyButtons[2]->rect.left, at.frame.left + 150);
  for (RadioButtonGadget* b : M()->layoutRadios) EXPECT_EQ(b->rect.top, at.frame.top + 10);
  EXPECT_EQ(M()->axisToggle->rect.top, at.frame.top + 10);
  EXPECT_EQ(M()->axisToggle->rect.left, at.frame.left + 390);
}

TEST_F(ShellScreensTest, TheCampaignStartMenuLeadsThroughTheMissionMenuToTheLevelSelect) {
  WriteLevel("grids", "alpha", "SP_MISSION");
  Go(7);
  ClickOn(M()->mainMenuColumn[1]);
  Passes(3);
  ASSERT_EQ(Current(), 58);
  ASSERT_NE(gCampaignPanel, nullptr);
  CaptionButtonGadget* mission = gCampaignPanel->buttons[2];
  ASSERT_NE(mission, nullptr);
  ClickOn(mission);
  Passes(3);
  ASSERT_EQ(Current(), 10);
  // The start menu's mission button went with the menu.
  EXPECT_EQ(gCampaignPanel->buttons[2], nullptr);
  EXPECT_EQ(gCampaignPanel->startMenuRadios[0], nullptr);
  ClickOn(M()->missionButtons[2]);
  Passes(3);
  EXPECT_EQ(Current(), 31);
  ExpectFrontMatchesGolden(goldenDir + "level_select.tga");
}

}  // namespace
}  // namespace ui_test
