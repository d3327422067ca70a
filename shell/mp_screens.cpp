// The multiplayer screens before the set-up: the backdrop they share, the connection screen
// (a provider chosen, then host or join), the host-game screen (names, player limit and
// password, then the session created), the player-name screen and the session list (a
// session chosen and joined). Joining waits for the host in an idle function, so that the
// screens go on being drawn meanwhile.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/core/app_globals.h"
#include "app/sound/sound_manager.h"
#include "net/session.h"
#include "net/lobby.h"
#include "net/lobby_client.h"
#include "net/session_machine.h"
#include "platform/net/directplay.h"
#include "platform/os/debug.h"
#include "shell/mp_setup.h"
#include "shell/mp_widgets.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"
#include "ui/text_entry.h"

// Builds and takes down the gadgets of four multiplayer screens, all held in the one MpSetupState
// that the enter steps get from EnsureMpSetupState. An enter step fills slots of that state, the
// button handlers pass choices and typed text to GameSession() and ask for the next screen, and
// the matching leave step frees the slots. Leaving for screen 7 gives up the whole state; leaving
// for another screen frees the screen's own gadgets and keeps the state for the next one. Joining
// and the polling of the session list run as idle functions, which the session list's leave step
// takes out again.
uint32_t (*gMpEnumerateProviders)(MpProviderCallback, void*) = dp::DirectPlayEnumerate;

