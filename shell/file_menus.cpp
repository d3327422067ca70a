// The load and save game menus. They share the in-game menu module's widgets handling but are
// opened from the campaign screen, where they live in the shell's display list: the campaign
// layout places them in the large panel, over the campaign buttons' places; anywhere else they
// take the in-game panel layout of the current resolution. The loading and saving themselves
// are the campaign progress files'; the menus list the files, take and check the name, ask
// before an overwrite and hand the name over.

#include "shell/file_menus.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/core/app_globals.h"
#include "app/files/file_list.h"
#include "platform/fs/fs.h"
#include "shell/campaign_flow.h"
#include "shell/campaign_panel.h"
#include "shell/campaign_progress.h"
#include "shell/ingame_menu_widgets.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_layout.h"
#include "shell/shell_text.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"
#include "ui/soft_text.h"
#include "ui/text_entry.h"
#include "ui/toggle_button.h"

ListBoxGadget* gLoadList = nullptr;
ButtonGadget* gLoadButton = nullptr;
ButtonGadget* gLoadCancelButton = nullptr;
TextEntryGadget* gSaveNameField = nullptr;
ListBoxGadget* gSaveList = nullptr;
ButtonGadget* gSaveButton = nullptr;
ButtonGadget* gSaveCancelButton = nullptr;
const char* gChosenFileName = nullptr;

