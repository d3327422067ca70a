// The main menu (its buttons 80 to 85, its enter step, the lobby check, the CD fade), the
// title screen and the back button of the shell screens.

#include <cstdio>
#include <cstring>

#include "app/sound/cd_player.h"
#include "app/input/keymap.h"
#include "app/memory/memory.h"
#include "app/display/display.h"
#include "app/display/display_palette.h"
#include "app/sound/sound_manager.h"
#include "app/files/string_table.h"
#include "net/session.h"
#include "platform/os/clock.h"
#include "shell/campaign_panel.h"
#include "shell/file_menus.h"
#include "shell/mp_setup.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "ui/shell_globals.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/gadget_sound.h"
#include "ui/picture_gadget.h"
#include "render/soft_font.h"
#include "ui/shell_screen.h"
#include "ui/soft_text.h"
#include "ui/toggle_button.h"

namespace {

constexpr int kTitleCaptionId = 80;
constexpr int kQuitButtonId = 85;
constexpr int kClickRegionId = 362;
constexpr uint32_t kMultiplayerRetryMs = 2000;
constexpr int kCdFadePasses = 50;

const char* ShellText(uint32_t file, uint32_t index) {
  const char* text = gStringTable ? gStringTable->GetString(MakeStringId(file, index)) : nullptr;
  return text ? text : "";
}

uint32_t gMultiplayerButtonTime = 0;

// The lobby check: a game started from a lobby goes straight to the game set-up.
int LobbyCheckIdle(UiObject*, int, int) {
  if (gEventManager) gEventManager->RemoveIdleFunction(LobbyCheckIdle);
  if (CheckDirectPlayReady() && ConnectFromLobby() && EnterSession(1)) {
    gMultiplayerButtonTime = os::GetTimeMs();
    GoToScreen(49);
  }
  return 1;
}

void Refused(UiObject* object) {
  const float pan = object ? GadgetSoundPan(static_cast<ScreenElement*>(object)->rect) : 0.5f;
  PlaySoundPanned(45, &pan, 0);
}

int OnMultiplayer(UiObject*, int, int) {
  const uint32_t now = os::GetTimeMs();
  if (gMultiplayerButtonTime != 0 && now - gMultiplayerButtonTime < kMultiplayerRetryMs) return 1;
  if (!CheckDirectPlayReady()) {
    Refused(nullptr);
  } else if (ConnectFromLobby() && EnterSession(1)) {
    gMultiplayerButtonTime = now;
    GoToScreen(49);
  } else {
    GoToScreen(37);
  }
  return 1;
}

// The quit button: the question, yes goes to the quit screen.
int OnQuit(UiObject* object, int, int) {
  int width = 200, height = 120;
  const int colour = 246;
  if (ShellMessageBox(ShellText(4, 188), &width, &height, 1, &colour)) {
    GoToScreen(4);
  } else if (object) {
    static_cast<ToggleButtonGadget*>(object)->Uncheck();
  }
  return 1;
}

int OnBackToMain(UiObject*, int, int) {
  ResetBackButton();
  GoToScreen(7);
  return 1;
}

// The key-assignment screen's back: the map of the file again, unsaved changes dropped.
int OnBackFromKeys(UiObject*, int, int) {
  LoadKeyMap();
  ResetBackButton();
  GoToScreen(7);
  return 1;
}

int OnBackFromCampaign(UiObject* object, int, int) {
  if (object && static_cast<UiObject*>(object)->IsKindOf(kUiClassToggle))
    static_cast<ToggleButtonGadget*>(object)->Uncheck();
  ShellBack();
  return 1;
}

RadioButtonGadget* MakeColumnButton(int slot, int id, const char* text, UiCallback click, int param) {
  const LayoutBox box = kMainMenuColumn[slot];
  auto* button = new RadioButtonGadget(id, 0, 2, text, 6, box.width, box.height, -1, -1, click, param, nullptr,
                                       0, nullptr);
  button->MoveTo(box.x, box.y, 10);
  button->SetSounds(43, 44, -1);
  if (slot != 0) button->SetFrame(245);
  return button;
}

// The back button in one of its forms. A button that exists keeps its object and takes the
// form's text and action: its own click (the back action itself) may be what asks for the
// change, and the button must not be freed while its handler runs.
void SetBackButtonForm(ShellScreenManager* m, uint32_t textId, UiCallback click) {
  const char* text = ShellText(4, textId);
  RadioButtonGadget* button = m->backButton;
  if (!button) {
    m->backButton = MakeColumnButton(5, kQuitButtonId, text, click, 0);
    return;
  }
  button->clickCallback = click;
  button->Uncheck();
  // The strip is narrow: a text wider than the button goes one word to a line.
  const std::size_t n = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(n + 1));
  if (!copy) return;
  std::memcpy(copy, text, n + 1);
  int w = 0, h = 0;
  if (button->font) button->font->MeasureText(copy, w, h);
  if (button->font && w > button->Width()) WordWrapSoftText(copy, button->Width(), button->font);
  button->SetTextAligned(copy, -1, -1);
  MemFree(copy);
  button->Invalidate();
}

