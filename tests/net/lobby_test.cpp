// The internet lobby client against an in-test lobby server on 127.0.0.1, on a virtual
// clock: registration, the game list, resends under loss, the give-ups and their timings,
// replies that must be ignored, hostile replies, and the session list in lobby mode.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/lobby.h"
#include "net/lobby_client.h"
#include "net/lobby_records.h"
#include "net/lobby_server.h"
#include "net/session_machine.h"
#include "platform/net/host_lookup.h"
#include "platform/net/memory_network.h"
#include "platform/os/messages.h"
#include "session_fixture.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

// A resolver whose lookups end at the next dispatch (or never, when held).
class FakeResolver : public net::LobbyResolver {
 public:
  void Start(const std::string& name) override {
    names.push_back(name);
    pending = true;
  }
  void DispatchOne() override {
    if (!pending || hold || !client) return;
    pending = false;
    client->OnHostLookupDone(os::MakeLParam(fail ? 2 : 1, fail ? 11 : 0));
  }
  uint32_t Address() override { return fail ? 0 : address; }
  net::LobbyClient* client = nullptr;
  std::vector<std::string> names;
  bool pending = false, hold = false, fail = false;
  uint32_t address = kLoopback;
};

struct Seen {
  net::LobbyTag tag;
  uint32_t number;
  uint32_t time;
  std::string name;
  size_t size;
};

// The client, its clock and the server it talks to; each pass of a wait moves the clock on
// 10 ms and lets the server answer what has come.
class Lobby {
 public:
  explicit Lobby(std::string pattern = "lobby%02d.test", uint16_t replyPort = 0) {
    EXPECT_TRUE(serverSocket.Open(0));
    net::LobbySettings settings;
    settings.server = std::move(pattern);
    settings.serverPort = serverSocket.LocalPort();
    settings.replyPort = replyPort;
    net::LobbyClient::Environment env;
    env.clock = [this] { return now; };
    env.quitting = [this] { return quitting; };
    env.resolver = &resolver;
    env.hooks = &hooks;
    env.pass = [this] { Pass(); };
    client = std::make_unique<net::LobbyClient>(settings, std::move(env));
    resolver.client = client.get();
    client->SetMode(true, 6);
  }
  void Pass() {
    now += 10;
    Serve();
  }
  void Serve() {
    for (;;) {
      uint8_t request[net::kLobbyRecordLimit];
      size_t size = sizeof request;
      dp::Address from;
      if (serverSocket.ReceiveFrom(&from, request, &size) != dp::UdpSocket::Result::kDone) return;
      uint32_t number = 0, lobby = 0;
      net::LobbyGame game;
      const net::LobbyTag tag = net::ReadLobbyRequest(request, size, &number, &lobby, &game);
      seen.push_back(Seen{tag, number, now, game.name, size});
      lobbies.push_back(lobby);
      ++received;
      if (silent || (lossEvery && received % lossEvery == 1)) continue;
      uint8_t reply[net::kGameReplyBytes];
      std::string line;
      if (server.Handle(request, size, from, now, reply, &line)) serverSocket.SendTo(from, reply, sizeof reply);
    }
  }
  // Pumps the client for ms of the clock.
  void Pump(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) {
      client->LobbyPump();
      Pass();
    }
    client->LobbyPump();
  }
  int Count(net::LobbyTag tag) const {
    int n = 0;
    for (const Seen& s : seen) n += s.tag == tag ? 1 : 0;
    return n;
  }
  // Another machine's game in the server's lobby 6.
  void AddGame(const char* name, uint32_t ip) {
    uint8_t request[net::kLobbyRequestBytes];
    const size_t size = net::WriteLobbyRequest(net::LobbyTag::kMake, 1, 6, name, request);
    uint8_t reply[net::kGameReplyBytes];
    std::string line;
    ASSERT_TRUE(server.Handle(request, size, dp::Address{ip, 4000}, now, reply, &line));
  }

  uint32_t now = 100000;
  dp::UdpSocket serverSocket;
  net::LobbyServer server;
  FakeResolver resolver;
  sessiontest::RecordingHooks hooks;
  std::unique_ptr<net::LobbyClient> client;
  std::vector<Seen> seen;
  std::vector<uint32_t> lobbies;
  int received = 0, lossEvery = 0;
  bool silent = false, quitting = false;
};

