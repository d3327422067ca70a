/*
 * Creates, places and frees the front end's widgets. BuildShellWidgets and TeardownShellWidgets
 * are a pair around the widgetsBuilt flag, and both do nothing when gCommandLineLevel is set. The
 * widgets sit in slots of the manager that the code of the single screens also fills and empties;
 * a null slot means not built, so code here tests a slot before using it. FreeScreenWidgets sweeps
 * up what a screen left behind when the shell ends while that screen is still up. The grid boxes
 * are drawn growing from their left edge, started by ShowGridBoxes or ShowPanelBox.
 */
#include "shell/screen_manager.h"

#include <cstdio>
#include <cstring>

#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/files/string_table.h"
#include "shell/campaign_panel.h"
#include "shell/debrief_screen.h"
#include "shell/free_widget.h"
#include "shell/mp_setup.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/key_bind_list.h"
#include "ui/list_box.h"
#include "ui/paged_list.h"
#include "world/level_file.h"
#include "world/objectives.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"


namespace {

constexpr int kGridCell = 10;
constexpr int kGridColour = 240;
constexpr int kGridDepth = 6;
constexpr int kGridGrowMs = 250;
// These numbers index both kShellFrames and gridBoxes. They are the two boxes ShowPanelBox
// switches between and ShowGridBoxes can leave out.
constexpr int kRightPanelFrame = 5, kLargePanelFrame = 7;

const char* Text(uint32_t file, uint32_t index) { return ShellString(file, index); }

constexpr const char* kQuickSlider = "media\\dibs\\mainmenu\\quickslider.bmp";

// The list gets no callback and no position: the caller moves it, and other code adds its rows.
ListBoxGadget* MakeScrollList(int id, int flags, int width, int height) {
  auto* list = new ListBoxGadget(id, flags, nullptr, kQuickSlider);
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  list->SetWidth(width);
  list->SetHeight(height);
  return list;
}

CaptionButtonGadget* MakeLevelButton(uint32_t textId, UiCallback click) {
  auto* b = new CaptionButtonGadget(-1, 2, Text(4, textId), 6, 150, 20, -1, -1, click, 0, nullptr, 0, nullptr);
  b->SetSounds(43, 44, -1);
  b->SetFrame(245);
  return b;
}

}  // namespace


ShellScreenManager::ShellScreenManager() : UiObject(kShellScreenManagerId) {}

ShellScreenManager::~ShellScreenManager() {
  TeardownShellWidgets();
  // Clears the global only when it still points here, so destroying one manager does not
  // unregister another that has taken its place.
  if (gShellScreenManager == this) gShellScreenManager = nullptr;
}

// May be called again while the widgets exist, for instance after a level. The listener and
// environment are then reset once more, and the widgetsBuilt test stops the rest.
void ShellScreenManager::BuildShellWidgets() {
  if (gCommandLineLevel) return;
  // The front end's sound: the listener back at the origin (a level leaves it where its camera
  // was) and the front end's environment.
  if (gSoundMan) {
    gSoundMan->SetListener(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f}, 0);
    gSoundMan->SelectEnvironment();
  }
  if (widgetsBuilt) return;
  widgetsBuilt = 1;
  // The start button stands for the whole level-select group and the sound panel; when it exists,
  // none of them is built again.
  if (!startLevelButton) {
    int idCounter = 0;
    BuildLevelSelectWidgets(&idCounter);
    BuildLevelValueLines();
    BuildSoundPanel(&idCounter);
  }
  BuildMainMenuBackground();
  LoadSoundGroup(1);
  BuildMainMenuButtons(this);
  LoadSpinArrowBitmaps();
}

