// No key crosses the wire in the clear: a listener who hears a whole session form learns none
// of its keys; a join reply or a new member's pair key altered on the way is refused, and the
// keys the members end up with are the host's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "meeting.h"
#include "net_world.h"
#include "platform/net/member_keys.h"
#include "platform/net/sealed_keys.h"
#include "platform/net/wire.h"

using namespace dp;
using namespace nettest;

namespace {

Address HostAt() { return Address{MemoryNetwork::MachineIp(1), TestSettings().portBase}; }
// Machine n's object sits on the n-th ephemeral port (one object per machine).
Address MemberAt(uint8_t machine) { return Address{MemoryNetwork::MachineIp(machine), static_cast<uint16_t>(50000 + machine - 1)}; }

// The kind of a reliable datagram's message (after the header and the sequence number).
uint8_t KindOf(const std::vector<uint8_t>& d) { return TypeOf(d) == wire::kReliable && d.size() > 24 ? d[24] : 0; }

uint32_t IdOf(DirectPlay& object) {
  uint64_t token;
  uint32_t id;
  object.Identity(&token, &id);
  return id;
}

// A guaranteed message from member `from`'s player reaches member `to`'s.
bool AGuaranteedSendArrives(MemoryWorld& world, Meeting& m, size_t from, size_t to) {
  ReceiveAll(*m.members[to]);
  const char text[] = "on";
  if (m.members[from]->Send(m.players[from], m.players[to], DPSEND_GUARANTEED, text, sizeof text) != DP_OK) return false;
  return world.RunUntil(
      [&] {
        for (const Got& g : ReceiveAll(*m.members[to]))
          if (g.from == m.players[from]) return true;
        return false;
      },
      2000);
}

bool Contains(const std::vector<uint8_t>& bytes, const MemberKey& key) {
  return std::search(bytes.begin(), bytes.end(), key.begin(), key.end()) != bytes.end();
}

// A seal made with a one-off pair from a seed opens like one from the secure source (the
// in-memory network's replies are the UDP form's), with the receiver's pair only; one seed
// gives the same bytes, another seed others.
TEST(NetDpSealedKeys, ASealOpensWithTheReceiversPairOnly) {
  const MemberKey seed = KeySeedOf(3), otherSeed = KeySeedOf(4);
  const JoinPair receiver = MakeJoinPair(&seed), other = MakeJoinPair(&otherSeed);
  EXPECT_EQ(MakeJoinPair(&seed).publicKey, receiver.publicKey);
  EXPECT_NE(MakeJoinPair(nullptr).publicKey, MakeJoinPair(nullptr).publicKey);
  const std::vector<uint8_t> body = {'k', 'e', 'y', 's', 0, 1, 2};
  for (const MemberKey* sealSeed : {static_cast<const MemberKey*>(nullptr), &otherSeed}) {
    std::vector<uint8_t> sealed = SealTo(receiver.publicKey, body.data(), body.size(), sealSeed);
    ASSERT_EQ(sealed.size(), body.size() + kSealOverhead);
    std::vector<uint8_t> opened;
    EXPECT_TRUE(OpenSealed(receiver, sealed.data(), sealed.size(), &opened));
    EXPECT_EQ(opened, body);
    EXPECT_FALSE(OpenSealed(other, sealed.data(), sealed.size(), &opened));
    EXPECT_TRUE(opened.empty());
  }
  EXPECT_EQ(SealTo(receiver.publicKey, body.data(), body.size(), &seed),
            SealTo(receiver.publicKey, body.data(), body.size(), &seed));
  EXPECT_NE(SealTo(receiver.publicKey, body.data(), body.size(), &seed),
            SealTo(receiver.publicKey, body.data(), body.size(), &otherSeed));
}

// A wrapped key opens only under the same shared key, nonce and fields.
TEST(NetDpSealedKeys, AWrappedKeyOpensOnlyAsItWasWrapped) {
  const MemberKey shared = KeySeedOf(10), key = KeySeedOf(11);
  const std::vector<uint8_t> fields = {1, 2, 3, 4, 5};
  const WrappedKey wrapped = WrapKey(shared, WrapNonceOf(7), fields.data(), fields.size(), key);
  EXPECT_FALSE(Contains(std::vector<uint8_t>(wrapped.begin(), wrapped.end()), key));
  struct Case {
    const char* what;
    MemberKey shared;
    uint64_t nonce;
    std::vector<uint8_t> fields;
    size_t flip;  // a byte of the wrapped key flipped (past the end: none)
    bool opens;
  };
  for (const Case& c : {Case{"as wrapped", shared, 7, fields, 99, true},
                        Case{"another shared key", KeySeedOf(12), 7, fields, 99, false},
                        Case{"another nonce", shared, 8, fields, 99, false},
                        Case{"other fields", shared, 7, {1, 2, 3, 4, 6}, 99, false},
                        Case{"no fields", shared, 7, {}, 99, false},
                        Case{"a byte flipped", shared, 7, fields, 40, false}}) {
    WrappedKey bytes = wrapped;
    if (c.flip < bytes.size()) bytes[c.flip] ^= 0x10;
    MemberKey opened{};
    EXPECT_EQ(UnwrapKey(c.shared, WrapNonceOf(c.nonce), c.fields.data(), c.fields.size(), bytes.data(), &opened), c.opens) << c.what;
    EXPECT_EQ(opened, c.opens ? key : MemberKey{}) << c.what;
  }
  EXPECT_NE(WrapNonceOf(1), WrapNonceOf(2));
}

TEST(NetDpSealedKeys, AListenerWhoHearsASessionFormLearnsNoKey) {
  MemoryWorld world;
  std::vector<std::vector<uint8_t>> heard;
  world.net().SetTap([&heard](const Address&, const Address&, std::vector<uint8_t>* bytes) {
    heard.push_back(*bytes);
    return true;
  });
  Meeting m = Meet(world, 3);
  world.Run(500);
  // What the listener heard includes the replies and the news of the third member.
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const auto& d) { return TypeOf(d) == wire::kJoinAccept; }));
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const auto& d) { return KindOf(d) == wire::kNewMember; }));
  std::vector<MemberKey> keys;
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      if (i == j) continue;
      MemberKey key, back;
      ASSERT_TRUE(m.members[i]->KeySharedWith(IdOf(*m.members[j]), &key)) << i << " with " << j;
      ASSERT_TRUE(m.members[j]->KeySharedWith(IdOf(*m.members[i]), &back));
      EXPECT_EQ(key, back) << i << " with " << j;
      EXPECT_NE(key, MemberKey{});
      keys.push_back(key);
    }
  for (const MemberKey& key : keys)
    for (const auto& datagram : heard) ASSERT_FALSE(Contains(datagram, key)) << "a key in a datagram of type " << int(TypeOf(datagram));
}

