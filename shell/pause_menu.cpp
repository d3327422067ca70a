// The pause menu (in-game menu state 1): a framed panel with four caption buttons in the
// middle of the screen, the hub of the in-game menus; and state 10's close, which every bulk
// close runs.

#include "app/display/display.h"
#include "app/input/input.h"
#include "app/input/keymap.h"
#include "app/core/game_clock.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/os/messages.h"
#include "shell/ingame_menu_widgets.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/key_bind_list.h"
#include "world/human_player.h"
#include "world/level_state.h"
#include "world/play_services.h"

FramedPanel* gPausePanel = nullptr;
CaptionButtonGadget* gPauseButtons[4] = {};
KeyBindListGadget* gKeyBindList = nullptr;
ScreenElement* gSoundPanel = nullptr;

namespace {

constexpr uint32_t kGameTexts = 2;
constexpr uint32_t kQuitQuestion = 0x28, kRestartQuestion = 0x29;
constexpr int kPausePanelColour = 18;
constexpr int kPauseButtonFrame = 245;
constexpr int kPauseClickSound = 38;
// Both kinds of game activate all four buttons.
constexpr int kNetworkButtons[] = {0, 1, 2, 3};
constexpr int kSinglePlayerButtons[] = {0, 1, 2, 3};

struct PauseButton {
  uint32_t caption;
  MenuAction action;
};
const PauseButton kPauseButtonTable[4] = {{0x19, GuardedAction<OnPauseMissionInfo>},
                                          {0x16, GuardedAction<OnPauseResume>},
                                          {0x17, GuardedAction<OnPauseQuit>},
                                          {0x18, GuardedAction<OnPauseRestart>}};

// The window messages already queued, dispatched before the menu takes the input.
void DispatchQueuedMessages() {
  os::Msg msg{};
  while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
    // Removing the quit message here hides it from the message loop that would normally see it, so
    // the request is kept in gQuitRequested.
    if (msg.message == os::WM_QUIT) gQuitRequested = 1;
    os::TranslateMessage(&msg);
    os::DispatchMessage(&msg);
  }
}

void FreePausePanelAndButtons() {
  FreeMenuWidget(gPausePanel);
  for (CaptionButtonGadget*& b : gPauseButtons) FreeMenuWidget(b);
}

void AbortLocalMission() {
  if (gLocalPlayer) gLocalPlayer->AbortMission();
}

}  // namespace

void ActivatePauseButtons() {
  const int* list = gNetworkGame ? kNetworkButtons : kSinglePlayerButtons;
  for (int k = 0; k < 4; ++k)
    if (gPauseButtons[list[k]]) gPauseButtons[list[k]]->Activate();
}

void PlacePausePanel(const MenuRect& r) {
  if (!gPausePanel) return;
  // The rectangle is relative to the panel and its far edges are inclusive: r from 100 to 300
  // gives 0 to 199.
  gPausePanel->rect = {0, 0, r.right - r.left - 1, r.bottom - r.top - 1};
  gPausePanel->MoveTo(r.left, r.top, 0);
}

// Builds the panel and buttons but activates nothing; ActivatePauseMenu does that. The widgets of
// an earlier opening are freed before new ones are made, because the global pointers are about to
// be overwritten.
void OpenPauseMenu() {
  FlushFreedMenuWidgets();
  DispatchQueuedMessages();
  gInGameMenuState = kMenuPause;
  Play().ReleaseTankControls();
  // Kept for ClosePauseMenu, OnPauseResume and CloseKeyOptionsMenu, which put it back, so it has
  // to be read before a menu changes the mode.
  gSavedInputMode = GetInputMode();
  if (gEventManager) gEventManager->SetKeyFunction(ShellFallbackKeyFunction, -1);

  FreePausePanelAndButtons();
  const int mode = MenuMode();
  const MenuRect& r = gPauseRect[mode];
  gPausePanel = new FramedPanel(r.right - r.left, r.bottom - r.top, kPausePanelColour, 0);
  gPausePanel->MoveTo(gPausePanelX[mode], gPausePanelY[mode], 0);
  for (int k = 0; k < 4; ++k) {
    auto* b = new CaptionButtonGadget(-1, kMenuFont[mode], ShellString(kGameTexts, kPauseButtonTable[k].caption), 2,
                                      gPauseButtonWidth[mode], kMenuButtonHeight[mode], -1, -1,
                                      kPauseButtonTable[k].action, -1, nullptr, 0, nullptr);
    b->MoveTo(gPausePanelX[mode] + gPauseButtonXOffset[k][mode], gPausePanelY[mode] + kPauseButtonYOffset[k][mode],
              1);
    b->SetSounds(-1, kPauseClickSound, -1);
    b->SetFrame(kPauseButtonFrame);
    gPauseButtons[k] = b;
  }
  // The cursor starts in the middle of the panel: half of its size is added to its corner.
  gGameCursor.x = gPausePanelX[mode] + (gPausePanel->Width() >> 1);
  gGameCursor.y = gPausePanelY[mode] + (gPausePanel->Height() >> 1);
}