// The CD fade.
float gFadeSavedVolume = 0.0f;
int gFadeEntry = 0;
float gFadeStep = 0.0f;

bool gFadeRunning = false;

// The fade turns the device's volume down and leaves the profile's as it is: a quit during
// the fade stores the player's volume, not a faded one.
int CdFadeIdle(UiObject*, int, int) {
  float volume = gFadeSavedVolume * (kCdFadePasses - gFadeStep) / kCdFadePasses;
  volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f
                                                : volume;
  SetCDVolume(volume);
  if (gFadeStep > kCdFadePasses) {
    RemoveCdFade();
    if (gCDPlayer) gCDPlayer->Play(gFadeEntry);
  }
  gFadeStep += 1.0f;
  return 1;
}

}  // namespace

uint32_t gTimedGoToStart = 0;

int TimedGoToIdle(UiObject*, int, int code) {
  const uint32_t now = os::GetTimeMs();
  if (now - gTimedGoToStart >= kTimedGoToMs) {
    gTimedGoToStart = now;
    GoToScreen(code);
  }
  return 1;
}

int GoToKeyFunction(int, int, int code) {
  if (gEventManager) gEventManager->RemoveIdleFunction(SingleUseGoToIdle);
  GoToScreen(code);
  return 1;
}

int SingleUseGoToIdle(UiObject*, int, int code) {
  if (gEventManager) gEventManager->RemoveIdleFunction(SingleUseGoToIdle);
  GoToScreen(code);
  return 1;
}

int GoToHandler(UiObject*, int, int code) {
  GoToScreen(code);
  return 1;
}

void CreateClickRegion(ShellScreenManager* m, int code) {
  FreeClickRegion(m);
  m->clickRegion = new HotRegion(kClickRegionId, kShellControllerId, kMsgGotoScreen, code);
  m->clickRegion->SetRect(0, 0, 640, 480);
  m->clickRegion->Activate();
}

void FreeClickRegion(ShellScreenManager* m) {
  delete m->clickRegion;
  m->clickRegion = nullptr;
}

void LoadShellPalette(const char* name) {
  LoadScreenPalette(name);
  BuildSoftTextBlendTables(256, gShellHighlightColour, 0, 0);
}

void FadeToCdTrack(int entry) {
  if (!gCDPlayer || !gCDPlayer->m_deviceOpen || !gCDPlayer->m_enabled || !gEventManager) return;
  RemoveCdFade();
  gFadeSavedVolume = gPlayerProfile ? gPlayerProfile->cdVolume : gCDPlayer->m_volume;
  gFadeEntry = entry;
  gFadeStep = 0.0f;
  gFadeRunning = true;
  gEventManager->AddIdleFunction(CdFadeIdle, 0);
}

void RemoveCdFade() {
  if (gEventManager) gEventManager->RemoveIdleFunction(CdFadeIdle);
  // A fade that stops (at its end or cut short) puts the saved volume back.
  if (gFadeRunning) SetCDVolume(gFadeSavedVolume);
  gFadeRunning = false;
}

void SetTitleCaption(uint32_t stringId) {
  if (gShellScreenManager && gShellScreenManager->titleCaption)
    gShellScreenManager->titleCaption->SetTextAligned(ShellText(4, stringId), -1, -1);
}

void BuildMainMenuButtons(ShellScreenManager* m) {
  if (m->mainMenuColumn[1]) return;
  m->titleCaption = MakeColumnButton(0, kTitleCaptionId, ShellText(4, 34), GoToHandler, 88);
  struct Entry {
    int id;
    uint32_t text;
    UiCallback click;
    int param;
  } const buttons[4] = {{81, 58, GoToHandler, 58}, {82, 36, OnMultiplayer, 0}, {83, 38, GoToHandler, 13}, {84, 39, GoToHandler, 28}};
  for (int k = 0; k < 4; ++k)
    m->mainMenuColumn[k + 1] = MakeColumnButton(k + 1, buttons[k].id, ShellText(4, buttons[k].text),
                                                buttons[k].click, buttons[k].param);
  m->backButton = MakeColumnButton(5, kQuitButtonId, ShellText(4, 40), OnQuit, 0);
}

void HideMainMenuButtons(int withTitle, int withQuit) {
  ShellScreenManager* m = gShellScreenManager;
  if (!m) return;
  for (int k = 0; k < kMainMenuColumnWidgets; ++k) {
    if (!m->mainMenuColumn[k] || (k == 0 && !withTitle) || (k == 5 && !withQuit)) continue;
    m->mainMenuColumn[k]->Hide();
    m->mainMenuColumn[k]->Deactivate();
  }
}