TEST(NetLobbyNames, TheServerNameTakesTheLobbyNumberAndCaptionsNameTheLobbies) {
  EXPECT_EQ(net::LobbyServerName("lobby%02d.example", 0), "lobby01.example");
  EXPECT_EQ(net::LobbyServerName("lobby%02d.example", 29), "lobby30.example");
  EXPECT_EQ(net::LobbyServerName("127.0.0.1", 6), "127.0.0.1");
  // Anything else in the setting is plain text, never a format.
  EXPECT_EQ(net::LobbyServerName("%s%n%02d%02d", 6), "%s%n07%02d");
  EXPECT_EQ(net::LobbyCaption(6), "Internet lobby 7");

  sessiontest::SessionNet n;
  net::Session& s = *n.Add(0).session;
  const struct {
    const char* caption;
    bool lobby;
    int number;
  } cases[] = {{"Internet lobby 7", true, 6}, {"Internet lobby 1", true, 0}, {"Internet lobby 30", true, 29}, {"Internet lobby 0", true, 0}, {"Internet lobby x", true, 0}, {"Other", true, 0}, {"TCP/IP", false, 0}};
  for (const auto& c : cases) {
    s.ChooseProvider(dp::DPSPGUID_TCPIP, c.caption);
    EXPECT_EQ(s.internetLobby, c.lobby) << c.caption;
    EXPECT_EQ(s.lobbyNumber, c.number) << c.caption;
  }
}

TEST(NetLobbyNames, TheProviderListOffersOneEntryPerLobby) {
  for (int lobbies : {0, 1, 3}) {
    net::LobbySettings settings;
    settings.server = lobbies ? "lobby%02d.test" : "";
    settings.count = lobbies ? lobbies : 1;
    const std::vector<std::string> captions = net::LobbyProviderCaptions(settings);
    ASSERT_EQ(captions.size(), size_t(lobbies));
    for (int i = 0; i < lobbies; ++i) EXPECT_EQ(captions[size_t(i)], "Internet lobby " + std::to_string(i + 1));
    if (lobbies == 3) {
      net::LobbyClient client(settings, net::LobbyClient::Environment{});
      sessiontest::RecordingHooks hooks;
      net::SessionTableSeats seats;
      net::Session::Environment env;
      env.clock = [] { return 0u; };
      env.lobby = &client;
      net::Session s(std::move(env), &seats, &hooks);
      s.ChooseProvider(dp::DPSPGUID_TCPIP, captions[2].c_str());
      EXPECT_EQ(s.lobbyNumber, 2);
      EXPECT_TRUE(client.ModeActive());
    }
  }
}

TEST(NetLobbyHost, AnEmptyNameRegistersAsJuniorAndTheReplyHandsOverNoList) {
  Lobby l;
  l.AddGame("Elsewhere", 0x0A000002u);
  EXPECT_EQ(l.client->LobbyHost("", true), 1);
  ASSERT_EQ(l.Count(net::LobbyTag::kMake), 1);
  EXPECT_EQ(l.seen[0].name, "junior");
  EXPECT_EQ(l.lobbies[0], 6u);
  EXPECT_EQ(l.resolver.names, std::vector<std::string>{"lobby07.test"});
  EXPECT_TRUE(l.client->Registered());
  // The server's reply to the make lists both games, but only a "game" request's answer is a list.
  EXPECT_FALSE(l.client->ListReady());
  EXPECT_EQ(l.client->GameCount(), 0);
  EXPECT_EQ(l.server.GameCount(6), 2);

  // A second registration while registered sends nothing.
  const size_t sent = l.seen.size();
  EXPECT_EQ(l.client->LobbyHost("Again", true), 1);
  EXPECT_EQ(l.seen.size(), sent);
}

