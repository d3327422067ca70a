// The saved-games screen: the campaign saves in a list in the right panel, a delete button
// (asks first; the Delete key deletes at once) and a load button that resumes the mission a
// save holds, or opens the campaign screen with the save's progress.

#include "shell/saved_games_screen.h"

#include <cstdio>
#include <string>

#include "app/core/app_globals.h"
#include "app/files/file_list.h"
#include "app/sound/sound_manager.h"
#include "net/session.h"
#include "platform/fs/fs.h"
#include "shell/campaign_progress.h"
#include "shell/free_widget.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"

// Either null or the address of gChosen, so it must never be freed. Choose is the one place here
// that sets it.
const char* gSelectedSaveName = nullptr;

namespace {

constexpr int kSavedGamesListId = 673;
constexpr int kSavedGamesRefreshId = 674;
constexpr int kListFlags = kListHoverTracking | kListClickable | kListScrollBar | kListSticky;
constexpr const char* kQuickSlider = "media\\dibs\\mainmenu\\quickslider.bmp";
constexpr int kEscapeKey = 27, kDeleteKey = 46;
// Bit 24 of the lParam of a Windows key message marks an extended key. The Delete key of the
// cursor block sets it; the Del on the numeric pad does not.
constexpr int kExtendedKeyBit = 1 << 24;
constexpr int kRefusedSound = 45, kConfirmSound = 44;
constexpr int kRightPanel = 5;
constexpr int kListHeight = 70, kButtonHeight = 22;
// The level list's row pitch: rows as high as their text would overlap.
constexpr int kRowHeight = 14, kRowTextX = 2;
constexpr uint32_t kShellTexts = 4, kTitleText = 52, kHeadingText = 83, kDeleteText = 63, kLoadText = 14;
constexpr uint32_t kMainMenuTitle = 34;
constexpr uint32_t kGameTexts = 2, kDeleteQuestion = 43;

// Holds the name apart from the row it was read from, since a refill deletes the rows.
char gChosen[kFileListSlotSize] = "";

void PlayCentred(int sound) {
  const float centre = 0.5f;
  PlaySoundPanned(sound, &centre, 0);
}

void Choose(const char* name) {
  if (!name) {
    gSelectedSaveName = nullptr;
    return;
  }
  std::snprintf(gChosen, sizeof gChosen, "%s", name);
  gSelectedSaveName = gChosen;
}

void ShowAndActivate(ButtonGadgetBase* w) {
  if (!w) return;
  w->Show();
  w->Activate();
}

// The delete and load buttons share their column and their width, 15 less than the panel's; only
// text, callback and height on the screen differ.
CaptionButtonGadget* MakeButton(uint32_t text, UiCallback click, int y) {
  const int width = kFrameWidth(kRightPanel) - 15;
  auto* b = new CaptionButtonGadget(-1, 2, ShellString(kShellTexts, text), 6, width, kButtonHeight, -1, -1, click, 0,
                                    nullptr, 0, nullptr);
  b->SetFrame(245);
  b->SetSounds(43, -1, -1);
  b->MoveTo(kSavedGamesX[0], y, 10);
  return b;
}

// Deletes the chosen save: the list refills without it; a save that cannot be deleted stays
// chosen.
void DeleteChosenSave() {
  std::string path;
  // The order matters: CampaignSavePath has to fill path before Remove uses it. If any of the
  // three steps fails, the refusal sound plays and the choice is kept.
  if (!gSelectedSaveName || !CampaignSavePath(gSelectedSaveName, &path) || !fs::Remove(path.c_str())) {
    PlayCentred(kRefusedSound);
    return;
  }
  // The choice is dropped before the list refills, so the name of the deleted file is no longer
  // selected when the new rows appear.
  Choose(nullptr);
  if (!gEventManager) return;
  gEventManager->SendEvent(kSavedGamesRefreshId, kMsgListKey, 0);
  // SavedGamesEnter creates the list under this id with FillSavedGameList as its callback, which
  // is how the rows are rebuilt from the files on disk.
  gEventManager->SendEvent(kSavedGamesListId, kMsgListKey, 0);
}

}  // namespace

// Builds the list anew from the directory each time. SavedGamesEnter calls it directly and the
// list has it as its callback. With no saves the list ends up empty and the result is still 1;
// only a null list gives 0.
int FillSavedGameList(UiObject* object, int, int) {
  auto* list = static_cast<ListBoxGadget*>(object);
  if (!list) return 0;
  // Without this a second fill would list every save twice.
  list->DeleteAllItems();
  char* names[kFileListMaxNames] = {};
  char buffer[kFileListBufferSize];
  const int count = ScanFileList("settings\\saves\\*.sav", ".sav", names, buffer, nullptr, 0);
  const int width = list->ItemAreaWidth();
  // The caption is also the key: OnSavedGameChosen reads it back, and the name goes from there to
  // CampaignSavePath. A row must therefore show the name just as ScanFileList gave it.
  for (int i = 0; i < count; ++i)
    list->AddItem(new CaptionButtonGadget(-1, 1, names[i], 6, width, kRowHeight, kRowTextX, -1, OnSavedGameChosen, 0,
                                          nullptr, 0, nullptr));
  return 1;
}

// Makes the rows behave like radio buttons: any other row still pressed goes back to normal, then
// the clicked row's caption becomes the choice. A null item clears the choice.
int OnSavedGameChosen(UiObject* item, int, int) {
  ShellScreenManager* m = gShellScreenManager;
  ListBoxGadget* list = m ? m->savedGamesList : nullptr;
  if (list)
    for (ButtonGadgetBase* other = list->firstItem; other; other = other->link)
      if (other != item && other->state == kStatePressed) other->SetState(kStateNormal);
  Choose(item ? GetButtonText(static_cast<ButtonGadget*>(item)) : nullptr);
  return 1;
}

