// The game set-up (49): the rows of the players (name, chat line, ready box, the host's punt
// buttons), the host's level list, options and Launch button, the client's level and option
// lines, the tank list of the typed code; its refresh from the player records, the ready
// rules, the option entries and the classification of the chosen level file. The pre-game
// protocol's timers run as idle functions while the screen is up.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/core/app_globals.h"
#include "app/files/file_list.h"
#include "net/session.h"
#include "net/lobby.h"
#include "net/lobby_client.h"
#include "net/session_machine.h"
#include "platform/os/debug.h"
#include "shell/mp_setup.h"
#include "shell/mp_widgets.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"
#include "ui/text_entry.h"
#include "ui/toggle_button.h"
#include "world/human_player.h"
#include "world/level_file.h"

namespace {

// One colour per seat: BuildRows gives a row's name line and chat entry the same triple, so the
// table must keep an entry for each of the kMpRows rows.
constexpr int kRowColours[kMpRows][3] = {{0, 255, 0}, {125, 18, 132}, {255, 132, 1}, {51, 255, 255}, {255, 221, 51}, {192, 156, 96}, {51, 51, 255}, {255, 51, 51}};
// Indexed by option number, 0 for the frag limit and 1 for the time limit. The same number is the
// handler parameter of the host's entry, so these two arrays, optionEntries and optionLines must
// keep one order.
constexpr int kOptionSettings[2] = {kMpFragLimit, kMpTimeLimit};
constexpr int kOptionChars[2] = {3, 5};
constexpr int kNameChars = 31, kChatLimit = 127;
constexpr int kDetailListId = 530;

net::Session& S() { return GameSession(); }
// BuildRows fills the rows from index 0, so a null first name line means that the state exists but
// its rows do not yet; the refresh and unready functions then leave it alone.
bool Built(const MpSetupState* st) { return st && st->nameLines[0]; }
int Target() { return gShellController ? gShellController->targetScreen : -1; }
int Previous() { return gShellController ? gShellController->previousScreen : -1; }
int RowY(int slot) { return 145 + 40 * slot; }

int ConfigTimerIdle(UiObject*, int, int) {
  S().ConfigTimer();
  return 0;
}

int RosterCheckIdle(UiObject*, int, int) {
  S().RosterCheckIdle();
  return 0;
}

int LaunchIdle(UiObject*, int, int) {
  const int r = S().LaunchStep();
  if (r != net::kStepRunning && gEventManager) gEventManager->RemoveIdleFunction(LaunchIdle);
  return 0;
}

// The launch is only begun here; LaunchIdle carries it on, one step per idle call. When
// BeginLaunch returns false no idle function is added, and the click has no further effect.
int LaunchGame(UiObject*, int, int) {
  if (S().BeginLaunch() && gEventManager) gEventManager->AddIdleFunction(LaunchIdle, 0);
  return 1;
}

int OnBack(UiObject*, int, int) {
  GoToScreen(7);
  return 1;
}

// The ready flag is read again from the seat first, because a player who is ready may not change
// tanks. An index outside the variant table is ignored as well.
int OnTankChosen(UiObject*, int, int variant) {
  net::Session& s = S();
  const int local = s.LocalSlot();
  gLocalPlayerReady = local >= 0 && s.Seats().Ready(local) ? 1 : 0;
  if (gLocalPlayerReady || variant < 0 || variant >= GetTankVariantCount()) return 1;
  OnTankVariantChosen(variant);
  s.SetLocalTankVariant(variant);
  return 1;
}

// A text of the table with its first "%s" replaced by the value (no other "%" is read).
void FormatName(char* out, size_t size, const char* text, const char* value) {
  const char* at = std::strstr(text, "%s");
  if (!at) {
    std::snprintf(out, size, "%s", text);
    return;
  }
  // The precision copies just the part before the marker, and at + 2 steps over the marker itself:
  // "Map %s (race)" with "canyon" becomes "Map canyon (race)".
  std::snprintf(out, size, "%.*s%s%s", static_cast<int>(at - text), text, value, at + 2);
}

void SetEntryNumber(TextEntryGadget* entry, int value) {
  if (!entry) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  entry->SetText(text);
}

void SetLineNumber(TextLabelGadget* line, int value) {
  if (!line) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  line->SetText(text);
}

void SetNameLine(int slot, GdiTextGadget* line, const char* text) {
  if (!line) return;
  char shown[kNameChars + 1];
  // The name is cut to 31 characters before the comparison. Compared uncut, a longer name would
  // differ from the line at every refresh, and the text would be set and logged again each time.
  std::snprintf(shown, sizeof shown, "%s", text ? text : "");
  if (line->text && std::strcmp(line->text, shown) == 0) return;
  line->SetText(shown, 0);
  DebugPrintf("setup row %d name %s\n", slot, shown);
}

void SetChatLine(int slot, TextEntryGadget* entry, const char* text) {
  if (!entry) return;
  char shown[kChatLimit + 1];
  std::snprintf(shown, sizeof shown, "%s", text ? text : "");
  char now[kTextEntrySize + 4] = {};
  entry->GetText(now);
  if (std::strcmp(now, shown) == 0) return;
  entry->SetText(shown);
  DebugPrintf("setup row %d chat %s\n", slot, shown);
}

void SetBox(ToggleButtonGadget* box, bool on) {
  if (!box || (box->toggledOn != 0) == on) return;
  if (on) box->Check();
  else box->Uncheck();
}

// Builds all kMpRows rows, whatever the player limit; ShowRows later hides those beyond st.rows.
// The slot number goes to the punt, ready and chat handlers as their parameter.
void BuildRows(MpSetupState& st, bool host) {
  net::Session& s = S();
  const int local = s.LocalSlot();
  for (int i = 0; i < kMpRows; ++i) {
    const int y = RowY(i);
    const int* c = kRowColours[i];
    st.nameLines[i] = new GdiTextGadget("NOTSET", c[0], c[1], c[2], 1, 363, 18, 0, 0, 254);
    st.nameLines[i]->MoveTo(90, y - 10, 10);
    // The host's own row has no punt button and a client's rows have none at all, so users of
    // puntButtons must expect null.
    if (host && i != local) {
      st.puntButtons[i] = new ButtonGadget(-1, "media\\dibs\\mp\\setup\\puntOff.bmp", "media\\dibs\\mp\\setup\\puntRoll.bmp",
                                           "media\\dibs\\mp\\setup\\puntOn.bmp", nullptr, OnPuntButton, i, nullptr, 0,
                                           nullptr);
      st.puntButtons[i]->SetBlitMode(kBlitColourKeyed);
      st.puntButtons[i]->MoveTo(30, y, 10);
    }
    st.readyBoxes[i] = new ToggleButtonGadget(-1, "media\\dibs\\mp\\setup\\readyOff.bmp",
                                              "media\\dibs\\mp\\setup\\readyRoll.bmp",
                                              "media\\dibs\\mp\\setup\\readyOn.bmp", nullptr, OnReadyToggled, i,
                                              nullptr, 0, nullptr);
    st.readyBoxes[i]->MoveTo(336, y, 10);
    // Only the local row gets the two chat handlers; the other entries just display what their
    // seats hold. Focus is kept on Enter so the player can type the next line at once.
    TextEntryGadget* chat = MakeMpEntry("", 43, y, 260, kChatLimit, i == local ? OnChatLineEntered : nullptr, i,
                                        i == local ? OnChatLineChanged : nullptr, true);
    chat->red = c[0], chat->green = c[1], chat->blue = c[2];
    chat->SetScrollWhenFull();
    chat->SetText("");
    st.chatEntries[i] = chat;
  }
}

// The rows beyond the shown ones are hidden; the shown ones take their parts.
void ShowRows(MpSetupState& st) {
  net::Session& s = S();
  const int local = s.LocalSlot();
  for (int i = 0; i < kMpRows; ++i) {
    const bool on = i < st.rows;
    ScreenElement* parts[3] = {st.nameLines[i], st.readyBoxes[i], st.chatEntries[i]};
    for (ScreenElement* p : parts) {
      if (!p) continue;
      if (!on) HideMp(p);
      else p->Show();
    }
    if (st.puntButtons[i]) {
      if (on) ShowMp(st.puntButtons[i]);
      else HideMp(st.puntButtons[i]);
    }
    // Show ran for the parts of every visible row, so the boxes and chat entries of the other
    // players must be deactivated here; they are seen but take no input.
    const bool mine = on && i == local;
    if (st.readyBoxes[i]) {
      if (mine) st.readyBoxes[i]->Activate();
      else st.readyBoxes[i]->Deactivate();
    }
    if (st.chatEntries[i]) {
      if (mine) st.chatEntries[i]->Activate();
      else st.chatEntries[i]->Deactivate();
    }
  }
}

void RefreshRows(MpSetupState& st, bool full) {
  net::Session& s = S();
  net::SessionSeats& seats = s.Seats();
  const int local = s.LocalSlot();
  ShowRows(st);
  for (int i = 0; i < st.rows && i < kMpRows; ++i) {
    // A partial refresh leaves the local row out, so the line being typed and the box are not
    // written over from the record.
    if (!full && i == local) continue;
    if (seats.InUse(i)) {
      SetNameLine(i, st.nameLines[i], seats.Name(i));
      // If the record says ready while the local box is off, the box wins: the record is cleared
      // and marked dirty before SetBox reads it, so the box stays off.
      if (i == local && st.readyBoxes[i] && !st.readyBoxes[i]->toggledOn && seats.Ready(i)) {
        seats.SetReady(i, 0);
        s.playerInfoDirty = true;
      }
      SetBox(st.readyBoxes[i], seats.Ready(i) != 0);
      SetChatLine(i, st.chatEntries[i], seats.ChatText(i));
    } else {
      SetChatLine(i, st.chatEntries[i], "");
      SetBox(st.readyBoxes[i], false);
      SetNameLine(i, st.nameLines[i], MpText(s.open[i] ? 0x400B1 : 0x400B2));
    }
  }
}

void RefreshSetup(bool full) {
  MpSetupState* st = gMpSetupState;
  if (!Built(st)) return;
  net::Session& s = S();
  if (!s.IsHost() && st->levelNameLine) {
    char name[net::kLevelChars];
    std::snprintf(name, sizeof name, "%s", s.levelName);
    if (char* dot = std::strstr(name, ".lfl")) *dot = 0;
    char text[160];
    FormatName(text, sizeof text, MpText(gLevelTypeText ? 0x400B4 : 0x400B5), name);
    st->levelNameLine->SetText(text);
    if (gShellScreenManager) gShellScreenManager->UpdateLevelValueLines();
    const int32_t* settings = s.Hooks().LevelSettings();
    SetLineNumber(st->optionLines[0], settings[kMpFragLimit]);
    // The setting is 60 times the number shown: 600 reads as 10. The division drops a remainder,
    // so 90 reads as 1.
    SetLineNumber(st->optionLines[1], settings[kMpTimeLimit] / 60);
    if (full && gEventManager) gEventManager->SendEvent(kDetailListId, 1001, 0);
    s.optionsDirty = false;
  }
  RefreshRows(*st, full);
}

}  // namespace