namespace {

constexpr int kProviderButtonId = 570;
constexpr int kDefaultNameId = 0x20002;
constexpr int kGameNameChars = 16, kPasswordChars = 16, kPlayerNameEntryChars = 10;
constexpr int kFieldLimit = net::kFieldChars - 1;

// Without a controller this is -1, which the leave steps treat like a move to another multiplayer
// screen: the shared state is kept.
int Target() { return gShellController ? gShellController->targetScreen : -1; }

void Failure() {
  const float pan = 0.5f;
  PlaySoundPanned(net::kSoundFailure, &pan, 0);
}

void Success() {
  const float pan = 0.5f;
  PlaySoundPanned(net::kSoundSuccess, &pan, 0);
}

// The player name: the shell's, or the default when empty.
void DefaultPlayerName() {
  // The default goes into gPlayerName first and is copied on from there, so the shell and the
  // session hold the same name.
  if (!gPlayerName[0]) std::snprintf(gPlayerName, sizeof gPlayerName, "%s", MpText(kDefaultNameId));
  std::snprintf(GameSession().playerName, net::kFieldChars, "%s", gPlayerName);
}

// --- providers

struct ProviderButton {
  dp::Guid guid;
  char caption[64];
};
// The providers the session layer offers, then one entry per internet lobby.
constexpr int kMaxProviders = 8 + net::kLobbyCount;
// A button's click parameter is its index in this table, so the table and the list have to be
// emptied and filled together.
ProviderButton gProviders[kMaxProviders];
int gProviderCount = 0;

// The row count is worked out after ChooseProvider, from the session's modem, ipx and tcpip flags:
// a modem, or neither ipx nor tcpip, gives 2 rows, while ipx or tcpip without a modem gives 8.
int OnProviderChosen(UiObject*, int, int index) {
  if (index < 0 || index >= gProviderCount) return 1;
  net::Session& s = GameSession();
  s.ChooseProvider(gProviders[index].guid, gProviders[index].caption);
  DebugPrintf("shell provider %s\n", gProviders[index].caption);
  if (gMpSetupState) gMpSetupState->rows = s.modem || !(s.ipx || s.tcpip) ? 2 : kMpRows;
  ShowMpSetupButtons();
  return 1;
}

// One caption button of the provider list.
void AddProvider(ListBoxGadget* list, const dp::Guid& guid, const char* caption) {
  // Providers beyond the table's size are dropped, which keeps the index in the button within
  // gProviders.
  if (gProviderCount >= kMaxProviders) return;
  ProviderButton& p = gProviders[gProviderCount];
  p.guid = guid;
  std::snprintf(p.caption, sizeof p.caption, "%s", caption);
  // The button gets gProviderCount before it is raised below, so it carries the index of the entry
  // just filled.
  list->AddItem(new CaptionButtonGadget(kProviderButtonId, 1, p.caption, 6, list->ItemAreaWidth(), 14, 2, -1,
                                        OnProviderChosen, gProviderCount, nullptr, 0, nullptr));
  ++gProviderCount;
}

// A provider for which ProviderCaption gives null gets no button. The result is true in that case
// too, so that one skipped provider does not end the enumeration.
bool EnumProviderCallback(const dp::Guid& guid, const char* name, uint32_t, uint32_t, void* context) {
  if (const char* caption = net::ProviderCaption(guid, name)) AddProvider(static_cast<ListBoxGadget*>(context), guid, caption);
  return true;
}

// Filling the list again forgets the earlier choice, because the old indices no longer stand for
// the same providers. The buttons go before the count is reset, so none is left with an index into
// the emptied table.
void EnumServiceProviders(ListBoxGadget* list) {
  list->DeleteAllItems();
  gProviderCount = 0;
  GameSession().providerChosen = false;
  if (gMpEnumerateProviders) gMpEnumerateProviders(EnumProviderCallback, list);
  // The lobby entries share the TCP/IP provider's guid and differ just in their caption, which is
  // why OnProviderChosen hands both to the session.
  for (const std::string& caption : net::LobbyProviderCaptions(GameLobby().Settings()))
    AddProvider(list, dp::DPSPGUID_TCPIP, caption.c_str());
}

ListBoxGadget* MakeProviderList() {
  ListBoxGadget* list = MakeMpList(-1, 355, 210, 220, 70);
  EnumServiceProviders(list);
  ShowMp(list);
  return list;
}

// --- buttons

int OnHostChosen(UiObject*, int, int) {
  GoToScreen(40);
  return 1;
}

// With TCP/IP over an internet lobby no DirectPlay object is made at this point. In the other
// cases it has to be created first, and when that fails the player stays on this screen with the
// failure sound. The client flag is set before the change to the session list.
int OnJoinChosen(UiObject*, int, int) {
  DefaultPlayerName();
  net::Session& s = GameSession();
  if (!(s.tcpip && s.internetLobby) && !s.CreateDirectPlay()) {
    Failure();
    return 1;
  }
  Success();
  s.Context().hostFlag = net::kClient;
  GoToScreen(46);
  return 1;
}

// The entry handlers are called directly, and they have to run before CreateSession so that the
// session is made from the names, password and limit now on the screen.
int OnCreateChosen(UiObject*, int, int) {
  MpSetupState* st = gMpSetupState;
  if (st) {
    // What was typed counts even without its Enter.
    OnPlayerNameEntered(st->playerNameEntry, 0, 0);
    OnGameNameEntered(st->gameNameEntry, 0, 0);
    OnPasswordEntered(st->passwordEntry, 0, 0);
    OnMaxPlayersEntered(st->limitEntry, 0, 0);
  }
  GameSession().CreateSession();
  return 1;
}

int OnBackTo7(UiObject*, int, int) {
  GoToScreen(7);
  return 1;
}

// Waits for the host after a join, one step per idle pass.
int JoinIdle(UiObject*, int, int) {
  // While the step is still running the function stays installed. On any other result it removes
  // itself, so JoinStep is not called again for a finished join. A result of 1 frees the session
  // list and marks the set-up active; a failure puts the Join button back to normal for another
  // try.
  net::Session& s = GameSession();
  const int r = s.JoinStep();
  if (r == net::kStepRunning) return 0;
  if (gEventManager) gEventManager->RemoveIdleFunction(JoinIdle);
  if (r == 1) {
    s.FreeSessionList();
    s.setupActive = true;
  } else if (gMpSetupState && gMpSetupState->buttons[kJoinSlot]) {
    gMpSetupState->buttons[kJoinSlot]->SetState(kStateNormal);
  }
  return 0;
}

// Takes over the typed name and password first, since the join uses the session's copies.
// JoinSelectedSession may need more steps: then joining is set and JoinIdle carries on. When it is
// finished at once, the button just returns to normal.
int OnJoinSession(UiObject*, int, int) {
  MpSetupState* st = gMpSetupState;
  if (st) {
    OnPlayerNameEntered(st->playerNameEntry, 0, 0);
    OnPasswordEntered(st->passwordEntry, 0, 0);
  }
  net::Session& s = GameSession();
  // A second click during a join ends here, so JoinIdle is not added twice.
  if (s.joining) return 1;
  const int r = s.JoinSelectedSession();
  if (r == net::kStepRunning) {
    s.joining = true;
    if (gEventManager) gEventManager->AddIdleFunction(JoinIdle, 0);
  } else if (st && st->buttons[kJoinSlot]) {
    st->buttons[kJoinSlot]->SetState(kStateNormal);
  }
  return 1;
}

int SessionListIdle(UiObject*, int, int) {
  GameSession().SessionListIdle();
  return 0;
}

int RefreshSessionListNow(int) {
  GameSession().RefreshSessionList();
  return 1;
}

// The list widget's refresh message (1001): the session list read again.
class SessionListGadget : public ListBoxGadget {
 public:
  using ListBoxGadget::ListBoxGadget;
  int OnRefresh(int) {
    GameSession().RefreshSessionList();
    return 1;
  }
};

TextEntryGadget* PlayerNameEntry() {
  return MakeMpEntry(gPlayerName, 177, 76, 176, kPlayerNameEntryChars, OnPlayerNameEntered, 0);
}

TextEntryGadget* PasswordEntry() {
  return MakeMpEntry("", 177, 417, 176, kPasswordChars, OnPasswordEntered, 0);
}

// Passes all the label slots on, also those the current screen left null (the host-game screen
// does not fill labels[2], for one), so FreeMp has to accept null.
void FreeLabels(MpSetupState& st) {
  for (TextLabelGadget*& l : st.labels) FreeMp(l);
  for (TextLabelGadget*& l : st.listLabels) FreeMp(l);
}

void FreeEntries(MpSetupState& st) {
  FreeMp(st.playerNameEntry);
  FreeMp(st.gameNameEntry);
  FreeMp(st.limitEntry);
  FreeMp(st.passwordEntry);
}

// For the way back to screen 7: the gadgets and the state go first, then the shell screen is
// cleared.
void TearDownState(ShellScreenManager* m) {
  FreeMpSetupState(m);
  ClearShellScreen();
}

}  // namespace

