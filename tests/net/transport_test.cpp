// The transport: zero-run packing, queueing limits, in-order reliable delivery with the
// missing list, stale unreliable messages, acknowledgement pacing, what each loss of a resent
// entry costs, the send pass's limits and malformed datagrams.

#include <algorithm>
#include <set>

#include "net/zero_runs.h"
#include "net_fixture.h"
#include "platform/os/debug.h"

using namespace net;
using namespace nettest;

namespace {

// Builds one sub-message by hand: a length and flags of two bytes each and a four-byte sequence,
// low byte first, then the payload. The length normally counts these 8 header bytes too, so
// Chat("one") gives 12. A length passed in replaces only the announced number, never the bytes,
// which lets a test announce more or less than is there. The tests below use flag 1 for a packed
// payload, 2 for reliable, 8 for an acknowledgement and 0 for plain unreliable.
std::vector<uint8_t> Sub(uint16_t flags, uint32_t sequence, const std::vector<uint8_t>& payload, int length = -1) {
  const int n = length >= 0 ? length : static_cast<int>(payload.size()) + 8;
  std::vector<uint8_t> s = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(flags),
                            static_cast<uint8_t>(flags >> 8)};
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<uint8_t>(sequence >> (8 * i)));
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

// The marker byte 0x20 comes first and the sub-messages follow without padding, so a reader can
// find the next one only through the length of the one before.
std::vector<uint8_t> Gram(const std::vector<std::vector<uint8_t>>& subs) {
  std::vector<uint8_t> d = {0x20};
  for (const auto& s : subs) d.insert(d.end(), s.begin(), s.end());
  return d;
}

// The vector is filled with 'G' and overwritten from index 1, which leaves the 'G' as the leading
// code byte. The text has no terminating zero; its end follows from the sub-message length.
std::vector<uint8_t> Chat(const std::string& text) {
  std::vector<uint8_t> m(text.size() + 1, 'G');
  std::memcpy(m.data() + 1, text.data(), text.size());
  return m;
}

struct PackCase {
  const char* name;
  std::vector<uint8_t> input;
  std::vector<uint8_t> packed;  // empty: only the length is checked
  int packedLength;
};

std::vector<uint8_t> Zeros(int n) { return std::vector<uint8_t>(n, 0); }
// The values run from 1 to 255 and start again at 1, so no byte is zero and packing finds nothing
// to shorten.
std::vector<uint8_t> Distinct(int n) {
  std::vector<uint8_t> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(1 + i % 255));
  return v;
}

class NetCorePack : public testing::TestWithParam<PackCase> {};

TEST_P(NetCorePack, PacksAsGivenAndExpandsBack) {
  const PackCase& c = GetParam();
  // Packing can make the data longer, as distinct200 shows, so the output buffer is larger than
  // the input.
  std::vector<uint8_t> out(c.input.size() * 2 + 2);
  const int n = PackZeroRuns(c.input.data(), out.data(), static_cast<int>(c.input.size()));
  EXPECT_EQ(n, c.packedLength);
  out.resize(n);
  if (!c.packed.empty()) {
    EXPECT_EQ(out, c.packed);
  }
  std::vector<uint8_t> back(4088);
  const int m = ExpandZeroRuns(out.data(), n, back.data(), 4088);
  // A failed expansion returns -1; it becomes an empty result here, so it shows up as a mismatch
  // instead of a huge resize.
  back.resize(m < 0 ? 0 : m);
  EXPECT_EQ(back, c.input);
}