// FreeMp skips null, so one destructor serves different mixes of widgets: a host's state gets no
// levelNameLine from MpSetupScreen, and a client's gets no launch button or punt box.
MpSetupState::~MpSetupState() {
  FreeMp(puntBox);
  delete puntAway;
  FreeMp(puntOpen);
  FreeMp(puntPunt);
  FreeMp(puntClose);
  FreeMp(tankList);
  FreeMp(back);
  FreeMp(levelNameLine);
  for (int i = 0; i < kMpRows; ++i) {
    FreeMp(nameLines[i]);
    FreeMp(chatEntries[i]);
    FreeMp(readyBoxes[i]);
    FreeMp(puntButtons[i]);
  }
  FreeMp(backdrop);
  FreeMp(launch);
  FreeMp(sessionList);
  FreeMp(providerList);
  FreeMp(playerNameEntry);
  FreeMp(gameNameEntry);
  FreeMp(limitEntry);
  FreeMp(passwordEntry);
  FreeMp(hostButton);
  FreeMp(joinButton);
  for (CaptionButtonGadget*& b : buttons) FreeMp(b);
  for (TextLabelGadget*& l : labels) FreeMp(l);
  for (TextLabelGadget*& l : listLabels) FreeMp(l);
  for (TextLabelGadget*& l : optionLines) FreeMp(l);
  FreeMp(levelList);
  for (TextEntryGadget*& e : optionEntries) FreeMp(e);
}

