// The multiplayer screens on the headless display with the session on the in-memory network:
// the shell's machine hosts (or joins) and a second session in the test plays the other side.
// The connection, host-game, session-list and set-up screens against their goldens; the
// player limit, the names, Escape, the tank list, the ready rules, the level types, the punt
// box and the refresh from the player records.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../net/session_fixture.h"
#include "app/core/app_globals.h"
#include "net/roster_panel.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/net/directplay.h"
#include "platform/os/clock.h"
#include "screens_fixture.h"
#include "script/debrief.h"
#include "shell/debrief_screen.h"
#include "shell/mp_setup.h"
#include "shell/profile.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/text_entry.h"
#include "ui/toggle_button.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/player.h"

namespace ui_test {
namespace {

std::vector<std::string> gShown;
void RecordMessage(const char* text) { gShown.emplace_back(text); }

const dp::Guid kOtherProvider{0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};

uint32_t FakeProviders(MpProviderCallback callback, void* context) {
  callback(dp::DPSPGUID_TCPIP, "TCP/IP", 4, 5, context);
  callback(dp::DPSPGUID_MODEM, "Modem", 4, 5, context);
  callback(kOtherProvider, "PLAY ON MPLAYER", 4, 5, context);
  return dp::DP_OK;
}

constexpr uint8_t kShellMachine = 9;

class ShellMpTest : public ShellScreensTest {
 protected:
  void SetUp() override {
    ShellScreensTest::SetUp();
    for (int slot = 0; slot < kWorldPlayerSlot; ++slot) gPlayerArray[slot] = new HumanPlayer(slot);
    gPlayerArray[kWorldPlayerSlot] = new WorldPlayer(kWorldPlayerSlot);
    net::Session::Environment env;
    env.clock = [this] { return net_.net().Now(); };
    env.createDirectPlay = [this](const dp::Guid&, std::unique_ptr<dp::DirectPlay>* out) {
      *out = net_.net().Create(kShellMachine);
      return dp::DP_OK;
    };
    ReplaceGameSession(std::move(env));
    gMpEnumerateProviders = FakeProviders;
    gMpMessageSink = RecordMessage;
    gShown.clear();
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "SHELLY");
    WriteLevel("grids", "mpmelee", "MP_MELEE");
    WriteLevel("grids", "mprace", "MP_RACE");
    WriteLevel("grids", "mpcapture", "MP_CAPTURE");
  }
  void TearDown() override {
    if (gShellController && Current() != 7 && Current() > 0) Go(7);
    delete gMpSetupState;
    gMpSetupState = nullptr;
    gTankVariantList = 0;
    gNetworkGame = 0;
    net::Session::Environment env;
    env.clock = [] { return os::GetTimeMs(); };
    env.createDirectPlay = [](const dp::Guid& p, std::unique_ptr<dp::DirectPlay>* out) {
      return dp::DirectPlayCreate(p, out);
    };
    ReplaceGameSession(std::move(env));
    gMpEnumerateProviders = dp::DirectPlayEnumerate;
    gMpMessageSink = nullptr;
    for (Player*& p : gPlayerArray) {
      delete p;
      p = nullptr;
    }
    gLocalPlayer = nullptr;
    ShellScreensTest::TearDown();
  }

