// A campaign save holding a mission: written by the campaign's save-with-mission from the demo
// level running headless, then chosen on the saved-games screen, whose load starts the
// run-level screen; the level resumes at the saved tick with the saved world.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/app_globals.h"
#include "app/core/game_clock.h"
#include "common/headless_game.h"
#include "game/play_level.h"
#include "platform/os/clock.h"
#include "shell/campaign_file.h"
#include "shell/campaign_progress.h"
#include "shell/saved_games_screen.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "tools/levelrun/headless_level.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/shell_fonts.h"
#include "world/sim_ticks.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int32_t kSaveAtTick = 120;

// What the level runner's play found when it started the level.
struct Resumed {
  int started = 0;
  int32_t tick = -1;
  int32_t startTick = -1;
  uint64_t hash = 0;
  std::string pending;
};
Resumed gResumed;

// The level runner's play: the level's start (which takes the pending save), what it resumed
// at, the tear-down.
int StartAndLeave() {
  gResumed.pending = gPendingSaveName;
  gResumed.started = EnterLevel();
  if (gResumed.started) {
    gResumed.tick = gGameTick;
    gResumed.startTick = gLevelStartTick;
    gResumed.hash = levelrun::WorldStateHash();
  }
  levelrun::LeaveHeadlessLevel();
  return gResumed.started;
}

// A progress-only temporary file of the demo campaign: L = 0, no name, its four missions not
// completed, mission 0, the variables, no entry mission, chapter 0.
std::string ProgressBytes() {
  std::string out;
  auto put = [&out](int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(uint32_t(v) >> (8 * i)));
  };
  put(0);
  put(0);
  put(4);
  for (int i = 0; i < 4; ++i) put(0);
  put(0);
  for (int i = 0; i < kCampaignVariableWords; ++i) put(0);
  put(kCampaignNoEntry);
  put(0);
  return out;
}

class ShellCampaignResume : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level in " << test_game::BuiltGameDir();
    folder = game.Folder().Dir();
  }
  void TearDown() override {
    if (shell) {
      delete gShellController;
      gShellController = nullptr;
      delete gEventManager;
      gEventManager = nullptr;
      FreeGadgetFocusRing();
      FreeShellFonts();
    }
    game.Stop();
    gScreenTable[63] = savedDebrief;
    gShellPlayLevel = PlayLevel;
    gPendingSaveName[0] = '\0';
    gCampaignGame = 0;
  }
  // Loop passes of the shell, 32 ms apart.
  void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      RunShellIdlePass();
      os::AdvanceVirtualClock(32);
    }
  }
  void Go(int code) {
    GoToScreen(code);
    Passes(3);
  }

  // A game folder of its own: the built data linked in, settings and saves its own.
  test_game::HeadlessGame game{"resume"};
  stdfs::path folder;
  bool shell = false;
  ScreenStepRoutine savedDebrief = gScreenTable[63];
};

TEST_F(ShellCampaignResume, ASaveHoldingAMissionResumesFromTheSavedGamesScreenAtItsTick) {
  START_HEADLESS_GAME(game);
  ASSERT_TRUE(game.EnterLevel("demo.lfl"));
  while (gGameTick < kSaveAtTick) levelrun::RunFrameTo(gGameTick + 1);
  const int32_t savedTick = gGameTick;
  const uint64_t savedHash = levelrun::WorldStateHash();
  std::ofstream(folder / "settings" / "saves" / "temp", std::ios::binary) << ProgressBytes();
  ASSERT_EQ(SaveCampaignWithMission("Resume"), 1);
  game.LeaveLevel();
  ASSERT_EQ(SaveHoldsMission("resume"), int32_t(ProgressBytes().size()));

  // The front end, as its loop builds it, on the saved-games screen; the debrief that follows
  // the level stands aside.
  CreateShellFonts();
  gEventManager = new CEventManager();
  new ShellController(kShellControllerId);
  CreateGadgetFocusRing();
  gEventManager->SetFallbackKeyFunction(ShellFallbackKeyFunction, -1);
  shell = true;
  gScreenTable[63] = ReturnTrue;
  gShellPlayLevel = StartAndLeave;
  Go(7);
  Go(34);
  ASSERT_EQ(gShellController->currentScreen, 34);
  ListBoxGadget* list = gShellScreenManager->savedGamesList;
  ASSERT_NE(list, nullptr);
  ButtonGadgetBase* row = list->firstItem;
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(GetButtonText(static_cast<ButtonGadget*>(row)), "RESUME");
  OnSavedGameChosen(row, 0, 0);
  ASSERT_EQ(OnLoadSavedGame(gShellScreenManager->savedGamesButtons[1], 0, 0), 1);
  for (int n = 0; n < 20 && !gResumed.started; ++n) Passes(1);

  ASSERT_EQ(gResumed.started, 1) << GetLevelEndMessage();
  EXPECT_EQ(gResumed.pending, "settings\\saves\\RESUME.sav");
  EXPECT_EQ(gResumed.tick, savedTick);
  EXPECT_EQ(gResumed.startTick, savedTick);
  EXPECT_EQ(gResumed.hash, savedHash);
  EXPECT_STREQ(gPendingSaveName, "");
  Passes(3);
  EXPECT_EQ(gShellController->currentScreen, 64);
}

}  // namespace