int MpSetupScreen(ShellScreenManager* m) {
  net::Session& s = S();
  const int previous = Previous();
  MpSetupState& st = EnsureMpSetupState();
  // Clamped to 2..kMpRows: a limit of 0 or 1 still gives two rows, and a larger limit cannot run
  // past the row arrays.
  st.rows = s.maxPlayers < 2 ? 2 : s.maxPlayers > kMpRows ? kMpRows
                                                          : s.maxPlayers;
  for (int code : {7, 10, 13, 19, 22, 25, 37})
    if (previous == code) EnterMpBackdrop(m);
  if (!st.backdrop) EnterMpBackdrop(m);
  const bool host = s.IsHost();
  if (gTankVariantList) {
    st.tankList = MakeMpList(-1, 43, 85, 90, 40);
    for (int k = 0; k < GetTankVariantCount(); ++k)
      st.tankList->AddItem(new CaptionButtonGadget(-1, 1, GetTankVariantName(k), 6, st.tankList->ItemAreaWidth(), 14,
                                                   2, -1, OnTankChosen, k, nullptr, 0, nullptr));
    st.tankList->SelectItem(st.tankList->firstItem);
    ShowMp(st.tankList);
  }
  if (host) {
    st.launch = MakeMpButton(kLaunchButtonId, 0x4009C, 474, 400, 133, 20, 164, LaunchGame, 0);
    ShowMp(st.launch);
  }
  st.back = MakeMpButton(kSetupBackId, 0x40099, 474, 436, 133, 20, 164, OnBack, 0);
  ShowMp(st.back);
  if (host) {
    st.puntBox = new PictureGadget("media\\dibs\\mp\\setup\\puntbox.bmp", kPictureSurface, 0);
    st.puntBox->SetBlitMode(kBlitColourKeyed);
    st.puntPunt = MakeMpButton(-1, 0x400AE, 0, 0, 60, 20, 164, PuntPlayer, 0);
    st.puntClose = MakeMpButton(-1, 0x400B0, 0, 0, 70, 20, 164, CloseSlot, 0);
    st.puntOpen = MakeMpButton(-1, 0x400AF, 0, 0, 60, 20, 164, OpenSlot, 0);
    st.puntAway = new HotRegion(-1, CancelPuntBox);
    st.puntAway->SetRect(0, 0, 640, 480);
  } else {
    st.levelNameLine = new TextLabelGadget(" ", 254, 1, 200, -1, 0, 0, 254);
    st.levelNameLine->MoveTo(427, 85, 10);
    st.levelNameLine->Show();
  }
  st.labels[0] = MakeMpLabel(0x400A8, 0, 76, 303);
  st.labels[1] = MakeMpLabel(0x400A9, 0, 98, 303);
  st.labels[2] = MakeMpLabel(0x400AA, 0, 135, 336);
  for (int k = 0; k < 2; ++k) {
    const int y = k == 0 ? 76 : 98;
    if (host) {
      TextEntryGadget* e = MakeMpEntry("0", 331, y, 50, kOptionChars[k], OnHostOptionEntered, k);
      e->inputKind = kInputNoLetters;
      e->SetMinText("1");
      st.optionEntries[k] = e;
    } else {
      st.optionLines[k] = new TextLabelGadget("0", 245, 1, 60, -1, 0, 0, 254);
      st.optionLines[k]->MoveTo(331, y, 10);
      st.optionLines[k]->Show();
    }
  }
  BuildRows(st, host);
  st.labels[3] = MakeMpLabel(0x400B3, 159, 14);
  if (host) {
    st.levelList = MakeMpList(-1, 422, 70, 190, 166);
    ShowMp(st.levelList);
    // The Launch button and the list must exist by now: the call fills the list, selects its first
    // level and enables or disables Launch by whether there is one.
    RefreshSetupLevelList();
    if (st.levelList->itemCount == 0) S().Hooks().ShowMessage(0x400B6);
    RefreshHostOptions();
  }
  const int local = s.LocalSlot();
  if (local >= 0 && local < kMpRows && st.chatEntries[local]) st.chatEntries[local]->TakeFocus();
  if (gEventManager) {
    gEventManager->AddIdleFunction(ConfigTimerIdle, 0);
    gEventManager->AddIdleFunction(RosterCheckIdle, 0);
  }
  s.setupActive = true;
  // Comes last because it fills, shows and hides the widgets made above.
  RefreshMpSetupScreen();
  return 1;
}