// A null manager is accepted and skips the hiding of the main menu's pieces. The network flag is
// kept twice, in gNetworkGame and in the session, and both have to change together;
// LeavePlayerNameScreen clears both on the way to screen 7.
void EnterMpBackdrop(ShellScreenManager* m) {
  MpSetupState& st = EnsureMpSetupState();
  if (m) {
    HideMainMenuButtons(1, 1);
    m->HideGridBoxes();
    if (m->mainMenuPicture) m->mainMenuPicture->Hide();
    if (m->screenPicture) m->screenPicture->Hide();
  }
  gNetworkGame = 1;
  GameSession().networkGame = 1;
  ClearShellScreen();
  LoadShellPalette("media\\palettes\\mpsetuppal.bmp");
  // The picture is made once and stays in the shared state, so moving between these screens shows
  // the same gadget again instead of loading another.
  if (!st.backdrop) {
    st.backdrop = new PictureGadget("media\\dibs\\mp\\mpBkg.bmp", kPictureSurface, 0);
    st.backdrop->MoveTo(0, 0, 1);
  }
  st.backdrop->Show();
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
}

// Called after each provider choice. The player-name screen has the provider list too but makes
// neither button, so a choice there ends at the null test.
void ShowMpSetupButtons() {
  MpSetupState* st = gMpSetupState;
  if (!st || !st->hostButton || !st->joinButton) return;
  ShowMp(st->hostButton);
  ShowMp(st->joinButton);
}

