// The manager's dispatch, chat lines, peer time-outs, the election of a new host and the host
// role's messages.

#include "net/wire_bytes.h"
#include "net_fixture.h"
#include "platform/os/debug.h"

using namespace net;
using namespace nettest;

namespace {

// Puts several machines on one bus and one clock and checks what each manager and context make of
// incoming messages. Deliver hands bytes straight to one machine's receive handler under a chosen
// sender id, so sender and size are free to vary; other tests send through a context and let Run
// carry the datagrams. Results are read from the recording hooks, the queue counts and the
// context's host fields. Host claims are checked right after Deliver, while main-queue requests
// need ProcessMainQueue first.
class NetCoreManager : public BusTest {
 protected:
  void Deliver(int toSlot, const std::vector<uint8_t>& m, int32_t sender) {
    M(toSlot).context->HandlePlayerToHost(m.data(), static_cast<int>(m.size()), sender);
  }
  std::vector<uint8_t> Kind(int kind, int slot) {
    KindMessage m;
    m.kind = static_cast<uint8_t>(kind);
    m.slot = slot;
    // KindBytes gives the encoded length of this kind; the buffer must have that size before
    // EncodeKind writes into it.
    std::vector<uint8_t> b(KindBytes(kind));
    EncodeKind(m, b.data());
    return b;
  }
};

TEST_F(NetCoreManager, MessagesAreDispatchedByTheirFirstByte) {
  Make(2);
  std::string log;
  os::SetDebugCapture(&log);
  Deliver(0, {'H', 40, 0, 0}, NetIdOf(1));
  Deliver(0, {'H', 0xFF, 0, 0}, NetIdOf(1));
  // The capture points at a local string, so it is taken off before the string goes out of scope.
  os::SetDebugCapture(nullptr);
  // The type byte is logged in hex, so 40 shows as 28.
  EXPECT_EQ(log, "HandlePlayerToHost:  Bad tick type 28\nHandlePlayerToHost:  Bad tick type ff\n");
  EXPECT_TRUE(M(0).hooks.messages.empty());
  Deliver(0, {'A', 40}, 999);  // no player's
  EXPECT_EQ(M(0).manager->QueuedTickPackets(1), 0);
  Deliver(0, {'A', 40}, NetIdOf(1));
  EXPECT_EQ(M(0).manager->QueuedTickPackets(1), 1);
  Deliver(0, std::vector<uint8_t>(129, 'A'), NetIdOf(1));  // longer than a buffer node
  EXPECT_EQ(M(0).manager->QueuedTickPackets(1), 1);
  Deliver(0, {0x05, 0, 0, 0}, 0);  // a system message: main queue, discarded
  EXPECT_EQ(M(0).manager->QueuedMainMessages(), 1);
  M(0).manager->ProcessMainQueue();
  EXPECT_EQ(M(0).manager->QueuedMainMessages(), 0);
  M(0).manager->DeliverTankTicks();
  EXPECT_EQ(M(0).hooks.ticks.size(), 1u);
}

TEST_F(NetCoreManager, ARequestAtAMachineThatIsNotHostIsDiscarded) {
  Make(3);
  // The same request goes to slot 1, a client, and then to slot 0, the host that Make sets up.
  Deliver(1, {'E'}, NetIdOf(2));
  M(1).manager->ProcessMainQueue();
  EXPECT_FALSE(M(1).hooks.paused);
  Deliver(0, {'E'}, NetIdOf(2));
  M(0).manager->ProcessMainQueue();
  EXPECT_TRUE(M(0).hooks.paused);
}

TEST_F(NetCoreManager, ChatLinesGoToOneOrAllAndAreShownFromActivePlayers) {
  Make(3);
  M(0).context->SendChat("hello all", 0);
  M(0).context->SendChat("to two", NetIdOf(2));
  // None of these four reaches a peer: a line to oneself, one of 128 characters, an empty one and
  // one for an id no seat holds.
  M(0).context->SendChat("to me", NetIdOf(0));
  M(0).context->SendChat(std::string(128, 'x').c_str(), 0);
  M(0).context->SendChat("", 0);
  M(0).context->SendChat("nobody", 4242);
  Run(1000);
  EXPECT_EQ(M(1).hooks.chats, std::vector<std::string>{"0:hello all"});
  EXPECT_EQ(M(2).hooks.chats, (std::vector<std::string>{"0:hello all", "0:to two"}));
  // The seat keeps its player's latest line, so the second text has replaced the first.
  EXPECT_STREQ(M(2).seats.ChatText(0), "to two");
  M(1).seats.seats[0].active = false;
  Deliver(1, {'G', 'h', 'i'}, NetIdOf(0));
  EXPECT_EQ(M(1).hooks.chats.size(), 1u);
}

TEST_F(NetCoreManager, ASilentHostIsReplacedByTheLowestRemainingSlot) {
  Make(4);
  Run(2000);
  // The host's machine stops: nothing more comes from it.
  std::unique_ptr<Machine> host = std::move(machines[0]);
  // From here each index is one below its slot: machines[0] is slot 1, and M(slot) no longer fits.
  machines.erase(machines.begin());
  // 2438 frames of 16 ms make 39008 ms of silence, still too short for a time-out; the Run(3000)
  // below takes it past 42 s.
  for (int t = 0; t < 39000; t += 16) {
    now += 16;
    for (auto& m : machines) m->Frame();
  }
  for (auto& m : machines) EXPECT_EQ(m->context->hostFlag, kClient);
  Run(3000);
  Machine& one = *machines[0];
  EXPECT_EQ(one.hooks.downed, std::vector<int>{0});
  EXPECT_EQ(one.context->hostFlag, kElectedHost);
  EXPECT_EQ(one.context->hostSlot, 1);
  for (size_t i = 1; i < machines.size(); ++i) {
    EXPECT_EQ(machines[i]->context->hostFlag, kClient);
    EXPECT_EQ(machines[i]->context->hostSlot, 1);
  }
  // Slots 1, 2 and 3 are left; the count includes the machine itself.
  EXPECT_EQ(one.context->CountActivePeers(), 3);
  machines.insert(machines.begin(), std::move(host));
}

TEST_F(NetCoreManager, HostClaimsCountOnlyFromTheClaimingSlotAndBelowTheHost) {
  Make(3);
  // Set by hand because Make puts the host at slot 0, and no claim could come from below that.
  M(1).context->hostFlag = kSessionHost;  // slot 1 hosts
  M(1).context->hostSlot = 1;
  Deliver(1, Kind(kHostChange, 2), NetIdOf(2));  // a higher slot: ignored
  EXPECT_EQ(M(1).context->hostFlag, kSessionHost);
  Deliver(1, Kind(kHostChange, 0), NetIdOf(2));  // slot 2 claiming for slot 0: ignored
  EXPECT_EQ(M(1).context->hostFlag, kSessionHost);
  Deliver(1, Kind(kHostChange, 0), NetIdOf(0));
  EXPECT_EQ(M(1).context->hostFlag, kClient);
  EXPECT_EQ(M(1).context->hostSlot, 0);
  Deliver(2, Kind(kHostQuitting, 0), NetIdOf(1));  // not its own slot
  EXPECT_EQ(M(2).context->peerQuitting[0], 0);
  Deliver(2, Kind(kHostQuitting, 1), NetIdOf(1));
  EXPECT_EQ(M(2).context->peerQuitting[1], 1);
  EXPECT_EQ(M(2).context->CountActivePeers(), 2);
}

TEST_F(NetCoreManager, AHostThatHandsOverIsReplaced) {
  Make(3);
  Run(1000);
  // The message alone brings on the election within 1000 ms, without the long silence a stopped
  // host needs.
  M(0).context->SendHostQuitting();
  EXPECT_TRUE(M(0).context->hostHandover);
  Run(1000);
  EXPECT_EQ(M(1).context->hostFlag, kElectedHost);
  EXPECT_EQ(M(2).context->hostSlot, 1);
  EXPECT_EQ(M(0).context->IsClient(), 1);
}

TEST_F(NetCoreManager, AHostVoteDropsThePeer) {
  Make(3);
  // Here the slot in the message is the peer to drop, not the sender.
  Deliver(0, Kind(kHostVote, 2), NetIdOf(1));
  EXPECT_EQ(M(0).context->peerLeaveState[2], kPeerToDrop);
  Deliver(1, Kind(kHostVote, 2), NetIdOf(0));  // not the host
  EXPECT_EQ(M(1).context->peerLeaveState[2], kPeerConnected);
}

TEST_F(NetCoreManager, AQueueIsBusyWithoutStateOrWithTenMessages) {
  Make(2);
  EXPECT_EQ(M(0).context->IsPeerQueueBusy(1), 1);
  const uint8_t m[2] = {'Z', 0};
  // No frame runs, so nothing drains and the queue grows by one per send: nine are not yet busy,
  // the tenth is.
  for (int i = 0; i < 9; ++i) M(0).context->SendUdp(1, 2, m, kReliable);
  EXPECT_EQ(M(0).context->IsPeerQueueBusy(1), 0);
  M(0).context->SendUdp(1, 2, m, kReliable);
  EXPECT_EQ(M(0).context->IsPeerQueueBusy(1), 1);
}

}  // namespace

