// The in-memory network: sessions of 2 to 8 members under loss, delay, duplication and
// reordering; one seed, one trace; partitions; datagrams forged at a member's own address.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "meeting.h"
#include "net_world.h"
#include "platform/net/compound_address.h"
#include "platform/net/member_keys.h"
#include "platform/net/system_messages.h"
#include "platform/net/wire.h"

using namespace dp;
using namespace nettest;

namespace {

struct Impaired {
  int members;
  double loss;
};

class NetDpImpaired : public testing::TestWithParam<Impaired> {};

// Every member sends numbered guaranteed messages to every other; each arrives once, in order.
uint64_t RunGuaranteedExchange(int n, double loss, uint64_t seed) {
  Impairment imp;
  imp.lossPercent = loss;
  imp.delayMs = 20;
  imp.jitterMs = 40;  // datagrams overtake each other
  imp.dupPercent = 5;
  MemoryWorld world(seed, imp);
  Meeting m = Meet(world, n);
  constexpr int kMessages = 30;
  // Everyone knows everyone's player before the traffic starts.
  std::map<int, int> creates;
  world.RunUntil(
      [&] {
        for (int i = 0; i < n; ++i)
          for (const Got& g : ReceiveAll(*m.members[i]))
            if (g.from == DPID_SYSMSG) ++creates[i];
        for (int i = 0; i < n; ++i) {
          int players = 0;
          m.members[i]->EnumPlayers(
              nullptr, [](DPID, uint32_t, const PlayerName&, uint32_t, void* c) {
                ++*static_cast<int*>(c);
                return true;
              },
              &players, 0);
          if (players != n) return false;
        }
        return true;
      },
      20000);
  for (int k = 0; k < kMessages; ++k)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        if (i == j) continue;
        uint32_t number = static_cast<uint32_t>(k);
        EXPECT_EQ(m.members[i]->Send(m.players[i], m.players[j], DPSEND_GUARANTEED, &number, 4), DP_OK);
      }
  // next[j][from] = the number member j expects next from that player.
  std::vector<std::map<DPID, uint32_t>> next(n);
  bool complete = world.RunUntil(
      [&] {
        for (int j = 0; j < n; ++j)
          for (const Got& g : ReceiveAll(*m.members[j])) {
            if (g.from == DPID_SYSMSG) continue;
            uint32_t number;
            EXPECT_EQ(g.bytes.size(), 4u);
            std::memcpy(&number, g.bytes.data(), 4);
            EXPECT_EQ(number, next[j][g.from]) << "at " << j << " from " << g.from;
            next[j][g.from] = number + 1;
          }
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i)
            if (i != j && next[j][m.players[i]] != kMessages) return false;
        return true;
      },
      60000);
  EXPECT_TRUE(complete);
  for (auto& member : m.members) EXPECT_EQ(member->MemberCount(), static_cast<size_t>(n));
  return world.net().TraceHash();
}

TEST_P(NetDpImpaired, AllJoinAndEveryGuaranteedSendArrivesOnceInOrder) {
  RunGuaranteedExchange(GetParam().members, GetParam().loss, 11);
}

INSTANTIATE_TEST_SUITE_P(NetDpLossy, NetDpImpaired,
                         testing::Values(Impaired{2, 5}, Impaired{2, 20}, Impaired{4, 5},
                                         Impaired{4, 20}, Impaired{8, 5}, Impaired{8, 20}),
                         [](const auto& info) {
                           return std::to_string(info.param.members) + "Members" +
                                  std::to_string(static_cast<int>(info.param.loss)) + "PercentLoss";
                         });

TEST(NetDpMemory, OneSeedGivesOneTrace) {
  uint64_t first = RunGuaranteedExchange(3, 20, 5);
  EXPECT_EQ(RunGuaranteedExchange(3, 20, 5), first);
  EXPECT_NE(RunGuaranteedExchange(3, 20, 6), first);
}