void ActivatePauseMenu() { ActivatePauseButtons(); }

void DeactivatePauseMenu() {
  for (CaptionButtonGadget* b : gPauseButtons)
    if (b) b->Deactivate();
}

void DisablePauseButtons() { DeactivatePauseMenu(); }

void ClosePauseMenu() {
  FreePausePanelAndButtons();
  gInGameMenuUp = 0;
  CloseYesNoBox();
  gInGameMenuState = kMenuNone;
  if (gEventManager) gEventManager->ClearKeyFunction(0);
  SetInputMode(gSavedInputMode);
}

void DrawPauseMenu() {
  DrawMenuBackdrop(true);
  for (CaptionButtonGadget* b : gPauseButtons)
    if (b) b->Draw(nullptr, 0, 0, &b->rect);
  int32_t screen[4];
  MenuScreenRect(screen);
  // Drawn last, so the question lies above the buttons.
  DrawYesNoBox(screen);
}

// The pause buttons are deactivated but not freed, so they take no clicks while the mission panel
// is up and can be activated again afterwards.
int OnPauseMissionInfo(UiObject* button, int, int) {
  DeactivatePauseMenu();
  OpenMissionPanel();
  ActivateMissionPanel();
  gInGameMenuState = kMenuMission;
  if (button && button->IsKindOf(kUiClassButton))
    static_cast<ButtonGadgetBase*>(button)->SetState(kStateNormal);
  return 1;
}

// A paused single-player game goes through ResumeGame alone. In a network game, or when nothing is
// paused, the menu is taken down here directly, with the same key function and input mode steps as
// in ClosePauseMenu.
int OnPauseResume(UiObject*, int, int) {
  if (gGamePaused && !gNetworkGame) {
    Play().ResumeGame(0);
    return 1;
  }
  FreePausePanelAndButtons();
  CloseYesNoBox();
  gInGameMenuState = kMenuNone;
  if (gEventManager) gEventManager->ClearKeyFunction(0);
  SetInputMode(gSavedInputMode);
  CloseGraphicsMenu();
  return 1;
}

// Quit and restart share OnQuitYes, which tells them apart by its value: 0 from this question, 1
// from OnPauseRestart.
int OnPauseQuit(UiObject*, int, int) {
  const int zero = 0;
  ShowYesNoBox(ShellString(kGameTexts, kQuitQuestion), OnQuitYes, OnQuitNo, &zero, &zero);
  return 1;
}

int OnPauseRestart(UiObject*, int, int) {
  const int one = 1, zero = 0;
  ShowYesNoBox(ShellString(kGameTexts, kRestartQuestion), OnQuitYes, OnQuitNo, &one, &zero);
  return 1;
}

int OnQuitNo(UiObject*, int, int) {
  ActivatePauseButtons();
  CloseYesNoBox();
  return 1;
}

// After the restart flag is set there are three ways out. With no pause, the menus close and the
// mission is aborted. In a paused network game the menus close and the net manager is asked for
// the clock, with no abort here. In a paused single-player game the clock is resumed first, and
// the mission is aborted after the menus are down.
int OnQuitYes(UiObject*, int, int value) {
  // A network game has no restart: the level runner would play the next level again.
  if (value == 1 && !gNetworkGame) gRestartLevel = 1;
  CloseYesNoBox();
  if (!gGamePaused) {
    CloseAllInGameMenus();
    AbortLocalMission();
  } else if (gNetworkGame) {
    CloseAllInGameMenus();
    if (gNetManager) gNetManager->RequestClock(1);
  } else {
    Play().ResumeGame(0);
    // A pause whose span was never taken leaves the clock as it is; the menus close anyway.
    if (gInGameMenuState != kMenuNone) CloseAllInGameMenus();
    AbortLocalMission();
  }
  return 1;
}

// Saves the key map, gives the shared panel its pause size again and frees the widgets of the
// options page. The state becomes kMenuSuspended, not kMenuNone, and the pause buttons are not
// activated here.
void CloseKeyOptionsMenu() {
  SaveKeyMap();
  PlacePausePanel(gPauseRect[MenuMode()]);
  FreeMenuWidget(gKeyBindList);
  FreeMenuWidget(gSoundPanel);
  gInGameMenuState = kMenuSuspended;
  SetInputMode(gSavedInputMode);
}

void UpdateMenuKeyBinding(int code) {
  // The list exists only while the key page is open; at other times the key code is dropped.
  if (gKeyBindList) gKeyBindList->OnKeyPressed(code);
}