TEST(NetLobbyHost, NothingIsRegisteredOutsideLobbyModeOrByAClient) {
  Lobby l;
  EXPECT_EQ(l.client->LobbyHost("Game", false), 1);
  l.client->SetMode(false, 6);
  EXPECT_EQ(l.client->LobbyHost("Game", true), 1);
  EXPECT_TRUE(l.seen.empty());
  EXPECT_FALSE(l.client->Registered());
}

TEST(NetLobbyHost, ARegistrationWithoutAnswerGivesUpAfterFifteenSecondsAndCloses) {
  Lobby l;
  l.silent = true;
  const uint32_t start = l.now;
  EXPECT_EQ(l.client->LobbyHost("Quiet", true), 0);
  const uint32_t took = l.now - start;
  EXPECT_GE(took, 15000u + 3000u);
  EXPECT_LE(took, 15000u + 3000u + 100u);
  // Made at once and every 5 s after; then the close, also sent again while pumping.
  EXPECT_EQ(l.Count(net::LobbyTag::kMake), 3);
  EXPECT_GE(l.Count(net::LobbyTag::kClose), 1);
  for (const Seen& s : l.seen) {
    if (s.tag == net::LobbyTag::kClose) {
      EXPECT_GE(s.time - start, 15000u);
    }
  }
  EXPECT_TRUE(l.hooks.Said(0x400E7));
  EXPECT_FALSE(l.client->SocketsOpen());
  EXPECT_FALSE(l.client->Registered());
  EXPECT_FALSE(l.client->Registering());
}

TEST(NetLobbyHost, EscapeWhileTheNameIsLookedUpAborts) {
  Lobby l;
  l.resolver.hold = true;
  l.hooks.escape = true;
  EXPECT_EQ(l.client->LobbyHost("Game", true), 0);
  EXPECT_TRUE(l.seen.empty());
}

TEST(NetLobbyHost, AFailedLookupRegistersNothing) {
  Lobby l;
  l.resolver.fail = true;
  EXPECT_EQ(l.client->LobbyHost("Game", true), 0);
  EXPECT_TRUE(l.seen.empty());
  EXPECT_FALSE(l.client->Registered());
}

TEST(NetLobbyHost, TheHostRegistersAgainEveryMinuteAndClosesWhenItLeaves) {
  Lobby l;
  ASSERT_EQ(l.client->LobbyHost("Minute", true), 1);
  l.Pump(125000);
  EXPECT_EQ(l.Count(net::LobbyTag::kMake), 3);  // at 0, 60 s and 120 s
  std::vector<uint32_t> numbers;
  for (const Seen& s : l.seen)
    if (s.tag == net::LobbyTag::kMake) numbers.push_back(s.number);
  EXPECT_TRUE(numbers[0] < numbers[1] && numbers[1] < numbers[2]);
  EXPECT_EQ(l.server.GameCount(6), 1);
  l.client->LobbyClose();
  EXPECT_EQ(l.Count(net::LobbyTag::kClose), 1);
  EXPECT_EQ(l.server.GameCount(6), 0);
  EXPECT_FALSE(l.client->Registered());
  EXPECT_FALSE(l.client->SocketsOpen());
}

TEST(NetLobbyHost, CloseWaitsAtMostTenSeconds) {
  Lobby l;
  ASSERT_EQ(l.client->LobbyHost("Game", true), 1);
  l.silent = true;
  const uint32_t start = l.now;
  l.client->LobbyClose();
  EXPECT_GE(l.now - start, 10000u - 20u);
  EXPECT_LE(l.now - start, 10000u + 20u);
  EXPECT_EQ(l.Count(net::LobbyTag::kClose), 2);  // sent again after 5 s
  EXPECT_FALSE(l.client->Registered());
}

