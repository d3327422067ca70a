// The provider list's captions and choice, the session list's order and reselection across
// refreshes, a list longer than its first array, and the join's recovery per provider.

#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "session_fixture.h"

namespace {

using sessiontest::Machine;
using sessiontest::SessionNet;

// A known GUID decides the caption whatever name comes with it; an unknown one keeps its own name.
// A null caption means the provider is left out, and the last two rows show that this goes by name
// and in either letter case.
TEST(NetSessionList, ProvidersAreCaptionedAndTheGameServersLeftOut) {
  // Matches none of the DPSPGUID constants used below, so the result for these rows has to come
  // from the name.
  const dp::Guid other = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const struct {
    dp::Guid guid;
    const char* name;
    const char* caption;
  } cases[] = {
      {dp::DPSPGUID_TCPIP, "Internet TCP/IP Connection", "TCP/IP"},
      {dp::DPSPGUID_IPX, "IPX Connection", "IPX"},
      {dp::DPSPGUID_MODEM, "Modem Connection", "Modem"},
      {dp::DPSPGUID_SERIAL, "Serial Connection", "Serial Cable"},
      {other, "Some Provider", "Some Provider"},
      {other, "PLAY ON MPLAYER", nullptr},
      {other, "play on heat", nullptr},
  };
  for (const auto& c : cases) {
    const char* caption = net::ProviderCaption(c.guid, c.name);
    if (c.caption) {
      ASSERT_NE(caption, nullptr) << c.name;
      EXPECT_STREQ(caption, c.caption);
    } else {
      EXPECT_EQ(caption, nullptr) << c.name;
    }
  }
}

// The lobby number is the caption's number less one: "Internet lobby 3" gives 2. The 31 in the
// third row is not taken as 30 but falls back to 0, while the provider still counts as a lobby.
TEST(NetSessionList, ChoosingAProviderSetsItsKindAndTheLobbyNumber) {
  const struct {
    dp::Guid guid;
    const char* caption;
    bool tcpip, lobby, ipx, modem;
    int number;
  } cases[] = {
      {dp::DPSPGUID_TCPIP, "TCP/IP", true, false, false, false, 0},
      {dp::DPSPGUID_TCPIP, "Internet lobby 3", true, true, false, false, 2},
      {dp::DPSPGUID_TCPIP, "Internet lobby 31", true, true, false, false, 0},
      {dp::DPSPGUID_IPX, "IPX", false, false, true, false, 0},
      {dp::DPSPGUID_MODEM, "Modem", false, false, false, true, 0},
  };
  SessionNet n;
  net::Session& s = *n.Add(1000).session;
  // One session goes through the rows in turn, so each choice must also clear what the one before
  // it set: the IPX row fails if tcpip or internetLobby is left over from the lobby rows.
  for (const auto& c : cases) {
    s.ChooseProvider(c.guid, c.caption);
    EXPECT_EQ(s.tcpip, c.tcpip) << c.caption;
    EXPECT_EQ(s.internetLobby, c.lobby) << c.caption;
    EXPECT_EQ(s.ipx, c.ipx) << c.caption;
    EXPECT_EQ(s.modem, c.modem) << c.caption;
    EXPECT_EQ(s.lobbyNumber, c.number) << c.caption;
  }
}

// Hosts named as given, and a machine that lists them.
struct Listing {
  // Each host gets its own clock offset (3000, 3101, 3202 and so on), and its gameName is set
  // before HostSession because the session is created in there. The lister comes last and does not
  // refresh, so a test must call RefreshSessionList before it reads the list. EXPECT is used since
  // a fatal ASSERT cannot return from a constructor.
  explicit Listing(const std::vector<const char*>& names) {
    for (const char* name : names) {
      Machine& h = n.Add(3000u + 101u * uint32_t(n.size()));
      net::CopyBounded(h.session->gameName, net::kFieldChars, name);
      EXPECT_TRUE(sessiontest::HostSession(h, name));
    }
    lister = &n.Add(50000);
    lister->session->ChooseProvider(dp::DPSPGUID_TCPIP, "TCP/IP");
    lister->session->InitSessionList();
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (const auto& [name, index] : lister->session->ListShown()) names.push_back(name);
    return names;
  }
  // Gives the session index paired with the name, which is what OnSessionSelected takes, not the
  // row on the screen. The first match wins among equal names, and -1 means not listed.
  int IndexOf(const char* name) {
    for (const auto& [shown, index] : lister->session->ListShown())
      if (shown == name) return index;
    return -1;
  }
  SessionNet n;
  // Stays valid while machines are added, because SessionNet holds each one through its own
  // unique_ptr.
  Machine* lister = nullptr;
};

TEST(NetSessionList, SessionsAreListedByNameRegardlessOfCase) {
  Listing l({"beta", "Alpha", "gamma", "alpha"});
  l.lister->session->RefreshSessionList();
  ASSERT_EQ(l.lister->session->SessionCount(), 4);
  const std::vector<std::string> shown = l.Shown();
  // Fatal, because the lines below index four entries.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(strcasecmp(shown[0].c_str(), "alpha"), 0);
  EXPECT_EQ(strcasecmp(shown[1].c_str(), "alpha"), 0);
  EXPECT_EQ(shown[2], "beta");
  EXPECT_EQ(shown[3], "gamma");
  // Names equal but for case keep the order in which they were found.
  EXPECT_LT(l.lister->session->ListShown()[0].second, l.lister->session->ListShown()[1].second);
}

TEST(NetSessionList, TheSelectionSurvivesARefreshWhileItsSessionIsListed) {
  Listing l({"one", "two", "three"});
  net::Session& s = *l.lister->session;
  s.RefreshSessionList();
  // The index is looked up again after each refresh, since a session may be found at another
  // position next time.
  s.OnSessionSelected(l.IndexOf("two"));
  s.RefreshSessionList();
  // Needed before the comparison: IndexOf and SelectedSession both use -1 for "none", so a lost
  // session and a lost selection would compare equal.
  ASSERT_GE(s.SelectedSession(), 0);
  EXPECT_EQ(s.SelectedSession(), l.IndexOf("two"));
  // The host of "two" closes its session: gone from the list, nothing is selected.
  l.n[1].session->DestroySession();
  // Run would otherwise go on calling ConfigTimer on the session just closed.
  l.n[1].idle = nullptr;
  l.n.Run(100);
  s.RefreshSessionList();
  EXPECT_EQ(l.IndexOf("two"), -1);
  EXPECT_EQ(s.SelectedSession(), -1);
}

TEST(NetSessionList, MoreThanTwentySessionsAreAllListed) {
  std::vector<std::string> names;
  // Numbers from 100 to 124 have the same width, so order by name is also order by number, and the
  // first and last rows are known.
  for (int i = 0; i < 25; ++i) names.push_back("game" + std::to_string(100 + i));
  // Borrows the strings' buffers, so names must be complete before this is filled and must not
  // change while it is used.
  std::vector<const char*> raw;
  for (const auto& name : names) raw.push_back(name.c_str());
  Listing l(raw);
  l.lister->session->RefreshSessionList();
  EXPECT_EQ(l.lister->session->SessionCount(), 25);
  EXPECT_EQ(l.Shown().front(), "game100");
  EXPECT_EQ(l.Shown().back(), "game124");
}

// A third player is turned away from a session for two, once per provider kind. Plain TCP/IP goes
// back to the main menu and drops its session object, an Internet lobby drops the object but stays
// off the main menu, and IPX keeps the object.
TEST(NetSessionList, AFailedJoinRecoversAsItsProviderAsks) {
  const struct {
    const char* what;
    dp::Guid provider;
    const char* caption;
    bool mainMenu;
    bool objectKept;
  } cases[] = {
      {"TCP/IP", dp::DPSPGUID_TCPIP, "TCP/IP", true, false},
      {"internet lobby", dp::DPSPGUID_TCPIP, "Internet lobby 1", false, false},
      {"IPX", dp::DPSPGUID_IPX, "IPX", false, true},
  };
  for (const auto& c : cases) {
    SessionNet n;
    Machine& host = n.Add(2000);
    ASSERT_TRUE(sessiontest::HostSession(host));
    // The host counts as one of the two, so First takes the last seat.
    host.session->SetMaxPlayers(2);
    Machine& first = n.Add(6000);
    ASSERT_TRUE(sessiontest::StartJoin(first, "First"));
    // Late may start only once First's join has ended, or the two would compete for the seat.
    ASSERT_TRUE(n.RunUntil([&first] { return first.result != -2; }, 20000));
    Machine& late = n.Add(9000);
    net::Session& s = *late.session;
    net::CopyBounded(s.playerName, net::kFieldChars, "Late");
    // The steps of StartJoin are written out here because it derives the caption from the provider
    // alone and could not pass a lobby caption.
    s.ChooseProvider(c.provider, c.caption);
    s.InitSessionList();
    s.RefreshSessionList();
    ASSERT_EQ(s.SessionCount(), 1) << c.what;
    s.OnSessionSelected(0);
    // The join merely starts here; the refusal comes later, as a 0 from JoinStep.
    ASSERT_EQ(s.JoinSelectedSession(), net::kStepRunning) << c.what;
    int r = net::kStepRunning;
    late.idle = [&s, &r] {
      // Idle runs after each 5 ms step, so this check keeps JoinStep from being called again once
      // it has given its result.
      if (r == net::kStepRunning) r = s.JoinStep();
    };
    ASSERT_TRUE(n.RunUntil([&r] { return r != net::kStepRunning; }, 20000)) << c.what;
    EXPECT_EQ(r, 0) << c.what;
    EXPECT_TRUE(late.hooks.Said(0x400C5)) << c.what;
    EXPECT_EQ(late.hooks.LastScreen() == net::kScreenMainMenu, c.mainMenu) << c.what;
    EXPECT_EQ(s.Object() != nullptr, c.objectKept) << c.what;
    EXPECT_EQ(late.hooks.sounds.back(), net::kSoundFailure) << c.what;
    EXPECT_FALSE(s.joining);
  }
}

// The list is set up but not refreshed, so there is no session to select. The answer is 0 at once,
// without a join being started.
TEST(NetSessionList, AJoinWithoutASelectionIsRefused) {
  SessionNet n;
  net::Session& s = *n.Add(1000).session;
  s.ChooseProvider(dp::DPSPGUID_TCPIP, "TCP/IP");
  s.InitSessionList();
  EXPECT_EQ(s.JoinSelectedSession(), 0);
  EXPECT_FALSE(s.joining);
}

TEST(NetSessionList, AReleaseOnItsThreadEndsAndANewSessionCanBeOpened) {
  net::DirectPlayReleaser releaser(true);
  dp::NetSettings settings;
  // Takes the upper half of the 16 ports that the lobby tests step by. Process 1234 gives 34 * 16
  // + 8 = 552, so 60652; the highest possible base is 63292, still a valid port.
  settings.portBase = static_cast<uint16_t>(60100 + (getpid() % 200) * 16 + 8);
  settings.targets = {dp::Address{dp::kLoopbackIp, 0}};
  std::unique_ptr<dp::DirectPlay> object;
  ASSERT_EQ(dp::DirectPlayCreate(dp::DPSPGUID_TCPIP, settings, &object), dp::DP_OK);
  dp::SessionDesc desc;
  desc.application = net::kApplicationGuid;
  desc.sessionName = "released";
  ASSERT_EQ(object->Open(desc, dp::DPOPEN_CREATE), dp::DP_OK);
  dp::DPID id = 0;
  dp::PlayerName name{"", "Me"};
  ASSERT_EQ(object->CreatePlayer(&id, &name, nullptr, nullptr, 0, dp::DPPLAYER_SERVERPLAYER), dp::DP_OK);
  // Ownership goes to the releaser, so object must not be used after this line.
  releaser.Release(std::move(object), true, int32_t(id));
  // Real time, not the in-memory network's; the limit ends the polling if the release does not
  // finish.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!releaser.Ready() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(releaser.Ready());
  // Nothing is released twice: an empty object is no release at all.
  releaser.Release(nullptr, false, -1);
  EXPECT_TRUE(releaser.Ready());
}

TEST(NetSessionList, ALocalGameSeatsAndFreesSlotZero) {
  SessionNet n;
  Machine& m = n.Add(1000);
  net::Session& s = *m.session;
  // Set first so that the check below shows BeginLocalGame clearing it.
  s.networkGame = 1;
  s.BeginLocalGame();
  EXPECT_EQ(s.networkGame, 0);
  EXPECT_EQ(s.gameState, net::kLocalGame);
  EXPECT_TRUE(s.IsHost());
  EXPECT_TRUE(m.seats.InUse(0));
  // The local player is seated without a network id.
  EXPECT_EQ(m.seats.NetId(0), -1);
  EXPECT_EQ(s.LocalSlot(), 0);
  s.EndLocalGame();
  EXPECT_FALSE(m.seats.InUse(0));
  EXPECT_EQ(s.gameState, net::kNoSession);
  EXPECT_EQ(s.LocalSlot(), -1);
}

}  // namespace
