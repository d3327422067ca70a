/*
 * Builds, shows and frees the widgets of the campaign screen (61) and of the campaign start menu,
 * and turns their clicks into screen changes. Both screens work on one panel object, made by
 * whichever is entered first and kept when they are left. On the campaign screen the flow code
 * first builds the buttons and sets the texts and the start button's state; EnterCampaignPanel
 * then adds the radios and pictures around them. The start button's state is remembered in
 * missionButtonMode, so it survives hiding the buttons under a popup or file menu. Both screens
 * use the slot buttons[2], so one screen's widgets must be freed before the other builds its own.
 */
#include "shell/campaign_panel.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "app/core/app_globals.h"
#include "app/display/display_palette.h"
#include "app/sound/sound_manager.h"
#include "shell/campaign_file.h"
#include "shell/campaign_flow.h"
#include "shell/file_menus.h"
#include "shell/free_widget.h"
#include "shell/ingame_menus.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "ui/shell_globals.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "shell/shell_screens.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/gadget_sound.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/soft_text.h"
#include "ui/toggle_button.h"
#include "world/objectives.h"

CampaignPanel* gCampaignPanel = nullptr;
int32_t gCampaignResume = 0;

namespace {

constexpr int kCampaignScreen = 61;
constexpr const char* kCompletedText = "Mission Completed";

// Null widgets are skipped here and in HideOff, so callers can loop over arrays that are not built
// yet. With activate false the widget is shown as a mere caption.
void ShowOn(ButtonGadgetBase* w, bool activate) {
  if (!w) return;
  w->Show();
  if (activate) {
    w->Activate();
  } else {
    w->Deactivate();
  }
}

void HideOff(ButtonGadgetBase* w) {
  if (!w) return;
  w->Hide();
  w->Deactivate();
}

int CurrentScreen() { return gShellController ? gShellController->currentScreen : -1; }

// The refusal sound is panned to where the clicked widget lies; without an object it plays from
// the centre (0.5). The cast requires that a non-null object is a ScreenElement.
void Refuse(UiObject* object) {
  const float pan = object ? GadgetSoundPan(static_cast<ScreenElement*>(object)->rect) : 0.5f;
  PlaySoundPanned(45, &pan, 0);
}

int RefuseHandler(UiObject* object, int, int) {
  Refuse(object);
  return 1;
}

// A new campaign starts at its first chapter: a chapter left by an earlier campaign (or a
// loaded save) would else pick that chapter's entry mission.
int StartCampaign(UiObject*, int, int) {
  gCampaignResume = 0;
  gCurrentChapter = 0;
  GoToScreen(97);
  return 1;
}

int OpenSavedGames(UiObject*, int, int) {
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  GoToScreen(34);
  return 1;
}

// The start menu's mission button goes on to the mission menu (and from there to the level
// select screen).
int OpenMissionMenu(UiObject*, int, int) {
  GoToScreen(10);
  return 1;
}

int OnStartMission(UiObject*, int, int) {
  StartCampaignMission();
  return 1;
}

// The continue button and the mission menu's campaign radio: the campaign screen unless it
// is the one shown.
int ContinueCampaign(UiObject*, int, int) {
  if (CurrentScreen() != kCampaignScreen) GoToScreen(kCampaignScreen);
  return 1;
}

int OnLoadSaveRadio(UiObject*, int, int) {
  OpenCampaignPopup();
  return 1;
}

// The exit radio: on the campaign screen the exit question first.
int OnExitRadio(UiObject* object, int, int) {
  if (CurrentScreen() == kCampaignScreen && gCampaignPanel) {
    int width = 200, height = 120;
    // When the question is declined the player stays on this screen, so the radio is unchecked
    // again. The class is tested before the cast because this is a general click callback.
    if (!AskShellQuestion(gCampaignPanel->GetExitQuestion(), &width, &height)) {
      if (object && object->IsKindOf(kUiClassToggle)) static_cast<ToggleButtonGadget*>(object)->Uncheck();
      return 1;
    }
  }
  GoToScreen(10);
  return 1;
}

// Makes button k at the place kCampaignButtons[k] gives, so k must be a valid index of that table.
// Buttons 1 to 4 get a frame; 0 and 5 carry the title and the mission line and have none. Showing
// and activating is left to the callers, since the start button may have to stay locked.
CaptionButtonGadget* MakeCampaignButton(int k, uint32_t text, UiCallback click, int param = 0) {
  const LayoutBox box = kCampaignButtons[k];
  auto* b = new CaptionButtonGadget(-1, 2, ShellString(0, text), 6, box.width, box.height, -1, -1, click, param,
                                    nullptr, 0, nullptr);
  if (k >= 1 && k <= 4) b->SetFrame(245);
  b->SetSounds(43, 44, -1);
  b->MoveTo(box.x, box.y, 10);
  return b;
}

// Unlike MakeCampaignButton, this returns the widget already shown and active.
RadioButtonGadget* MakeStartRadio(int id, uint32_t text, int x, int y, UiCallback click) {
  auto* r = new RadioButtonGadget(id, 3, 2, ShellString(0, text), 6, 210, 30, -1, -1, click, 0, nullptr, 0, nullptr);
  r->SetColourKey(254);
  r->SetBlitMode(kBlitColourKeyed);
  r->SetFrame(245);
  r->SetSounds(43, 44, -1);
  r->MoveTo(x, y, 10);
  r->Show();
  r->Activate();
  return r;
}

// Setting a text also shows the button, without activating it. For the mission button the caller
// must therefore settle the state afterwards, as RefreshCampaignPanel does with ShowMissionButton
// or ShowMissionButtonDisabled.
void SetButtonText(CaptionButtonGadget* b, const char* text, int x, int y) {
  if (!b || !text) return;
  b->Show();
  b->SetTextAligned(text, x, y);
}

}  // namespace

