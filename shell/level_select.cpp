// The road from the shell to a played level and back: the level lists and their keywords, the
// level select screen, the start and folder buttons, and the run-level screen that leaves the
// shell, plays the level (again while a restart is asked for) and rebuilds the shell.

#include <cstdio>
#include <cstring>

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/display_palette.h"
#include "app/files/file_list.h"
#include "app/input/input.h"
#include "app/input/joystick.h"
#include "app/sound/cd_player.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/os/msgbox.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "tank/tank_switches.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"
#include "ui/toggle_button.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/objectives.h"
#include "world/play_level_setup.h"

int32_t gLevelTypeWord = 4;
const char* gSelectedLevelName = nullptr;
int32_t gCampaignGame = 0;
int32_t gRestartLevel = 0;
int32_t gReturnScreenCode = -1;
char gPlayedLevelName[kPlayedLevelNameSize] = "";
int32_t gLocalPlayerReady = 0;
namespace {
// Until the game installs its level player, no level can be played.
int NoLevelPlayer() { return 0; }
}  // namespace

int (*gShellPlayLevel)() = NoLevelPlayer;

namespace {

// The level-list keywords (shell strings 183 to 187).
constexpr uint32_t kKeywordMpCapture = 183, kKeywordMpRace = 184, kKeywordMpMelee = 185,
                   kKeywordTraining = 186, kKeywordMission = 187;
constexpr int kLevelItemHeight = 14;
constexpr int kDebriefScreens[3] = {64, 67, 70};

bool FromDebrief(int screen) {
  for (int s : kDebriefScreens)
    if (s == screen) return true;
  return false;
}

struct LevelNames {
  char* names[kFileListMaxNames] = {};
  char buffer[kFileListBufferSize] = {};
  int count = 0;
};

// The level files of the folder holding the keyword (every level file for no keyword).
void Scan(LevelNames& out, int keyword) {
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, "%s\\*.lfl", gLevelFolder);
  const char* word = keyword >= 0 ? ShellString(4, static_cast<uint32_t>(keyword)) : nullptr;
  const char* const words[1] = {word};
  out.count = ScanFileList(pattern, ".lfl", out.names, out.buffer, word ? words : nullptr, word ? 1 : 0);
}

bool Contains(const LevelNames& list, const char* name) {
  for (int i = 0; i < list.count; ++i)
    if (std::strcmp(list.names[i], name) == 0) return true;
  return false;
}

// The single-player game, seated with the shell's player name (the session keeps a name of
// its own for the network screens).
void BeginShellLocalGame() {
  std::snprintf(GameSession().playerName, sizeof GameSession().playerName, "%s", gPlayerName);
  BeginLocalGame();
}

int ScreenOf(const ShellController* c, int which) {
  if (!c) return -1;
  return which == 0 ? c->currentScreen : c->targetScreen;
}

}  // namespace

int FillLevelList(ListBoxGadget* list, int type) {
  if (!list) return 1;
  list->DeleteAllItems();
  gSelectedLevelName = nullptr;
  const ShellController* c = gShellController;
  const int current = ScreenOf(c, 0), target = ScreenOf(c, 1);
  LevelNames names, minusA, minusB;
  bool any = false;
  if (current == 40 || current == 49) {
    Scan(names, gLevelTypeWord == 7 ? kKeywordMpCapture : gLevelTypeWord == 8 ? kKeywordMpRace
                                                                              : kKeywordMpMelee);
    any = true;
  } else if (target == 31 || current == 31) {
    any = true;
    if (gShowAllLevels) {
      Scan(names, -1);
    } else if (type == 6) {
      Scan(names, kKeywordTraining);
    } else if (type == 5) {
      Scan(names, kKeywordMpMelee);
      Scan(minusA, kKeywordTraining);
      Scan(minusB, kKeywordMission);
    } else if (type == 4) {
      Scan(names, kKeywordMission);
      Scan(minusA, kKeywordTraining);
    } else {
      any = false;
    }
  }
  if (!any) return 1;
  const int width = list->ItemAreaWidth();
  for (int i = 0; i < names.count; ++i) {
    const char* name = names.names[i];
    if (Contains(minusA, name) || Contains(minusB, name)) continue;
    // The level's name with ".lfl" must fit the world's level name.
    if (std::strlen(name) + 4 >= static_cast<std::size_t>(kLevelNameSize)) continue;
    list->AddItem(new CaptionButtonGadget(-1, 1, name, 6, width, kLevelItemHeight, 2, -1, OnLevelChosen, 0,
                                          nullptr, 0, nullptr));
  }
  return 1;
}