TEST(NetDpMemory, ASilentMemberIsRemovedAndAShortPartitionHeals) {
  NetSettings settings = TestSettings();
  settings.silenceMs = 4000;
  MemoryWorld world(7, {}, settings);
  Meeting m = Meet(world, 3);
  world.Run(500);
  for (auto& member : m.members) ReceiveAll(*member);
  // Machine 3 is cut for less than the silence limit: nobody notices.
  world.net().Partition(3);
  world.Run(1500);
  world.net().Heal(3);
  world.Run(1000);
  EXPECT_EQ(ReceiveOne(*m.members[0]).result, DPERR_NOMESSAGES);
  EXPECT_EQ(m.members[2]->MemberCount(), 3u);
  // Cut for good (as a killed process): the others remove it with a destroy message.
  world.net().Partition(3);
  world.Run(settings.silenceMs + 500);
  for (int i = 0; i < 2; ++i) {
    Got g = ReceiveOne(*m.members[i]);
    ASSERT_EQ(g.result, DP_OK);
    EXPECT_EQ(SystemMessageType(g.bytes.data(), static_cast<uint32_t>(g.bytes.size())), DPSYS_DESTROYPLAYERORGROUP);
    uint32_t id;
    std::memcpy(&id, g.bytes.data() + 8, 4);
    EXPECT_EQ(id, m.players[2]);
    EXPECT_EQ(m.members[i]->MemberCount(), 2u);
  }
}

// A stranger who knows the session's token (every enumeration reply carries it) and a
// member's address can put datagrams on the wire in the member's name; without the key the
// member shares with the receiver it cannot sign them, and they are dropped unread.
TEST(NetDpMemory, AMemberDatagramWithoutItsAuthenticatorIsDropped) {
  MemoryWorld world;
  Meeting m = Meet(world, 2);
  world.Run(300);
  ReceiveAll(*m.members[0]);
  uint64_t token;
  uint32_t member;
  m.members[1]->Identity(&token, &member);
  // Machine 2's object sits on the first ephemeral port after the host's object.
  const Address joiner{MemoryNetwork::MachineIp(2), 50001};
  const Address host{MemoryNetwork::MachineIp(1), TestSettings().portBase};
  const MemberKey stranger = KeySeedOf(1234);
  MemberKey shared;
  ASSERT_TRUE(m.members[0]->KeySharedWith(member, &shared));
  struct Case {
    const char* what;
    uint64_t token;
    int tag;  // 0 none, 1 zeros, 2 under a key of the stranger's, 3 under the shared key
    bool delivered;
  };
  for (const Case& c : {Case{"wrong token", token ^ 1, 3, false}, Case{"no authenticator", token, 0, false},
                        Case{"zero authenticator", token, 1, false}, Case{"stranger's key", token, 2, false},
                        Case{"the shared key", token, 3, true}}) {
    wire::Writer w = wire::Start(wire::kData, c.token, member);
    w.U32(m.players[1]);
    w.U32(m.players[0]);
    w.U8('Z');
    if (c.tag == 1) w.Bytes(std::vector<uint8_t>(kTagSize, 0).data(), kTagSize);
    if (c.tag == 2) AppendTag(&w.bytes(), stranger);
    if (c.tag == 3) AppendTag(&w.bytes(), shared);
    world.net().Inject(joiner, host, w.bytes());
    world.Run(50);
    EXPECT_EQ(ReceiveOne(*m.members[0]).result == DP_OK, c.delivered) << c.what;
  }
  const char text[] = "real";
  EXPECT_EQ(m.members[1]->Send(m.players[1], m.players[0], 0, text, sizeof text), DP_OK);
  world.Run(50);
  Got g = ReceiveOne(*m.members[0]);
  ASSERT_EQ(g.result, DP_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(g.bytes.data()), "real");
}