TEST(NetLobbyJoin, TheGameListArrivesAndRequestsSurviveLoss) {
  for (int lossEvery : {0, 5}) {  // one in five requests lost, the first among them: 20 %
    Lobby l;
    l.lossEvery = lossEvery;
    l.AddGame("Alpha", 0x0A000002u);
    l.AddGame("beta", 0x0A000003u);
    // The first call starts the lookup; the next, once it has ended, places the request.
    EXPECT_EQ(l.client->LobbyJoin(), 1);
    EXPECT_EQ(l.client->PendingGame(), 0u);
    l.Pump(10);
    for (int round = 0; round < 20 && !l.client->ListReady(); ++round) {
      if (l.client->PendingGame() == 0) {
        EXPECT_EQ(l.client->LobbyJoin(), 1);
      }
      l.Pump(6000);
    }
    ASSERT_TRUE(l.client->ListReady()) << lossEvery;
    if (lossEvery) {
      EXPECT_GE(l.Count(net::LobbyTag::kGame), 2);  // the lost one was sent again
    }
    EXPECT_EQ(l.client->GameCount(), 2);
    EXPECT_STREQ(l.client->Game(0).name, "Alpha");
    EXPECT_EQ(l.client->Game(1).address, htonl(0x0A000003u));
    EXPECT_TRUE(l.client->TakeNewList());
    EXPECT_FALSE(l.client->TakeNewList());
    EXPECT_TRUE(l.hooks.notices.size() >= 1 && l.hooks.notices[0] == 0x400E4);
    // Resends of one request are at least 5 s apart.
    for (size_t i = 1; i < l.seen.size(); ++i) {
      if (l.seen[i].number == l.seen[i - 1].number) {
        EXPECT_GT(l.seen[i].time - l.seen[i - 1].time, 5000u);
      }
    }
  }
}

TEST(NetLobbyHost, ARegistrationSurvivesALostRequest) {
  Lobby l;
  l.lossEvery = 5;  // the first make is lost, its resend 5 s later is answered
  const uint32_t start = l.now;
  EXPECT_EQ(l.client->LobbyHost("Lossy", true), 1);
  EXPECT_EQ(l.Count(net::LobbyTag::kMake), 2);
  EXPECT_GT(l.now - start, 5000u);
  EXPECT_EQ(l.server.GameCount(6), 1);
}

TEST(NetLobbyJoin, TheLookupIsAskedAgainOnlyAfterFifteenSeconds) {
  Lobby l;
  l.resolver.hold = true;
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(l.client->LobbyJoin(), 1);
    l.now += 100;
  }
  EXPECT_EQ(l.resolver.names.size(), 1u);  // 10 s of asking
  l.now += 5100;
  EXPECT_EQ(l.client->LobbyJoin(), 1);
  EXPECT_EQ(l.resolver.names.size(), 2u);
}

TEST(NetLobbyJoin, AFailedLookupShowsItsMessage) {
  Lobby l;
  l.resolver.fail = true;
  EXPECT_EQ(l.client->LobbyJoin(), 1);  // asked
  EXPECT_EQ(l.client->LobbyJoin(), 0);  // failed
  EXPECT_TRUE(l.hooks.Said(0x400E2));
  EXPECT_FALSE(l.client->SocketsOpen());
}

// A reply record as the server would write it, answering number with the games given.
std::vector<uint8_t> Reply(uint32_t number, std::initializer_list<const char*> names) {
  std::vector<net::LobbyGame> games;
  for (const char* n : names) {
    net::LobbyGame g;
    std::strncpy(g.name, n, net::kLobbyNameBytes);
    g.address = htonl(0x0A000009u);
    games.push_back(g);
  }
  std::vector<uint8_t> r(net::kGameReplyBytes);
  net::WriteGameReply(number, games.data(), static_cast<int>(games.size()), r.data());
  return r;
}