namespace {

constexpr const char* kQuickSlider = "media\\dibs\\mainmenu\\quickslider.bmp";
constexpr int kListFlags = kListHoverTracking | kListClickable | kListScrollBar | kListSticky;
constexpr int kCampaignListFrame = 164, kPanelFrame = 246;
constexpr int kButtonFrame = 246;
constexpr int kActionClickSound = 38, kCancelClickSound = 39;
constexpr int kCancelWidth = 90, kCampaignButtonHeight = 20;
constexpr int kCampaignButtonDepth = 1001, kCampaignListDepth = 12, kNameFieldDepth = 1010;
constexpr int kLoadButtonSlot = 3, kSaveButtonSlot = 4;
constexpr uint32_t kCampaignTexts = 0, kLoadText = 79, kSaveText = 80, kCampaignTitleText = 74;
constexpr uint32_t kGameTexts = 2, kOverwriteText = 0x2A;
// The overwrite question's panel (its two 60-pixel buttons side by side need the width).
constexpr int kQuestionWidth = 210, kQuestionHeight = 100;
// The keys the name field swallows: they have no place in a file name.
constexpr char kRefusedNameKeys[] = {'\t', '.', '\\', '/', '*', '?', '"', '<', '>', '|', ':', '(', ')'};
constexpr int kEnterKey = 13;
constexpr int kMaxPickedName = 255;
constexpr int kFileRowHeight = 14, kFileRowTextX = 2;
constexpr const char* kSaveFailedText = "The game could not be saved.";

// The campaign screen's layout (the large panel) while it is the current screen.
bool CampaignLayout() { return gShellController && gShellController->currentScreen == 61; }

// The place and size of a campaign panel button: the button's own while it is built and on
// the screen, else its layout entry.
LayoutBox CampaignButtonBox(int slot) {
  const CaptionButtonGadget* b = gCampaignPanel ? gCampaignPanel->buttons[slot] : nullptr;
  if (b && b->rect.left >= 0) return {b->rect.left, b->rect.top, b->Width(), b->Height()};
  return kCampaignButtons[slot];
}

ListBoxGadget* MakeList() {
  auto* list = new ListBoxGadget(-1, kListFlags, nullptr, kQuickSlider);
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  if (list->hThumbPicture) list->hThumbPicture->SetBlitMode(kBlitColourKeyed);
  return list;
}

void PlaceList(ListBoxGadget* list, int x, int y, int width, int height, int depth, int frame) {
  list->SetWidth(width);
  list->SetHeight(height);
  list->MoveTo(x, y, depth);
  list->SetFrameColour(frame);
}

ButtonGadget* MakeButton(int font, const char* text, int width, int height, UiCallback action, int clickSound,
                         int x, int y, int depth) {
  auto* b = new ButtonGadget(-1, font, text, 2, width, height, -1, -1, action, 0, nullptr, 0, nullptr);
  b->MoveTo(x, y, depth);
  b->SetFrame(kButtonFrame);
  b->SetSounds(-1, clickSound, -1);
  return b;
}

// The campaign layout's CANCEL: under the menu's action button, centred on it, inside the
// large panel (beside it, 170 pixels to its right, it would lie off the screen).
void PlaceCampaignCancel(ButtonGadget*& cancel, const LayoutBox& action, UiCallback onCancel) {
  const int x = action.x + (action.width - kCancelWidth) / 2;
  const int y = action.y + 2 * action.height;
  cancel = MakeButton(2, "CANCEL", kCancelWidth, kCampaignButtonHeight, onCancel, kCancelClickSound, x, y,
                      kCampaignButtonDepth);
}

// The names of the files of a pattern, their extension stripped, upper-cased and sorted.
struct FileNames {
  char* names[kFileListMaxNames] = {};
  char buffer[kFileListBufferSize] = {};
  int count = 0;
};

void ScanSaves(FileNames* out, bool testScripts) {
  if (testScripts) {
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s\\*.qns", "grids");
    out->count = ScanFileList(pattern, ".qns", out->names, out->buffer, nullptr, 0);
  } else {
    out->count = ScanFileList("settings\\saves\\*.sav", ".sav", out->names, out->buffer, nullptr, 0);
  }
}

// The in-game panel layout's button row: the action button under the list's left edge, CANCEL
// at the pause rectangle's right.
void MakePanelButtons(int mode, const char* text, UiCallback action, UiCallback onCancel, ButtonGadget*& button,
                      ButtonGadget*& cancel) {
  const int margin = kMenuMargin[mode];
  const int rowY = gPauseRect[mode].bottom - 3 * margin - (mode == 0 ? margin : 0);
  button = MakeButton(kMenuFont[mode], text, 8 * margin, kMenuButtonHeight[mode], action, kActionClickSound,
                      gFileListX[mode], rowY, 1);
  const int cancelWidth = 11 * margin;
  cancel = MakeButton(kMenuFont[mode], "CANCEL", cancelWidth, kMenuButtonHeight[mode], onCancel, kCancelClickSound,
                      gPauseRect[mode].right - margin - cancelWidth, rowY, 1);
}

// One row per file name, in list order, at the level list's row pitch (rows as high as their
// text would overlap) with the name at the row's left.
template <typename Row>
void FillRows(ListBoxGadget* list, const FileNames& files, bool campaign, UiCallback pick) {
  const int scheme = campaign ? 5 : 2;
  const int width = list->ItemAreaWidth();
  for (int i = 0; i < files.count; ++i)
    list->AddItem(new Row(-1, 1, files.names[i], scheme, width, kFileRowHeight, kFileRowTextX, -1, pick, 0, nullptr,
                          0, nullptr));
}

// The campaign layout takes the shell screen's title and drops its per-screen picture.
void TakeShellScreen(const char* title) {
  ShellScreenManager* m = gShellScreenManager;
  if (!m) return;
  delete m->screenPicture;
  m->screenPicture = nullptr;
  if (m->titleCaption) m->titleCaption->SetTextAligned(title, -1, -1);
}

// Widgets freed inside an action are deleted at the next idle pass of the shell (in a level,
// at the next frame's menu update).
int FlushHeldWidgetsIdle(UiObject*, int, int) {
  if (gEventManager) gEventManager->RemoveIdleFunction(FlushHeldWidgetsIdle);
  FlushFreedMenuWidgets();
  return 0;
}

void FlushAfterAction() {
  FlushFreedMenuWidgets();
  if (!gEventManager) return;
  gEventManager->RemoveIdleFunction(FlushHeldWidgetsIdle);
  gEventManager->AddIdleFunction(FlushHeldWidgetsIdle, 0);
}

void ShowAndActivate(ButtonGadgetBase* w) {
  if (!w) return;
  w->Activate();
  if (gFileMenuFromShell) w->Show();
}

void Deactivate(ButtonGadgetBase* w) {
  if (w) w->Deactivate();
}

// A menu closed from the shell hands the shell back to its campaign screen. (The display list
// draws every shown element on each pass, so a full redraw needs nothing more.)
void HandBackToShell() {
  if (!gFileMenuFromShell) return;
  gFileMenuFromShell = 0;
  // The menu took the screen's title; the campaign screen's comes back.
  if (CampaignLayout() && gShellScreenManager && gShellScreenManager->titleCaption)
    gShellScreenManager->titleCaption->SetTextAligned(ShellString(kCampaignTexts, kCampaignTitleText), -1, -1);
  ReturnToCampaignScreen();
}

// The menus' widgets freed; true when there were any.
bool FreeLoadWidgets() {
  const bool open = gLoadList || gLoadButton || gLoadCancelButton;
  FreeMenuWidget(gLoadButton);
  FreeMenuWidget(gLoadCancelButton);
  FreeMenuWidget(gLoadList);
  gChosenFileName = nullptr;
  return open;
}

bool FreeSaveWidgets() {
  const bool open = gSaveNameField || gSaveList || gSaveButton || gSaveCancelButton;
  FreeMenuWidget(gSaveButton);
  FreeMenuWidget(gSaveCancelButton);
  FreeMenuWidget(gSaveNameField);
  FreeMenuWidget(gSaveList);
  return open;
}

void RaiseFinishedFlag() {
  if (gShellScreenManager) gShellScreenManager->fileMenuFinished = 1;
}

// Presses a button from code as a click does: its mouse-down, then its mouse-up.
bool PressIfActive(ButtonGadget* button) {
  if (!button || !button->active) return false;
  button->OnMouseDown(0, 0, 0, 0);
  button->OnMouseUp(0, 0, 0, 0);
  return true;
}

}  // namespace