CampaignPanel::~CampaignPanel() {
  for (RadioButtonGadget*& r : missionRadios) FreeWidget(r);
  FreeObjectivesList();
  delete background;
  delete backgroundDim;
  background = backgroundDim = nullptr;
  for (CaptionButtonGadget*& b : buttons) FreeWidget(b);
  FreeCampaignStartMenu();
  // Cleared so that the null tests on the global, and CampaignPanelBack's check after a click,
  // notice that the panel is gone.
  if (gCampaignPanel == this) gCampaignPanel = nullptr;
}

void CampaignPanel::EnterCampaignPanel() {
  const int left = gScreenTransitionQueue.PeekPrevious();
  // After these screens, leaving asks "Exit before save?" in place of "Exit Campaign?" (see
  // GetExitQuestion).
  if (left == 65 || left == 68 || left == 71) exitMode = 0;
  if (left == 59 || left == 6 || left == 7) LoadScreenPalette(ShellString(0, 3));
  if (left != 59) BuildSoftTextBlendTables(256, gShellHighlightColour, 0, 0);
  BuildCampaignMissionRadios();
  // On the usual way in, EnterCampaignScreen has already built the buttons and this call does
  // nothing, which keeps the texts and the start button state set there.
  BuildCampaignButtons();
  BuildCampaignPictures();
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  if (gShellScreenManager) RefreshLevelList(0);
}

void CampaignPanel::LeaveCampaignPanel() {
  for (CaptionButtonGadget*& b : buttons) FreeWidget(b);
  // The mission menu goes with the screen: left standing, its radios would lie over the main
  // menu (the next entry builds them again).
  for (RadioButtonGadget*& r : missionRadios) FreeWidget(r);
  missionButtonMode = kMissionButtonShown;
  FreeObjectivesList();
  delete background;
  delete backgroundDim;
  background = backgroundDim = nullptr;
  // CampaignScreenLeave runs LeaveCampaignScreen first, which frees the campaign itself; the test
  // keeps it from being freed twice.
  if (gCampaign) FreeCampaign();
}

void CampaignPanel::BuildCampaignButtons() {
  // The first slot stands for all six. The start menu fills buttons[2] while buttons[0] may be
  // null, so its widgets must be freed before this runs, or that button would be overwritten and
  // leaked.
  if (buttons[0]) return;
  buttons[0] = MakeCampaignButton(0, 71, RefuseHandler);
  buttons[1] = MakeCampaignButton(1, 72, ContinueCampaign);
  buttons[2] = MakeCampaignButton(2, 73, OnStartMission);
  buttons[3] = MakeCampaignButton(3, 79, OnCampaignFileButton, 0);
  buttons[4] = MakeCampaignButton(4, 80, OnCampaignFileButton, 1);
  buttons[5] = MakeCampaignButton(5, 73, RefuseHandler);
  // A fresh set starts unlocked, so RefreshCampaignPanel has to run after the build; a lock set
  // before it would be lost.
  missionButtonMode = kMissionButtonShown;
}