// Looks for the first Back button that exists and is shown, in the order player-name screen,
// host-game screen, session list. The click is reported through the button itself, so the key
// takes the same path as the mouse. With no such button the result is 0.
int MpScreensBack() {
  MpSetupState* st = gMpSetupState;
  if (!st) return 0;
  CaptionButtonGadget* back = nullptr;
  if (st->back && st->back->shown) back = st->back;
  else if (st->buttons[kHostBackSlot] && st->buttons[kHostBackSlot]->shown) back = st->buttons[kHostBackSlot];
  else if (st->buttons[kListBackSlot] && st->buttons[kListBackSlot]->shown) back = st->buttons[kListBackSlot];
  if (!back) return 0;
  back->ReportClick();
  return 1;
}

// --- the connection screen (37)

int EnterConnectionScreen(ShellScreenManager* m) {
  MpSetupState& st = EnsureMpSetupState();
  net::Session& s = GameSession();
  // Coming back here drops a DirectPlay object left from an earlier choice; OnJoinChosen makes a
  // new one for the provider picked next.
  if (s.Object()) s.ReleaseDirectPlay();
  if (m) {
    HideMainMenuButtons(0, 0);
    m->ShowPanelBox(5);
    SetTitleCaption(43);
    CreateBackButton();
  }
  st.labels[2] = MakeMpLabel(0x400A5, 368, 190);
  // Host and Join are made but not passed to ShowMp here. They appear through ShowMpSetupButtons
  // once a provider has been chosen.
  st.hostButton = MakeMpButton(-1, 0x4009A, 360, 330, 210, 30, 245, OnHostChosen, 0);
  st.joinButton = MakeMpButton(-1, 0x4009B, 360, 415, 210, 30, 245, OnJoinChosen, 0);
  st.providerList = MakeProviderList();
  return 1;
}

int LeaveConnectionScreen(ShellScreenManager* m) {
  MpSetupState* st = gMpSetupState;
  if (st) {
    FreeMp(st->hostButton);
    FreeMp(st->joinButton);
    FreeMp(st->labels[2]);
    FreeMp(st->providerList);
  }
  if (m) m->ShowPanelBox(-1);
  SetTitleCaption(34);
  // The gadgets freed above are this screen's own; the state object itself is given up just when
  // the player leaves the multiplayer screens for 7.
  if (Target() == 7) FreeMpSetupState(m);
  return 1;
}

// --- the host-game screen (40)

int EnterHostGameScreen(ShellScreenManager* m) {
  MpSetupState& st = EnsureMpSetupState();
  net::Session& s = GameSession();
  s.gameName[0] = 0;
  s.password[0] = 0;
  s.setupActive = false;
  // A session still open from an earlier visit is destroyed before a new one can be set up.
  if (s.Object()) s.DestroySession();
  EnterMpBackdrop(m);
  st.buttons[kCreateSlot] = MakeMpButton(-1, 0x4009A, 474, 400, 133, 20, 240, OnCreateChosen, 0);
  st.buttons[kHostBackSlot] = MakeMpButton(-1, 0x40099, 474, 436, 133, 20, 240, OnBackTo7, 0);
  ShowMp(st.buttons[kCreateSlot]);
  ShowMp(st.buttons[kHostBackSlot]);
  st.labels[0] = MakeMpLabel(0x400A2, 159, 14);
  st.labels[1] = MakeMpLabel(0x400A3, 34, 76);
  st.labels[3] = MakeMpLabel(0x400A4, 34, 98);
  st.labels[4] = MakeMpLabel(0x400A5, 368, 190);
  st.labels[5] = MakeMpLabel(0x400A6, 34, 231);
  st.labels[6] = MakeMpLabel(0x400A7, 34, 417);
  HideMp(st.labels[4]);
  st.gameNameEntry = MakeMpEntry("", 177, 98, 176, kGameNameChars, OnGameNameEntered, 0);
  // The limit follows the provider: 2 for a modem or when neither ipx nor tcpip is set, otherwise
  // 8. It is at once the starting player count, the text in the entry and the entry's upper bound,
  // so on ipx the field begins at "8" and takes 2 to 8.
  st.rows = s.modem || !(s.ipx || s.tcpip) ? 2 : kMpRows;
  char limit[4];
  std::snprintf(limit, sizeof limit, "%d", st.rows);
  s.maxPlayers = st.rows;
  st.limitEntry = MakeMpEntry(limit, 234, 231, 20, 1, OnMaxPlayersEntered, 0);
  st.limitEntry->SetMinText("2");
  st.limitEntry->SetMaxText(limit);
  st.passwordEntry = PasswordEntry();
  st.playerNameEntry = PlayerNameEntry();
  return 1;
}

