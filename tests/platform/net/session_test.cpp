// Sessions, players and messages, the same tables on the in-memory network and over UDP on
// 127.0.0.1.

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "app/core/dx_result.h"
#include "net_world.h"
#include "platform/net/system_messages.h"
#include "platform/net/udp_socket.h"
#include "platform/net/wire.h"

using namespace dp;
using namespace nettest;

namespace {

// Every result the layer hands back has a DirectPlay name.
uint32_t Named(uint32_t code) {
  // A non-fatal expectation that hands the code back, so a call can be wrapped inside a
  // comparison, as in `EXPECT_EQ(Named(...), DP_OK)`. A code without a name fails the test even
  // when it is the expected one.
  EXPECT_STRNE(DirectPlayErrorName(code), "unknown") << std::hex << code;
  return code;
}

// Builds a 44-byte player data block with the password as text from byte 12. At most 31 characters
// are copied, so they end at byte 42 and byte 43 stays zero: even a password that is too long
// remains terminated for the test that reads it back as a C string.
std::vector<uint8_t> PlayerData44(const char* password) {
  std::vector<uint8_t> data(44, 0);
  data[0] = 200;  // view distance
  data[4] = 1;
  data[8] = 1;
  std::strncpy(reinterpret_cast<char*>(data.data() + 12), password, 31);
  return data;
}

// The parameter names the network. Objects a test holds in local variables are destroyed before
// the fixture's `world`, so the network outlives them.
class NetDpSession : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { world = MakeWorld(GetParam()); }

  // Opens a new session on an object of its own. Called first in a test, it gets machine 1 of the
  // in-memory network, which the forged sender test relies on when it addresses the host. A failed
  // Open is recorded but the object is still returned.
  std::unique_ptr<DirectPlay> Host(const std::string& name, uint32_t maxPlayers = 8,
                                   uint32_t flags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST) {
    auto host = world->Make();
    SessionDesc d = Desc(name, maxPlayers);
    d.flags = flags;
    EXPECT_EQ(Named(host->Open(d, DPOPEN_CREATE)), DP_OK);
    return host;
  }

  // A new object that finds the session by name and joins it.
  std::unique_ptr<DirectPlay> Join(const std::string& name, uint32_t* result = nullptr) {
    auto member = world->Make();
    // Stays the result when no enumerated session has the name, so a session that was not found
    // and one that vanished read alike.
    uint32_t r = DPERR_NOSESSIONS;
    // The same object enumerates and then joins, because Open refuses an instance the object has
    // not heard of. The search is satisfied by one session, whatever its name, so tests that use
    // this keep a single session up.
    for (const SessionDesc& s : EnumerateFinding(*member, DPENUMSESSIONS_ALL, 1)) {
      if (s.sessionName != name) continue;
      SessionDesc d = Desc(name);
      d.instance = s.instance;
      r = Named(member->Open(d, DPOPEN_JOIN));
      break;
    }
    // A caller that passes `result` judges the outcome itself; without it a failed join fails the
    // test.
    if (result) *result = r;
    else EXPECT_EQ(r, DP_OK) << DirectPlayErrorName(r);
    return member;
  }

  // Creates a player whose name goes in the second field, the one read back as `longName`. The id
  // stays 0 if creation fails before setting it, and the failure is recorded here.
  DPID Player(DirectPlay& object, const char* name, const std::vector<uint8_t>& data = {},
              uint32_t flags = 0) {
    DPID id = 0;
    PlayerName n{"", name};
    EXPECT_EQ(Named(object.CreatePlayer(&id, &n, nullptr, data.data(),
                                        static_cast<uint32_t>(data.size()), flags)),
              DP_OK);
    return id;
  }

  // Waits until the object has a message, and takes it.
  Got Next(DirectPlay& object, uint32_t ms = 10000) {
    // Each poll overwrites `g`, so after a timeout it holds the last failing result. Callers
    // therefore check `result` before they touch the bytes. It takes one message only; later ones
    // stay queued.
    Got g{};
    world->RunUntil([&] { return (g = ReceiveOne(object)).result == DP_OK; }, ms);
    return g;
  }

  std::unique_ptr<World> world;
};