  // Shell passes with the network and the other machine's idle work between them.
  void Run(int passes) {
    for (int i = 0; i < passes; ++i) {
      Passes(1);
      net_.Run(32);
    }
  }
  template <class Done>
  bool RunUntil(Done done, int passes = 300) {
    for (int i = 0; i < passes; ++i) {
      if (done()) return true;
      Run(1);
    }
    return done();
  }
  void GoMp(int code) {
    manager->SendEvent(kShellControllerId, kMsgGotoScreen, code);
    Run(3);
  }
  void Key(int key) { gEventManager->DispatchKeyEvent(key, 0); }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) Key(static_cast<unsigned char>(*c));
  }
  MpSetupState& St() { return *gMpSetupState; }
  ButtonGadgetBase* Item(ListBoxGadget* list, int k) {
    ButtonGadgetBase* item = list ? list->firstItem : nullptr;
    while (item && k-- > 0) item = item->link;
    return item;
  }
  // The connection screen with the provider (0 TCP/IP, 1 modem) chosen.
  void ChooseProvider(int k) {
    GoMp(7);
    GoMp(37);
    ASSERT_EQ(Current(), 37);
    ASSERT_NE(St().providerList, nullptr);
    ClickOn(Item(St().providerList, k));
    Run(1);
  }
  // The host-game screen with the fields typed, then Create: the set-up screen.
  void HostGame(const char* game = "DUEL") {
    ChooseProvider(0);
    ClickOn(St().hostButton);
    Run(3);
    ASSERT_EQ(Current(), 40);
    ClickOn(St().gameNameEntry);
    Type(game);
    Key(13);
    ClickOn(St().buttons[kCreateSlot]);
    Run(3);
    ASSERT_EQ(Current(), 49);
  }
  // The test's machine joins the shell's session.
  sessiontest::Machine& JoinShell(const char* name = "Remote") {
    sessiontest::Machine& c = net_.Add(0);
    EXPECT_TRUE(sessiontest::StartJoin(c, name));
    EXPECT_TRUE(RunUntil([&c] { return c.result == 1; }));
    return c;
  }
  net::Session& S() { return GameSession(); }
  int Local() { return S().LocalSlot(); }
  const char* NameLine(int slot) { return St().nameLines[slot] ? St().nameLines[slot]->text : nullptr; }

  sessiontest::SessionNet net_;
};

// The player limit as typed on the host-game screen and Enter: the value kept.
struct LimitCase {
  const char* name;
  int provider;
  const char* typed;
  int players;
};

class ShellMpLimit : public ShellMpTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ShellMpLimit, ThePlayerLimitStaysBetweenTwoAndTheRows) {
  const LimitCase& c = GetParam();
  ChooseProvider(c.provider);
  ClickOn(St().hostButton);
  Run(3);
  ASSERT_EQ(Current(), 40);
  ClickOn(St().limitEntry);
  Key(8);
  Type(c.typed);
  Key(13);
  EXPECT_EQ(S().maxPlayers, c.players);
  EXPECT_EQ(St().rows, c.players);
}