// Undoes MpSetupScreen. The idle functions go before the widgets, so none of them runs on a
// deleted state. The target screen decides whether the session survives, so it must already be set
// when this is called.
int FreeMpSetupState(ShellScreenManager*) {
  ClosePuntBox();
  if (gEventManager) {
    gEventManager->RemoveIdleFunction(ConfigTimerIdle);
    gEventManager->RemoveIdleFunction(RosterCheckIdle);
    // A launch may still be in progress when the screen goes, so its step function is removed too.
    gEventManager->RemoveIdleFunction(LaunchIdle);
  }
  // CloseSetup: the lobby is left (a registration closed); leaving for the level or the
  // session list keeps the session.
  GameLobby().LobbyClose();
  const int target = Target();
  if (target != 52 && target != 46) {
    net::Session& s = S();
    if (s.Object()) s.DestroySession();
    s.setupActive = false;
    gNetworkGame = 0;
    s.networkGame = 0;
    if (gMpSetupState) ClearShellScreen();
    std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  }
  gLevelTypeWord = 4;
  delete gMpSetupState;
  gMpSetupState = nullptr;
  return 1;
}

void RefreshMpSetupScreen() { RefreshSetup(true); }
// Despite the name, a client's level and option lines are renewed too. What is left out against
// the full refresh is the local player's row and the event to the detail list.
void RefreshMpSetupRows() { RefreshSetup(false); }