// The host needs a player first: the count of 1 is of players, not of members.
TEST_P(NetDpSession, EnumerationFindsTheSessionOfItsApplicationOnly) {
  auto host = Host("Alpha", 6);
  Player(*host, "host", PlayerData44(""), DPPLAYER_SERVERPLAYER);
  auto seeker = world->Make();
  std::vector<SessionDesc> found = EnumerateFinding(*seeker, DPENUMSESSIONS_AVAILABLE, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].sessionName, "Alpha");
  EXPECT_EQ(found[0].maxPlayers, 6u);
  EXPECT_EQ(found[0].currentPlayers, 1u);
  EXPECT_EQ(found[0].application, kApp);
  EXPECT_FALSE(found[0].instance.IsZero());
  // Asked once, without retries, since nothing is the expected answer. The same host has just
  // answered the same seeker, so silence here comes from the application id.
  EXPECT_TRUE(Enumerate(*seeker, DPENUMSESSIONS_ALL, kOtherApp).empty());
  EXPECT_EQ(EnumerateFinding(*seeker, DPENUMSESSIONS_ALL, 1, Guid{}).size(), 1u);  // zero: any application
}

TEST_P(NetDpSession, AsyncEnumerationAnswersFromRecentRepliesAndKeepsAsking) {
  auto seeker = world->Make();
  std::vector<SessionDesc> found;
  // Captures nothing, so the result vector travels through the context pointer. Returning false on
  // the timeout call ends the enumeration.
  auto collect = [](const SessionDesc* s, uint32_t*, uint32_t f, void* c) {
    if (!(f & DPESC_TIMEDOUT)) static_cast<std::vector<SessionDesc>*>(c)->push_back(*s);
    return !(f & DPESC_TIMEDOUT);
  };
  SessionDesc d;
  d.application = kApp;
  EXPECT_EQ(Named(seeker->EnumSessions(d, 0, collect, &found, DPENUMSESSIONS_ASYNC)), DP_OK);
  EXPECT_TRUE(found.empty());  // answers at once, nothing heard yet
  auto host = Host("Later");   // created after the first ask: only asking again finds it
  // Time for the background asking to reach the new host and for its reply to be kept; the next
  // call reports from those replies.
  world->Run(1500);
  EXPECT_EQ(seeker->EnumSessions(d, 0, collect, &found, DPENUMSESSIONS_ASYNC), DP_OK);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].sessionName, "Later");
  // Ends the background asking before the host goes away, so that the wait below only lets the
  // kept reply grow old.
  EXPECT_EQ(Named(seeker->EnumSessions(d, 0, collect, &found, DPENUMSESSIONS_STOPASYNC)), DP_OK);
  host.reset();
  world->Run(3500);  // replies older than 3 s are not reported
  // Still holds "Later" from the earlier call, because the callback only appends.
  found.clear();
  EXPECT_EQ(seeker->EnumSessions(d, 0, collect, &found, DPENUMSESSIONS_ASYNC), DP_OK);
  EXPECT_TRUE(found.empty());
}

TEST_P(NetDpSession, AvailableHidesFullAndJoinDisabledSessions) {
  struct Case {
    uint32_t maxPlayers;
    uint32_t flags;
    bool available;
  };
  const Case cases[] = {
      {2, DPSESSION_KEEPALIVE, true},
      {1, DPSESSION_KEEPALIVE, false},  // its one player makes it full
      {8, DPSESSION_KEEPALIVE | DPSESSION_JOINDISABLED, false},
  };
  // Host and seeker live for one round, so the "S" of one case is gone before the next case
  // enumerates.
  for (const Case& c : cases) {
    auto host = Host("S", c.maxPlayers, c.flags);
    Player(*host, "host");
    auto seeker = world->Make();
    // For a hidden session the wanted count is 0, which makes this a single enumeration; a visible
    // one is asked for again until it answers.
    EXPECT_EQ(EnumerateFinding(*seeker, DPENUMSESSIONS_AVAILABLE, c.available ? 1 : 0).size(), c.available ? 1u : 0u)
        << c.maxPlayers << " " << c.flags;
    // Shows that the host does answer, so an empty result above means the session was filtered out
    // and not merely unheard.
    EXPECT_EQ(EnumerateFinding(*seeker, DPENUMSESSIONS_ALL, 1).size(), 1u);
  }
}