// Safe to repeat, which matters because the destructor calls it even after an explicit teardown.
void ShellScreenManager::TeardownShellWidgets() {
  if (gCommandLineLevel) return;
  // The multiplayer set-up's widgets go with the rest (a quit from its screens).
  delete gMpSetupState;
  gMpSetupState = nullptr;
  FreeClickRegion(this);
  // Runs before the shared widgets go. A screen that was left normally has already freed its own,
  // so many of these slots may be empty.
  FreeScreenWidgets();
  FreeWidget(levelList);
  FreeWidget(levelInfoList);
  for (auto*& line : levelValueLines) FreeWidget(line);
  for (auto*& label : levelLabels) FreeWidget(label);
  FreeWidget(startLevelButton);
  FreeWidget(levelFolderButton);
  FreeWidget(screenPicture);
  for (auto*& button : missionButtons) FreeWidget(button);
  FreeSoundPanel();
  delete gCampaignPanel;
  delete gDebriefState;
  for (GridBox*& box : gridBoxes) FreeWidget(box);
  FreeWidget(mainMenuPicture);
  FreeWidget(titlePicture);
  FreeWidget(stillPicture);
  for (RadioButtonGadget*& button : mainMenuColumn) FreeWidget(button);
  // Sound group 1 and the arrow bitmaps are loaded only by a completed build. The flag keeps a
  // second teardown from unloading them again.
  if (widgetsBuilt) {
    UnloadSoundGroup(1);
    FreeSpinArrowBitmaps();
  }
  widgetsBuilt = 0;
}

void ShellScreenManager::BuildMainMenuBackground() {
  if (mainMenuPicture) return;
  mainMenuPicture = new PictureGadget("media\\dibs\\mainmenu\\mainmenu.bmp", kPictureSurface, 0);
  mainMenuPicture->MoveTo(0, 0, 0);
  // Box 0 stands for all of them: if the picture had to be made again while the boxes remained,
  // they are kept as they are.
  if (gridBoxes[0]) return;
  for (int k = 0; k < kMainMenuGridBoxes; ++k) {
    const UiRect frame = kShellFrames[k];
    GridBox* box = gridBoxes[k] = new GridBox(kGridColour, kGridCell);
    box->rect = frame;
    box->targetRect = frame;
    // Right equals left, so the box starts with no width and full height. A frame from x 100 to
    // 300 is first drawn from 100 to 100 and grows until drawRect matches targetRect.
    box->startRect = UiRect{frame.left, frame.top, frame.left, frame.bottom};
    box->drawRect = box->startRect;
    box->MoveTo(frame.left, frame.top, kGridDepth);
  }
}

void ShellScreenManager::HideGridBoxes() {
  for (GridBox* box : gridBoxes)
    if (box) box->Hide();
}

// With panels false, boxes 5 and 7 are passed over, not hidden: one that is already visible stays
// so.
void ShellScreenManager::ShowGridBoxes(bool panels) {
  for (int k = 0; k < kMainMenuGridBoxes; ++k) {
    GridBox* box = gridBoxes[k];
    if (!box || (!panels && (k == kRightPanelFrame || k == kLargePanelFrame))) continue;
    box->Show();
    // A box that has reached its full width is just shown; only one still short of its target
    // starts the 250 ms growth.
    if (box->drawRect.right != box->targetRect.right) {
      const int end = -1, duration = kGridGrowMs, direction = 1, extra = 0;
      box->StartTimer(&end, &duration, &direction, &extra, nullptr);
    }
  }
}

// Every widget has its own test, so a partly built set is completed, not doubled. The two buttons
// are moved into place on each call, also when they already existed. The id counter is not used.
void ShellScreenManager::BuildLevelSelectWidgets(int*) {
  if (!startLevelButton) startLevelButton = MakeLevelButton(14, OnStartLevel);
  startLevelButton->MoveTo(kLevelSelectButtons[0].x, kLevelSelectButtons[0].y, 10);
  if (!levelFolderButton) levelFolderButton = MakeLevelButton(16, ToggleLevelFolder);
  levelFolderButton->MoveTo(kLevelSelectButtons[1].x, kLevelSelectButtons[1].y, 10);
  if (!levelList)
    levelList = MakeScrollList(-1, kListHoverTracking | kListClickable | kListScrollBar | kListSticky, 190, 250);
  if (!levelInfoList) {
    // Has a scroll bar but neither the clickable nor the hover flag, as it only shows text.
    levelInfoList = MakeScrollList(900, kListScrollBar, 290, 90);
    levelInfoList->SetFrameColour(164);
  }
  // Label 2 starts as "NOTSET" and holds that until ResetLevelNumberLabel or other code gives it a
  // number.
  const char* texts[4] = {Text(4, 20), Text(4, 19), "NOTSET", Text(4, 22)};
  for (int k = 0; k < 4; ++k)
    if (!levelLabels[k]) levelLabels[k] = new GdiTextGadget(texts[k], 200, 220, 255, 0, -1, -1, 0, 0, 254);
}

