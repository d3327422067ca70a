// The four-button menus of the right panel (the mission menu and the options menu), the
// customize screen with its view-distance spin, the difficulty screen, and the campaign start
// menu's two buttons and its way on to the mission menu.

#include <algorithm>
#include <cstdio>

#include "app/core/app_globals.h"
#include "app/sound/cd_player.h"
#include "app/core/detail_settings.h"
#include "app/sound/sound_manager.h"
#include "shell/free_widget.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "ui/shell_widgets.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/gadget_sound.h"
#include "ui/list_box.h"
#include "ui/paged_list.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"
#include "world/game_object.h"

namespace {

// Runs the right panel's menus as enter and leave pairs that take the ShellScreenManager, which
// holds their widgets. An enter step builds or shows the widgets and frames the panel with
// ShowPanelBox(5); the leave step takes them away and ends with ShowPanelBox(-1). The mission
// buttons are built once and then just hidden, while the options, customize and difficulty widgets
// are freed on leave and built again. Customize edits two global words between its enter and leave
// steps, while a difficulty choice takes effect at the click.
int PreviousScreen() { return gShellController ? gShellController->previousScreen : -1; }

// A null pointer is let through, so callers can pass slots that were not built.
void ShowAndActivate(ButtonGadgetBase* b) {
  if (!b) return;
  b->Show();
  b->Activate();
}

void HideAndDeactivate(ButtonGadgetBase* b) {
  if (!b) return;
  b->Hide();
  b->Deactivate();
}

// A refused feature: sound 45 panned to the button's centre.
int Refused(UiObject* object, int, int) {
  const float pan = object ? GadgetSoundPan(static_cast<ScreenElement*>(object)->rect) : 0.5f;
  PlaySoundPanned(45, &pan, 0);
  return 1;
}

// The folder is set before the screen change, so that it is already in place when screen 31 is
// entered.
int OpenLevelSelect(UiObject*, int, int) {
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  GoToScreen(31);
  return 1;
}

// Builds one caption button sized and placed by RightPanelRow; the menus here use rows 1 to 4. The
// caller stores the pointer in a manager array and answers for freeing it. The param is handed on
// to the click callback, which is how the options rows share GoToHandler with different screen
// codes.
CaptionButtonGadget* MakeRowButton(int row, uint32_t textId, UiCallback click, int param) {
  const LayoutBox box = RightPanelRow(row);
  auto* b = new CaptionButtonGadget(-1, 2, ShellString(4, textId), 6, box.width, box.height, -1, -1, click, param,
                                    nullptr, 0, nullptr);
  b->MoveTo(box.x, box.y, 10);
  b->SetFrame(245);
  b->SetSounds(43, 44, -1);
  return b;
}

// Works before the buttons exist too, since HideAndDeactivate skips null slots. The options and
// customize screens call it on entry to clear the same panel rows.
void HideMissionButtons(ShellScreenManager* m) {
  for (CaptionButtonGadget* b : m->missionButtons) HideAndDeactivate(b);
}

}  // namespace

// Has two ways in. Coming from screen 61 it rebuilds the main menu and returns early; from
// elsewhere it builds the four buttons on the first visit and shows them. Without a shell
// controller the previous screen is -1, which takes the second way.
int MissionMenuEnter(ShellScreenManager* m) {
  const int previous = PreviousScreen();
  if (previous == 61) {
    LoadShellPalette("media\\palettes\\shellpal.bmp");
    if (gCDPlayer) FadeToCdTrack(0);
    // The main menu must exist before RestoreMainMenu works on it, so it is entered here if its
    // picture is missing.
    if (!m->mainMenuPicture) MainMenuEnter(m);
    // The campaign screen hid the main menu's frames and its four buttons: the whole menu
    // comes back, with the mission menu's own buttons where they were built.
    m->ShowGridBoxes(false);
    RestoreMainMenu(m);
    // The panel frame returns only if the mission buttons were built and are still shown;
    // otherwise it would surround an empty panel.
    if (m->missionButtons[0] && m->missionButtons[0]->shown) m->ShowPanelBox(5);
    ResetBackButton();
    return 1;
  }
  if (!m->missionButtons[0]) {
    const struct {
      uint32_t text;
      UiCallback click;
    } rows[4] = {{56, Refused}, {58, Refused}, {59, OpenLevelSelect}, {60, Refused}};
    // Array slot k takes panel row k + 1, so slot 0 with text 56 sits in row 1 and slot 3 with
    // text 60 in row 4.
    for (int k = 0; k < 4; ++k) m->missionButtons[k] = MakeRowButton(k + 1, rows[k].text, rows[k].click, 0);
  }
  m->ShowPanelBox(5);
  for (CaptionButtonGadget* b : m->missionButtons) ShowAndActivate(b);
  if (m->mainMenuColumn[1]) m->mainMenuColumn[1]->Check();
  // Coming from screen 10 leaves the back button as it is.
  if (previous != 10) ResetBackButton();
  return 1;
}