// In each case the joiner enumerates while the session is still open to it, and the obstacle is
// set up afterwards. Open thus starts from a known instance and the refusal tells what changed.
TEST_P(NetDpSession, JoinRefusalsAreDistinct) {
  enum What { kGone,
              kFull,
              kDisabled,
              kOtherApplication };
  struct Case {
    What what;
    uint32_t result;
  };
  const Case cases[] = {{kGone, DPERR_NOSESSIONS},
                        {kFull, DPERR_CANTADDPLAYER},
                        {kDisabled, DPERR_NONEWPLAYERS},
                        {kOtherApplication, DPERR_UNKNOWNAPPLICATION}};
  for (const Case& c : cases) {
    auto host = Host("R", 2);
    Player(*host, "host");
    auto joiner = world->Make();
    std::vector<SessionDesc> found = EnumerateFinding(*joiner, DPENUMSESSIONS_ALL, 1);
    ASSERT_EQ(found.size(), 1u);
    SessionDesc d = Desc("R");
    d.instance = found[0].instance;
    // The joiner keeps the instance id of a session whose host no longer exists.
    if (c.what == kGone) host.reset();
    std::unique_ptr<DirectPlay> other;
    if (c.what == kFull) {
      other = Join("R");
      Player(*other, "second");
      // The limit is 2: the host's player and "second" fill it. The wait lets the host learn of
      // the second player before the joiner asks.
      world->Run(300);
    }
    if (c.what == kDisabled) {
      // Built with the limit of 2 that the session was opened with, so the join flag is the only
      // thing that differs.
      SessionDesc closed = Desc("R", 2);
      closed.flags |= DPSESSION_JOINDISABLED;
      EXPECT_EQ(Named(host->SetSessionDesc(closed, 0)), DP_OK);
    }
    // The instance is the right one; only the application id differs, so the refusal is about the
    // application and not a missing session.
    if (c.what == kOtherApplication) d.application = kOtherApp;
    EXPECT_EQ(Named(joiner->Open(d, DPOPEN_JOIN)), c.result) << c.what;
    // A refused join must leave the object outside any session, without a half-entered member
    // list.
    EXPECT_EQ(joiner->MemberCount(), 0u);
  }
}

TEST_P(NetDpSession, OnlyTheHostGetsPlayerDataOthersTheName) {
  auto host = Host("P");
  DPID server = Player(*host, "Hostname", PlayerData44("pw"), DPPLAYER_SERVERPLAYER);
  auto a = Join("P");
  auto b = Join("P");
  // Both joiners must know all three members before Alice is created. Otherwise she could already
  // be there when b finishes joining, and b would get no create message to check.
  world->RunUntil([&] { return b->MemberCount() == 3 && a->MemberCount() == 3; }, 10000);
  DPID pa = Player(*a, "Alice", PlayerData44("secret"));

  Got atHost = Next(*host);
  ASSERT_EQ(atHost.result, DP_OK);
  EXPECT_EQ(atHost.from, DPID_SYSMSG);
  CreatePlayerMessage m;
  ASSERT_TRUE(ReadCreatePlayerMessage(atHost.bytes.data(), static_cast<uint32_t>(atHost.bytes.size()), &m));
  EXPECT_EQ(m.id, pa);
  EXPECT_EQ(m.name.longName, "Alice");
  ASSERT_EQ(m.data.size(), 44u);
  EXPECT_STREQ(reinterpret_cast<const char*>(m.data.data() + 12), "secret");
  // The server player and Alice: the count includes the player the message announces.
  EXPECT_EQ(m.currentPlayers, 2u);

  Got atB = Next(*b);
  ASSERT_EQ(atB.result, DP_OK);
  ASSERT_TRUE(ReadCreatePlayerMessage(atB.bytes.data(), static_cast<uint32_t>(atB.bytes.size()), &m));
  EXPECT_EQ(m.id, pa);
  EXPECT_EQ(m.name.longName, "Alice");
  EXPECT_TRUE(m.data.empty());

  // Nothing about one's own player, nor about the players there before one joined.
  world->Run(300);
  // Checked after a wait, because an unwanted message could still be on its way. An immediate
  // check would pass too early.
  EXPECT_EQ(Named(ReceiveOne(*a).result), DPERR_NOMESSAGES);
  EXPECT_EQ(ReceiveOne(*b).result, DPERR_NOMESSAGES);
  EXPECT_EQ(ReceiveOne(*host).result, DPERR_NOMESSAGES);

  // Every member knows the server player.
  for (DirectPlay* object : {host.get(), a.get(), b.get()}) {
    std::vector<DPID> servers;
    EXPECT_EQ(Named(object->EnumPlayers(
                  nullptr,
                  [](DPID id, uint32_t, const PlayerName&, uint32_t, void* c) {
                    static_cast<std::vector<DPID>*>(c)->push_back(id);
                    return true;
                  },
                  &servers, DPENUMPLAYERS_SERVERPLAYER)),
              DP_OK);
    EXPECT_EQ(servers, std::vector<DPID>{server});
  }
  uint32_t flags = 0;
  EXPECT_EQ(Named(b->GetPlayerFlags(server, &flags)), DP_OK);
  // An exact comparison: seen from b the server player has no local flag, while a sees its own
  // player as local and nothing more.
  EXPECT_EQ(flags, DPPLAYER_SERVERPLAYER);
  EXPECT_EQ(a->GetPlayerFlags(pa, &flags), DP_OK);
  EXPECT_EQ(flags, DPPLAYER_LOCAL);
  // Only the host makes a server player.
  DPID id;
  PlayerName n{"", "x"};
  EXPECT_EQ(Named(a->CreatePlayer(&id, &n, nullptr, nullptr, 0, DPPLAYER_SERVERPLAYER)), DPERR_ACCESSDENIED);
}