TEST(NetLobbyJoin, LateUnknownForeignAndOtherRepliesAreIgnored) {
  Lobby l;
  l.silent = true;
  l.client->LobbyJoin();
  l.client->LobbyJoin();
  const uint32_t asked = l.client->PendingGame();
  ASSERT_NE(asked, 0u);
  const dp::Address server{kLoopback, l.serverSocket.LocalPort()};
  auto hand = [&l](const std::vector<uint8_t>& r, dp::Address from) {
    l.client->LobbyHandleReply(r.data(), from, r.size());
  };
  hand(Reply(asked + 7, {"Unknown"}), server);
  hand(Reply(asked, {"Foreign"}), dp::Address{0x0A000001u, server.port});
  std::vector<uint8_t> otherTag = Reply(asked, {"Tag"});
  std::memcpy(otherTag.data(), "make", 4);
  hand(otherTag, server);
  EXPECT_FALSE(l.client->ListReady());
  EXPECT_EQ(l.client->PendingGame(), asked);

  hand(Reply(asked, {"Right"}), server);
  ASSERT_TRUE(l.client->ListReady());
  EXPECT_STREQ(l.client->Game(0).name, "Right");
  // Answered once: the same number again changes nothing.
  hand(Reply(asked, {"Late", "Later"}), server);
  EXPECT_EQ(l.client->GameCount(), 1);
  EXPECT_STREQ(l.client->Game(0).name, "Right");
}

TEST(NetLobbyRecords, HostileRepliesAreReadWithinTheirBounds) {
  std::vector<uint8_t> full = Reply(5, {"One", "Two", "Three"});
  const struct {
    const char* what;
    size_t size;
    int32_t count;
    bool ok;
    int expected;
  } cases[] = {
      {"shorter than its list", 51, 3, false, 0},
      {"header only", 52, 3, true, 0},
      {"one entry held", 52 + 32, 3, true, 1},
      {"huge count", net::kGameReplyBytes, 0x7FFFFFFF, true, 30},
      {"negative count", net::kGameReplyBytes, -4, true, 0},
      {"count within", net::kGameReplyBytes, 3, true, 3},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> r = full;
    std::memcpy(r.data() + 44, &c.count, 4);
    net::LobbyGame games[net::kLobbyGames];
    uint32_t number = 0;
    int count = -1;
    EXPECT_EQ(net::ReadGameReply(r.data(), c.size, &number, games, &count), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(count, c.expected) << c.what;
    }
  }
  // A name that fills its field without a terminating zero is cut at the field's end.
  std::vector<uint8_t> r = full;
  std::memset(r.data() + net::kGameListOffset, 'x', net::kGameEntryBytes);
  net::LobbyGame games[net::kLobbyGames];
  uint32_t number = 0;
  int count = 0;
  ASSERT_TRUE(net::ReadGameReply(r.data(), r.size(), &number, games, &count));
  EXPECT_EQ(std::strlen(games[0].name), size_t(net::kLobbyNameBytes));
}

TEST(NetLobbyServer, GamesAreMadeRefreshedClosedAndExpire) {
  net::LobbyServer server;
  uint8_t request[net::kLobbyRequestBytes], reply[net::kGameReplyBytes];
  std::string line;
  const dp::Address a{0x0A000001u, 5000}, b{0x0A000002u, 5000};
  size_t n = net::WriteLobbyRequest(net::LobbyTag::kMake, 9, 2, "First", request);
  ASSERT_TRUE(server.Handle(request, n, a, 1000, reply, &line));
  EXPECT_EQ(line, "lobby make 9 2 from 10.0.0.1:5000");
  n = net::WriteLobbyRequest(net::LobbyTag::kMake, 10, 2, "Renamed", request);
  ASSERT_TRUE(server.Handle(request, n, a, 2000, reply, &line));
  n = net::WriteLobbyRequest(net::LobbyTag::kMake, 3, 2, "Second", request);
  ASSERT_TRUE(server.Handle(request, n, b, 3000, reply, &line));
  EXPECT_EQ(server.GameCount(2), 2);
  n = net::WriteLobbyRequest(net::LobbyTag::kGame, 11, 2, nullptr, request);
  ASSERT_TRUE(server.Handle(request, n, b, 4000, reply, &line));
  uint32_t number = 0;
  net::LobbyGame games[net::kLobbyGames];
  int count = 0;
  ASSERT_TRUE(net::ReadGameReply(reply, sizeof reply, &number, games, &count));
  EXPECT_EQ(number, 11u);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(games[0].name, "Renamed");
  EXPECT_EQ(games[0].address, htonl(a.ip));
  n = net::WriteLobbyRequest(net::LobbyTag::kClose, 12, 2, nullptr, request);
  ASSERT_TRUE(server.Handle(request, n, a, 5000, reply, &line));
  EXPECT_EQ(server.GameCount(2), 1);
  // b's game was last refreshed at 3000: gone 180 s later.
  n = net::WriteLobbyRequest(net::LobbyTag::kGame, 13, 2, nullptr, request);
  ASSERT_TRUE(server.Handle(request, n, a, 3000 + 180001, reply, &line));
  EXPECT_EQ(server.GameCount(2), 0);
  // Malformed: a short record, an unknown tag, a lobby beyond 29.
  EXPECT_FALSE(server.Handle(request, 11, a, 0, reply, &line));
  std::memcpy(request, "junk", 4);
  EXPECT_FALSE(server.Handle(request, n, a, 0, reply, &line));
  n = net::WriteLobbyRequest(net::LobbyTag::kGame, 14, 30, nullptr, request);
  EXPECT_FALSE(server.Handle(request, n, a, 0, reply, &line));
}