// --- The load game menu ----------------------------------------------------------------------

void OpenLoadGameMenu() {
  FlushFreedMenuWidgets();
  FreeLoadWidgets();
  FileNames files;
  ScanSaves(&files, gTestScriptFlag != 0);
  const bool campaign = CampaignLayout();
  gLoadList = MakeList();
  if (campaign) {
    TakeShellScreen("LOAD GAME");
    const UiRect content = kShellFrames[7];
    const int width = content.right - content.left, height = content.bottom - content.top;
    PlaceList(gLoadList, content.left + 10, content.top + 20, width - 20, height - 20, kCampaignListDepth,
              kCampaignListFrame);
    const LayoutBox load = CampaignButtonBox(kLoadButtonSlot);
    gLoadButton = MakeButton(2, ShellString(kCampaignTexts, kLoadText), load.width, kCampaignButtonHeight,
                             GuardedAction<OnLoadGame>, kActionClickSound, load.x, load.y, kCampaignButtonDepth);
    PlaceCampaignCancel(gLoadCancelButton, load, GuardedAction<OnLoadCancel>);
  } else {
    const int mode = MenuMode();
    PlaceList(gLoadList, gFileListX[mode], gFileListY[mode], gFileListWidth[mode], gFileListHeight[mode], 1,
              kPanelFrame);
    MakePanelButtons(mode, "LOAD", GuardedAction<OnLoadGame>, GuardedAction<OnLoadCancel>, gLoadButton,
                     gLoadCancelButton);
  }
  FillRows<CaptionButtonGadget>(gLoadList, files, campaign, GuardedAction<OnLoadListPick>);
}