int OnDeleteSavedGame(UiObject*, int, int) {
  if (!gSelectedSaveName) return 0;
  int width = 200, height = 120;
  // A yes takes the same path as the key. The extended bit has to be passed along, because 46
  // without it counts as a typed full stop and would delete nothing.
  if (AskShellQuestion(ShellString(kGameTexts, kDeleteQuestion), &width, &height))
    SavedGamesKeyFunction(kDeleteKey, kExtendedKeyBit, 0);
  return 1;
}

// Returns 1 after a delete, even a refused one, and 0 for keys it does not use; Escape returns
// what ShellBack returns.
int SavedGamesKeyFunction(int key, int lParam, int) {
  if (key == kEscapeKey) return ShellBack();
  // A typed "." is character 46 too: only the Delete key's own key-down counts.
  if (key == kDeleteKey && (lParam & kExtendedKeyBit)) {
    DeleteChosenSave();
    return 1;
  }
  return 0;
}

int OnLoadSavedGame(UiObject*, int, int) {
  std::string path;
  if (!gSelectedSaveName || !CampaignSavePath(gSelectedSaveName, &path)) {
    PlayCentred(kRefusedSound);
    return 0;
  }
  // A damaged save is refused with its reason and kept on disk; the progress in play stays.
  if (!CopySaveToTemp(gSelectedSaveName)) {
    PlayCentred(kRefusedSound);
    TellCampaignSaveError();
    return 0;
  }
  const bool holdsMission = SaveHoldsMission(gSelectedSaveName) != 0;
  if (holdsMission) {
    // The campaign flag and the pending path are set before screen 55 is requested, as that screen
    // starts the level. The path is copied because the local string ends with this function.
    gCampaignGame = 1;
    std::snprintf(gPendingSaveName, sizeof gPendingSaveName, "%s", path.c_str());
    BeginLocalGame();
    GoToScreen(55);
  } else {
    GoToScreen(61);
  }
  // Left until here because the calls above still need the chosen name.
  Choose(nullptr);
  PlayCentred(kConfirmSound);
  return 1;
}

// The buttons are hidden and made inactive but not freed; they stay in the manager's slots until
// TeardownShellWidgets.
void HideMissionMenuButtons(ShellScreenManager* m) {
  for (CaptionButtonGadget* b : m->missionButtons)
    if (b) {
      b->Hide();
      b->Deactivate();
    }
}

int SavedGamesEnter(ShellScreenManager* m) {
  HideMissionMenuButtons(m);
  CreateBackButton();
  SetTitleCaption(kTitleText);
  m->ShowPanelBox(kRightPanel);
  Choose(nullptr);

  // Only an empty slot gets a new list, so entering again with the widgets still there does not
  // build a second set.
  if (!m->savedGamesList) {
    auto* list = new ListBoxGadget(kSavedGamesListId, kListFlags, FillSavedGameList, kQuickSlider);
    if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
    if (list->hThumbPicture) list->hThumbPicture->SetBlitMode(kBlitColourKeyed);
    list->SetWidth(kFrameWidth(kRightPanel) - 20);
    list->SetHeight(kListHeight);
    list->MoveTo(kSavedGamesX[0], kSavedGamesY[1], 10);
    list->SetFrameColour(164);
    m->savedGamesList = list;
  }
  // Runs on every entry, also for a list that already existed, because the saves on disk may have
  // changed since.
  FillSavedGameList(m->savedGamesList, kMsgListKey, 0);
  if (!m->savedGamesHeading) {
    m->savedGamesHeading = new CaptionButtonGadget(-1, 2, ShellString(kShellTexts, kHeadingText), 6, 130, 16, -1, -1,
                                                   nullptr, 0, nullptr, 0, nullptr);
    m->savedGamesHeading->MoveTo(kSavedGamesX[1], kSavedGamesY[0], 10);
  }
  // Slot 0 stands for both buttons, which are built together here and freed together in
  // SavedGamesLeave. On the screen the load button takes position 3 and the delete button position
  // 4.
  if (!m->savedGamesButtons[0]) {
    m->savedGamesButtons[0] = MakeButton(kDeleteText, OnDeleteSavedGame, kSavedGamesY[4]);
    m->savedGamesButtons[1] = MakeButton(kLoadText, OnLoadSavedGame, kSavedGamesY[3]);
  }
  ShowAndActivate(m->savedGamesList);
  m->savedGamesHeading->Show();
  for (CaptionButtonGadget* b : m->savedGamesButtons) ShowAndActivate(b);
  if (gEventManager) gEventManager->SetKeyFunction(SavedGamesKeyFunction, 0);
  return 1;
}

int SavedGamesLeave(ShellScreenManager* m) {
  // Without a controller the target is -1, which matches no screen tested below.
  const int target = gShellController ? gShellController->targetScreen : -1;
  ResetBackButton();
  SetTitleCaption(kMainMenuTitle);
  // Takes out the handler SavedGamesEnter put in slot 0, so that Delete on another screen cannot
  // remove a save.
  if (gEventManager) gEventManager->ClearKeyFunction(0);
  for (CaptionButtonGadget*& b : m->savedGamesButtons) FreeWidget(b);
  FreeWidget(m->savedGamesHeading);
  FreeWidget(m->savedGamesList);
  delete m->screenPicture;
  m->screenPicture = nullptr;
  // -1 matches neither panel, so both boxes are hidden.
  m->ShowPanelBox(-1);
  Choose(nullptr);
  // Screen 61 is where a save without a mission leads; the main menu's buttons and grid boxes must
  // not stay visible behind it.
  if (target == 61) {
    HideMainMenuButtons(1, 1);
    m->HideGridBoxes();
  }
  return 1;
}