void ShellScreenManager::BuildLevelValueLines() {
  for (int k = 0; k < 2; ++k) {
    if (levelValueLines[k]) continue;
    char text[128];
    // Line k pairs text 67 + k with gLevelFunds[k]: text 67 goes with entry 0 and text 68 with
    // entry 1. UpdateLevelValueLines must use the same pairs.
    FormatShellNumber(text, sizeof text, Text(4, 67 + k), gLevelFunds[k]);
    levelValueLines[k] = new CaptionButtonGadget(-1, 0, text, 5, 280, 11, 0, 0, nullptr, 0, nullptr, 0, nullptr);
  }
}

// Changes the text of the existing lines after gLevelFunds has changed; lines not yet built are
// skipped and pick up the current values when they are.
void ShellScreenManager::UpdateLevelValueLines() {
  for (int k = 0; k < 2; ++k) {
    if (!levelValueLines[k]) continue;
    char text[128];
    FormatShellNumber(text, sizeof text, Text(4, 67 + k), gLevelFunds[k]);
    levelValueLines[k]->SetTextAligned(text, 0, 0);
  }
}

// Puts the number back to "0" and label 3 back to the text it was built with.
void ShellScreenManager::ResetLevelNumberLabel() {
  if (levelLabels[2]) levelLabels[2]->SetText("0", 0);
  if (levelLabels[3]) levelLabels[3]->SetText(Text(4, 22), 0);
}

void ShellScreenManager::AppendObjectivesText() {
  if (!levelInfoList) return;
  // Nothing is cleared first, so a caller that wants the objectives alone has to empty the list
  // beforehand.
  levelInfoList->AddWrappedText(gLevelObjectives, 1, 0);
}

void ShellScreenManager::PlaceDetailListArrows(int x, int y, int depth) {
  if (!detailList) return;
  // The list moves first because the arrows take their heights from its rectangle. With its top at
  // 100 and its bottom at 300 they go to 70 and 330, both 55 right of x and one depth step above
  // the list.
  detailList->MoveTo(x, y, depth);
  if (detailUp) detailUp->MoveTo(x + 55, detailList->rect.top - 30, depth + 1);
  if (detailDown) detailDown->MoveTo(x + 55, detailList->rect.bottom + 30, depth + 1);
}

void ShellScreenManager::GoToIntroVideo() { GoToScreen(88); }

// Passes the key code to the key-binding list; 0 when that list is not up.
int ShellScreenManager::UpdateShellKeyBinding(int code) {
  return keyBindList ? keyBindList->OnKeyPressed(code) : 0;
}

// Shows at most one of the two panels: 5 shows box 5 and hides box 7, and a number that is
// neither, such as the -1 of SavedGamesLeave, hides both.
void ShellScreenManager::ShowPanelBox(int frame) {
  for (int k : {5, 7}) {
    GridBox* box = gridBoxes[k];
    if (!box) continue;
    if (k != frame) {
      box->Hide();
      continue;
    }
    box->Show();
    if (box->drawRect.right != box->targetRect.right) {
      const int end = -1, duration = kGridGrowMs, direction = 1, extra = 0;
      box->StartTimer(&end, &duration, &direction, &extra, nullptr);
    }
  }
}

// Covers the widgets that belong to single screens. A new screen widget kept in a manager slot
// needs a line here as well as in its screen's leave routine, or quitting from that screen would
// leak it.
void ShellScreenManager::FreeScreenWidgets() {
  FreeWidget(savedGamesList);
  FreeWidget(savedGamesHeading);
  for (auto*& button : savedGamesButtons) FreeWidget(button);
  for (auto*& button : trainingButtons) FreeWidget(button);
  for (auto*& button : optionButtons) FreeWidget(button);
  for (auto*& radio : difficultyRadios) FreeWidget(radio);
  FreeWidget(detailUp);
  FreeWidget(detailDown);
  FreeWidget(detailList);
  FreeWidget(keyBindList);
  for (auto*& button : keyButtons) FreeWidget(button);
  FreeWidget(axisToggle);
  for (auto*& label : sliderLabels) FreeWidget(label);
  for (auto*& slider : mouseSliders) FreeWidget(slider);
  for (auto*& radio : layoutRadios) FreeWidget(radio);
  for (auto*& slot : creditSlots) FreeWidget(slot);
  FreeWidget(creditsLabel);
  FreeWidget(creditsPicture);
}