// A control byte n from 0 to 127 announces n + 1 literals; a negative one stands for 1 - n zeros.
// So 0xFE (-2) is three zeros and 0x81 (-127) is 128, the longest run used here. A lone zero stays
// a literal, which is why the 129th zero costs the two bytes 00 00. The 200 distinct bytes need
// two literal blocks, 128 and 72, hence 202.
INSTANTIATE_TEST_SUITE_P(NetCorePackCases, NetCorePack,
                         testing::Values(PackCase{"mixed", {0x41, 0, 0, 0, 0x42}, {0x00, 0x41, 0xFE, 0x00, 0x42}, 5},
                                         PackCase{"zeros128", Zeros(128), {0x81}, 1},
                                         PackCase{"zeros129", Zeros(129), {0x81, 0x00, 0x00}, 3},
                                         PackCase{"single_zero", {0, 7}, {0x01, 0x00, 0x07}, 3},
                                         PackCase{"distinct200", Distinct(200), {}, 202}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetCoreZeroRuns, ExpansionStaysInsideTheInputAndTheBuffer) {
  const uint8_t shortLiteral[] = {0x05, 1, 2};  // six literals announced, two there
  uint8_t out[64];
  EXPECT_EQ(ExpandZeroRuns(shortLiteral, 3, out, 64), -1);
  const uint8_t manyZeros[] = {0x81, 0x81};  // 256 zeros into 200 bytes
  uint8_t big[200];
  // The first run of 128 fits into 200 bytes and the second would end at 256, so the whole call
  // fails; the next check expands the first run alone.
  EXPECT_EQ(ExpandZeroRuns(manyZeros, 2, big, 200), -1);
  EXPECT_EQ(ExpandZeroRuns(manyZeros, 1, big, 200), 128);
}

class NetCoreTransport : public BusTest {
 protected:
  // Hands a datagram to a machine as if its peer of fromSlot had sent it.
  void Inject(int toSlot, int fromSlot, const std::vector<uint8_t>& bytes) {
    // The datagram goes straight into the inbox and ReadUDP runs before the call returns, so a
    // test can check the outcome without running frames or moving the clock.
    bus.Port(NetIdOf(toSlot))->inbox.push_back({static_cast<uint32_t>(NetIdOf(fromSlot)), 0, bytes});
    M(toSlot).context->ReadUDP();
  }
  // Each entry is the sender's slot, a colon and the text: Chat("one") from slot 1 reads "1:one".
  std::vector<std::string>& Chats(int slot) { return M(slot).hooks.chats; }
};

TEST_F(NetCoreTransport, MessagesUpTo560BytesAreQueuedAndLongerOnesRefused) {
  Make(2);
  std::string log;
  os::SetDebugCapture(&log);
  std::vector<uint8_t> m(561, 1);
  EXPECT_EQ(M(0).context->SendUdp(1, 560, m.data(), kReliable), 1);
  EXPECT_EQ(M(0).context->SendUdp(1, 561, m.data(), kReliable), 0);
  EXPECT_EQ(M(0).context->SendUdp(1, 561, m.data(), kUnreliable), 0);
  EXPECT_EQ(M(0).context->SendUdp(1, 0, m.data(), kUnreliable), 0);
  // The capture points at a local string, so it is detached before the string goes away.
  os::SetDebugCapture(nullptr);
  // Of the two refusals at 561 bytes and the one at 0, just one leaves a line in the log.
  EXPECT_EQ(log, "Udp size error=561\n");
  ASSERT_EQ(M(0).context->PeerState(1)->queue.size(), 1u);
  // A message that packing does not shorten is stored as it is.
  std::vector<uint8_t> d = Distinct(200);
  EXPECT_EQ(M(0).context->SendUdp(1, 200, d.data(), kUnreliable), 1);
  // Packing would turn the 200 distinct bytes into 202, so the entry keeps them raw: no packed
  // flag, and a length of 200 plus the 8 header bytes. Its sequence is 1 although a reliable
  // message was queued before it.
  const QueuedEntry& e = M(0).context->PeerState(1)->queue.back();
  EXPECT_EQ(e.flags, 0);
  EXPECT_EQ(e.length, 208);
  EXPECT_EQ(e.sequence, 1u);  // each class counts from 1
}

TEST_F(NetCoreTransport, ReliableMessagesAreDeliveredInOrderAndOnce) {
  Make(2);
  Inject(0, 1, Gram({Sub(2, 1, Chat("one"))}));
  Inject(0, 1, Gram({Sub(2, 3, Chat("three"))}));
  EXPECT_EQ(Chats(0), (std::vector<std::string>{"1:one"}));
  // Sequence 2 closes the gap that held back 3. The datagram also repeats 3 and 1, and neither may
  // appear a second time.
  Inject(0, 1, Gram({Sub(2, 2, Chat("two")), Sub(2, 3, Chat("three")), Sub(2, 1, Chat("one"))}));
  EXPECT_EQ(Chats(0), (std::vector<std::string>{"1:one", "1:two", "1:three"}));
  EXPECT_EQ(M(0).context->PeerState(1)->lastReliableReceived, 3u);
  EXPECT_TRUE(M(0).context->PeerState(1)->early.empty());
}

TEST_F(NetCoreTransport, TheMissingListSkipsTheSequenceJustBelowTheHighest) {
  Make(2);
  for (uint32_t s = 1; s <= 5; ++s) Inject(0, 1, Gram({Sub(2, s, Chat("x"))}));
  Inject(0, 1, Gram({Sub(2, 7, Chat("seven"))}));
  uint8_t list[256];
  // With 5 delivered and 7 waiting, 6 is missing but lies just below the highest, so it is not
  // reported yet. Once 8 arrives, it is.
  EXPECT_EQ(M(0).context->ListMissingReliable(1, list), 0);
  Inject(0, 1, Gram({Sub(2, 8, Chat("eight"))}));
  ASSERT_EQ(M(0).context->ListMissingReliable(1, list), 1);
  EXPECT_EQ(list[0], 1);  // sequence 6
  uint8_t ack[300];
  // 16 bytes of header plus one list byte. A list byte counts up from the cumulative sequence: 5 +
  // 1 is the missing 6.
  ASSERT_EQ(M(0).context->BuildUdpAck(1, ack), 17);
  EXPECT_EQ(ack[2], 8);   // flags
  EXPECT_EQ(ack[4], 5);   // cumulative
  EXPECT_EQ(ack[16], 1);  // the list
}

TEST_F(NetCoreTransport, StaleUnreliableMessagesAreDropped) {
  Make(2);
  // An unreliable message must be newer than the last one taken. Starting at 2 is fine, since
  // nothing waits for 1; the second 2 and the late 1 are dropped, and 3 passes.
  Inject(0, 1, Gram({Sub(0, 2, Chat("b")), Sub(0, 2, Chat("again")), Sub(0, 1, Chat("old")), Sub(0, 3, Chat("c"))}));
  EXPECT_EQ(Chats(0), (std::vector<std::string>{"1:b", "1:c"}));
}

TEST_F(NetCoreTransport, MalformedDatagramsDeliverWhatCameBeforeTheFault) {
  Make(2);
  const uint32_t before = now;
  // The clock moves so that the check of lastHeardTime can tell this datagram from the set-up:
  // even one with no usable content counts as hearing from the peer.
  now += 5;
  Inject(0, 1, {0x20, 1, 2, 3, 4, 5, 6, 7});  // shorter than a sub-message
  EXPECT_TRUE(Chats(0).empty());
  ASSERT_NE(M(0).context->PeerState(1), nullptr);
  EXPECT_EQ(M(0).context->PeerState(1)->lastHeardTime, before + 5);
  // The announced sub-message length is right and only the packed content is bad, so the reader
  // can step over it and still deliver the next message.
  std::vector<uint8_t> runsOff = Sub(1, 1, {0x10, 'G', 'x'});  // 17 literals announced, 2 there
  Inject(0, 1, Gram({runsOff, Sub(0, 2, Chat("after"))}));
  EXPECT_EQ(Chats(0), (std::vector<std::string>{"1:after"}));
  // Short acknowledgements, lengths below 8 or past the end end the datagram.
  Inject(0, 1, Gram({Sub(8, 9, {1, 2, 3, 4})}));
  // 12 bytes are there and 200 are announced. Sequences 3 and 4 are newer than the 2 already
  // delivered, so staleness cannot be what keeps these two out.
  Inject(0, 1, Gram({Sub(0, 3, Chat("cut"), 200)}));
  Inject(0, 1, Gram({Sub(0, 4, Chat("tiny"), 4)}));
  EXPECT_EQ(Chats(0), (std::vector<std::string>{"1:after"}));
  // A datagram from no player, or of another marker, is ignored.
  bus.Port(NetIdOf(0))->inbox.push_back({999, 0, Gram({Sub(0, 9, Chat("stranger"))})});
  // The stranger's datagram was only placed in the inbox; the ReadUDP inside this call is the
  // first to run after it, so the count below covers both.
  Inject(0, 1, {0x21, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Chats(0).size(), 1u);
}

TEST_F(NetCoreTransport, AFullQueueRefusesAndDropsThePeer) {
  Make(2);
  const uint8_t m[4] = {'Z', 1, 2, 3};
  // No send pass runs in between, so nothing leaves the queue and all 1000 entries are still there
  // for the refusals below.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(M(0).context->SendUdp(1, 4, m, kReliable), 1);
  EXPECT_EQ(M(0).context->SendUdp(1, 4, m, kUnreliable), 0);
  EXPECT_EQ(M(0).context->peerLeaveState[1], kPeerConnected);  // unreliable: only refused
  EXPECT_EQ(M(0).context->SendUdp(1, 4, m, kReliable), 0);
  EXPECT_EQ(M(0).context->peerLeaveState[1], kPeerToDrop);
  // The refused reliable send only marks the peer; this call carries out the drop and reports it
  // through the hook.
  M(0).context->CheckPeerTimeouts();
  EXPECT_EQ(M(0).hooks.downed, std::vector<int>{1});
  EXPECT_EQ(M(0).context->peerLeaveState[1], kPeerDropped);
  EXPECT_EQ(M(0).context->SendUdp(1, 4, m, kReliable), 0);
}

TEST_F(NetCoreTransport, ABusySessionEndsThePassAndTheEntriesWait) {
  Make(4);
  const uint8_t m[3] = {'Z', 'a', 'b'};
  for (int slot = 1; slot < 4; ++slot) M(0).context->SendUdp(slot, 3, m, kReliable);
  BusPort* port = bus.Port(NetIdOf(0));
  // The port records a send even when it returns a forced error, so sent counts attempts: one for
  // the busy pass, then three more for the other error, which makes 4.
  port->forcedResult = kSendBusy;
  M(0).context->SendPendingUdp(false);
  EXPECT_EQ(port->sent.size(), 1u);
  for (int slot = 1; slot < 4; ++slot) EXPECT_FALSE(M(0).context->PeerState(slot)->queue.front().Sent());
  port->forcedResult = 0x80004005;  // another error moves on to the next peer
  M(0).context->SendPendingUdp(false);
  EXPECT_EQ(port->sent.size(), 4u);
  port->forcedResult = 0;
  M(0).context->SendPendingUdp(false);
  for (int slot = 1; slot < 4; ++slot) EXPECT_TRUE(M(0).context->PeerState(slot)->queue.front().Sent());
}

TEST_F(NetCoreTransport, APassSendsAtMostThreeDatagramsAllBelow1024Bytes) {
  Make(8);
  // These bytes do not pack, so an entry takes 508 bytes. Two entries and the marker make 1017; a
  // third would go past 1024, so a peer's six messages need at least three datagrams.
  std::vector<uint8_t> m = Distinct(500);
  for (int slot = 1; slot < 8; ++slot)
    for (int i = 0; i < 6; ++i) ASSERT_EQ(M(0).context->SendUdp(slot, 500, m.data(), kReliable), 1);
  BusPort* port = bus.Port(NetIdOf(0));
  M(0).context->SendPendingUdp(false);
  ASSERT_EQ(port->sent.size(), 3u);
  // Round robin: the next pass goes on with the next peers.
  M(0).context->SendPendingUdp(false);
  std::set<uint32_t> peers;
  for (const Datagram& d : port->sent) peers.insert(d.to);
  // Two passes of three datagrams reach six different peers only if the second pass does not
  // return to those of the first.
  EXPECT_EQ(peers.size(), 6u);
  Run(15000);
  for (const Datagram& d : port->sent) EXPECT_LT(d.bytes.size(), 1024u);
  for (int slot = 1; slot < 8; ++slot) {
    // The six and the host's announcement of itself.
    EXPECT_EQ(M(slot).context->PeerState(0)->lastReliableReceived, 7u) << slot;
    EXPECT_TRUE(M(0).context->PeerState(slot)->queue.empty()) << slot;
  }
}

TEST_F(NetCoreTransport, AnIdlePeerGetsOneAcknowledgementASecond) {
  Make(2);
  const uint8_t m[2] = {'Z', 1};
  M(0).context->SendUdp(1, 2, m, kUnreliable);
  BusPort* port = bus.Port(NetIdOf(0));
  std::vector<uint32_t> times;
  size_t seen = 0;
  // Only machine 0 runs: nothing comes back from its peer.
  for (int frame = 0; frame < 400; ++frame) {
    now += 16;
    machines[0]->Frame();
    // The index seen carries over between frames, so each datagram is stamped once, with the frame
    // that sent it.
    for (; seen < port->sent.size(); ++seen) times.push_back(now);
  }
  // Five datagrams span four gaps, at most 5200 ms of the 6400 ms that 400 frames of 16 ms last.
  ASSERT_GE(times.size(), 5u);
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GE(times[i] - times[i - 1], 1000u);
    EXPECT_LT(times[i] - times[i - 1], 1300u);
  }
}

TEST_F(NetCoreTransport, ALostBurstTailIsSentAgainAndArrivesOnce) {
  Make(2);
  // Machine 0's first datagram to machine 1 is lost: it carried the whole burst.
  bool lost = false;
  bus.drop = [&](uint32_t from, uint32_t, uint64_t) {
    if (from != static_cast<uint32_t>(NetIdOf(0)) || lost) return false;
    // The assignment is also the return value: this datagram is dropped, and the flag lets all
    // later ones through.
    return lost = true;
  };
  for (int i = 0; i < 5; ++i) M(0).context->SendChat(("m" + std::to_string(i)).c_str(), NetIdOf(1));
  Run(10000);
  EXPECT_EQ(Chats(1), (std::vector<std::string>{"0:m0", "0:m1", "0:m2", "0:m3", "0:m4"}));
  EXPECT_TRUE(M(0).context->PeerState(1)->queue.empty());
}

// Both machines queue a reliable message for the other every pass, as the tick stream does, and
// every copy of the datagram that carries one chosen message of machine 0 is lost the given
// number of times: while acknowledgements flow both ways, each loss costs four passes (the peer
// must have seen the second acknowledgement built after the lost one), never more.
class NetCoreRepeatedLoss : public NetCoreTransport, public testing::WithParamInterface<int> {};

TEST_P(NetCoreRepeatedLoss, EachLossOfAnEntryCostsFourPasses) {
  const int losses = GetParam();
  Make(2);
  // Two digits keep one text from being the start of another, as m3 would be of m30; the drop hook
  // searches whole datagrams for the victim.
  auto text = [](int i) { return std::string(i < 10 ? "m0" : "m") + std::to_string(i); };
  const std::string victim = text(5);
  int lost = 0;
  uint32_t firstSent = 0;
  bus.drop = [&](uint32_t from, uint32_t, uint64_t) {
    if (from != static_cast<uint32_t>(NetIdOf(0))) return false;
    // The hook is not given the bytes, so it takes the sender's last recorded datagram. This
    // relies on the bus recording a datagram before it asks whether to drop it.
    const std::vector<uint8_t>& d = bus.Port(NetIdOf(0))->sent.back().bytes;
    if (std::string(d.begin(), d.end()).find(victim) == std::string::npos) return false;
    // Set before the loss count is tested, so it holds the time of the first copy, the one the
    // delay is measured from.
    if (firstSent == 0) firstSent = now;
    if (lost == losses) return false;
    ++lost;
    return true;
  };
  // -1 / 8 is 0 in C++, so ticks 0 to 7 queue nothing; after that each new block of eight ticks
  // queues one message per machine.
  int32_t queuedAt[2] = {-1, -1};
  int queued[2] = {0, 0};
  uint32_t arrived = 0;
  for (int frame = 0; frame < 600; ++frame) {
    now += 16;
    for (int s = 0; s < 2; ++s) {
      const int32_t tick = M(s).hooks.CurrentTick();
      if (tick / 8 != queuedAt[s] / 8) {
        queuedAt[s] = tick;
        M(s).context->SendChat(text(queued[s]++).c_str(), NetIdOf(1 - s));
      }
      M(s).Frame();
    }
    const std::vector<std::string>& got = Chats(1);
    if (arrived == 0 && std::find(got.begin(), got.end(), "0:" + victim) != got.end()) arrived = now;
  }
  EXPECT_EQ(lost, losses);
  ASSERT_NE(arrived, 0u);
  // The difference must match exactly: with three losses it is twelve passes of kPassTicks ticks,
  // at 32 ms a tick.
  EXPECT_EQ(arrived - firstSent, static_cast<uint32_t>(losses * 4 * kPassTicks * 32));
  // Everything came, in order and once.
  std::vector<std::string> expected;
  // The expected list is as long as what arrived, because the last messages may still be under
  // way. On its own that would accept an empty list, so the count is checked as well: 9600 ms are
  // 300 ticks, room for about 37 messages.
  for (int i = 0; i < static_cast<int>(Chats(1).size()); ++i) expected.push_back("0:" + text(i));
  EXPECT_EQ(Chats(1), expected);
  EXPECT_GT(Chats(1).size(), 30u);
}

INSTANTIATE_TEST_SUITE_P(NetCoreRepeatedLossCases, NetCoreRepeatedLoss, testing::Values(1, 2, 3));

TEST_F(NetCoreTransport, AcknowledgementsShorterThanTheirHeaderAreIgnored) {
  Make(2);
  const uint8_t m[2] = {'Z', 1};
  M(0).context->SendUdp(1, 2, m, kReliable);
  // Twelve bytes, four short of the header BuildUdpAck writes. If it were read, its cumulative 5
  // would cover the queued sequence 1 and empty the queue.
  const uint8_t shortAck[12] = {12, 0, 8, 0, 5, 0, 0, 0, 9, 0, 0, 0};
  M(0).context->ProcessUdpAck(1, shortAck, 12);
  EXPECT_EQ(M(0).context->PeerState(1)->queue.size(), 1u);
  EXPECT_EQ(M(0).context->PeerState(1)->peerSerial, 0u);
}

}  // namespace