int OnLevelChosen(UiObject* item, int, int) {
  const char* caption = item ? GetButtonText(static_cast<ButtonGadget*>(item)) : nullptr;
  if (!caption) return 1;
  // The caption belongs to the list's button, which goes with the list (the set-up's list is
  // freed before its level is played): the chosen name is kept apart.
  static char chosen[kLevelNameSize - 4];  // with ".lfl" it fills the level name
  std::snprintf(chosen, sizeof chosen, "%s", caption);
  gSelectedLevelName = chosen;
  char file[kLevelNameSize];
  std::snprintf(file, sizeof file, "%s.lfl", chosen);
  SetCurrentLevel(file);
  UpdateLevelFileType();
  if (gPlayerProfile) gPlayerProfile->SetLastLevel(caption);
  SetupLevel();
  ShellScreenManager* m = gShellScreenManager;
  if (!m) return 1;
  m->UpdateLevelValueLines();
  m->ResetLevelNumberLabel();
  if (m->levelInfoList) m->levelInfoList->DeleteAllItems();
  m->AppendObjectivesText();
  if (gNetworkGame && IsSessionHost()) {
    RefreshMpSetupScreen();
    ForceUnready();
    RefreshHostOptions();
  }
  return 1;
}

namespace {

// The chosen level's file in the folder shown: the level reader ends the program on a file it
// cannot open, so a level gone from its folder is a message here, and the list is read again.
bool ChosenLevelFileExists() {
  char path[160];
  std::snprintf(path, sizeof path, "%s\\%s.lfl", gLevelFolder, gSelectedLevelName);
  if (fs::IsRegularFile(fs::Resolve(path))) return true;
  char text[224];
  std::snprintf(text, sizeof text, "The level file %s cannot be found.", path);
  int width = 300, height = 120;
  ShowShellMessage(text, &width, &height);
  RefreshLevelList(std::strcmp(gLevelFolder, "custom") == 0 ? 1 : 0);
  return false;
}

}  // namespace

int OnStartLevel(UiObject*, int, int) {
  if (!gSelectedLevelName) return 0;
  if (!ChosenLevelFileExists()) return 1;
  if (!gPlayerName[0]) std::snprintf(gPlayerName, sizeof gPlayerName, "%s", ShellString(2, 2));
  std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s.lfl", gSelectedLevelName);
  GoToScreen(55);
  return 1;
}

int ToggleLevelFolder(UiObject*, int, int) {
  const bool toCustom = std::strcmp(gLevelFolder, "grids") == 0;
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", toCustom ? "custom" : "grids");
  if (gShellScreenManager) RefreshLevelList(toCustom ? 1 : 0);
  RefreshMpSetupLevelList(toCustom ? 1 : 0);
  return 1;
}

int SetLevelFunds(int value) {
  if (gNetworkGame) {
    if (value != gLevelFunds[1]) {
      gLevelFunds[1] = value;
      RefreshMpSetupScreen();
      ForceUnready();
    }
  } else if (value >= gLevelFunds[1]) {
    gLevelFunds[1] = value;
  }
  gLevelFunds[0] = value;
  if (gShellScreenManager) gShellScreenManager->UpdateLevelValueLines();
  return 1;
}

int OnTankVariantChosen(int row) {
  if (gLocalPlayer && !gLocalPlayerReady && row >= 0 && row <= 4) gTankChoice[gLocalPlayer->Slot()] = row;
  return 1;
}

void ResetPlayerChoices() {
  for (int32_t& t : gTankChoice) t = 0;
  gRegenerateHealth = 0;
  gRefillAmmo = 0;
  gExtraUnitFlag = 0;
}

int RefreshLevelList(int showingCustom) {
  ShellScreenManager* m = gShellScreenManager;
  if (!m) return 0;
  if (m->levelList && m->levelList->shown) {
    FillLevelList(m->levelList, gLevelTypeWord);
    if (m->levelList->itemCount == 0) {
      if (m->startLevelButton) m->startLevelButton->SetState(kStateDisabled);
      gLevelObjectives[0] = 0;
      if (m->levelInfoList) m->levelInfoList->AddWrappedText(" ", 0, 0);
    } else {
      if (m->startLevelButton) m->startLevelButton->SetState(kStateNormal);
      ButtonGadgetBase* first = m->levelList->firstItem;
      m->levelList->SelectItem(first);
      OnLevelChosen(first, 0, 0);
    }
  }
  if (m->levelFolderButton) m->levelFolderButton->SetTextAligned(ShellString(4, showingCustom ? 17 : 16), -1, -1);
  return 1;
}

void ResetInfoBoxSize() {
  ShellScreenManager* m = gShellScreenManager;
  if (!m || !m->levelInfoList) return;
  m->levelInfoList->SetWidth(290);
  m->levelInfoList->SetHeight(90);
  m->levelInfoList->SetFrameColour(164);
}