void RefreshSetupLevelList() {
  MpSetupState* st = gMpSetupState;
  if (!st || !st->levelList || !S().IsHost()) return;
  FillLevelList(st->levelList, gLevelTypeWord);
  if (st->levelList->itemCount > 0) {
    if (st->launch) st->launch->SetState(kStateNormal);
    ButtonGadgetBase* first = st->levelList->firstItem;
    st->levelList->SelectItem(first);
    OnLevelChosen(first, 0, 0);
  } else {
    if (st->launch) st->launch->SetState(kStateDisabled);
    ShellScreenManager* m = gShellScreenManager;
    if (m && m->levelInfoList) m->levelInfoList->DeleteAllItems();
  }
}

void RefreshMpSetupLevelList(int) { RefreshSetupLevelList(); }

// Copies the settings into the host's entries, the reverse of OnMpOptionChosen, and tells the
// session.
void RefreshHostOptions() {
  MpSetupState* st = gMpSetupState;
  if (!st || !S().IsHost()) return;
  const int32_t* settings = S().Hooks().LevelSettings();
  SetEntryNumber(st->optionEntries[0], settings[kMpFragLimit]);
  SetEntryNumber(st->optionEntries[1], settings[kMpTimeLimit] / 60);
  S().OptionsChanged();
}

void ForceUnready() {
  MpSetupState* st = gMpSetupState;
  net::Session& s = S();
  const int local = s.LocalSlot();
  if (!Built(st) || local < 0 || local >= kMpRows || !s.Seats().InUse(local) || !st->readyBoxes[local]) return;
  if (s.Seats().Ready(local)) s.playerInfoDirty = true;
  s.Seats().SetReady(local, 0);
  SetBox(st->readyBoxes[local], false);
  gLocalPlayerReady = 0;
}

// Acts only on a mismatch, a record that says ready beside a box that is off, and lets the box
// win. ForceUnready, by contrast, clears both whatever they show.
void UnreadyLocalPlayer() {
  MpSetupState* st = gMpSetupState;
  net::Session& s = S();
  const int local = s.LocalSlot();
  if (!Built(st) || local < 0 || local >= kMpRows || !st->readyBoxes[local]) return;
  if (s.Seats().Ready(local) && !st->readyBoxes[local]->toggledOn) {
    s.Seats().SetReady(local, 0);
    s.playerInfoDirty = true;
    gLocalPlayerReady = 0;
  }
}