struct AcceptTamper {
  const char* what;
  void (*alter)(std::vector<uint8_t>* datagram);  // the header and nonce are 24 bytes
};

void PrintTo(const AcceptTamper& c, std::ostream* os) { *os << c.what; }

class NetDpTamperedAccept : public testing::TestWithParam<AcceptTamper> {};

// The first replies are altered on the way: the joiner drops them and asks again, and the keys
// it ends up with are the host's. When every reply is altered the join fails.
TEST_P(NetDpTamperedAccept, IsRefusedAndTheJoinTakesOnlyTheHostsKeys) {
  for (int altered : {2, 1000}) {
    MemoryWorld world;
    Meeting m = Meet(world, 1);
    int seen = 0;
    world.net().SetTap([&](const Address&, const Address&, std::vector<uint8_t>* bytes) {
      if (TypeOf(*bytes) == wire::kJoinAccept && seen++ < altered) GetParam().alter(bytes);
      return true;
    });
    auto joiner = world.Make();
    std::vector<SessionDesc> found = EnumerateFinding(*joiner, DPENUMSESSIONS_AVAILABLE, 1);
    ASSERT_EQ(found.size(), 1u);
    SessionDesc d = Desc("Net");
    d.instance = found[0].instance;
    const uint32_t result = joiner->Open(d, DPOPEN_JOIN);
    if (altered > 2) {
      EXPECT_NE(result, DP_OK);
      EXPECT_EQ(joiner->MemberCount(), 0u);
      MemberKey key;
      EXPECT_FALSE(joiner->KeySharedWith(1, &key));
      continue;
    }
    ASSERT_EQ(result, DP_OK);
    EXPECT_GT(seen, altered);
    MemberKey mine, hosts;
    ASSERT_TRUE(joiner->KeySharedWith(1, &mine));
    ASSERT_TRUE(m.members[0]->KeySharedWith(IdOf(*joiner), &hosts));
    EXPECT_EQ(mine, hosts);
    // And the session works on those keys.
    m.members.push_back(std::move(joiner));
    MakePlayerOf(m, 1);
    EXPECT_TRUE(AGuaranteedSendArrives(world, m, 1, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(
    NetDpSealedKeys, NetDpTamperedAccept,
    testing::Values(AcceptTamper{"AByteOfTheSealedBodyFlipped", [](std::vector<uint8_t>* d) { (*d)[d->size() / 2 + 12] ^= 0x01; }},
                    AcceptTamper{"TheLastByteFlipped", [](std::vector<uint8_t>* d) { d->back() ^= 0x80; }},
                    AcceptTamper{"CutByOneByte", [](std::vector<uint8_t>* d) { d->pop_back(); }},
                    AcceptTamper{"OneByteAdded", [](std::vector<uint8_t>* d) { d->push_back(0); }},
                    AcceptTamper{"ShorterThanASeal", [](std::vector<uint8_t>* d) { d->resize(24 + kSealOverhead - 1); }},
                    AcceptTamper{"NothingAfterTheNonce", [](std::vector<uint8_t>* d) { d->resize(24); }}),
    [](const auto& info) { return std::string(info.param.what); });

struct NewMemberTamper {
  const char* what;
  size_t at;  // in the message: kind, id, ip, port (11 bytes), nonce (24), wrapped key (48)
  bool cut;   // the wrapped key one byte short, else the byte at `at` flipped
  bool kept;
};

void PrintTo(const NewMemberTamper& c, std::ostream* os) { *os << c.what; }

class NetDpTamperedNewMember : public testing::TestWithParam<NewMemberTamper> {};

// The news of a third member reaches the second member altered, but signed with the key the
// two share (as the host's own fault would be): the second takes the newcomer only when
// nothing was altered, and then with the key the newcomer has too.
TEST_P(NetDpTamperedNewMember, IsDroppedUnlessIntact) {
  const NewMemberTamper& c = GetParam();
  MemoryWorld world;
  Meeting m = Meet(world, 2);
  world.Run(300);
  MemberKey shared;
  ASSERT_TRUE(m.members[0]->KeySharedWith(IdOf(*m.members[1]), &shared));
  int altered = 0;
  world.net().SetTap([&](const Address& from, const Address& to, std::vector<uint8_t>* bytes) {
    if (!(from == HostAt()) || !(to == MemberAt(2)) || KindOf(*bytes) != wire::kNewMember) return true;
    EXPECT_EQ(bytes->size(), 24 + 11 + kWrapNonceSize + kWrappedKeySize + kTagSize);
    bytes->resize(bytes->size() - kTagSize);
    if (c.cut)
      bytes->pop_back();
    else if (c.at < 11 + kWrapNonceSize + kWrappedKeySize)
      (*bytes)[24 + c.at] ^= 0x01;
    AppendTag(bytes, shared);
    ++altered;
    return true;
  });
  ASSERT_TRUE(JoinOne(world, m));
  world.Run(500);
  EXPECT_GE(altered, 1);
  const uint32_t third = IdOf(*m.members[2]);
  MemberKey key;
  EXPECT_EQ(m.members[1]->KeySharedWith(third, &key), c.kept);
  EXPECT_EQ(m.members[1]->MemberCount(), c.kept ? 3u : 2u);
  if (c.kept) {
    MemberKey theirs;
    ASSERT_TRUE(m.members[2]->KeySharedWith(IdOf(*m.members[1]), &theirs));
    EXPECT_EQ(key, theirs);
  }
  // The second member's own channel with the host goes on.
  EXPECT_TRUE(AGuaranteedSendArrives(world, m, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(NetDpSealedKeys, NetDpTamperedNewMember,
                         testing::Values(NewMemberTamper{"Intact", 1000, false, true},
                                         NewMemberTamper{"TheIdAltered", 2, false, false},
                                         NewMemberTamper{"ThePortAltered", 9, false, false},
                                         NewMemberTamper{"TheNonceAltered", 11 + 3, false, false},
                                         NewMemberTamper{"TheWrappedKeyAltered", 11 + kWrapNonceSize + 5, false, false},
                                         NewMemberTamper{"TheTagOfTheKeyAltered", 11 + kWrapNonceSize + kWrappedKeySize - 1, false, false},
                                         NewMemberTamper{"TheWrappedKeyCut", 0, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A join request in a member's name (at its address, with the session's token) but with a key
// of the asker's own gets no reply; the member's own request, repeated, gets one.
TEST(NetDpSealedKeys, ARepeatedJoinRequestMustCarryTheKeyTheMemberJoinedWith) {
  MemoryWorld world;
  std::vector<uint8_t> request;
  int accepts = 0;
  world.net().SetTap([&](const Address& from, const Address&, std::vector<uint8_t>* bytes) {
    if (TypeOf(*bytes) == wire::kJoinRequest && from == MemberAt(2)) request = *bytes;
    if (TypeOf(*bytes) == wire::kJoinAccept) ++accepts;
    return true;
  });
  Meeting m = Meet(world, 2);
  world.Run(300);
  ASSERT_EQ(request.size(), wire::kHeaderSize + 16 + 16 + 4 + sizeof(BoxKey));
  const JoinPair stranger = MakeJoinPair(nullptr);
  std::vector<uint8_t> forged = request;
  std::copy(stranger.publicKey.begin(), stranger.publicKey.end(), forged.end() - stranger.publicKey.size());
  for (const auto& [what, bytes, answered] : {std::tuple{"another key", forged, false}, std::tuple{"the same key", request, true}}) {
    accepts = 0;
    world.net().Inject(MemberAt(2), HostAt(), bytes);
    world.Run(100);
    EXPECT_EQ(accepts, answered ? 1 : 0) << what;
  }
  EXPECT_EQ(m.members[0]->MemberCount(), 2u);
  EXPECT_EQ(m.members[1]->MemberCount(), 2u);
}

}  // namespace
