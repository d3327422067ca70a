// Whole network levels on the in-memory session network, on virtual time: 2, 4 and 8
// machines stream tank ticks and 'H' traffic for 200 s, unimpaired and under loss, delay and
// duplication; every reliable message arrives once and in order, no queue overflows, a pause
// and resume leave every clock alike, a cut-off host is replaced by the lowest slot.

#include <algorithm>
#include <map>

#include "memory_level.h"
#include "net_fixture.h"

using namespace net;
using namespace nettest;

namespace {

// Plays whole levels in steps of 20 ms and checks the traffic as it lands. MemoryGame::Run moves
// the shared clock, then lets each machine send (Talk), run its frame and have its recorded
// deliveries checked and cleared (Check). Senders number their instructions and messages from 0,
// and each receiver keeps the next number it expects from each sender. Order is thus checked
// during the run, while AllArrived compares final counts and needs a stretch of Run without
// traffic first, so that the links can drain.
constexpr int32_t kTankGuidBase = 0x1000;
constexpr int kNumbered = 53;  // a player code carrying an int32

class MemoryGame {
 public:
  MemoryGame(int n, const dp::Impairment& impairment, uint64_t seed) : level_(n, impairment, seed) {
    EXPECT_TRUE(level_.ok);
    sent_.assign(n, 0);
    sentH_.assign(n, 0);
    // Indexed by receiver, then sender: next_[2][0] is the number machine 2 expects next from
    // machine 0.
    next_.assign(n, std::vector<int32_t>(n, 0));
    nextH_.assign(n, std::vector<int32_t>(n, 0));
  }

  // Frames of 20 ms; traffic while `talk` holds.
  void Run(uint32_t ms, bool talk) {
    for (uint32_t t = 0; t < ms; t += 20) {
      level_.Advance(20);
      for (size_t s = 0; s < level_.machines.size(); ++s) {
        Machine& m = *level_.machines[s];
        // A cut machine neither talks nor runs a frame, so it stays silent quite apart from the
        // partition.
        if (cut_ == static_cast<int>(s)) continue;
        if (talk) Talk(static_cast<int>(s));
        m.Frame();
        Check(static_cast<int>(s));
        for (int p = 0; p < kPeerSlots; ++p)
          if (UdpPeerState* link = m.context->PeerState(p)) longestQueue = std::max(longestQueue, link->queue.size());
      }
    }
  }

  // The demo load of one machine: a state update every tick, a numbered instruction every
  // 300 ms, a numbered reliable message every 500 ms and 10 unit reports a second.
  void Talk(int slot) {
    Machine& m = *level_.machines[slot];
    const int32_t tick = m.hooks.CurrentTick();
    // Nothing is numbered during a pause, so a pause lowers the sent counts and leaves no gaps in
    // the numbers.
    if (m.hooks.paused) return;
    TickInstruction* state = TakeTickInstruction(kTickLarge);
    state->m_code = 0;
    state->m_target = kTankGuidBase + slot;
    static_cast<TickInstruction40*>(state)->m_flags = 0x3F;
    m.manager->SendTankTick(state);
    // The node still belongs to the caller after SendTankTick and has to be released here.
    ReleaseTickInstruction(state);
    // The clock moves 20 ms a frame, so one frame in each 300 ms window has a remainder below 20.
    // Longer frames could miss a window, shorter ones could send twice in it.
    if (level_.now % 300 < 20) {
      TickInstruction* numbered = TakeTickInstruction(kTickMedium);
      numbered->m_code = kNumbered;
      AsMedium(numbered)->m_param = sent_[slot]++;
      m.manager->SendTankTick(numbered);
      ReleaseTickInstruction(numbered);
    }
    if (level_.now % 500 < 20) {
      KindMessage h;
      h.kind = kIntVariable;
      h.values[0] = 1;
      h.values[1] = sentH_[slot]++;
      SendKind(*m.context, h, kToAll);
    }
    if (level_.now % 100 < 20) {
      KindMessage u;
      u.kind = kUnitState;
      u.guid = kTankGuidBase + slot;
      u.position[0] = u.position[2] = 500.0f;
      u.position2[0] = u.position2[2] = 600.0f;
      // The receiver changes with the tick: slot 0 of 4 at tick 9 gives (0 + 1 + 2) % 4 = 3. These
      // reports carry no number and Check passes over them.
      SendKind(*m.context, u, (slot + 1 + tick % 7) % static_cast<int>(level_.machines.size()));
    }
  }