namespace {

TEST_F(NetCoreManager, HitPointsBeyondSixteenBitsArriveAsTheHighestValue) {
  Make(2);
  // Points travel as a signed 16-bit value and are held to 32767; cut to 16 bits, 40000 would read
  // as -25536.
  SendHitPoints(*M(0).context, 1, 0x1000, 0x2000, 40000);
  SendHitPointsUp(*M(0).context, kToAll, 0x1000, 70000);
  SendHitPoints(*M(0).context, 1, -5, 0x2000, 10);  // a negative identity is not sent
  Run(1000);
  ASSERT_EQ(M(1).hooks.messages.size(), 2u);
  EXPECT_EQ(M(1).hooks.messages[0].kind, kHitPoints);
  EXPECT_EQ(M(1).hooks.messages[0].shortValue, 32767);
  EXPECT_EQ(M(1).hooks.messages[0].other, 0x2000);
  EXPECT_EQ(M(1).hooks.messages[1].kind, kHitPointsUp);
  EXPECT_EQ(M(1).hooks.messages[1].shortValue, 32767);
}

}  // namespace

namespace {

TEST_F(NetCoreManager, ChangedScoresGoOutAtMostEveryTwoSecondsAndTheHostSendsTheWorlds) {
  Make(2);
  // Entry 8 lies beyond the eight seats; both machines flag it, but only the host's may go out.
  M(0).hooks.scoreChanged[0] = M(0).hooks.scoreChanged[8] = true;
  M(1).hooks.scoreChanged[1] = M(1).hooks.scoreChanged[8] = true;  // a client sends only its own
  Run(500);
  M(0).hooks.scoreChanged[0] = true;  // too soon: waits
  Run(500);
  auto scores = [](Machine& m) {
    std::vector<int> slots;
    for (const KindMessage& k : m.hooks.messages)
      if (k.kind == kPlayerScore) slots.push_back(k.slot);
    return slots;
  };
  EXPECT_EQ(scores(M(1)), (std::vector<int>{0, 8}));
  EXPECT_EQ(scores(M(0)), std::vector<int>{1});
  // TakeScoreChange clears the flag when asked, so a flag still set shows the change is waiting,
  // not lost.
  EXPECT_TRUE(M(0).hooks.scoreChanged[0]);
  Run(2000);
  EXPECT_EQ(scores(M(1)), (std::vector<int>{0, 8, 0}));
  const KindMessage& last = M(1).hooks.messages.back();
  // The hooks report 500 + slot and fill 80 bytes with slot + 1, so slot 0 gives 500 and 1; index
  // 79 is the last byte.
  EXPECT_EQ(last.values[0], 500);
  EXPECT_EQ(last.stats[79], 1);
}

}  // namespace
