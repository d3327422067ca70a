// The level lists and the level select screen: the keyword filters, the last level chosen
// again, the start button, the folder switch, the run-level screen's restart loop and its
// return, and the tank variant while ready.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/window_proc.h"
#include "platform/os/messages.h"
#include "screens_fixture.h"
#include "game/play_level.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "ui/button_gadget.h"
#include "ui/list_box.h"
#include "ui/toggle_button.h"
#include "world/human_player.h"

namespace ui_test {
namespace {

// Follows the link chain from the first item, so the result keeps the list's own order and the
// tests check sorting as well as content.
std::vector<std::string> Items(const ListBoxGadget* list) {
  std::vector<std::string> names;
  for (const ButtonGadgetBase* item = list->firstItem; item; item = item->link)
    names.push_back(GetButtonText(static_cast<const ButtonGadget*>(item)));
  return names;
}

// One row of the filter table: the list type asked for, the show-all switch and the names
// expected, in order.
struct FilterCase {
  const char* name;
  int type;
  int showAll;
  std::vector<std::string> want;
};

class ShellScreensLevelList : public ShellScreensTest, public ::testing::WithParamInterface<FilterCase> {};

// Levels: MISSION (mission), TRAIN (training), BOTH (mission and training), MELEE (melee),
// MELEEMIS (melee and mission), PLAIN (no keyword).
TEST_P(ShellScreensLevelList, FiltersByKeywordWithTheExclusions) {
  WriteLevel("grids", "mission", "SP_MISSION");
  WriteLevel("grids", "train", "SP_TRAINING");
  WriteLevel("grids", "both", "SP_MISSION SP_TRAINING");
  WriteLevel("grids", "melee", "MP_MELEE");
  WriteLevel("grids", "meleemis", "MP_MELEE SP_MISSION");
  WriteLevel("grids", "plain", "nothing");
  const FilterCase& c = GetParam();
  gShowAllLevels = c.showAll;
  // The filling depends on the current screen, so it is set directly instead of opening the
  // screen.
  gShellController->currentScreen = 31;
  ListBoxGadget list(-1, kListClickable, nullptr, nullptr);
  list.SetWidth(190);
  list.SetHeight(250);
  EXPECT_EQ(FillLevelList(&list, c.type), 1);
  EXPECT_EQ(Items(&list), c.want);
  EXPECT_EQ(gSelectedLevelName, nullptr);
  // The switch is global and would otherwise widen the lists of later tests.
  gShowAllLevels = 0;
}

// Missions leave out levels that also train, so BOTH is dropped but MELEEMIS stays. Melee leaves
// out MELEEMIS, while training keeps BOTH. Type 9 matches none of the six files, and the show-all
// switch lets in all six, even PLAIN. The names come back in capitals, sorted and without their
// extension.
INSTANTIATE_TEST_SUITE_P(
    ShellScreensFilters, ShellScreensLevelList,
    ::testing::Values(FilterCase{"Missions", 4, 0, {"MELEEMIS", "MISSION"}},  // BOTH is excluded
                      FilterCase{"Melee", 5, 0, {"MELEE"}},                   // minus training and missions
                      FilterCase{"Training", 6, 0, {"BOTH", "TRAIN"}}, FilterCase{"Other", 9, 0, {}},
                      FilterCase{"ShowAll", 4, 1, {"BOTH", "MELEE", "MELEEMIS", "MISSION", "PLAIN", "TRAIN"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellScreensTest, AnotherScreenGetsNoListAndATooLongNameIsLeftOut) {
  WriteLevel("grids", "mission", "SP_MISSION");
  WriteLevel("grids", std::string(60, 'l'), "SP_MISSION");  // 60 + ".lfl" does not fit 63
  ListBoxGadget list(-1, kListClickable, nullptr, nullptr);
  list.SetWidth(190);
  // Neither the current nor the target screen is a level list here, so the call must add nothing
  // although a matching file exists.
  gShellController->currentScreen = 7;
  gShellController->targetScreen = 13;
  FillLevelList(&list, 4);
  EXPECT_TRUE(Items(&list).empty());
  // The same list and type now give a result, which shows that the screen was what held it back;
  // just the overlong name is absent.
  gShellController->currentScreen = 31;
  FillLevelList(&list, 4);
  EXPECT_EQ(Items(&list), std::vector<std::string>{"MISSION"});
}

class ShellScreensLevelSelect : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    // The levels are written before any screen opens, because the list is read from the folder
    // when the level select appears.
    WriteLevel("grids", "alpha", "SP_MISSION");
    WriteLevel("grids", "bravo", "SP_MISSION");
    WriteLevel("custom", "mine", "SP_MISSION");
    Go(7);
  }
  void TearDown() override {
    // The folder is a global that some tests switch to custom; the next test expects grids.
    std::strcpy(gLevelFolder, "grids");
    ShellScreensTest::TearDown();
  }
  // Gives an empty string when nothing is selected, so a test can compare the name without a null
  // check.
  const char* Chosen() const { return gSelectedLevelName ? gSelectedLevelName : ""; }
};

TEST_F(ShellScreensLevelSelect, TheProfilesLastLevelIsChosenAgainElseTheFirst) {
  gPlayerProfile->SetLastLevel("BRAVO");
  Go(31);
  ASSERT_EQ(Current(), 31);
  EXPECT_STREQ(Chosen(), "BRAVO");
  EXPECT_STREQ(gLevelName, "BRAVO.lfl");
  // Being the last of two items, BRAVO cannot have been chosen merely by starting at the top.
  EXPECT_EQ(M()->levelList->selectedItem, M()->levelList->LastItem());
  EXPECT_EQ(M()->startLevelButton->state, kStateNormal);
  // Leaves the screen so that entering it again repeats the choice.
  Go(7);
  gPlayerProfile->SetLastLevel("bravo");  // compared exactly: not found
  Go(31);
  EXPECT_STREQ(Chosen(), "ALPHA");
  // The fallback choice is also stored in the profile, replacing the name that was not found.
  EXPECT_STREQ(gPlayerProfile->lastLevelName, "ALPHA");
}

TEST_F(ShellScreensLevelSelect, AnEmptyListChoosesNothingAndStartStaysDisabled) {
  // A race level is no mission, so with mine.lfl removed the custom folder holds a file but the
  // list stays empty.
  WriteLevel("custom", "other", "MP_RACE");
  std::strcpy(gLevelFolder, "custom");
  std::filesystem::remove(dir / "custom" / "mine.lfl");
  gShellController->previousScreen = 10;
  manager->SendEvent(kShellControllerId, kMsgGotoScreen, 31);
  Passes(3);
  EXPECT_EQ(M()->levelList->itemCount, 0);
  EXPECT_EQ(gSelectedLevelName, nullptr);
  EXPECT_EQ(M()->startLevelButton->state, kStateDisabled);
  // Calls the handler directly, past the disabled button: it must itself refuse to start without a
  // selection. The passes that follow would carry out a screen change if it had asked for one.
  EXPECT_EQ(OnStartLevel(nullptr, 0, 0), 0);
  Passes(2);
  EXPECT_EQ(Current(), 31);
}

TEST_F(ShellScreensLevelSelect, TheFolderButtonSwitchesToCustomAndBack) {
  Go(31);
  ClickOn(M()->levelFolderButton);
  Passes(1);
  EXPECT_STREQ(gLevelFolder, "custom");
  EXPECT_EQ(Items(M()->levelList), std::vector<std::string>{"MINE"});
  EXPECT_STREQ(Chosen(), "MINE");
  // The button names the folder a click would lead to, not the one shown: it reads "Standard
  // Levels" while the custom levels are listed.
  EXPECT_STREQ(GetButtonText(M()->levelFolderButton), "Standard Levels");
  ClickOn(M()->levelFolderButton);
  Passes(1);
  EXPECT_STREQ(gLevelFolder, "grids");
  EXPECT_EQ(Items(M()->levelList), (std::vector<std::string>{"ALPHA", "BRAVO"}));
}

// The typed code does what the folder button does: the list and the button's text follow.
TEST_F(ShellScreensLevelSelect, TheFolderCodeSwitchesTheListAsTheButtonDoes) {
  Go(31);
  ResetTypedKeys();  // a fresh window: no characters left from earlier keys
  // Sends the code one character at a time through the function that receives keys no widget took,
  // as real typing would arrive.
  for (const char* c = "dwosh"; *c; ++c) ShellFallbackKeyFunction(*c, 0, 0);
  Passes(1);
  EXPECT_STREQ(gLevelFolder, "custom");
  EXPECT_EQ(Items(M()->levelList), std::vector<std::string>{"MINE"});
  EXPECT_STREQ(Chosen(), "MINE");
  EXPECT_STREQ(GetButtonText(M()->levelFolderButton), "Standard Levels");
}

// A chosen level whose file has gone from the folder: a message, the screen stays, and the
// list is read again.
TEST_F(ShellScreensLevelSelect, ALevelGoneFromItsFolderIsAMessageNotAStart) {
  Go(31);
  ASSERT_STREQ(Chosen(), "ALPHA");
  // Removed after the list was read, so ALPHA is still selected and the start button's handler
  // finds out only when it looks for the file.
  std::filesystem::remove(dir / "grids" / "alpha.lfl");
  // Nothing but the click posted below may be in the queue, or the later check for pending
  // messages would mean nothing.
  os::ResetMessageQueue();
  // Input is routed only while the application is active; inactive, the click would never reach
  // the box.
  gAppActive = 1;
  // The message box's OK, waiting in the queue.
  os::PostMessage(GetMainWindow(), os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(320, 275));
  // Press and release are both queued before the call, since the box is answered inside
  // OnStartLevel and the test gets no turn while it is open.
  os::PostMessage(GetMainWindow(), os::WM_LBUTTONUP, 0, os::MakeLParam(320, 275));
  // The result is 1 here as it is for a real start, so the target screen has to tell the two
  // apart.
  EXPECT_EQ(OnStartLevel(nullptr, 0, 0), 1);
  EXPECT_NE(gShellController->targetScreen, 55);
  // Both halves of the click were used up, which shows that the box really opened and read the
  // queue.
  EXPECT_FALSE(os::MessagePending());
  EXPECT_EQ(Items(M()->levelList), std::vector<std::string>{"BRAVO"});
  Passes(3);
  EXPECT_EQ(Current(), 31);
}

TEST_F(ShellScreensLevelSelect, StartingWithAnEmptyPlayerNameUsesTheDefaultName) {
  Go(31);
  // An empty name, not a null one: gPlayerName is a buffer and the handler looks at its content.
  gPlayerName[0] = 0;
  EXPECT_EQ(OnStartLevel(nullptr, 0, 0), 1);
  EXPECT_STREQ(gPlayerName, "Player");
  EXPECT_STREQ(gLevelFileName, "ALPHA.lfl");
  // The request is visible at once in targetScreen; no loop pass is needed, and none is run, so
  // the level does not begin.
  EXPECT_EQ(gShellController->targetScreen, 55);
}

TEST_F(ShellScreensLevelSelect, BackLeavesTheLevelSelectForTheMainMenu) {
  Go(31);
  ASSERT_TRUE(ShellBack());
  Passes(3);
  EXPECT_EQ(Current(), 7);
  // Leaving a screen hides its widgets without destroying them, so the list can still be examined.
  EXPECT_EQ(M()->levelList->shown, 0);
  EXPECT_EQ(M()->mainMenuColumn[1]->shown, 1);
  EXPECT_STREQ(GetButtonText(M()->titleCaption), "Main Menu");
}

TEST_F(ShellScreensTest, ATankVariantChosenWhileReadyIsIgnored) {
  HumanPlayer player(0);
  gTankChoice[0] = 0;
  gLocalPlayerReady = 1;
  OnTankVariantChosen(3);
  EXPECT_EQ(gTankChoice[0], 0);
  gLocalPlayerReady = 0;
  // The same call as before, now accepted, so the ready mark alone caused the refusal.
  OnTankVariantChosen(3);
  EXPECT_EQ(gTankChoice[0], 3);
  // Returns the choice to 0, which also keeps the 3 out of later tests.
  ResetPlayerChoices();
  EXPECT_EQ(gTankChoice[0], 0);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

// The run-level screen with a level player of the test's own: each play is recorded with the
// restart mark and the folder it saw.
struct Play {
  // The value of gRestartLevel at the moment the level was called, before the fake changes it.
  int restart;
  std::string folder;
};
std::vector<Play> gPlays;
// How many more times the fake asks for a restart; each test sets it before opening screen 55.
int gRestarts = 0;
// Asks for another play while gRestarts is above zero. With 2, the first and second calls set the
// mark and the third does not, so three plays are recorded; with 0 there is one.
int FakePlayLevel() {
  gPlays.push_back(Play{gRestartLevel, gLevelFolder});
  if (gRestarts-- > 0) gRestartLevel = 1;
  // Leaves the wrong folder behind on purpose, so a grids folder seen by the next play must have
  // been set by the shell.
  std::strcpy(gLevelFolder, "custom");
  return 1;
}

class ShellScreensRunLevel : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    gPlays.clear();
    // The shell calls the level through this pointer, so replacing it runs the whole screen
    // without loading a level. TearDown has to put the real function back.
    gShellPlayLevel = FakePlayLevel;
    std::strcpy(gLevelFileName, "DEMO.lfl");
    Go(7);
  }
  void TearDown() override {
    gShellPlayLevel = PlayLevel;
    gCommandLineLevel = 0;
    std::strcpy(gLevelFolder, "grids");
    ShellScreensTest::TearDown();
  }
};

TEST_F(ShellScreensRunLevel, ARestartPlaysAgainInGridsWithTheMarkCleared) {
  gRestarts = 2;
  std::strcpy(gLevelFolder, "custom");
  Go(55);
  Passes(3);
  ASSERT_EQ(gPlays.size(), 3u);
  // The mark is cleared before each call; if it stayed set, the loop could not tell a new request
  // from the old one and would go on restarting.
  for (const Play& p : gPlays) EXPECT_EQ(p.restart, 0);
  // The first play uses the folder as it was chosen. The later ones see grids although the fake
  // had just set custom.
  EXPECT_EQ(gPlays[0].folder, "custom");
  EXPECT_EQ(gPlays[1].folder, "grids");
  EXPECT_EQ(gPlays[2].folder, "grids");
  EXPECT_STREQ(gLevelFolder, "grids");
  EXPECT_STREQ(gLevelName, "DEMO.lfl");
  // The level name keeps its extension, while the played name is stored without it.
  EXPECT_STREQ(gPlayedLevelName, "DEMO");
  ASSERT_NE(M(), nullptr);  // rebuilt
  EXPECT_NE(M()->startLevelButton, nullptr);
}

TEST_F(ShellScreensRunLevel, TheLevelReturnsToTheDebriefOrFromTheMissionMenuToTheMainMenu) {
  gRestarts = 0;
  Go(55);  // from the main menu (7)
  Passes(3);
  // The screen the level was started from is remembered and decides where it returns: 7 leads to
  // 64, but 10 leads to 7.
  EXPECT_EQ(gReturnScreenCode, 7);
  EXPECT_EQ(Current(), 64);
  // Opens the mission menu, so that the second run starts from 10 instead of the main menu.
  Go(10);
  Go(55);
  Passes(3);
  EXPECT_EQ(gReturnScreenCode, 10);
  EXPECT_EQ(Current(), 7);
}

TEST_F(ShellScreensRunLevel, ALevelNamedOnTheCommandLineEndsTheShell) {
  gRestarts = 0;
  // With a level named on the command line the shell builds no widgets.
  M()->TeardownShellWidgets();
  // Set after the widgets are gone, matching the state in which such a shell runs. The fixture's
  // TearDown clears it again.
  gCommandLineLevel = 1;
  Go(55);
  Passes(2);
  // The level is played exactly once, and the shell then asks to quit instead of opening another
  // screen.
  EXPECT_EQ(gPlays.size(), 1u);
  EXPECT_EQ(gShellQuit, 1);
}

}  // namespace
}  // namespace ui_test