// A forged source address must not make the server an amplifier: what is smaller than the
// reply (the bare records, as a flood sends them) gets no answer and changes nothing.
TEST(NetLobbyServer, RequestsSmallerThanTheReplyAreNeitherAnsweredNorActedOn) {
  net::LobbyServer server;
  uint8_t request[net::kLobbyRequestBytes], reply[net::kGameReplyBytes];
  std::string line;
  const dp::Address a{0x0A000001u, 5000};
  struct Case {
    net::LobbyTag tag;
    size_t size;
  };
  for (const Case& c : {Case{net::LobbyTag::kGame, 16}, Case{net::LobbyTag::kMake, 40},
                        Case{net::LobbyTag::kClose, 12}, Case{net::LobbyTag::kMake, net::kGameReplyBytes - 1}}) {
    net::WriteLobbyRequest(c.tag, 7, 3, "Flood", request);
    EXPECT_FALSE(server.Handle(request, c.size, a, 1000, reply, &line)) << c.size;
    EXPECT_NE(line.find("refused"), std::string::npos) << line;
    EXPECT_EQ(server.GameCount(3), 0);
  }
  const size_t n = net::WriteLobbyRequest(net::LobbyTag::kMake, 8, 3, "Real", request);
  EXPECT_GE(n, sizeof reply);
  ASSERT_TRUE(server.Handle(request, n, a, 1000, reply, &line));
  EXPECT_EQ(server.GameCount(3), 1);
}

// One machine cannot fill the lobbies: past four games from its address (whatever its ports
// and lobbies) a "make" is answered but makes nothing; its games still refresh and close, and
// other machines still register.
TEST(NetLobbyServer, OneAddressHoldsAtMostFourGames) {
  net::LobbyServer server;
  uint8_t request[net::kLobbyRequestBytes], reply[net::kGameReplyBytes];
  std::string line;
  auto make = [&](uint32_t ip, uint16_t port, uint32_t lobby, const char* name) {
    const size_t n = net::WriteLobbyRequest(net::LobbyTag::kMake, 1, lobby, name, request);
    EXPECT_TRUE(server.Handle(request, n, dp::Address{ip, port}, 1000, reply, &line));
  };
  const uint32_t flooder = 0x0A000009u;
  for (uint16_t port = 1; port <= 900; ++port) make(flooder, port, port % net::kLobbyCount, "flood");
  EXPECT_NE(line.find("refused"), std::string::npos) << line;
  int total = 0;
  for (uint32_t lobby = 0; lobby < net::kLobbyCount; ++lobby) total += server.GameCount(lobby);
  EXPECT_EQ(total, net::kGamesPerAddress);
  make(flooder, 1, 1, "renamed");  // its own game, refreshed
  EXPECT_EQ(line.find("refused"), std::string::npos) << line;
  make(0x0A000002u, 4000, 5, "Other");
  EXPECT_EQ(server.GameCount(5), 1);
  const size_t n = net::WriteLobbyRequest(net::LobbyTag::kClose, 2, 1, nullptr, request);
  ASSERT_TRUE(server.Handle(request, n, dp::Address{flooder, 1}, 1000, reply, &line));
  make(flooder, 901, 7, "next");
  EXPECT_EQ(server.GameCount(7), 1);
}