  // Numbered instructions and messages arrive once each, in order.
  void Check(int slot) {
    TestHooks& h = level_.machines[slot]->hooks;
    for (const DeliveredTick& d : h.ticks) {
      if (d.code != kNumbered) continue;
      EXPECT_EQ(d.param, next_[slot][d.slot]) << "at " << slot << " from " << d.slot;
      // Continues from the number that came, so one gap fails once: if 5 is expected and 7
      // arrives, the next expected is 8.
      next_[slot][d.slot] = d.param + 1;
    }
    h.ticks.clear();
    for (size_t i = 0; i < h.messages.size(); ++i) {
      if (h.messages[i].kind != kIntVariable) continue;
      // senders[i] belongs to messages[i], so the two lists must be cleared together.
      const int from = h.senders[i];
      EXPECT_EQ(h.messages[i].values[1], nextH_[slot][from]) << "at " << slot << " from " << from;
      nextH_[slot][from] = h.messages[i].values[1] + 1;
    }
    h.messages.clear();
    h.senders.clear();
  }

  // Check proves the order and equal counts prove that the tail arrived too; only both together
  // show that nothing was lost. A machine's entry for itself is skipped.
  bool AllArrived() const {
    for (size_t r = 0; r < level_.machines.size(); ++r)
      for (size_t s = 0; s < level_.machines.size(); ++s)
        if (r != s && (next_[r][s] != sent_[s] || nextH_[r][s] != sentH_[s])) return false;
    return true;
  }

  // Numbered items and messages each machine sent.
  int32_t SentItems(int slot) const { return sent_[slot]; }
  int32_t SentMessages(int slot) const { return sentH_[slot]; }
  Machine& M(int slot) { return *level_.machines[slot]; }
  int Count() const { return static_cast<int>(level_.machines.size()); }
  int HostSlot() const { return level_.HostSlot(); }
  // The network wants the member's place in joining order plus one, not the slot, so slotOf is
  // searched backwards. Cutting a second slot would replace cut_ and let the first run frames
  // again.
  void Cut(int slot) {
    cut_ = slot;
    for (size_t i = 0; i < level_.slotOf.size(); ++i)
      if (level_.slotOf[i] == slot) level_.world.net().Partition(static_cast<uint8_t>(i + 1));
  }
  uint64_t Trace() { return level_.world.net().TraceHash(); }

  size_t longestQueue = 0;