TEST_P(NetDpSession, SendsReachOneOrAllButNeverTheSender) {
  auto host = Host("M");
  DPID ph = Player(*host, "h");
  auto a = Join("M");
  auto b = Join("M");
  DPID pa = Player(*a, "a");
  DPID pb = Player(*b, "b");
  // Lets the create messages arrive so that the next line can drain them; a late one would be
  // taken for the first send.
  world->Run(500);
  ReceiveAll(*host), ReceiveAll(*a), ReceiveAll(*b);  // the create messages

  // `sizeof` counts the terminating zero, so 5 bytes travel and the receiver can compare them as a
  // C string.
  const char one[] = "to b";
  EXPECT_EQ(Named(a->Send(pa, pb, 0, one, sizeof one)), DP_OK);
  Got g = Next(*b);
  ASSERT_EQ(g.result, DP_OK);
  EXPECT_EQ(g.from, pa);
  EXPECT_EQ(g.to, pb);
  EXPECT_STREQ(reinterpret_cast<const char*>(g.bytes.data()), "to b");

  const char all[] = "everyone";
  EXPECT_EQ(a->Send(pa, DPID_ALLPLAYERS, DPSEND_GUARANTEED, all, sizeof all), DP_OK);
  Got gh = Next(*host), gb = Next(*b);
  ASSERT_EQ(gh.result, DP_OK);
  ASSERT_EQ(gb.result, DP_OK);
  // A message to all players arrives addressed to the receiver's own player, not to
  // DPID_ALLPLAYERS.
  EXPECT_EQ(gh.to, ph);
  EXPECT_EQ(gb.to, pb);
  EXPECT_EQ(gh.bytes.size(), sizeof all);
  world->Run(300);
  EXPECT_EQ(ReceiveOne(*a).result, DPERR_NOMESSAGES);
  EXPECT_EQ(ReceiveOne(*host).result, DPERR_NOMESSAGES);
  EXPECT_EQ(ReceiveOne(*b).result, DPERR_NOMESSAGES);

  // Refusals.
  uint8_t big[kMaxMessageSize + 1] = {};
  // One byte over the limit, the smallest size that must be refused.
  EXPECT_EQ(Named(a->Send(pa, pb, 0, big, sizeof big)), DPERR_SENDTOOBIG);
  EXPECT_EQ(Named(a->Send(pb, pa, 0, one, 4)), DPERR_INVALIDPLAYER);  // not its player
  EXPECT_EQ(a->Send(pa, pa, 0, one, 4), DPERR_INVALIDPLAYER);         // to oneself
  EXPECT_EQ(a->Send(pa, 0x12345678, 0, one, 4), DPERR_INVALIDPLAYER);
  EXPECT_EQ(Named(a->Send(pa, pb, 0x80, one, 4)), DPERR_INVALIDFLAGS);
}