// Searches the chosen level file for the type keywords and leaves the outcome in gLevelTypeText
// and gRaceLevel, and on the host in levelAvailable. Both globals are reset first, so a level
// without a match does not keep the type of the one before.
void UpdateLevelFileType() {
  gLevelTypeText = nullptr;
  gRaceLevel = 0;
  if (!gNetworkGame) return;
  net::Session& s = S();
  const bool host = s.IsHost();
  if (host) {
    if (!gSelectedLevelName || !gSelectedLevelName[0]) {
      s.levelAvailable = false;
      return;
    }
    char file[net::kLevelChars];
    // At most 59 characters plus the four of the extension: 63, or 64 with the closing null.
    std::snprintf(file, sizeof file, "%.59s.lfl", gSelectedLevelName);
    // The session takes the level and asks for its type again.
    if (std::strcmp(file, s.levelName) != 0) {
      s.SetLevel(file, gLevelFolder);
      return;
    }
  }
  const char* name = s.levelName;
  if (!name[0]) {
    if (host) s.levelAvailable = false;
    return;
  }
  // The name becomes part of a path below, so one that MpPlainLevelName does not accept is not
  // looked up and stays without a type.
  if (!MpPlainLevelName(name)) return;
  char base[net::kLevelChars];
  std::snprintf(base, sizeof base, "%s", name);
  // Cut at the first dot and given the extension again, "canyon.lfl" and "canyon" both lead to
  // grids\canyon.lfl.
  if (char* dot = std::strchr(base, '.')) *dot = 0;
  char path[96];
  std::snprintf(path, sizeof path, "grids\\%s.lfl", base);
  struct Type {
    uint32_t keyword, text;
    bool race;
  } const types[3] = {{0x400B7, 0x400AC, false}, {0x400B8, 0x400AB, true}, {0x400B9, 0x40011, false}};
  // The first match ends the search, so the order of the table decides when a file holds more than
  // one keyword. Only the second entry marks a race.
  for (const Type& t : types) {
    const char* word = MpText(t.keyword);
    const char* const words[1] = {word};
    if (!word[0] || !FileContainsKeyword(path, ".lfl", words, 1)) continue;
    gLevelTypeText = MpText(t.text);
    gRaceLevel = t.race ? 1 : 0;
    if (host) s.levelAvailable = true;
    return;
  }
}

int OnHostOptionEntered(UiObject*, int, int option) {
  OnMpOptionChosen(option);
  return 1;
}

void OnMpOptionChosen(int option) {
  MpSetupState* st = gMpSetupState;
  if (!st || option < 0 || option > 1 || !st->optionEntries[option]) return;
  char text[16];
  MpEntryText(st->optionEntries[option], text, sizeof text);
  // atoi gives 0 for empty or non-numeric text, which the next line raises to 1. The corrected
  // number is written back, so the entry shows what is stored.
  int value = std::atoi(text);
  if (value < 1) value = 1;
  SetEntryNumber(st->optionEntries[option], value);
  // The entry holds the time limit in units of 60: 10 is stored as 600. Five characters allow at
  // most 99999, or 5999940 stored, which fits an int.
  if (option == 1) value *= 60;
  S().Hooks().LevelSettings()[kOptionSettings[option]] = value;
  S().OptionsChanged();
  // Each entry, even of the same number, withdraws the host's own ready mark, so it has to be
  // given again under the new settings.
  ForceUnready();
}

// Runs on every edit and hands over the whole line, not the added character, so the session is
// given the text as it stands while it is typed.
int OnChatLineChanged(UiObject* entry, int, int) {
  char text[kChatLimit + 1];
  MpEntryText(static_cast<TextEntryGadget*>(entry), text, sizeof text);
  S().SetLocalChat(text);
  return 1;
}

// Enter clears the line instead of sending it: the text already went to the session edit by edit
// through OnChatLineChanged. The session's copy is emptied as well so that the two agree.
int OnChatLineEntered(UiObject* entry, int, int) {
  static_cast<TextEntryGadget*>(entry)->SetText("");
  S().SetLocalChat("");
  return 1;
}

int OnReadyToggled(UiObject* box, int, int) {
  auto* toggle = static_cast<ToggleButtonGadget*>(box);
  net::Session& s = S();
  const int local = s.LocalSlot();
  if (!toggle || local < 0) return 1;
  const int ready = toggle->toggledOn ? 1 : 0;
  // Being ready needs a level that is available; without it the tick is taken back, the seat
  // cleared and a message shown. Taking the tick off is not checked.
  if (ready && !s.levelAvailable) {
    toggle->Uncheck();
    s.Seats().SetReady(local, 0);
    s.Hooks().ShowMessage(0x400D3);
  } else {
    s.Seats().SetReady(local, ready);
  }
  gLocalPlayerReady = s.Seats().Ready(local);
  s.playerInfoDirty = true;
  return 1;
}