int LeaveHostGameScreen(ShellScreenManager* m) {
  // The full teardown replaces the freeing below, so this branch returns early.
  if (Target() == 7) {
    TearDownState(m);
    return 1;
  }
  if (MpSetupState* st = gMpSetupState) {
    FreeLabels(*st);
    FreeMp(st->buttons[kCreateSlot]);
    FreeMp(st->buttons[kHostBackSlot]);
    FreeEntries(*st);
  }
  return 1;
}

// --- the player-name screen (43)

int EnterPlayerNameScreen(ShellScreenManager* m) {
  MpSetupState& st = EnsureMpSetupState();
  EnterMpBackdrop(m);
  net::Session& s = GameSession();
  // The provider is chosen anew on this screen, so an object made for the previous one is released
  // first.
  if (s.Object()) s.ReleaseDirectPlay();
  st.playerNameEntry = PlayerNameEntry();
  st.providerList = MakeProviderList();
  st.back = MakeMpButton(-1, 0x40099, 369, 376, 133, 20, 164, OnBackTo7, 0);
  ShowMp(st.back);
  return 1;
}

int LeavePlayerNameScreen(ShellScreenManager* m) {
  MpSetupState* st = gMpSetupState;
  // The typed name is read while the entry still exists; both ways out below free it.
  if (st) OnPlayerNameEntered(st->playerNameEntry, 0, 0);
  // Covers the case without a state, where the entry was not read and the name could still be
  // empty.
  if (!gPlayerName[0]) std::snprintf(gPlayerName, sizeof gPlayerName, "%s", MpText(kDefaultNameId));
  if (Target() == 7) {
    gNetworkGame = 0;
    GameSession().networkGame = 0;
    TearDownState(m);
    return 1;
  }
  if (st) {
    FreeMp(st->providerList);
    FreeMp(st->back);
    FreeMp(st->playerNameEntry);
  }
  return 1;
}

// --- the session list (46)

int EnterSessionListScreen(ShellScreenManager* m) {
  MpSetupState& st = EnsureMpSetupState();
  net::Session& s = GameSession();
  s.password[0] = 0;
  EnterMpBackdrop(m);
  auto* list = new SessionListGadget(kSessionListId, kListHoverTracking | kListClickable | kListScrollBar | kListSticky,
                                     nullptr, "media\\dibs\\mainmenu\\quickslider.bmp");
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  list->SetWidth(343);
  list->SetHeight(70);
  list->MoveTo(33, 135, 10);
  list->SetFrameColour(164);
  // Message 1001 reaches OnRefresh through a member pointer cast to the general handler type. That
  // holds because the gadget registered with it is a SessionListGadget.
  if (gEventManager)
    gEventManager->Register(list, 1001, static_cast<UiMessageHandler>(&SessionListGadget::OnRefresh));
  // The list goes into the state before the session's list calls further down, because the session
  // hooks look it up there and do nothing while it is null.
  st.sessionList = list;
  ShowMp(list);
  st.listLabels[0] = MakeMpLabel(0x400A0, 173, 14);
  st.listLabels[1] = MakeMpLabel(0x400A1, 105, 120);
  // Join is not passed to ShowMp here, unlike Back; the session shows and enables it through the
  // ShowJoinButton hook.
  st.buttons[kJoinSlot] = MakeMpButton(-1, 0x4009B, 474, 400, 133, 20, 164, OnJoinSession, 0);
  st.buttons[kListBackSlot] = MakeMpButton(-1, 0x40099, 474, 436, 133, 20, 164, OnBackTo7, 0);
  ShowMp(st.buttons[kListBackSlot]);
  s.InitSessionList();
  s.joining = false;
  st.labels[1] = MakeMpLabel(0x400A3, 34, 76);
  st.passwordEntry = PasswordEntry();
  st.playerNameEntry = PlayerNameEntry();
  st.labels[6] = MakeMpLabel(0x400A7, 34, 417);
  // The first reading of the list depends on the provider. Plain TCP/IP reads it at once and then
  // polls in SessionListIdle; ipx and TCP/IP with an internet lobby leave it to the polling; a
  // modem without ipx reads it once and returns below before the idle function is added.
  if (!s.ipx && !(s.tcpip && s.internetLobby)) RefreshSessionListNow(0);
  if (s.modem) return 1;
  if (gEventManager) gEventManager->AddIdleFunction(SessionListIdle, 0);
  return 1;
}