void HideWholeMainMenu(ShellScreenManager* m) {
  HideMainMenuButtons(1, 1);
  if (!m) return;
  m->HideGridBoxes();
  if (m->mainMenuPicture) m->mainMenuPicture->Hide();
}

void CreateBackButton() {
  ShellScreenManager* m = gShellScreenManager;
  if (!m) return;
  const int current = gShellController ? gShellController->currentScreen : -1;
  SetBackButtonForm(m, 62, current == 61 ? OnBackFromCampaign : current == 16 ? OnBackFromKeys
                                                                              : OnBackToMain);
  if (current != 64) {
    m->backButton->Show();
    m->backButton->Activate();
  } else {
    m->backButton->Hide();
    m->backButton->Deactivate();
  }
}

void ResetBackButton() {
  ShellScreenManager* m = gShellScreenManager;
  if (!m) return;
  SetBackButtonForm(m, 40, OnQuit);
  m->backButton->Show();
  m->backButton->Activate();
}

int ShellBack() {
  ShellController* c = gShellController;
  if (c && c->targetScreen == 55) return 0;
  // An open load or save menu is cancelled first.
  if (CancelOpenFileMenu()) return 1;
  // The campaign screen's own back handling (its exit question, the popup).
  if (c && c->currentScreen == 61 && gCampaignPanel && CampaignPanelBack()) return 1;
  ShellScreenManager* m = gShellScreenManager;
  if (m && m->backButton && m->backButton->shown) {
    RadioButtonGadget* back = m->backButton;
    back->OnMouseDown(0, 0, 0, 0);
    // The action may have torn the screens down (the quit screen).
    if (gShellScreenManager == m && m->backButton == back) back->OnMouseUp(0, 0, 0, 0);
    return 1;
  }
  // The multiplayer screens press their own Back buttons.
  const int current = c ? c->currentScreen : -1;
  if (current == 40 || current == 46 || current == 49 || current == 52) return MpScreensBack();
  // The campaign panel and the debrief come with their screens.
  return 0;
}

int MainMenuEnter(ShellScreenManager* m) {
  const int previous = gShellController ? gShellController->previousScreen : -1;
  if (previous == 31 || previous == 16) return 1;
  const bool fromSubScreen = previous == 19 || previous == 22 || previous == 25 || previous == 34 || previous == 79;
  if (!fromSubScreen) {
    LoadShellPalette("media\\palettes\\shellpal.bmp");
    if (m->mainMenuPicture) m->mainMenuPicture->Show();
    m->ShowGridBoxes(false);
    if (gCDPlayer && previous != 58 && previous != 61) FadeToCdTrack(0);
  }
  ShowMouseCursor();
  if (!fromSubScreen) {
    BuildMainMenuButtons(m);
    for (RadioButtonGadget* b : m->mainMenuColumn)
      if (b) {
        b->Show();
        b->Activate();
      }
    if (m->titleCaption) m->titleCaption->Deactivate();
  }
  ResetBackButton();
  SetTitleCaption(34);
  if (previous == 1 || previous == 73 || previous == 88) {
    if (gEventManager) gEventManager->AddIdleFunction(LobbyCheckIdle, 0);
  }
  return 1;
}

int TitleScreenEnter(ShellScreenManager* m) {
  if (m->titlePicture) return 1;
  ClearShellScreen();
  LoadShellPalette("media\\palettes\\titlepal.bmp");
  m->titlePicture = new PictureGadget("media\\dibs\\intros\\titlescreen.bmp", kPictureSurface, 0);
  m->titlePicture->SetBlitMode(kBlitColourKeyed);
  m->titlePicture->MoveTo(0, 0, 0);
  m->titlePicture->Show();
  gTimedGoToStart = os::GetTimeMs();
  if (gEventManager) gEventManager->AddIdleFunction(TimedGoToIdle, 7);
  if (!(gPlayerProfile && gPlayerProfile->soundNotProbed)) {
    CreateClickRegion(m, 7);
    if (gEventManager) gEventManager->SetKeyFunction(GoToKeyFunction, 7);
  }
  return 1;
}

int TitleScreenLeave(ShellScreenManager* m) {
  if (gEventManager) {
    gEventManager->RemoveIdleFunction(TimedGoToIdle);
    gEventManager->ClearKeyFunction(0);
  }
  delete m->titlePicture;
  m->titlePicture = nullptr;
  FreeClickRegion(m);
  ClearShellScreen();
  LoadShellPalette("media\\palettes\\shellpal.bmp");
  m->BuildShellWidgets();
  return 1;
}