// Hides the buttons without freeing them, so the next MissionMenuEnter finds slot 0 filled and
// skips the building.
int MissionMenuLeave(ShellScreenManager* m) {
  HideMissionButtons(m);
  if (m->mainMenuColumn[1]) m->mainMenuColumn[1]->Uncheck();
  m->ShowPanelBox(-1);
  return 1;
}

int OptionsMenuEnter(ShellScreenManager* m) {
  HideMissionButtons(m);
  SetTitleCaption(47);
  if (!m->optionButtons[0]) {
    // The two arrays run in step: row 1 shows text 30 and passes 22 to GoToHandler, row 4 shows
    // text 33 and passes 19. A change to one needs the same change in the other.
    const int codes[4] = {22, 16, 25, 19};
    const uint32_t texts[4] = {30, 31, 32, 33};
    for (int k = 0; k < 4; ++k) m->optionButtons[k] = MakeRowButton(k + 1, texts[k], GoToHandler, codes[k]);
  }
  m->ShowPanelBox(5);
  for (CaptionButtonGadget* b : m->optionButtons) ShowAndActivate(b);
  return 1;
}

int OptionsMenuLeave(ShellScreenManager* m) {
  // Each slot is taken by reference, so FreeWidget gets the array's own pointer and not a copy.
  // OptionsMenuEnter tests slot 0 for null to decide whether to build.
  for (CaptionButtonGadget*& b : m->optionButtons) FreeWidget(b);
  if (m->mainMenuColumn[3]) m->mainMenuColumn[3]->Uncheck();
  m->ShowPanelBox(-1);
  return 1;
}

// The customize screen edits copies of the profile's two detail words (in hundreds); only its
// leave step writes them back, so a quit on the screen stores the real values.
int32_t gCustomizeWords[2] = {0, 0};

namespace {

constexpr int kViewDistanceSpinId = 422;
constexpr int kDetailListId = 530;
constexpr int kDetailUpId = 241, kDetailDownId = 242;
constexpr int kViewDistanceLowest = 70;

// The spin's highest view distance (in hundreds): 300, or less when the profile keeps less.
int ViewDistanceHighest() { return std::min(300, gMemoryLevel >= 2 ? 500 : 250); }

// Empties the list and puts in the one spin. The spin is given the address of gCustomizeWords[1],
// so the value must live in storage that outlasts the widget.
void FillDetailList(ShellScreenManager* m) {
  PagedListGadget* list = m->detailList;
  list->DeleteAllItems();
  if (!gShellScreenManager) return;
  int32_t& view = gCustomizeWords[1];
  // A value outside the range falls to 70 whichever side it is on: with a top of 250, a stored 280
  // becomes 70 and not 250. This happens before the spin is built on the value.
  if (view < kViewDistanceLowest || view > ViewDistanceHighest()) view = kViewDistanceLowest;
  auto* spin = new SpinGadget(kViewDistanceSpinId, &view, ShellString(4, 72), 10, kViewDistanceLowest,
                              ViewDistanceHighest(), 0);
  list->AddItemAt(spin, list->itemArea.left, list->itemArea.top);
}

// The arrow does not scroll anything itself: it carries message 1013 for the list with id 530,
// with the direction as its parameter, 1 for up and -1 for down.
HoverButtonGadget* MakeDetailArrow(int id, const char* off, const char* on, int direction) {
  auto* arrow = new HoverButtonGadget(id, off, on, on, off, nullptr, 0, nullptr, 0, nullptr);
  arrow->targetId = kDetailListId;
  arrow->clickMessage = 1013;
  arrow->clickParam = direction;
  arrow->SetBlitMode(kBlitColourKeyed);
  return arrow;
}

}  // namespace