// What the client sends is as large as what the server answers.
TEST(NetLobbyJoin, EveryRequestIsAsLargeAsTheReply) {
  Lobby l;
  l.AddGame("Alpha", 0x0A000002u);
  ASSERT_EQ(l.client->LobbyHost("Sized", true), 1);
  for (int round = 0; round < 10 && !l.client->ListReady(); ++round) {
    if (l.client->PendingGame() == 0) {
      EXPECT_EQ(l.client->LobbyJoin(), 1);
    }
    l.Pump(6000);
  }
  ASSERT_TRUE(l.client->ListReady());
  l.client->LobbyClose();
  for (net::LobbyTag tag : {net::LobbyTag::kGame, net::LobbyTag::kMake, net::LobbyTag::kClose})
    EXPECT_GE(l.Count(tag), 1);
  for (const Seen& s : l.seen) EXPECT_GE(s.size, net::kGameReplyBytes);
}

// A second game on the same machine finds the reply port taken: it takes a free one and the
// list still arrives (the server answers the address the request came from).
TEST(NetLobbyJoin, AReplyPortInUseFallsBackToAFreeOne) {
  dp::UdpSocket holder;
  ASSERT_TRUE(holder.Open(0));
  Lobby l("lobby%02d.test", holder.LocalPort());
  l.AddGame("Alpha", 0x0A000002u);
  for (int round = 0; round < 10 && !l.client->ListReady(); ++round) {
    if (l.client->PendingGame() == 0) {
      EXPECT_EQ(l.client->LobbyJoin(), 1);
    }
    l.Pump(6000);
  }
  ASSERT_TRUE(l.client->ListReady());
  EXPECT_EQ(l.client->GameCount(), 1);
  EXPECT_FALSE(l.hooks.Said(0x400E3));
  EXPECT_TRUE(l.client->SocketsOpen());
}

// A program that ends (SIGTERM, the window closed) sends its close once and does not wait
// ten seconds for an answer.
TEST(NetLobbyHost, ACloseWhileQuittingDoesNotWait) {
  Lobby l;
  ASSERT_EQ(l.client->LobbyHost("Game", true), 1);
  l.silent = true;
  l.quitting = true;
  const uint32_t start = l.now;
  l.client->LobbyClose();
  EXPECT_LE(l.now - start, 20u);
  l.Serve();  // what reached the server
  EXPECT_EQ(l.Count(net::LobbyTag::kClose), 1);
  EXPECT_FALSE(l.client->SocketsOpen());
}