void ActivateLoadGameMenu() {
  // The list first: where the buttons lie over it, they take the clicks.
  ShowAndActivate(gLoadList);
  ShowAndActivate(gLoadButton);
  ShowAndActivate(gLoadCancelButton);
}

void DeactivateLoadGameMenu() {
  Deactivate(gLoadButton);
  Deactivate(gLoadCancelButton);
  Deactivate(gLoadList);
}

void CloseLoadGameMenu() {
  if (FreeLoadWidgets()) HandBackToShell();
}

void DrawLoadGameMenu() {
  DrawMenuBackdrop(false);
  int32_t screen[4];
  MenuScreenRect(screen);
  DrawMenuElement(gLoadList, screen);
  DrawMenuElement(gLoadButton, screen);
  DrawMenuElement(gLoadCancelButton, screen);
}

int OnLoadListPick(UiObject* row, int, int) {
  if (!row) return 0;
  gChosenFileName = GetButtonText(static_cast<ButtonGadget*>(row));
  return 1;
}

int OnLoadGame(UiObject*, int, int) {
  if (!gChosenFileName || !gChosenFileName[0]) return 0;
  // The row that owns the name goes with the menu.
  char name[kFileListSlotSize];
  std::snprintf(name, sizeof name, "%s", gChosenFileName);
  LoadCampaignSave(name);
  RaiseFinishedFlag();
  FlushAfterAction();
  return 1;
}

int OnLoadCancel(UiObject*, int, int) {
  CloseLoadGameMenu();
  gInGameMenuState = kMenuNone;
  FlushAfterAction();
  return 1;
}

// --- The save game menu ----------------------------------------------------------------------

void OpenSaveGameMenu() {
  FlushFreedMenuWidgets();
  FreeSaveWidgets();
  FileNames files;
  ScanSaves(&files, false);
  const bool campaign = CampaignLayout();
  gSaveList = MakeList();
  if (campaign) {
    TakeShellScreen("SAVE GAME");
    const UiRect content = kShellFrames[7];
    const int width = content.right - content.left, height = content.bottom - content.top;
    gSaveNameField = new TextEntryGadget(TextEntryGadget::SoftFontField{}, -1, 2, "save", content.left + 10,
                                         content.bottom - 40, width - 20, GetSoftFontHeight(GetShellSoftFont(2)));
    gSaveNameField->MoveTo(content.left + 10, content.bottom - 40, kNameFieldDepth);
    PlaceList(gSaveList, content.left + 10, content.top + 20, width - 20, height - 70, kCampaignListDepth,
              kCampaignListFrame);
    const LayoutBox save = CampaignButtonBox(kSaveButtonSlot);
    gSaveButton = MakeButton(2, ShellString(kCampaignTexts, kSaveText), save.width, save.height,
                             GuardedAction<OnSaveGame>, kActionClickSound, save.x, save.y, kCampaignButtonDepth);
    PlaceCampaignCancel(gSaveCancelButton, save, GuardedAction<OnSaveCancel>);
  } else {
    const int mode = MenuMode();
    const int margin = kMenuMargin[mode];
    PlaceList(gSaveList, gFileListX[mode], gFileListY[mode], gFileListWidth[mode], gFileListHeight[mode] - margin,
              1, kPanelFrame);
    char initial[kLevelFileNameSize];
    std::snprintf(initial, sizeof initial, "%s", gLevelFileName);
    if (char* ext = strstr(initial, ".lfl")) *ext = '\0';
    const int y = gSaveList->rect.bottom + 10;
    gSaveNameField = new TextEntryGadget(TextEntryGadget::SoftFontField{}, -1, kNameFieldFont[mode], initial,
                                         gFileListX[mode], y, gFileListWidth[mode],
                                         GetSoftFontHeight(GetShellSoftFont(1)));
    gSaveNameField->MoveTo(gFileListX[mode], y, 10);
    MakePanelButtons(mode, "SAVE", GuardedAction<OnSaveGame>, GuardedAction<OnSaveCancel>, gSaveButton,
                     gSaveCancelButton);
  }
  TextEntryGadget* field = gSaveNameField;
  field->SetMaxLength(kSaveNameLength);
  field->onChange = OnSaveNameEdited;
  field->AddKeyAction(kEnterKey, GuardedAction<OnSaveNameEnter>);
  for (char key : kRefusedNameKeys) field->AddKeyAction(key, nullptr);
  field->Activate();
  field->TakeFocus();
  FillRows<ButtonGadget>(gSaveList, files, campaign, GuardedAction<OnSaveListPick>);
}

