// The in-game menu framework: the state word and its handler tables, the per-frame update,
// the bulk closes, the guarded freeing of the menus' widgets, the common draw pattern and the
// yes/no box.

#include <vector>

#include "app/display/display_modes.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/screen_triangle.h"
#include "render/view_projection.h"
#include "shell/file_menus.h"
#include "shell/ingame_menu_widgets.h"
#include "shell/shell_text.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"

int32_t gSavedInputMode = 1;
int32_t gFileMenuFromShell = 0;

FramedPanel* gYesNoPanel = nullptr;
CaptionButtonGadget* gYesButton = nullptr;
CaptionButtonGadget* gNoButton = nullptr;
TextLabelGadget* gYesNoText = nullptr;

namespace {

void Nothing() {}

constexpr uint32_t kGameTexts = 2;
constexpr uint32_t kYesText = 0x2C, kNoText = 0x2D;
constexpr int kYesNoColour = 21;
constexpr int kYesNoFrame = 246;
constexpr int kYesNoTextColour = 166;

// How many guarded actions are on the stack; above zero, freed widgets go to gHeldBack instead of
// being deleted.
int gActionDepth = 0;
std::vector<ScreenElement*> gHeldBack;
int gSuspendedState = 0;
MenuAction gYesAction = nullptr;
MenuAction gNoAction = nullptr;

// The button is built with this fixed handler and the action is looked up at press time, so a kept
// button can serve a new question. Without an action the press counts as not handled, 0.
int YesPressed(UiObject* object, int message, int value) {
  return gYesAction ? RunGuardedAction(gYesAction, object, message, value) : 0;
}
int NoPressed(UiObject* object, int message, int value) {
  return gNoAction ? RunGuardedAction(gNoAction, object, message, value) : 0;
}

// States outside 1 to 10, kMenuNone among them, and null entries do nothing, so callers can pass
// the state word unchecked. State 7 reads entry 6.
void RunEntry(MenuHandler* table, int state) {
  if (state >= 1 && state <= kMenuStates && table[state - 1]) table[state - 1]();
}

}  // namespace

// The four tables must stay in step, one entry per state. State 4 has no work in any of them, so a
// suspended menu is neither drawn nor closed through its own entry, while states 8 and 10 have
// close work only.
MenuHandler gMenuActivateTable[kMenuStates] = {ActivatePauseMenu, ActivateLoadGameMenu, ActivateSaveGameMenu,
                                               Nothing, Nothing, Nothing,
                                               ActivateMissionPanel, Nothing, Nothing,
                                               Nothing};
MenuHandler gMenuDeactivateTable[kMenuStates] = {DeactivatePauseMenu, DeactivateLoadGameMenu, DeactivateSaveGameMenu,
                                                 Nothing, Nothing, Nothing,
                                                 DeactivateMissionPanel, Nothing, Nothing,
                                                 Nothing};
MenuHandler gMenuCloseTable[kMenuStates] = {ClosePauseMenu, CloseLoadGameMenu, CloseSaveGameMenu, Nothing,
                                            Nothing, Nothing, CloseMissionPanel, CloseGraphicsMenu,
                                            Nothing, CloseKeyOptionsMenu};
MenuHandler gMenuDrawTable[kMenuStates] = {DrawPauseMenu, DrawLoadGameMenu, DrawSaveGameMenu, Nothing, Nothing,
                                           Nothing, DrawMissionPanel, Nothing, Nothing, Nothing};

// Actions can nest: a Yes press that itself starts a guarded action takes the depth to 2 and back.
// Nothing is deleted here even when it returns to 0, because the pressed button's own code may
// still be running further up the stack.
int RunGuardedAction(MenuAction action, UiObject* object, int message, int value) {
  ++gActionDepth;
  const int result = action(object, message, value);
  --gActionDepth;
  return result;
}