// The screen's picture in place of the main menu's.
void ShowScreenPicture(ShellScreenManager* m, const char* name) {
  if (!m->screenPicture) {
    m->screenPicture = new PictureGadget(name, kPictureSurface, 0);
    m->screenPicture->SetBlitMode(kBlitColourKeyed);
    m->screenPicture->MoveTo(0, 0, 0);
  }
  if (m->mainMenuPicture) m->mainMenuPicture->Hide();
  m->screenPicture->Show();
}

void RestoreMainMenu(ShellScreenManager* m) {
  SetTitleCaption(34);
  delete m->screenPicture;
  m->screenPicture = nullptr;
  if (m->mainMenuPicture) m->mainMenuPicture->Show();
  m->ShowPanelBox(-1);
  for (RadioButtonGadget* b : m->mainMenuColumn)
    if (b) {
      b->Show();
      b->Activate();
    }
  if (m->titleCaption) m->titleCaption->Deactivate();
  if (gShellController && gShellController->currentScreen == 10 && m->missionButtons[0]) {
    for (CaptionButtonGadget* b : m->missionButtons) {
      b->Show();
      b->Activate();
    }
    if (m->mainMenuColumn[1]) m->mainMenuColumn[1]->Check();
  }
}

namespace {

void ShowWidget(ScreenElement* w, bool activate = true) {
  if (!w) return;
  w->Show();
  if (activate && w->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(w)->Activate();
}

void HideWidget(ScreenElement* w) {
  if (!w) return;
  w->Hide();
  if (w->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(w)->Deactivate();
}

}  // namespace

int LevelSelectEnter(ShellScreenManager* m) {
  const int previous = gShellController ? gShellController->previousScreen : -1;
  ShowScreenPicture(m, "media\\dibs\\mainmenu\\campaign.bmp");
  m->ShowGridBoxes(false);
  m->ShowPanelBox(7);
  if (m->titleCaption) m->titleCaption->Show();
  if (!FromDebrief(previous)) {
    HideMainMenuButtons(0, 0);
  } else if (gCDPlayer) {
    FadeToCdTrack(0);
  }
  for (CaptionButtonGadget* b : m->missionButtons) HideWidget(b);
  BeginShellLocalGame();
  m->BuildLevelSelectWidgets(nullptr);
  m->BuildLevelValueLines();
  ListBoxGadget* list = m->levelList;
  list->MoveTo(kLevelSelectCorner.x, kLevelSelectCorner.y, 10);
  list->Show();
  list->Activate();
  m->levelInfoList->MoveTo(kLevelSelectRows[0].x, kLevelSelectRows[0].y, 10);
  m->levelInfoList->SetFrameColour(164);
  FillLevelList(list, gLevelTypeWord);
  // The profile's last level, else the first item, is chosen as by a click.
  ButtonGadgetBase* found = nullptr;
  const char* last = gPlayerProfile ? gPlayerProfile->lastLevelName : nullptr;
  for (ButtonGadgetBase* item = list->firstItem; item && last; item = item->link)
    if (std::strcmp(GetButtonText(static_cast<ButtonGadget*>(item)), last) == 0) {
      found = item;
      break;
    }
  if (found) list->ScrollIntoView(found);
  const ButtonGadgetBase* at = found ? found : list->firstItem;
  if (at) {
    list->OnMouseDown(at->rect.left + 5, at->rect.top + 5, 1, 0);
    list->OnMouseUp(at->rect.left + 5, at->rect.top + 5, 0, 0);
  }
  // The two value lines, then the level number and type captions with their values.
  for (int k = 0; k < 2; ++k) {
    m->levelValueLines[k]->MoveTo(kLevelSelectRows[1 + k].x, kLevelSelectRows[1 + k].y, 10);
    ShowWidget(m->levelValueLines[k], false);
  }
  for (int k = 0; k < 2; ++k) {
    const int y = kLevelSelectRows[2].y + 22 + 20 * k;
    m->levelLabels[k]->MoveTo(kLevelSelectRows[1].x, y, 10);
    m->levelLabels[2 + k]->MoveTo(kLevelSelectRows[1].x + 130, y, 10);
  }
  for (GdiTextGadget* label : m->levelLabels) ShowWidget(label, false);
  m->UpdateLevelValueLines();
  m->ResetLevelNumberLabel();
  gPendingSaveName[0] = 0;
  // The title and the back button (a shell rebuilt after a level has neither set).
  SetTitleCaption(45);
  CreateBackButton();
  ShowWidget(m->startLevelButton);
  ShowWidget(m->levelFolderButton);
  ShowWidget(m->levelInfoList);
  if (list->itemCount == 0) m->startLevelButton->SetState(kStateDisabled);
  return 1;
}

int LevelSelectLeave(ShellScreenManager* m) {
  const int target = gShellController ? gShellController->targetScreen : -1;
  if (target != 55) {
    EndLocalGame();
    if (m->levelFolderButton) m->levelFolderButton->SetTextAligned(ShellString(4, 16), -1, -1);
    gShowAllLevels = 0;
    RestoreMainMenu(m);
  } else {
    m->HideGridBoxes();
  }
  HideWidget(m->startLevelButton);
  HideWidget(m->levelFolderButton);
  HideWidget(m->levelList);
  HideWidget(m->levelInfoList);
  for (GdiTextGadget* label : m->levelLabels) HideWidget(label);
  for (CaptionButtonGadget* line : m->levelValueLines) HideWidget(line);
  return 1;
}

namespace {

constexpr int kLevelSelectCode = 31;
constexpr int kStartFailureWidth = 360, kStartFailureHeight = 160;

void PrepareDisplay() {
  ClearShellScreen();
  LoadScreenPalette("data\\bg.bmp");
  HideMouseCursor();
}

// Why the last level could not start, for the shell's message box once the shell is back
// ("" when it started).
char gLevelStartFailure[kLevelEndMessageSize] = "";

void PlayOnce() {
  gRestartLevel = 0;
  if (!gShellPlayLevel()) {
    const char* why = GetLevelEndMessage()[0] ? GetLevelEndMessage() : "The level could not be started.";
    if (gCommandLineLevel) {
      // No shell to come back to: the system's box, and a failed end.
      os::MessageBox(nullptr, why, "Sarnhold", os::MB_OK | os::MB_ICONERROR);
      gShellExitStatus = 1;
    } else {
      std::snprintf(gLevelStartFailure, sizeof gLevelStartFailure, "%s", why);
    }
  }
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
}

// Single use: the reason a level could not start, in the shell's message box.
int ShowLevelStartFailure(UiObject*, int, int) {
  if (gEventManager) gEventManager->RemoveIdleFunction(ShowLevelStartFailure);
  char text[sizeof gLevelStartFailure];
  std::snprintf(text, sizeof text, "%s", gLevelStartFailure);
  gLevelStartFailure[0] = '\0';
  int width = kStartFailureWidth, height = kStartFailureHeight;
  ShowShellMessage(text, &width, &height);
  return 1;
}

}  // namespace

int RunLevelFromShell(UiObject*, int, int) {
  if (gEventManager) gEventManager->RemoveIdleFunction(RunLevelFromShell);
  gJoystickState = 2 - (gPlayerProfile ? gPlayerProfile->stickLayout : 1);
  delete gShellScreenManager;
  gShellScreenManager = nullptr;
  BeginShellLocalGame();
  if (gCommandLineLevel && !gCDPlayer && CreateCDPlayer() && gCDPlayer) gCDPlayer->Play(1);
  PrepareDisplay();
  gReturnScreenCode = gShellController ? gShellController->previousScreen : -1;
  // A level named on the command line may carry its folder: the world reads grids.
  const char* name = gLevelFileName;
  if (std::strncmp(name, "grids\\", 6) == 0 || std::strncmp(name, "grids/", 6) == 0) name += 6;
  SetCurrentLevel(name);
  UpdateLevelFileType();
  std::snprintf(gPlayedLevelName, sizeof gPlayedLevelName, "%.63s", name);
  if (char* dot = std::strchr(gPlayedLevelName, '.')) *dot = 0;
  PlayOnce();
  while (gRestartLevel && !gShellQuit) {
    EndLocalGame();
    SetResolutionMode(1);
    PrepareDisplay();
    BeginShellLocalGame();
    PlayOnce();
  }
  EndLocalGame();
  SetResolutionMode(1);
  if (gQuitRequested) gShellQuit = 1;
  if (gCommandLineLevel) {
    gShellQuit = 1;
    return 1;
  }
  if (gShellQuit) return 1;
  LoadShellPalette("media\\palettes\\shellpal.bmp");
  if (!gShellScreenManager) {
    gShellScreenManager = new ShellScreenManager();
    gShellScreenManager->BuildShellWidgets();
  }
  if (gLevelStartFailure[0] && gReturnScreenCode == kLevelSelectCode) {
    // A level that could not start: back to the level select, with the reason.
    GoToScreen(kLevelSelectCode);
  } else if (gReturnScreenCode == 10) {
    gRegenerateHealth = 0;
    GoToScreen(7);
  } else {
    GoToScreen(64);
  }
  if (gLevelStartFailure[0] && gEventManager) gEventManager->AddIdleFunction(ShowLevelStartFailure, 0);
  ShowMouseCursor();
  return 1;
}

int RunLevelEnter(ShellScreenManager*) {
  RemoveCdFade();
  if (gEventManager) gEventManager->AddIdleFunction(RunLevelFromShell, 0);
  return 1;
}