int LeaveSessionListScreen(ShellScreenManager* m) {
  // Both idle functions are removed whether or not they were added. A JoinIdle left behind would
  // go on stepping a join that was given up with this screen.
  if (gEventManager) {
    gEventManager->RemoveIdleFunction(SessionListIdle);
    gEventManager->RemoveIdleFunction(JoinIdle);
  }
  net::Session& s = GameSession();
  s.joining = false;
  if (Target() == 7) {
    TearDownState(m);
    s.FreeSessionList();
    return 1;
  }
  s.FreeSessionList();
  if (MpSetupState* st = gMpSetupState) {
    FreeMp(st->sessionList);
    FreeLabels(*st);
    FreeMp(st->buttons[kJoinSlot]);
    FreeMp(st->buttons[kListBackSlot]);
    FreeEntries(*st);
  }
  return 1;
}

// --- the entries of these screens

namespace {

// The entry's name (at most 31 characters), or the fallback when it is blank.
void TakeName(UiObject* entry, char* out, size_t size, const char* fallback) {
  // Blank means empty or nothing but spaces: "   " gives the fallback, while " Ann " is kept with
  // its spaces. The copy into out is cut to size - 1 characters.
  char text[net::kFieldChars];
  MpEntryText(static_cast<TextEntryGadget*>(entry), text, kFieldLimit + 1);
  bool blank = true;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') blank = false;
  std::snprintf(out, size, "%s", blank ? fallback : text);
}

}  // namespace

// A null entry changes nothing, which lets the leave step and the buttons call this without
// checking the slot. The name is stored in gPlayerName and copied to the session from there, so
// the two agree.
int OnPlayerNameEntered(UiObject* entry, int, int) {
  if (!entry) return 1;
  TakeName(entry, gPlayerName, sizeof gPlayerName, MpText(kDefaultNameId));
  std::snprintf(GameSession().playerName, net::kFieldChars, "%s", gPlayerName);
  return 1;
}

int OnGameNameEntered(UiObject* entry, int, int) {
  if (entry) TakeName(entry, GameSession().gameName, net::kFieldChars, "New Game");
  return 1;
}

// Unlike the names, a blank password has no fallback: it is stored as it is.
int OnPasswordEntered(UiObject* entry, int, int) {
  if (!entry) return 1;
  MpEntryText(static_cast<TextEntryGadget*>(entry), GameSession().password, net::kFieldChars);
  return 1;
}

int OnMaxPlayersEntered(UiObject* entry, int, int) {
  if (!entry) return 1;
  char text[8];
  MpEntryText(static_cast<TextEntryGadget*>(entry), text, sizeof text);
  MpSetupState* st = gMpSetupState;
  const net::Session& s = GameSession();
  // Worked out from the provider again and not taken from st->rows, which holds the last number
  // entered. Otherwise entering 4 would make it impossible to go back up to 6.
  const int limit = s.modem || !(s.ipx || s.tcpip) ? 2 : kMpRows;
  // Text that is not a number reads as 0 and so becomes 2. With a limit of 8, "1" gives 2, "5"
  // stays 5 and "9" gives 8.
  int players = std::atoi(text);
  if (players < 2) players = 2;
  if (players > limit) players = limit;
  GameSession().maxPlayers = players;
  if (st) st->rows = players;
  char shown[4];
  std::snprintf(shown, sizeof shown, "%d", players);
  // The entry shows the number in force, which may differ from the one typed.
  static_cast<TextEntryGadget*>(entry)->SetText(shown);
  return 1;
}
