// The session's calls to the front end while the multiplayer screens are up: its notices and
// messages, sounds and screen changes, the set-up's refresh and ready rules, the session
// list's widgets, the level the host named and the players' tank variants. Also the shared
// state object and the tank variant names.

#include <cstdio>
#include <cstring>

#include "app/sound/sound_manager.h"
#include "net/game_session_hooks.h"
#include "net/session.h"
#include "net/pregame_codes.h"
#include "net/session_machine.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "shell/mp_setup.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/list_box.h"
#include "ui/shell_screen.h"
#include "ui/text_entry.h"
#include "world/level_state.h"
#include "world/play_level_setup.h"

// Connects the network session to the shell by implementing its hook interface. The session calls
// the one static hooks object, which turns string ids into text, shows messages, changes screens
// and edits the gadgets found through gMpSetupState. EnsureMpSetupState both creates that state
// and installs the object, so it has to run before the session can reach the front end. The
// methods that use the state's gadgets test for null first, as the session may call while a screen
// is not up.
MpSetupState* gMpSetupState = nullptr;
const char* gLevelTypeText = nullptr;
void (*gMpMessageSink)(const char* text) = nullptr;

namespace {

// The number of names has to match GetTankVariantCount, which bounds the index both here and in
// SetTankVariant.
constexpr const char* kTankVariantNames[5] = {"DRAVOK", "BOSS 1", "BOSS 3", "DOZER", "MICRO ME"};

// The upper 16 bits are the string file and the lower 16 the string in it: 0x400A5 is string 0xA5
// of file 4.
const char* StringText(uint32_t id) { return ShellString(id >> 16, id & 0xFFFF); }

// A modal message (box) or a notice (panel drawn at once), or to the tests' sink.
void Show(const char* text, bool modal) {
  DebugPrintf("shell %s %s\n", modal ? "message" : "notice", text);
  // With a sink set nothing is drawn and no box waits for an answer; the text has already been
  // logged by then.
  if (gMpMessageSink) {
    gMpMessageSink(text);
    return;
  }
  int width = 320, height = modal ? 130 : 80;
  const int colour = 246;
  if (modal) ShowShellMessage(text, &width, &height);
  else ShowShellNotice(text, &width, &height, &colour);
}

void ShowText(const char* text) { Show(text, true); }
void Notice(const char* text) { Show(text, false); }

// The index is the one the session gave to AddSessionListEntry, returned to it unchanged.
int OnSessionButton(UiObject*, int, int index) {
  GameSession().OnSessionSelected(index);
  return 1;
}

class ShellSessionHooks : public GameSessionHooks {
 public:
  void ShowNotice(uint32_t id) override { Notice(StringText(id)); }
  void ShowNoticeText(const char* text) override { Notice(text ? text : ""); }
  void ShowNoticeNumber(uint32_t id, int number) override {
    char text[256];
    FormatShellNumber(text, sizeof text, StringText(id), number);
    Notice(text);
  }
  void ShowMessage(uint32_t id) override { ShowText(StringText(id)); }
  void ShowMessageText(const char* text) override { ShowText(text ? text : ""); }
  void PlaySound(int id) override {
    const float pan = 0.5f;
    PlaySoundPanned(id, &pan, 0);
  }
  // The leading :: is needed here and in the methods like it: the method hides the shell function
  // of the same name, and without it the call would go back to the method itself.
  void GoToScreen(int code) override { ::GoToScreen(code); }
  void ClearShellScreen() override { ::ClearShellScreen(); }
  void UpdateLevelFileType() override { ::UpdateLevelFileType(); }
  void ForceUnready() override { ::ForceUnready(); }
  void UnreadyLocalPlayer() override { ::UnreadyLocalPlayer(); }
  void RefreshSetup(bool afterMessages) override {
    if (afterMessages) RefreshMpSetupRows();
    else RefreshMpSetupScreen();
  }
  // The row count is stored before the refresh, so the screen is redrawn with the new number.
  void SetSetupMaxPlayers(int players) override {
    if (gMpSetupState) gMpSetupState->rows = players;
    RefreshMpSetupScreen();
  }
  void ClearSessionList() override {
    if (gMpSetupState && gMpSetupState->sessionList) gMpSetupState->sessionList->DeleteAllItems();
  }
  // The session's index becomes the button's click parameter, which OnSessionButton and
  // ReselectSessionListEntry both rely on. A null name is shown as empty text.
  void AddSessionListEntry(int index, const char* name) override {
    ListBoxGadget* list = gMpSetupState ? gMpSetupState->sessionList : nullptr;
    if (!list) return;
    char shown[net::kFieldChars];
    std::snprintf(shown, sizeof shown, "%s", name ? name : "");
    list->AddItem(new CaptionButtonGadget(-1, 1, shown, 6, list->ItemAreaWidth(), 14, 2, -1, OnSessionButton, index,
                                          nullptr, 0, nullptr));
  }
  // Finds the entry by its click parameter, not its place in the list, and stops at the first
  // match. The cast needs the items to be buttons, as the ones made in AddSessionListEntry are.
  // Without a match the selection is left alone.
  void ReselectSessionListEntry(int index) override {
    ListBoxGadget* list = gMpSetupState ? gMpSetupState->sessionList : nullptr;
    if (!list) return;
    for (ButtonGadgetBase* item = list->firstItem; item; item = item->link) {
      if (static_cast<ButtonGadget*>(item)->clickParam != index) continue;
      list->SelectItem(item);
      break;
    }
  }
  void ShowJoinButton(bool enabled) override {
    CaptionButtonGadget* join = gMpSetupState ? gMpSetupState->buttons[kJoinSlot] : nullptr;
    if (!join) return;
    if (enabled) {
      join->Show();
      join->Activate();
      join->SetState(kStateNormal);
    } else {
      // Disabling changes just the state: a button already shown stays visible, and one not yet
      // shown stays so.
      join->SetState(kStateDisabled);
    }
  }
  // A level name that is not plain is refused, but a missing or unfit folder falls back to
  // "grids", so "a.lvl" with no folder is looked for as "grids\a.lvl". The file has to exist
  // before SetCurrentLevel is called, so a level this player lacks leaves the current one in
  // place.
  bool SetupLevel(const char* level, const char* folder) override {
    if (!level || !MpPlainLevelName(level)) return false;
    char path[160];
    std::snprintf(path, sizeof path, "%s\\%s", folder && MpPlainLevelName(folder) ? folder : "grids", level);
    if (!fs::Exists(path)) return false;
    SetCurrentLevel(level);
    return ::SetupLevel() == 1;
  }
  void SetTankVariant(int slot, int variant) override {
    // A slot outside 0 to 7 or an unknown variant is ignored, which keeps the write inside
    // gTankChoice and the stored value valid for GetTankVariantName.
    if (slot >= 0 && slot < 8 && variant >= 0 && variant < GetTankVariantCount()) gTankChoice[slot] = variant;
  }
};

ShellSessionHooks gShellHooks;

}  // namespace