TEST_P(NetDpSession, ATooSmallBufferGetsTheSizeAndLosesOnlyThatMessage) {
  auto host = Host("B");
  DPID ph = Player(*host, "h");
  auto a = Join("B");
  DPID pa = Player(*a, "a");
  Next(*host);  // a's create message
  const char first[] = "a rather long first message";
  const char second[] = "2nd";
  a->Send(pa, ph, DPSEND_GUARANTEED, first, sizeof first);
  a->Send(pa, ph, DPSEND_GUARANTEED, second, sizeof second);
  // The condition is never true, so this runs the full 400 ms. Both messages are then queued
  // before the first Receive.
  world->RunUntil([&] { return false; }, 400);
  DPID from = 0, to = 0;
  char small[8];
  uint32_t size = sizeof small;
  // The first message is 27 characters and a zero, 28 bytes, against a buffer of 8. The call
  // fails, writes 28 into `size` and removes the message, so the next Receive yields "2nd".
  EXPECT_EQ(Named(host->Receive(&from, &to, DPRECEIVE_ALL, small, &size)), DPERR_BUFFERTOOSMALL);
  EXPECT_EQ(size, sizeof first);
  // `size` is both capacity and result. Left at 28, it would tell the next call that the 8-byte
  // buffer holds 28 bytes.
  size = sizeof small;
  EXPECT_EQ(host->Receive(&from, &to, DPRECEIVE_ALL, small, &size), DP_OK);
  EXPECT_STREQ(small, "2nd");
  size = sizeof small;
  EXPECT_EQ(host->Receive(&from, &to, DPRECEIVE_ALL, small, &size), DPERR_NOMESSAGES);
}

TEST_P(NetDpSession, DestroyAndCloseLeaveDestroyMessagesAtTheSurvivors) {
  auto host = Host("D");
  Player(*host, "h", PlayerData44(""), DPPLAYER_SERVERPLAYER);
  auto a = Join("D");
  auto b = Join("D");
  DPID pa = Player(*a, "a");
  DPID pb = Player(*b, "b");
  world->Run(500);
  ReceiveAll(*host), ReceiveAll(*a), ReceiveAll(*b);

  EXPECT_EQ(Named(a->DestroyPlayer(pa)), DP_OK);
  // b's player exists in the session, but a may only destroy its own.
  EXPECT_EQ(Named(a->DestroyPlayer(pb)), DPERR_INVALIDPLAYER);
  for (DirectPlay* survivor : {host.get(), b.get()}) {
    Got g = Next(*survivor);
    ASSERT_EQ(g.result, DP_OK);
    EXPECT_EQ(g.from, DPID_SYSMSG);
    EXPECT_EQ(SystemMessageType(g.bytes.data(), static_cast<uint32_t>(g.bytes.size())), DPSYS_DESTROYPLAYERORGROUP);
    uint32_t id;
    // The player id is the four bytes from offset 8 of the message. They are copied out because
    // the byte buffer promises no alignment for a `uint32_t`.
    std::memcpy(&id, g.bytes.data() + 8, 4);
    EXPECT_EQ(id, pa);
  }
  // Closing without destroying the player first must still announce its end, so the host hears of
  // pb just as it heard of pa.
  EXPECT_EQ(Named(b->Close()), DP_OK);
  Got g = Next(*host);
  ASSERT_EQ(g.result, DP_OK);
  EXPECT_EQ(SystemMessageType(g.bytes.data(), static_cast<uint32_t>(g.bytes.size())), DPSYS_DESTROYPLAYERORGROUP);
  uint32_t id;
  std::memcpy(&id, g.bytes.data() + 8, 4);
  EXPECT_EQ(id, pb);
  EXPECT_EQ(Named(b->Close()), DPERR_NOCONNECTION);
}

TEST_P(NetDpSession, TrafficGoesOnAfterTheCreatorLeaves) {
  auto host = Host("L");
  DPID ph = Player(*host, "h", {}, DPPLAYER_SERVERPLAYER);
  auto a = Join("L");
  auto b = Join("L");
  DPID pa = Player(*a, "a");
  DPID pb = Player(*b, "b");
  world->Run(500);
  // The create messages must go first, or Next below would return one of them instead of the news
  // that the host's player is gone.
  ReceiveAll(*a), ReceiveAll(*b);
  host.reset();  // Close and Release
  for (DirectPlay* survivor : {a.get(), b.get()}) {
    Got g = Next(*survivor);
    ASSERT_EQ(g.result, DP_OK);
    uint32_t id;
    std::memcpy(&id, g.bytes.data() + 8, 4);
    EXPECT_EQ(id, ph);
  }
  const char text[] = "still here";
  // Sent after both survivors have taken the destroy message, so the next message at a is this
  // text and it has travelled without the host.
  EXPECT_EQ(b->Send(pb, pa, 0, text, sizeof text), DP_OK);
  Got g = Next(*a);
  ASSERT_EQ(g.result, DP_OK);
  EXPECT_EQ(g.from, pb);
  Caps caps;
  EXPECT_EQ(Named(a->GetCaps(&caps, 0)), DP_OK);
  EXPECT_FALSE(caps.flags & DPCAPS_ISHOST);  // no migration of the host inside the layer
  // a counts itself, so 2 means a and b, with the creator removed.
  EXPECT_EQ(a->MemberCount(), 2u);
}