INSTANTIATE_TEST_SUITE_P(ShellMpLimits, ShellMpLimit,
                         ::testing::Values(LimitCase{"zero", 0, "0", 2}, LimitCase{"one", 0, "1", 2},
                                           LimitCase{"letter", 0, "x", 2}, LimitCase{"nine", 0, "9", 8},
                                           LimitCase{"three", 0, "3", 3}, LimitCase{"modem", 1, "9", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellMpTest, TheConnectionScreenListsTheProvidersAndShowsHostAndJoinOnceOneIsChosen) {
  GoMp(7);
  GoMp(37);
  ASSERT_EQ(Current(), 37);
  ASSERT_NE(St().providerList, nullptr);
  EXPECT_EQ(St().providerList->itemCount, 2);  // the "Play on Mplayer" provider is left out
  EXPECT_FALSE(St().hostButton->shown);
  ClickOn(Item(St().providerList, 0));
  Run(3);
  EXPECT_TRUE(St().hostButton->shown);
  EXPECT_TRUE(St().joinButton->shown);
  ExpectFrontMatchesGolden(goldenDir + "mp_connection.tga");
}

TEST_F(ShellMpTest, BlankPlayerAndGameNamesBecomeTheDefaults) {
  ChooseProvider(0);
  ClickOn(St().hostButton);
  Run(3);
  ASSERT_EQ(Current(), 40);
  ExpectFrontMatchesGolden(goldenDir + "mp_host_game.tga");
  ClickOn(St().playerNameEntry);
  for (int k = 0; k < 12; ++k) Key(8);
  Type("   ");
  Key(13);
  EXPECT_STREQ(gPlayerName, "Player");
  EXPECT_STREQ(S().playerName, "Player");
  ClickOn(St().playerNameEntry);
  Type("ABCDEFGHIJKLMN");
  char text[kTextEntrySize];
  St().playerNameEntry->GetText(text);
  EXPECT_LE(std::strlen(text), 10u + 3u);  // at most 10 typed after the three blanks were cleared
  Key(13);
  EXPECT_LE(std::strlen(gPlayerName), 31u);
  ClickOn(St().gameNameEntry);
  Type("  ");
  Key(13);
  EXPECT_STREQ(S().gameName, "New Game");
}

TEST_F(ShellMpTest, EscapePressesEachScreensBack) {
  for (int screen : {40, 46, 49}) {
    if (screen == 40) {
      ChooseProvider(0);
      ClickOn(St().hostButton);
    } else if (screen == 46) {
      ChooseProvider(0);
      ClickOn(St().joinButton);
    } else {
      HostGame();
    }
    Run(3);
    ASSERT_EQ(Current(), screen);
    Key(27);
    Run(3);
    EXPECT_EQ(Current(), 7) << "from " << screen;
    EXPECT_EQ(gMpSetupState, nullptr) << "from " << screen;
    EXPECT_EQ(gNetworkGame, 0) << "from " << screen;
    EXPECT_EQ(gLevelTypeWord, 4);
  }
}

TEST_F(ShellMpTest, TheHostsSetupListsTheMeleeLevelsAndClassifiesThem) {
  HostGame();
  ASSERT_NE(St().levelList, nullptr);
  EXPECT_EQ(St().levelList->itemCount, 1);
  EXPECT_STRCASEEQ(S().levelName, "mpmelee.lfl");
  EXPECT_TRUE(S().levelAvailable);
  EXPECT_STREQ(gLevelTypeText, ShellString(4, 17));
  EXPECT_EQ(gRaceLevel, 0);
  EXPECT_STREQ(NameLine(0), "SHELLY");
  EXPECT_STREQ(NameLine(1), ShellString(4, 0xB1));
  EXPECT_EQ(St().puntButtons[0], nullptr);
  EXPECT_NE(St().puntButtons[1], nullptr);
  EXPECT_EQ(St().tankList, nullptr);
  ExpectFrontMatchesGolden(goldenDir + "mp_setup.tga");
}

// Each level type from its keyword; a level named with a path goes unclassified.
TEST_F(ShellMpTest, LevelTypesComeFromTheKeywordsAndAPathIsRefused) {
  HostGame();
  struct {
    const char* level;
    const char* type;
    int race;
  } const cases[] = {{"mpmelee", ShellString(4, 17), 0},
                     {"mprace", ShellString(4, 0xAB), 1},
                     {"mpcapture", ShellString(4, 0xAC), 0}};
  for (const auto& c : cases) {
    gSelectedLevelName = c.level;
    UpdateLevelFileType();
    ASSERT_NE(gLevelTypeText, nullptr) << c.level;
    EXPECT_STREQ(gLevelTypeText, c.type) << c.level;
    EXPECT_EQ(gRaceLevel, c.race) << c.level;
  }
  // A client's name from the host: "..\" and separators are no file name.
  S().Context().hostFlag = net::kClient;
  for (const char* bad : {"..\\grids\\mpmelee.lfl", "grids\\mpmelee.lfl", "a/../mpmelee.lfl"}) {
    std::snprintf(S().levelName, sizeof S().levelName, "%s", bad);
    UpdateLevelFileType();
    EXPECT_EQ(gLevelTypeText, nullptr) << bad;
  }
  S().Context().hostFlag = net::kSessionHost;
}

// A quit from the multiplayer screens tears the shell down: the set-up state goes with it.
TEST_F(ShellMpTest, TheTeardownFreesTheSetupState) {
  ChooseProvider(0);
  ASSERT_NE(gMpSetupState, nullptr);
  M()->TeardownShellWidgets();
  EXPECT_EQ(gMpSetupState, nullptr);
}

// The race level's debrief: its type found in grids\mprace.lfl, the winner the player of the
// roster's first row and the ranking in the roster's row order (not in slot order), the times
// rewritten.
TEST_F(ShellMpTest, ARaceLevelsDebriefRanksThePlayersByTheRostersRows) {
  HostGame();
  gSelectedLevelName = "mprace";
  UpdateLevelFileType();
  ASSERT_EQ(gRaceLevel, 1);
  // The level as it ended: slots 0 (this machine) and 1 played, slot 1 in the first row.
  gNetworkAtStart = 1;
  gActiveSlotMask = 3;
  gLocalPlayer = static_cast<HumanPlayer*>(gPlayerArray[0]);
  std::snprintf(static_cast<HumanPlayer*>(gPlayerArray[0])->m_name, kPlayerNameChars, "%s", "ANNA");
  std::snprintf(static_cast<HumanPlayer*>(gPlayerArray[1])->m_name, kPlayerNameChars, "%s", "BERT");
  SetRosterRow(0, 1, "3 laps");
  SetRosterRow(1, 0, "2 laps");
  ClearDebriefTexts();
  SetDebriefText(1, "Best lap:100\n");
  GoMp(64);
  ASSERT_EQ(Current(), 64);
  const std::string want = std::string(ShellString(4, 141)) + "BERT" + ShellString(4, 142) + ShellString(4, 143) +
                           "1.    BERT\n\n2.    ANNA\n\n";
  EXPECT_STREQ(GetDebriefText(0), want.c_str());
  EXPECT_STREQ(GetDebriefText(1), "Best lap: 00.03.200\n\n");
  ASSERT_NE(gDebriefState, nullptr);
  EXPECT_STREQ(GetButtonText(gDebriefState->captions[0]), ShellString(4, 136));
  // The second list as tall as the first.
  EXPECT_EQ(gDebriefState->lists[1]->Height(), gDebriefState->lists[0]->Height());
  gNetworkAtStart = 0;
  gActiveSlotMask = 0;
  FreeDebriefTexts();
}

TEST_F(ShellMpTest, TheTankListComesOnlyAfterTheCodeAndHoldsWhileReady) {
  HostGame();
  EXPECT_EQ(St().tankList, nullptr);
  Key(27);
  Run(3);
  gTankVariantList = 1;
  HostGame();
  ASSERT_NE(St().tankList, nullptr);
  EXPECT_EQ(St().tankList->itemCount, 5);
  ClickOn(Item(St().tankList, 1));
  Run(1);
  EXPECT_EQ(gTankChoice[0], 1);
  EXPECT_EQ(S().tankVariant[0], 1);
  ClickOn(St().readyBoxes[0]);
  Run(1);
  ASSERT_EQ(S().Seats().Ready(0), 1);
  ClickOn(Item(St().tankList, 0));
  Run(1);
  EXPECT_EQ(gTankChoice[0], 1);
}

TEST_F(ShellMpTest, HostOptionsAreEnteredInMinutesAndKeptAtOneOrMore) {
  HostGame();
  TextEntryGadget* minutes = St().optionEntries[1];
  ASSERT_NE(minutes, nullptr);
  ClickOn(St().readyBoxes[0]);
  Run(1);
  ASSERT_EQ(S().Seats().Ready(0), 1);
  ClickOn(minutes);
  for (int k = 0; k < 6; ++k) Key(8);
  Type("2");
  Key(13);
  EXPECT_EQ(gMultiplayerSettings[kMpTimeLimit], 120);
  EXPECT_EQ(S().Seats().Ready(0), 0);  // a changed option clears the ready mark
  EXPECT_FALSE(St().readyBoxes[0]->toggledOn);
  ClickOn(St().optionEntries[0]);
  for (int k = 0; k < 4; ++k) Key(8);
  Type("A0");
  Key(13);
  EXPECT_EQ(gMultiplayerSettings[kMpFragLimit], 1);
}

TEST_F(ShellMpTest, TheSetupShowsTheRemotePlayersRecordsAndChat) {
  HostGame();
  sessiontest::Machine& c = JoinShell("REMOTE");
  net::Session& cs = *c.session;
  cs.SetLocalChat("hello there");
  cs.SetLocalReady(1);
  ASSERT_TRUE(RunUntil([this] {
    return NameLine(1) && std::string(NameLine(1)) == "REMOTE" && St().readyBoxes[1]->toggledOn;
  }));
  char chat[kTextEntrySize];
  ASSERT_TRUE(RunUntil([&] {
    St().chatEntries[1]->GetText(chat);
    return std::string(chat) == "hello there";
  }));
  // The local chat line reaches the other machine.
  ClickOn(St().chatEntries[0]);
  Type("HI");
  EXPECT_TRUE(RunUntil([&cs] { return std::string(cs.Seats().ChatText(0)) == "HI"; }));
  // The host closes slot 2: the other machine sees it closed.
  ClickOn(St().puntButtons[2]);
  Run(1);
  ASSERT_NE(St().puntSlot, -1);
  EXPECT_TRUE(St().puntClose->shown);
  ClickOn(St().puntClose);
  Run(1);
  EXPECT_EQ(St().puntSlot, -1);
  EXPECT_EQ(S().open[2], 0);
  EXPECT_STREQ(NameLine(2), ShellString(4, 0xB2));
  EXPECT_TRUE(RunUntil([&cs] { return cs.open[2] == 0; }));
  // Open it again.
  ClickOn(St().puntButtons[2]);
  Run(1);
  EXPECT_TRUE(St().puntOpen->shown);
  ClickOn(St().puntOpen);
  Run(1);
  EXPECT_EQ(S().open[2], 1);
  EXPECT_STREQ(NameLine(2), ShellString(4, 0xB1));
  // The remote player is punted.
  ClickOn(St().puntButtons[1]);
  Run(1);
  EXPECT_TRUE(St().puntPunt->shown);
  ClickOn(St().puntPunt);
  Run(1);
  EXPECT_FALSE(S().Seats().InUse(1));
  EXPECT_STREQ(NameLine(1), ShellString(4, 0xB1));
}

TEST_F(ShellMpTest, ThePuntBoxClosesOnAClickAwayAndSlotZeroIsProtected) {
  HostGame();
  ClickOn(St().puntButtons[3]);
  Run(1);
  ASSERT_EQ(St().puntSlot, 3);
  CEventManager* modal = gEventManager;
  EXPECT_NE(modal, manager);
  Click(600, 20);
  Run(1);
  EXPECT_EQ(St().puntSlot, -1);
  EXPECT_EQ(gEventManager, manager);
  // Slot 0 has no punt button and none of the box's actions touch it.
  St().puntSlot = 0;
  PuntPlayer(nullptr, 0, 0);
  CloseSlot(nullptr, 0, 0);
  EXPECT_TRUE(S().Seats().InUse(0));
  EXPECT_EQ(S().open[0], 1);
}

// The shell joins a session of the test's machine: the session list, the join, the set-up as
// a client, and ready refused while the host's level is not on this machine.
TEST_F(ShellMpTest, AClientJoinsFromTheSessionListAndCannotBeReadyWithoutTheLevel) {
  sessiontest::Machine& h = net_.Add(0);
  ASSERT_TRUE(sessiontest::HostSession(h, "HOST"));
  net::Session& hs = *h.session;
  hs.SetLevel("nothere.lfl", "grids");
  ChooseProvider(0);
  ClickOn(St().joinButton);
  Run(3);
  ASSERT_EQ(Current(), 46);
  ASSERT_TRUE(RunUntil([this] { return St().sessionList && St().sessionList->itemCount == 1; }));
  EXPECT_FALSE(St().buttons[kJoinSlot]->shown);
  ExpectFrontMatchesGolden(goldenDir + "mp_session_list.tga");
  ClickOn(Item(St().sessionList, 0));
  Run(1);
  ASSERT_TRUE(St().buttons[kJoinSlot]->shown);
  ClickOn(St().buttons[kJoinSlot]);
  ASSERT_TRUE(RunUntil([this] { return Current() == 49; }));
  ASSERT_TRUE(RunUntil([this] { return NameLine(0) && std::string(NameLine(0)) == "HOST"; }));
  const int me = Local();
  ASSERT_GT(me, 0);
  EXPECT_STREQ(NameLine(me), "SHELLY");
  EXPECT_EQ(St().launch, nullptr);
  ASSERT_NE(St().levelNameLine, nullptr);
  gShown.clear();
  ClickOn(St().readyBoxes[me]);
  Run(1);
  EXPECT_EQ(S().Seats().Ready(me), 0);
  EXPECT_FALSE(St().readyBoxes[me]->toggledOn);
  ASSERT_FALSE(gShown.empty());
  EXPECT_EQ(gShown.back(), ShellString(4, 0xD3));
  // With the level here the client can be ready.
  hs.SetLevel("mpmelee.lfl", "grids");
  ASSERT_TRUE(RunUntil([this] { return S().levelAvailable; }));
  EXPECT_STRCASEEQ(St().levelNameLine->text, "Level: mpmelee");
  ClickOn(St().readyBoxes[me]);
  Run(1);
  EXPECT_EQ(S().Seats().Ready(me), 1);
  EXPECT_TRUE(RunUntil([&hs, me] { return hs.Seats().Ready(me) == 1; }));
}

}  // namespace
}  // namespace ui_test