void CampaignPanel::BuildCampaignMissionRadios() {
  if (missionRadios[0]) return;
  struct Radio {
    int id;
    uint32_t text;
    int scheme, width, height;
    UiCallback click;
  };
  // The order matters: row k is placed at kCampaignRadios[k], and CampaignPanelBack takes the exit
  // radio from index 4.
  const Radio radios[5] = {
      {90, 74, 5, 120, 20, ContinueCampaign},
      {91, 75, 5, 120, 20, RefuseHandler},
      {92, 76, 5, 120, 20, RefuseHandler},
      {93, 77, 5, 120, 20, OnLoadSaveRadio},
      {kCampaignExitRadioId, 78, 6, 20, 70, OnExitRadio},
  };
  for (int k = 0; k < 5; ++k) {
    const Radio& r = radios[k];
    auto* radio = new RadioButtonGadget(r.id, 2, 2, ShellString(0, r.text), r.scheme, r.width, r.height, -1, -1,
                                        r.click, 0, nullptr, 0, nullptr);
    radio->SetFrame(245);
    radio->SetSounds(43, 44, -1);
    radio->MoveTo(kCampaignRadios[k].x, kCampaignRadios[k].y, 10);
    radio->Show();
    radio->Activate();
    missionRadios[k] = radio;
  }
}

// Undoes HideCampaignButtons. Captions 0 and 5 come back inactive, and button 2 is left to
// RestoreMissionButton, because activating it here would unlock a mission that may not be started.
void CampaignPanel::ShowCampaignButtons() {
  for (int k = 0; k < 6; ++k) {
    if (k == 2) continue;
    ShowOn(buttons[k], k != 0 && k != 5);
  }
  RestoreMissionButton();
  for (RadioButtonGadget* r : missionRadios) ShowOn(r, true);
}

// Leaves missionButtonMode alone, unlike HideMissionButton, so that ShowCampaignButtons can bring
// back the state from before the hiding.
void CampaignPanel::HideCampaignButtons() {
  for (CaptionButtonGadget* b : buttons) HideOff(b);
  HideCampaignMissionRadios();
}

void CampaignPanel::HideCampaignMissionRadios() {
  for (RadioButtonGadget* r : missionRadios) HideOff(r);
}

void CampaignPanel::BuildCampaignPictures() {
  if (background) {
    delete background;
    delete backgroundDim;
    background = backgroundDim = nullptr;
  }
  background = new PictureGadget("media\\dibs\\mainmenu\\campaign.bmp", kPictureSurface, 0);
  // The dim picture is created and placed together with the background, but only the background is
  // shown here.
  backgroundDim = new PictureGadget("media\\dibs\\mainmenu\\campaignDim.bmp", kPictureSurface, 0);
  background->MoveTo(0, 0, 0);
  backgroundDim->MoveTo(0, 0, 0);
  background->Show();
  BuildCampaignButtons();
  for (int k = 0; k < 6; ++k)
    if (k != 2) ShowOn(buttons[k], k != 0 && k != 5);
  // The mission button keeps the state the flow gave it (a mission that cannot be started
  // stays locked).
  RestoreMissionButton();
}

void CampaignPanel::RestoreMissionButton() {
  switch (missionButtonMode) {
    case kMissionButtonHidden: HideOff(buttons[2]); break;
    // Goes through the full routine because a locked button needs its disabled state set as well
    // as being inactive.
    case kMissionButtonDisabled: ShowMissionButtonDisabled(); break;
    default: ShowOn(buttons[2], true); break;
  }
}

void CampaignPanel::ShowMissionButton() {
  missionButtonMode = kMissionButtonShown;
  ShowOn(buttons[2], true);
}

void CampaignPanel::HideMissionButton() {
  missionButtonMode = kMissionButtonHidden;
  HideOff(buttons[2]);
}

void CampaignPanel::ShowMissionButtonDisabled() {
  // Recorded before the null test, so the mode is kept even when there is no button to change.
  missionButtonMode = kMissionButtonDisabled;
  if (!buttons[2]) return;
  buttons[2]->Show();
  buttons[2]->Deactivate();
  buttons[2]->SetState(kStateDisabled);
}

void CampaignPanel::HideCampaignTitle() { HideOff(buttons[0]); }

void CampaignPanel::SetCampaignTitle(const char* text, int x, int y) { SetButtonText(buttons[0], text, x, y); }

void CampaignPanel::SetCampaignText(const char* text, int x, int y) { SetButtonText(buttons[5], text, x, y); }

void CampaignPanel::SetMissionButtonText(const char* text, int x, int y) {
  // Tested here because building a std::string from a null pointer is undefined.
  if (!text) return;
  std::string upper = text;
  // Only ASCII a to z is raised, whatever the locale: 'b' gives 98 - 97 + 65 = 66, 'B', while
  // digits and accented bytes stay as they are.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  SetButtonText(buttons[2], upper.c_str(), x, y);
}