// Loads the words and builds the list and arrows only when no list exists, so a repeated enter
// keeps the edits made so far. Showing and activating is done on each call.
int CustomizeEnter(ShellScreenManager* m) {
  HideMissionButtons(m);
  CreateBackButton();
  m->ShowPanelBox(5);
  if (!m->detailList) {
    PlayerProfile* p = gPlayerProfile;
    // The profile wins over the current detail options when there is one. Integer division drops
    // the part below a hundred: 12550 becomes 125 here and goes back as 12500.
    gCustomizeWords[0] = p ? p->detailA[3] / 100 : GetDetailOption(4) / 100;
    gCustomizeWords[1] = p ? p->detailA[4] / 100 : GetDetailOption(5) / 100;
    m->detailList = new PagedListGadget(kDetailListId, 0, nullptr);
    m->detailList->SetWidth(2 * kSpinFrameWidth);
    m->detailList->SetHeight(2 * kSpinFrameHeight);
    m->detailList->scrollSound = 46;
    m->detailUp = MakeDetailArrow(kDetailUpId, "media\\dibs\\customize\\upArrowOff.bmp",
                                  "media\\dibs\\customize\\upArrowOn.bmp", 1);
    m->detailDown = MakeDetailArrow(kDetailDownId, "media\\dibs\\customize\\downArrowOff.bmp",
                                    "media\\dibs\\customize\\downArrowOn.bmp", -1);
    const UiRect panel = kShellFrames[5];
    // The list is sized and moved first, because the spin is placed from its itemArea and the
    // arrows from its rect.
    m->detailList->MoveTo(panel.left + 20, panel.top + 35, 11);
    FillDetailList(m);
    const int arrowX = (panel.left + panel.right) / 2 - 35;
    m->detailUp->MoveTo(arrowX, m->detailList->rect.top - 30, 12);
    m->detailDown->MoveTo(arrowX, m->detailList->rect.bottom + 30, 12);
    SetTitleCaption(49);
  }
  ShowAndActivate(m->detailList);
  // The list's items take their own clicks (the spin's arrows): the list does not pass them on.
  for (ButtonGadgetBase* item = m->detailList->firstItem; item; item = item->link) ShowAndActivate(item);
  ShowAndActivate(m->detailUp);
  ShowAndActivate(m->detailDown);
  return 1;
}

// Frees the widgets, then writes the edited words to the profile and passes the profile's whole
// detail set on through SetDetailOption. Without a profile the edits are dropped.
int CustomizeLeave(ShellScreenManager* m) {
  ResetBackButton();
  FreeWidget(m->detailUp);
  FreeWidget(m->detailDown);
  FreeWidget(m->detailList);
  PlayerProfile* p = gPlayerProfile;
  if (p) {
    // The two words must be back in the profile before the calls below, which read detailA[3] and
    // detailA[4] again for options 4 and 5.
    p->detailA[3] = gCustomizeWords[0] * 100;
    p->detailA[4] = gCustomizeWords[1] * 100;
    SetDetailOption(0, p->detailA[0]);
    SetDetailOption(2, p->detailA[1]);
    SetDetailOption(3, p->detailA[2]);
    SetDetailOption(15, p->detail15);
    SetDetailOption(4, p->detailA[3]);
    SetDetailOption(5, p->detailA[4]);
    SetDetailOption(6, p->detailA[5]);
    // Options 8 to 13 take detailB[1] to detailB[6], and the last pass, k = 6, gives option 14 the
    // separate detail14. detailB[0] belongs to option 7 and is set below.
    for (int k = 0; k < 7; ++k) SetDetailOption(8 + k, k < 6 ? p->detailB[k + 1] : p->detail14);
    SetDetailOption(1, p->viewPercent);
    SetDetailOption(7, p->detailB[0]);
  }
  SetTitleCaption(34);
  m->ShowPanelBox(-1);
  return 1;
}

// The level is the radio's own index, given to it as the click parameter in DifficultyEnter.
// Values outside 0 to 2 are ignored, and the profile is updated only if there is one.
int OnDifficultyChosen(UiObject*, int, int level) {
  if (level < 0 || level > 2) return 1;
  gDifficulty = level;
  if (gPlayerProfile) gPlayerProfile->difficulty = level;
  return 1;
}

int DifficultyEnter(ShellScreenManager* m) {
  CreateBackButton();
  m->ShowPanelBox(5);
  for (int i = 0; i < 3; ++i) {
    const LayoutBox box = RightPanelRow(i + 1);
    // Index i sets the id, the text and the level together: i = 2 gives id 907, text 55 and level
    // 2.
    auto* radio = new RadioButtonGadget(905 + i, 1, 2, ShellString(4, 53 + static_cast<uint32_t>(i)), 6, box.width,
                                        box.height, -1, -1, OnDifficultyChosen, i, nullptr, 0, nullptr);
    radio->MoveTo(box.x, box.y, 10);
    radio->SetFrame(245);
    radio->SetSounds(43, 44, -1);
    ShowAndActivate(radio);
    m->difficultyRadios[i] = radio;
  }
  // A difficulty outside 0 to 2 checks the middle radio, but gDifficulty itself is left unchanged.
  const int current = gDifficulty >= 0 && gDifficulty <= 2 ? gDifficulty : 1;
  m->difficultyRadios[current]->Check();
  SetTitleCaption(50);
  return 1;
}

int DifficultyLeave(ShellScreenManager* m) {
  ResetBackButton();
  for (RadioButtonGadget*& radio : m->difficultyRadios) FreeWidget(radio);
  SetTitleCaption(34);
  m->ShowPanelBox(-1);
  return 1;
}