// A forged leave notice "from the host" at the host's own address, with the session's token
// and the next sequence number, neither removes the host nor stops the traffic; the same for a
// forged leave "from a joiner" at the host, and between two joiners.
TEST(NetDpMemory, AForgedLeaveNoticeSplitsNoSession) {
  MemoryWorld world;
  Meeting m = Meet(world, 3);
  world.Run(500);
  for (auto& member : m.members) ReceiveAll(*member);
  uint64_t token;
  uint32_t ids[3];
  for (int i = 0; i < 3; ++i) m.members[i]->Identity(&token, &ids[i]);
  const Address at[3] = {{MemoryNetwork::MachineIp(1), TestSettings().portBase},
                         {MemoryNetwork::MachineIp(2), 50001},
                         {MemoryNetwork::MachineIp(3), 50002}};
  for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 1}}) {
    for (uint32_t seq = 1; seq < 40; ++seq) {
      wire::Writer w = wire::Start(wire::kReliable, token, ids[from]);
      w.U32(seq);
      w.U8(wire::kLeave);
      AppendTag(&w.bytes(), KeySeedOf(seq));
      world.net().Inject(at[from], at[to], w.bytes());
    }
  }
  world.Run(300);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.members[i]->MemberCount(), 3u) << "member " << i;
    EXPECT_EQ(ReceiveOne(*m.members[i]).result, DPERR_NOMESSAGES) << "member " << i;
  }
  const char text[] = "on";
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m.members[i]->Send(m.players[i], m.players[(i + 1) % 3], DPSEND_GUARANTEED, text, 3), DP_OK);
  world.Run(300);
  for (int i = 0; i < 3; ++i) {
    Got g = ReceiveOne(*m.members[i]);
    ASSERT_EQ(g.result, DP_OK) << "member " << i;
    EXPECT_EQ(g.from, m.players[(i + 2) % 3]);
  }
}

// A joiner that makes no player in time holds no place: the host drops it and the others
// forget it; one that makes its player stays.
TEST(NetDpMemory, AJoinerThatMakesNoPlayerIsDropped) {
  NetSettings settings = TestSettings();
  settings.playerlessMs = 3000;
  MemoryWorld world(7, {}, settings);
  Meeting m = Meet(world, 2);
  auto idle = world.Make();
  ASSERT_EQ(OpenJoin(*idle), DP_OK);
  world.Run(1000);
  EXPECT_EQ(m.members[0]->MemberCount(), 3u);
  EXPECT_EQ(m.members[1]->MemberCount(), 3u);
  world.Run(settings.playerlessMs);
  EXPECT_EQ(m.members[0]->MemberCount(), 2u);
  EXPECT_EQ(m.members[1]->MemberCount(), 2u);
  // The dropped one's datagrams are no longer taken; the two that made players go on.
  world.Run(settings.silenceMs);
  EXPECT_EQ(m.members[0]->MemberCount(), 2u);
  EXPECT_EQ(m.members[1]->MemberCount(), 2u);
  ReceiveAll(*m.members[0]);
  const char text[] = "ok";
  EXPECT_EQ(m.members[1]->Send(m.players[1], m.players[0], 0, text, 3), DP_OK);
  world.Run(50);
  EXPECT_EQ(ReceiveOne(*m.members[0]).result, DP_OK);
}

TEST(NetDpMemory, MalformedDatagramsAreDroppedAndTheSessionGoesOn) {
  MemoryWorld world;
  Meeting m = Meet(world, 2);
  world.Run(300);
  ReceiveAll(*m.members[0]);
  const Address host{MemoryNetwork::MachineIp(1), TestSettings().portBase};
  const Address joiner{MemoryNetwork::MachineIp(2), 50001};
  uint64_t token;
  uint32_t member;
  m.members[1]->Identity(&token, &member);
  std::vector<std::vector<uint8_t>> junk = {{}, {1, 2, 3}, std::vector<uint8_t>(20, 0xFF)};
  for (uint8_t type = 0; type < 12; ++type) {
    wire::Writer w = wire::Start(type, token, member);
    junk.push_back(w.bytes());  // a header with no body
    w.U32(0xFFFFFFFF);
    junk.push_back(w.bytes());  // a cut body
  }
  for (const auto& bytes : junk) world.net().Inject(joiner, host, bytes);
  world.Run(100);
  const char text[] = "ok";
  EXPECT_EQ(m.members[1]->Send(m.players[1], m.players[0], 0, text, 3), DP_OK);
  world.Run(50);
  Got g = ReceiveOne(*m.members[0]);
  ASSERT_EQ(g.result, DP_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(g.bytes.data()), "ok");
}

}  // namespace