 private:
  MemoryLevel level_;
  // -1 matches no slot, so no machine is cut.
  int cut_ = -1;
  std::vector<int32_t> sent_, sentH_;
  std::vector<std::vector<int32_t>> next_, nextH_;
};

// Loss and duplication are percentages, delay and jitter milliseconds.
struct GameCase {
  int machines;
  double loss;
  uint32_t delay, jitter;
  double dup;
};

dp::Impairment ImpairmentOf(const GameCase& c) {
  dp::Impairment i;
  i.lossPercent = c.loss;
  i.delayMs = c.delay;
  i.jitterMs = c.jitter;
  i.dupPercent = c.dup;
  return i;
}

// The game is a local of the test body, so it is gone before TearDown purges the node pools.
class NetCoreMemoryGame : public PoolsTest, public testing::WithParamInterface<GameCase> {};

TEST_P(NetCoreMemoryGame, TwoHundredSecondsOfTrafficArriveOnceInOrderAndClocksAgree) {
  const GameCase& c = GetParam();
  MemoryGame game(c.machines, ImpairmentOf(c), 21);
  game.Run(100000, true);
  // The host pauses for a client, another client resumes.
  const int host = game.HostSlot();
  const int client = (host + 1) % game.Count();
  game.M(client).manager->RequestPause();
  game.Run(2000, true);
  // With two machines the loop finds no third, and the client that asked for the pause also
  // resumes; otherwise the highest slot that is neither host nor client does.
  int resumer = client;
  for (int s = 0; s < game.Count(); ++s)
    if (s != host && s != client) resumer = s;
  game.M(resumer).manager->RequestClock();
  game.Run(98000, true);
  game.Run(20000, false);  // the last messages drain
  EXPECT_TRUE(game.AllArrived());
  EXPECT_LT(game.longestQueue, 1000u);
  // About 200 s / 300 ms items and 200 s / 500 ms messages (none while paused).
  for (int s = 0; s < game.Count(); ++s) {
    // Without a pause there would be about 666 items and 400 messages; the bounds leave room for
    // some 15 s of silence.
    EXPECT_GT(game.SentItems(s), 600) << s;
    EXPECT_GT(game.SentMessages(s), 370) << s;
  }
  for (int s = 0; s < game.Count(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(game.M(s).hooks.pauses, 1);
    EXPECT_EQ(game.M(s).hooks.resumes, 1);
    EXPECT_FALSE(game.M(s).hooks.paused);
    // Ticks are counted from levelStart, which a resume shifts by the paused time. Equal values
    // mean that each machine shifted by the same amount.
    EXPECT_EQ(game.M(s).hooks.levelStart, game.M(host).hooks.levelStart);
    EXPECT_EQ(game.M(s).hooks.CurrentTick(), game.M(host).hooks.CurrentTick());
    for (int p = 0; p < game.Count(); ++p) EXPECT_EQ(game.M(s).context->peerLeaveState[p], kPeerConnected) << p;
    EXPECT_TRUE(game.M(s).hooks.downed.empty());
  }
}

// The values are machines, loss, delay, jitter and duplication: {4, 20, 200, 150, 1} is four
// machines with 20 % loss, 200 ms delay, 150 ms jitter and 1 % duplicates.
INSTANTIATE_TEST_SUITE_P(NetCoreMemoryGames, NetCoreMemoryGame,
                         testing::Values(GameCase{2, 0, 0, 0, 0}, GameCase{4, 0, 0, 0, 0}, GameCase{8, 0, 0, 0, 0},
                                         GameCase{2, 5, 50, 30, 0}, GameCase{4, 5, 50, 30, 0}, GameCase{8, 5, 50, 30, 0},
                                         GameCase{2, 20, 200, 150, 1}, GameCase{4, 20, 200, 150, 1},
                                         GameCase{8, 20, 200, 150, 1}),
                         [](const auto& info) {
                           // Gives names such as 4Machines20PercentLoss. Names must be unique, and
                           // the cast drops fractions, so losses of 5 and 5.5 would collide.
                           return std::to_string(info.param.machines) + "Machines" +
                                  std::to_string(static_cast<int>(info.param.loss)) + "PercentLoss";
                         });

class NetCoreMemoryHost : public PoolsTest {};

TEST_F(NetCoreMemoryHost, ACutOffHostIsReplacedAfterFortySecondsByTheLowestSlot) {
  dp::Impairment impairment;
  impairment.lossPercent = 5;
  impairment.delayMs = 50;
  impairment.jitterMs = 30;
  MemoryGame game(4, impairment, 5);
  game.Run(5000, true);
  // Slots follow the sorted ids, so the session's creator need not be slot 0; the host and its
  // successor are worked out from this.
  const int host = game.HostSlot();
  game.Cut(host);
  game.Run(38000, true);
  for (int s = 0; s < 4; ++s) {
    if (s != host) {
      EXPECT_EQ(game.M(s).context->hostFlag, kClient) << s;
    }
  }
  // Brings the time since the cut from 38 s to 44 s, past the forty seconds.
  game.Run(6000, true);
  const int lowest = host == 0 ? 1 : 0;
  for (int s = 0; s < 4; ++s) {
    if (s == host) continue;
    SCOPED_TRACE(s);
    EXPECT_EQ(game.M(s).context->hostFlag, s == lowest ? kElectedHost : kClient);
    EXPECT_EQ(game.M(s).context->hostSlot, lowest);
    EXPECT_EQ(game.M(s).hooks.downed, std::vector<int>{host});
  }
}

TEST_F(NetCoreMemoryHost, OneSeedGivesOneTrace) {
  dp::Impairment impairment;
  impairment.lossPercent = 20;
  impairment.delayMs = 200;
  impairment.jitterMs = 150;
  impairment.dupPercent = 1;
  // Each call builds a fresh game, so the seed is all that differs between runs; anything drawn
  // from real time would break the equality below.
  auto run = [&](uint64_t seed) {
    MemoryGame game(3, impairment, seed);
    game.Run(20000, true);
    return game.Trace();
  };
  const uint64_t first = run(9);
  EXPECT_EQ(run(9), first);
  EXPECT_NE(run(10), first);
}

}  // namespace