const char* GetTankVariantName(int index) {
  return index >= 0 && index < GetTankVariantCount() ? kTankVariantNames[index] : "";
}

int GetTankVariantCount() { return 5; }

MpSetupState& EnsureMpSetupState() {
  // The hooks are installed on each call, even when the state already exists. The object is
  // static, so the pointer handed over stays valid after the state has been freed.
  SetGameSessionHooks(&gShellHooks);
  if (!gMpSetupState) gMpSetupState = new MpSetupState();
  return *gMpSetupState;
}

bool MpPlainLevelName(const char* name) {
  // strnlen stops at kLevelChars, so a name of that length or longer gives exactly that value and
  // is refused; an accepted name leaves room for its ending zero.
  return name && net::PlainLevelName(name) && strnlen(name, net::kLevelChars) < static_cast<size_t>(net::kLevelChars);
}

// A size of 0 or less leaves out untouched; otherwise out is a terminated string in all cases,
// empty for a null entry. "Bob_" gives "Bob", and longer text is cut to fit.
void MpEntryText(TextEntryGadget* entry, char* out, int size) {
  if (size <= 0) return;
  out[0] = 0;
  if (!entry) return;
  char text[kTextEntrySize + 4] = {};
  entry->GetText(text);
  if (char* cursor = std::strchr(text, '_')) *cursor = 0;
  std::snprintf(out, static_cast<size_t>(size), "%s", text);
}