void FreeMenuElement(ScreenElement* element) {
  if (!element) return;
  if (gActionDepth == 0) {
    delete element;
    return;
  }
  // Hidden and deactivated, the widget waits for the flush. FreeMenuWidget has already cleared the
  // owner's pointer, so this list is what keeps the widget from leaking. The class check must
  // precede the cast, as panels and labels come through here too.
  element->Hide();
  if (element->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(element)->Deactivate();
  gHeldBack.push_back(element);
}

void FlushFreedMenuWidgets() {
  if (gActionDepth != 0) return;
  // Emptying gHeldBack before the first delete keeps anything a destructor sets off from
  // disturbing this loop or meeting the same widgets again.
  std::vector<ScreenElement*> held;
  held.swap(gHeldBack);
  for (ScreenElement* e : held) delete e;
}

void CloseAllInGameMenus() {
  // Runs the close entries whatever state is current, so each must cope with its menu not being
  // open. The state word is cleared afterwards, so they still see the old state.
  for (int state = 1; state <= kMenuStates; ++state) RunEntry(gMenuCloseTable, state);
  gInGameMenuState = kMenuNone;
  FlushFreedMenuWidgets();
}

void PopInGameMenus() {
  if (gInGameMenuState == kMenuNone) return;
  DebugPrintf("PopInGameMenus: closing the in-game menus\n");
  CloseAllInGameMenus();
  DebugPrintf("PopInGameMenus: done\n");
}

void UpdateInGameMenu() {
  // Goes first, so that held-back widgets are gone before handlers or drawing run. The draw entry
  // is then chosen from the state as the idle handlers leave it.
  FlushFreedMenuWidgets();
  if (gEventManager) gEventManager->RunIdleHandlers();
  RunEntry(gMenuDrawTable, gInGameMenuState);
}

// From state 1 the first call stores 1 and sets 4, and the second brings 1 back. The widgets are
// left alone and no activate or deactivate entry runs.
int SuspendInGameMenu(int, int, int) {
  if (gInGameMenuState == kMenuSuspended) {
    gInGameMenuState = gSuspendedState;
  } else {
    gSuspendedState = gInGameMenuState;
    gInGameMenuState = kMenuSuspended;
  }
  return 1;
}

// --- The common draw pattern ---------------------------------------------------------------

void MenuScreenRect(int32_t out[4]) {
  const ResolutionMode& mode = CurrentResolution();
  out[0] = 0;
  out[1] = 0;
  out[2] = mode.width - 1;
  out[3] = mode.height - 1;
}

void PanelRect(const FramedPanel* panel, int32_t out[4]) {
  out[0] = panel->rect.left;
  out[1] = panel->rect.top;
  out[2] = panel->rect.right;
  out[3] = panel->rect.bottom;
}

void DrawMenuElement(ScreenElement* element, const int32_t* clip) {
  if (!element) return;
  const UiRect screen{clip[0], clip[1], clip[2], clip[3]};
  UiRect part;
  if (!IntersectUiRect(element->rect, screen, &part)) return;
  element->Draw(nullptr, 0, 0, &part);
}

void DrawMenuBackdrop(bool pauseMenu) {
  int32_t screen[4];
  MenuScreenRect(screen);
  Begin3DScene();
  const ViewProjection saved = gViewProjection;
  gViewProjection.top = float(screen[1]);
  gViewProjection.left = float(screen[0]);
  gViewProjection.bottom = float(screen[3]);
  gViewProjection.right = float(screen[2]);
  if (gPausePanel) {
    int32_t rect[4];
    PanelRect(gPausePanel, rect);
    if (gTextureFlagWords == 0) {
      DrawMenuElement(gPausePanel, screen);
    } else if (pauseMenu) {
      DrawTranslucentRect(rect);
    } else {
      DrawTranslucentRectColor(rect, kMenuRed, kMenuGreen, kMenuBlue, kMenuAlpha);
    }
    DrawBevelFrame(rect);
  }
  End3DScene();
  // Only the four clip edges are put back; a change made to another field during the scene
  // survives.
  gViewProjection.top = saved.top;
  gViewProjection.left = saved.left;
  gViewProjection.bottom = saved.bottom;
  gViewProjection.right = saved.right;
}

// --- The yes/no box ------------------------------------------------------------------------

void ShowYesNoBox(const char* text, MenuAction yesAction, MenuAction noAction, const int* yesValue,
                  const int* noValue) {
  for (int b = 2; b < 4; ++b)
    if (gPauseButtons[b]) gPauseButtons[b]->SetState(kStateNormal);
  // The menu underneath stops taking presses but the state word stays, so it goes on being drawn.
  // CloseYesNoBox does not run the matching activate entry.
  RunEntry(gMenuDeactivateTable, gInGameMenuState);
  gInGameMenuUp = 1;

  const int mode = MenuMode();
  const int margin = kMenuMargin[mode];
  const int font = kMenuFont[mode];
  const int buttonHeight = kMenuButtonHeight[mode];
  const ResolutionMode& screen = CurrentResolution();
  if (!gYesNoPanel) {
    // With a margin of 10 on a 640 x 480 screen this asks for 240 by 80, which centres at (200,
    // 200).
    gYesNoPanel = new FramedPanel(24 * margin, screen.height / 6, kYesNoColour, 1);
    gYesNoPanel->MoveTo((screen.width - gYesNoPanel->Width()) >> 1, (screen.height - gYesNoPanel->Height()) >> 1, 10);
  }
  const UiRect& panel = gYesNoPanel->rect;
  const int buttonY = panel.bottom - margin - buttonHeight;
  // Replaced on every call, even when the buttons are kept. The values, by contrast, are read only
  // when a button is built, a null pointer counting as 0.
  gYesAction = yesAction;
  gNoAction = noAction;
  if (!gYesButton) {
    gYesButton = new CaptionButtonGadget(-1, font, ShellString(kGameTexts, kYesText), 2, 6 * margin, buttonHeight, -1,
                                         -1, YesPressed, yesValue ? *yesValue : 0, nullptr, 0, nullptr);
    gYesButton->MoveTo(panel.left + 2 * margin, buttonY, 10);
    gYesButton->SetFrame(kYesNoFrame);
    gYesButton->Activate();
  }
  if (!gNoButton) {
    gNoButton = new CaptionButtonGadget(-1, font, ShellString(kGameTexts, kNoText), 2, 6 * margin, buttonHeight, -1,
                                        -1, NoPressed, noValue ? *noValue : 0, nullptr, 0, nullptr);
    // Mirrors the Yes button's inset of two margins. Across 24 margins, two buttons of 6 leave a
    // gap of 8 between them, 80 pixels at margin 10.
    gNoButton->MoveTo(panel.right - 2 * margin - gNoButton->Width(), buttonY, 10);
    gNoButton->SetFrame(kYesNoFrame);
    gNoButton->Activate();
  }
  // Made anew because the label's width, needed for centring, depends on the text.
  FreeMenuWidget(gYesNoText);
  gYesNoText = new TextLabelGadget(text ? text : "", kYesNoTextColour, font, -1, -1, 0, 0, 254);
  gYesNoText->MoveTo(panel.left + (gYesNoPanel->Width() - gYesNoText->Width()) / 2, panel.top + margin, 13);
}

// Can be called from the Yes or No action itself: the pressed button is then held back, not
// deleted under its own handler. Clearing the panel pointer also makes DrawYesNoBox do nothing.
void CloseYesNoBox() {
  FreeMenuWidget(gYesNoText);
  FreeMenuWidget(gNoButton);
  FreeMenuWidget(gYesButton);
  FreeMenuWidget(gYesNoPanel);
  gInGameMenuUp = 0;
}

void DrawYesNoBox(const int32_t* clip) {
  if (!gYesNoPanel) return;
  DrawMenuElement(gYesNoPanel, clip);
  int32_t rect[4];
  PanelRect(gYesNoPanel, rect);
  // The bevel gets a scene of its own, after the panel so that it lies over it and before the text
  // and buttons so that they come out on top.
  Begin3DScene();
  DrawBevelFrame(rect);
  End3DScene();
  DrawMenuElement(gYesNoText, clip);
  DrawMenuElement(gNoButton, clip);
  DrawMenuElement(gYesButton, clip);
}