namespace {

TEST(NetDpMemory, AFloodOfMadeUpSessionsIsBounded) {
  MemoryWorld world;
  auto seeker = world.Make();
  SessionDesc d;
  d.application = kApp;
  auto count = [](const SessionDesc*, uint32_t*, uint32_t f, void* c) {
    if (!(f & DPESC_TIMEDOUT)) ++*static_cast<int*>(c);
    return !(f & DPESC_TIMEDOUT);
  };
  int seen = 0;
  seeker->EnumSessions(d, 0, count, &seen, DPENUMSESSIONS_ASYNC);
  for (uint32_t i = 1; i <= 1000; ++i) {
    wire::Writer w = wire::Start(wire::kEnumReply, 77, 0);
    Guid instance;
    instance.data1 = i;
    w.GuidField(instance);
    w.GuidField(kApp);
    w.U32(0);
    w.U32(8);
    w.U32(0);
    w.Name("fake");
    world.net().Inject(Address{MemoryNetwork::MachineIp(9), 1000}, Address{MemoryNetwork::MachineIp(1), 50000}, w.bytes());
  }
  world.Run(20);
  seen = 0;
  seeker->EnumSessions(d, 0, count, &seen, DPENUMSESSIONS_ASYNC);
  EXPECT_EQ(seen, 256);
}

}  // namespace

namespace {

TEST(NetDpMemory, InitializeConnectionPointsEnumerationAtOneHost) {
  MemoryWorld world;
  auto first = world.Make();
  auto second = world.Make();
  ASSERT_EQ(first->Open(Desc("First"), DPOPEN_CREATE), DP_OK);
  ASSERT_EQ(second->Open(Desc("Second"), DPOPEN_CREATE), DP_OK);
  auto seeker = world.Make();
  EXPECT_EQ(Enumerate(*seeker, DPENUMSESSIONS_ALL).size(), 2u);  // the broadcast finds both
  auto pointed = world.Make();
  const std::string text = "10.0.0.2";
  AddressElement elements[] = {{DPAID_ServiceProvider, 16, &DPSPGUID_TCPIP},
                               {DPAID_INet, static_cast<uint32_t>(text.size()), text.data()}};
  uint8_t buffer[128];
  uint32_t size = sizeof buffer;
  ASSERT_EQ(WriteCompoundAddress(elements, 2, buffer, &size), DP_OK);
  EXPECT_EQ(pointed->InitializeConnection(buffer, size, 0), DP_OK);
  EXPECT_EQ(pointed->InitializeConnection(buffer, size, 0), DPERR_ALREADYINITIALIZED);
  std::vector<SessionDesc> found = Enumerate(*pointed, DPENUMSESSIONS_ALL);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].sessionName, "Second");
  auto bad = world.Make();
  EXPECT_EQ(bad->InitializeConnection(buffer, 5, 0), DPERR_INVALIDPARAMS);
}

}  // namespace

namespace {

TEST(NetDpMemory, PlayerIdsFollowTheSeed) {
  auto ids = [](uint64_t seed) {
    MemoryWorld world(seed);
    Meeting m = Meet(world, 3);
    return m.players;
  };
  std::vector<DPID> first = ids(21);
  EXPECT_EQ(ids(21), first);
  EXPECT_NE(ids(22), first);
  for (DPID id : first) {
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, 0xFFFFFFFFu);
  }
  EXPECT_EQ(std::set<DPID>(first.begin(), first.end()).size(), first.size());
}

}  // namespace