// The game's message pump leaves a quit waiting for the loops outside (the lobby's and the
// session's waits took it from the queue and the program never ended).
TEST(NetLobbyGame, ThePumpKeepsAQuit) {
  EXPECT_FALSE(GameQuitWaiting());
  os::PostQuitMessage(7);
  EXPECT_TRUE(PumpGameMessages());
  EXPECT_TRUE(PumpGameMessages());
  EXPECT_TRUE(GameQuitWaiting());
  os::Msg msg;
  ASSERT_TRUE(os::PeekMessage(&msg, nullptr, os::WM_QUIT, os::WM_QUIT, os::PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_FALSE(GameQuitWaiting());
}

TEST(NetLobbySessionList, TheListShowsTheLobbysGamesByName) {
  Lobby l;
  l.AddGame("zulu", 0x0A000004u);
  l.AddGame("Alpha", 0x0A000005u);
  sessiontest::RecordingHooks hooks;
  net::SessionTableSeats seats;
  net::Session::Environment env;
  env.clock = [&l] { return l.now; };
  env.lobby = l.client.get();
  net::Session s(std::move(env), &seats, &hooks);
  s.ChooseProvider(dp::DPSPGUID_TCPIP, "Internet lobby 7");
  EXPECT_TRUE(l.client->ModeActive());
  s.InitSessionList();
  s.RefreshSessionList();  // starts the lookup
  EXPECT_TRUE(s.LobbyListMode());
  EXPECT_EQ(s.SessionCount(), 0);
  l.now += 31000;
  s.SessionListIdle();  // the lookup has ended: the request goes out
  for (int i = 0; i < 50 && s.SessionCount() == 0; ++i) {
    l.Pass();
    s.SessionListIdle();
  }
  ASSERT_EQ(s.SessionCount(), 2);
  ASSERT_EQ(s.ListShown().size(), 2u);
  EXPECT_EQ(s.ListShown()[0].first, "Alpha");
  EXPECT_EQ(s.ListShown()[1].first, "zulu");
  s.FreeSessionList();
  EXPECT_FALSE(l.client->SocketsOpen());
}

// A game hosted through the lobby stays listed for as long as its set-up runs: the set-up's
// timer pumps the lobby client, which registers again every minute (the server drops a game
// not renewed for 180 s) and sends a request again when its reply was lost.
TEST(NetLobbyHost, TheSetUpKeepsAHostedGameListed) {
  Lobby l;
  dp::MemoryNetwork network(7);
  sessiontest::RecordingHooks hooks;
  net::SessionTableSeats seats;
  net::Session::Environment env;
  env.clock = [&l] { return l.now; };
  env.lobby = l.client.get();
  env.createDirectPlay = [&network](const dp::Guid&, std::unique_ptr<dp::DirectPlay>* out) {
    *out = network.Create(1);
    return dp::DP_OK;
  };
  net::Session s(std::move(env), &seats, &hooks);
  s.ChooseProvider(dp::DPSPGUID_TCPIP, "Internet lobby 7");
  net::CopyBounded(s.playerName, net::kFieldChars, "Keeper");
  ASSERT_EQ(s.CreateSession(), 1);
  ASSERT_TRUE(s.IsHost());
  ASSERT_TRUE(l.client->Registered());
  s.setupActive = true;
  auto setUp = [&](uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) {
      s.ConfigTimer();
      l.Pass();
    }
  };
  const uint32_t start = l.now;
  // The first renewal (at 60 s) is lost; its resend 5 s later is answered.
  l.silent = true;
  setUp(61000);
  EXPECT_NE(l.client->PendingMake(), 0u);
  l.silent = false;
  setUp(6000);
  EXPECT_EQ(l.client->PendingMake(), 0u);
  setUp(200000 - (l.now - start));
  EXPECT_EQ(l.server.GameCount(6), 1);
  int renewals = 0;
  for (const Seen& seen : l.seen) renewals += seen.tag == net::LobbyTag::kMake ? 1 : 0;
  EXPECT_GE(renewals, 4);  // at 0, at 60 s and its resend, at 120 s and 180 s
  s.DestroySession();
}

// The platform's lookup: its end arrives as the window message, with the address.
intptr_t gLookupParam = 0;
intptr_t LookupWindow(void*, uint32_t message, uintptr_t, intptr_t lParam) {
  if (message == os::WM_USER + 3) gLookupParam = lParam;
  return 0;
}

TEST(NetLobbyLookup, TheLookupsEndIsPostedToTheWindow) {
  os::ResetMessageQueue();
  static int window = 0;
  os::SetWindowProc(&window, LookupWindow);
  const struct {
    const char* name;
    uint32_t low, address;
  } cases[] = {{"127.0.0.1", 1, kLoopback}, {"", 2, 0}};
  for (const auto& c : cases) {
    gLookupParam = 0;
    dp::HostLookup lookup;
    lookup.Start(c.name, &window, os::WM_USER + 3);
    for (int i = 0; i < 20000 && gLookupParam == 0; ++i) {
      os::Msg msg;
      while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) os::DispatchMessage(&msg);
      if (gLookupParam == 0) usleep(1000);
    }
    EXPECT_EQ(os::LoWord(static_cast<uintptr_t>(gLookupParam)), c.low) << c.name;
    EXPECT_EQ(os::HiWord(static_cast<uintptr_t>(gLookupParam)) != 0, c.low == 2) << c.name;
    EXPECT_EQ(lookup.Address(), c.address) << c.name;
  }
  os::SetWindowProc(&window, nullptr);
}

}  // namespace