void ActivateSaveGameMenu() {
  ShowAndActivate(gSaveList);
  ShowAndActivate(gSaveNameField);
  ShowAndActivate(gSaveButton);
  ShowAndActivate(gSaveCancelButton);
}

void DeactivateSaveGameMenu() {
  Deactivate(gSaveButton);
  Deactivate(gSaveCancelButton);
  Deactivate(gSaveNameField);
  Deactivate(gSaveList);
}

void CloseSaveGameMenu() {
  if (FreeSaveWidgets()) HandBackToShell();
}

void DrawSaveGameMenu() {
  DrawMenuBackdrop(false);
  int32_t screen[4];
  MenuScreenRect(screen);
  DrawMenuElement(gSaveList, screen);
  DrawMenuElement(gSaveNameField, screen);
  DrawMenuElement(gSaveButton, screen);
  DrawMenuElement(gSaveCancelButton, screen);
  DrawYesNoBox(screen);
}

int OnSaveListPick(UiObject* row, int, int) {
  const char* caption = row ? GetButtonText(static_cast<ButtonGadget*>(row)) : nullptr;
  if (!caption || !gSaveNameField) return 0;
  char name[kMaxPickedName + 1];
  std::snprintf(name, sizeof name, "%s", caption);
  for (char* c = name; *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
  // The field takes no more than it lets be typed.
  name[kSaveNameLength] = '\0';
  gSaveNameField->SetText(name);
  gSaveNameField->Invalidate();
  return 1;
}

int OnSaveNameEdited(UiObject*, int, int) {
  if (!gSaveList) return 0;
  gSaveList->SetHoverItem(nullptr);
  gSaveList->SelectItem(nullptr);
  return 1;
}

int OnSaveNameEnter(UiObject* field, int message, int value) { return OnSaveGame(field, message, value); }

int OnSaveGame(UiObject*, int, int) {
  if (!gSaveNameField) return 0;
  char name[kTextEntrySize];
  gSaveNameField->GetText(name);
  // The field shows its blinking cursor as a trailing "_" and takes no "_" typed.
  name[std::strcspn(name, "_")] = '\0';
  if (!name[0]) return 0;
  // A save of that name (in any letter case) is overwritten only when the player says so.
  std::string path;
  FILE* existing = CampaignSavePath(name, &path) ? fs::Open(path.c_str(), "rb") : nullptr;
  if (existing) {
    std::fclose(existing);
    int width = kQuestionWidth, height = kQuestionHeight;
    if (!AskShellQuestion(ShellString(kGameTexts, kOverwriteText), &width, &height)) return 1;
  }
  const int written = SaveCampaignUnderName(name);
  RaiseFinishedFlag();
  if (!written) {
    int width = 260, height = 100;
    ShowShellMessage(kSaveFailedText, &width, &height);
  }
  FlushAfterAction();
  return 1;
}

int OnSaveCancel(UiObject*, int, int) {
  CloseSaveGameMenu();
  FlushAfterAction();
  return 1;
}

int CancelOpenFileMenu() {
  if (PressIfActive(gLoadCancelButton)) return 1;
  if (PressIfActive(gSaveCancelButton)) return 1;
  return 0;
}