void CampaignPanel::EnterCampaignStartMenu() {
  // The menu puts its own button in this slot, with a handler that opens the mission menu instead
  // of starting a mission, so any earlier one goes first.
  FreeWidget(buttons[2]);
  if (!startMenuRadios[0]) startMenuRadios[0] = MakeStartRadio(910, 69, 360, 155, StartCampaign);
  if (!startMenuRadios[1]) startMenuRadios[1] = MakeStartRadio(911, 70, 360, 245, OpenSavedGames);
  auto* b = new CaptionButtonGadget(-1, 2, ShellString(0, 73), 6, 180, 20, -1, -1, OpenMissionMenu, 0, nullptr, 0,
                                    nullptr);
  b->SetFrame(245);
  b->SetSounds(43, 44, -1);
  b->MoveTo(355, 410, 10);
  b->Show();
  b->Activate();
  buttons[2] = b;
  missionButtonMode = kMissionButtonShown;
  BuildObjectivesList();
}

void CampaignPanel::FreeCampaignStartMenu() {
  const int target = gShellController ? gShellController->targetScreen : -1;
  // The back button is left as it is when the next screen is one of these four. Without a
  // controller the target is -1 and the button is reset.
  if (target != 4 && target != 52 && target != 55 && target != 61) ResetBackButton();
  for (RadioButtonGadget*& r : startMenuRadios) FreeWidget(r);
  // Stops at slot 2: the start menu never makes buttons 3 to 5, which LeaveCampaignPanel or the
  // destructor frees.
  for (int k = 0; k < 3; ++k) FreeWidget(buttons[k]);
  for (RadioButtonGadget*& r : missionRadios) FreeWidget(r);
  FreeObjectivesList();
}

void CampaignPanel::ShowObjectives() {
  if (!objectivesList) BuildObjectivesList();
  // On screen 58 the list exists after this call but is neither filled nor shown.
  if (CurrentScreen() == 58) return;
  const CampaignMission* current = gCampaign ? gCampaign->m_currentMission : nullptr;
  // A completed mission shows the fixed text in place of its objectives. Otherwise the campaign's
  // own copy is used, and the level's global text only while there is no copy.
  const char* text = current && current->m_completed ? kCompletedText
                     : gCampaignObjectivesText       ? gCampaignObjectivesText
                                                     : gLevelObjectives;
  // The list shows the one text: shown again (back from the load or save menu) it is not added
  // a second time.
  objectivesList->DeleteAllItems();
  objectivesList->AddWrappedText(text, 1, 0);
  objectivesList->Show();
  objectivesList->Activate();
}

void CampaignPanel::BuildObjectivesList() {
  // Any earlier list is freed first, so building twice leaks nothing; the new one stays empty
  // until ShowObjectives fills it.
  FreeObjectivesList();
  auto* list = new ListBoxGadget(900, kListScrollBar, nullptr, "media\\dibs\\mainmenu\\quickslider.bmp");
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  list->SetWidth(220);
  list->SetHeight(240);
  list->MoveTo(55, 190, 12);
  list->SetFrameColour(164);
  objectivesList = list;
}

void CampaignPanel::FreeObjectivesList() { FreeWidget(objectivesList); }

const char* CampaignPanel::GetExitQuestion() const { return exitMode ? "Exit Campaign?" : "Exit before save?"; }

// Handles a request to go back, returning 0 when another screen is shown. The visible exit radio
// comes first, so its question is asked; it is hidden while the popup or a file menu covers the
// screen, and then an open file menu is cancelled, or else the popup is closed and the main menu
// opened.
int CampaignPanelBack() {
  if (CurrentScreen() != kCampaignScreen) return 0;
  // This copy is compared with the global after the click, before any member is read, so a panel
  // deleted meanwhile is not touched.
  CampaignPanel* p = gCampaignPanel;
  RadioButtonGadget* exitRadio = p ? p->missionRadios[4] : nullptr;
  if (exitRadio && exitRadio->shown) {
    exitRadio->OnMouseDown(0, 0, 0, 0);
    // The answer may have left the screen and freed the panel's widgets.
    if (gCampaignPanel == p && p->missionRadios[4] == exitRadio) exitRadio->OnMouseUp(0, 0, 0, 0);
    return 1;
  }
  if (gFileMenuFromShell || gInGameMenuState == 2 || gInGameMenuState == 3) {
    CancelOpenFileMenu();
    return 1;
  }
  // The popup's close first, when it is up; then back to the main menu.
  CampaignPopupPressClose();
  ResetBackButton();
  GoToScreen(7);
  return 1;
}

int CampaignStartMenuEnter(ShellScreenManager*) {
  CreateBackButton();
  if (!gCampaignPanel) gCampaignPanel = new CampaignPanel();
  gCampaignPanel->EnterCampaignStartMenu();
  return 1;
}

int CampaignStartMenuLeave(ShellScreenManager* m) {
  if (m && m->backButton) {
    m->backButton->Hide();
    m->backButton->Deactivate();
  }
  // Frees the widgets but keeps the panel object, which the next screen that needs it reuses.
  if (gCampaignPanel) gCampaignPanel->FreeCampaignStartMenu();
  return 1;
}