TEST_P(NetDpSession, CapsReportTheHostAndNoLatency) {
  auto host = Host("C");
  Caps caps;
  EXPECT_EQ(Named(host->GetCaps(&caps, 0)), DP_OK);
  EXPECT_TRUE(caps.flags & DPCAPS_ISHOST);
  EXPECT_EQ(caps.latency, 0u);
  EXPECT_GT(caps.hundredBaud, 0u);
  Caps wrong;
  // The structure's size field is checked: a value that does not match is refused even though the
  // host has a session.
  wrong.size = 12;
  EXPECT_EQ(Named(host->GetCaps(&wrong, 0)), DPERR_INVALIDPARAMS);
  auto idle = world->Make();
  EXPECT_EQ(Named(idle->GetCaps(&caps, 0)), DPERR_NOCONNECTION);
  DPID from, to;
  uint32_t size = 0;
  // An object without a session reports an empty queue here, whereas GetCaps reports the missing
  // connection. The null buffer goes with a size of 0.
  EXPECT_EQ(Named(idle->Receive(&from, &to, DPRECEIVE_ALL, nullptr, &size)), DPERR_NOMESSAGES);
  SessionDesc d = Desc("C");
  EXPECT_EQ(Named(host->Open(d, DPOPEN_CREATE)), DPERR_ALREADYINITIALIZED);
  d.instance.data1 = 42;
  EXPECT_EQ(Named(idle->Open(d, DPOPEN_JOIN)), DPERR_NOSESSIONS);  // never enumerated
}

TEST_P(NetDpSession, ForgedSenderFromAnotherAddressIsDropped) {
  auto host = Host("F");
  DPID ph = Player(*host, "h");
  auto a = Join("F");
  DPID pa = Player(*a, "a");
  // Takes the create message for a's player, so that anything found at the end can only be the
  // forged datagram.
  Next(*host);
  uint64_t token;
  uint32_t member;
  a->Identity(&token, &member);
  ASSERT_NE(token, 0u);
  // The right token and a's member id and player, but from a stranger's address.
  wire::Writer w = wire::Start(wire::kData, token, member);
  // The body of a data datagram: sending player, receiving player, then the message, here a single
  // byte. Everything in it is valid for a, which leaves the source address as the only reason to
  // drop it.
  w.U32(pa);
  w.U32(ph);
  w.U8('X');
  auto stranger = world->Make();  // an ephemeral port of its own
  // The network decides how a datagram gets a foreign source: the in-memory one accepts any
  // address by injection, while UDP needs a second real socket. The host is machine 1, as the
  // first object made, on the first port of the range.
  if (auto* memory = dynamic_cast<MemoryWorld*>(world.get())) {
    memory->net().Inject(Address{MemoryNetwork::MachineIp(99), 4000},
                         Address{MemoryNetwork::MachineIp(1), TestSettings().portBase}, w.bytes());
  } else {
    UdpSocket socket;
    // Port 0 lets the system pick a free port, which differs from the one a's open socket holds.
    ASSERT_TRUE(socket.Open(0));
    socket.SendTo(Address{kLoopbackIp, TestSettings().portBase}, w.bytes().data(), w.bytes().size());
  }
  world->Run(300);
  EXPECT_EQ(ReceiveOne(*host).result, DPERR_NOMESSAGES);
}

// The parameter doubles as the test name suffix, so it must be unique and made of characters
// GoogleTest allows in names. MakeWorld takes any string but "udp" as the in-memory network, so a
// misspelt value would run there unnoticed.
INSTANTIATE_TEST_SUITE_P(NetDpForms, NetDpSession, testing::Values("memory", "udp"),
                         [](const auto& info) { return info.param; });

}  // namespace
