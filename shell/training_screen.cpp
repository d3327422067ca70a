// The training screen: three buttons in the right panel's rows, one per training mission. The
// screen prepares a single-player game on entry; the chosen mission starts it afresh.

#include <cstdio>

#include "app/core/app_globals.h"
#include "net/session.h"
#include "shell/saved_games_screen.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "shell/shell_screens.h"
#include "shell/shell_text.h"
#include "tank/tank_switches.h"
#include "ui/button_gadget.h"
#include "ui/picture_gadget.h"
#include "world/level_state.h"

namespace {

constexpr int kTrainingButtonId = 160;
constexpr int kTrainingMissions = 3;
constexpr uint32_t kShellTexts = 4, kTitleText = 51, kFirstMissionText = 64, kMainMenuTitle = 34;

}  // namespace

int OnTrainingChosen(UiObject*, int, int n) {
  if (n < 1 || n > kTrainingMissions) return 0;
  EndLocalGame();
  BeginLocalGame();
  std::snprintf(gLevelFileName, sizeof gLevelFileName, "Training%d.lfl", n);
  SetCurrentLevel(gLevelFileName);
  // Only the first mission lets the tank's health grow back.
  if (n == 1) gRegenerateHealth = 1;
  GoToScreen(55);
  return 1;
}

int TrainingEnter(ShellScreenManager* m) {
  HideMissionMenuButtons(m);
  m->ShowPanelBox(5);
  for (int k = 0; k < kTrainingMissions; ++k) {
    if (!m->trainingButtons[k]) {
      const LayoutBox row = RightPanelRow(k + 1);
      auto* b = new CaptionButtonGadget(kTrainingButtonId, 2, ShellString(kShellTexts, kFirstMissionText + k), 6,
                                        row.width, row.height, -1, -1, OnTrainingChosen, k + 1, nullptr, 0, nullptr);
      b->MoveTo(row.x, row.y, 10);
      b->SetFrame(245);
      b->SetSounds(43, 44, -1);
      m->trainingButtons[k] = b;
    }
    m->trainingButtons[k]->Show();
    m->trainingButtons[k]->Activate();
  }
  SetTitleCaption(kTitleText);
  CreateBackButton();
  BeginLocalGame();
  RefreshLevelList(0);
  return 1;
}

int TrainingLeave(ShellScreenManager* m) {
  const int target = gShellController ? gShellController->targetScreen : -1;
  // The mission and its video play in the game prepared here.
  if (target != 55 && target != 91) {
    EndLocalGame();
    SetTitleCaption(kMainMenuTitle);
  }
  for (CaptionButtonGadget*& b : m->trainingButtons) {
    if (!b) continue;
    b->Deactivate();
    delete b;
    b = nullptr;
  }
  delete m->screenPicture;
  m->screenPicture = nullptr;
  m->ShowPanelBox(-1);
  return 1;
}
