// A host and seven clients on the in-memory network: joined, converged in the set-up,
// launched, and started at one instant of the network's time despite their clock offsets.

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "net/pregame_codes.h"
#include "net/wire_bytes.h"
#include "session_fixture.h"

namespace {

using sessiontest::Machine;
using sessiontest::SessionNet;

constexpr uint32_t kLeadMs = 64;
// A client's result while it is still on the session list, not joined.
constexpr int kOnSessionList = -3;

struct GameCase {
  const char* name;
  double loss;
  uint32_t delay;
  uint64_t seed;
  bool abortAllowed;
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

// The instant of the network's time at which the machine's tick 1 is due.
int64_t TickOneAt(Machine& m) {
  const net::Session& s = *m.session;
  return int64_t(uint32_t(s.levelStartTime + s.startDelay - kLeadMs + 32)) - int64_t(m.offset);
}

// Every machine through the set-up, the launch and the start handshake.
void PlayToStart(SessionNet& n, int clients) {
  Machine& host = n[0];
  net::Session& hs = *host.session;
  ASSERT_TRUE(sessiontest::HostSession(host));
  hs.SetLevel("mpdemo.lfl", "grids");
  hs.OptionsChanged();
  hs.SetLocalReady(1);
  for (int i = 1; i <= clients; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Player%d", i);
    bool joined = false;
    for (int attempt = 0; attempt < 5 && !(joined = sessiontest::StartJoin(n[size_t(i)], name)); ++attempt) n.Run(500);
    // One whose refreshes all came back empty (every request or reply lost) stays on the
    // list and joins from a later refresh, as a player would.
    if (!joined) n[size_t(i)].result = kOnSessionList;
  }
  // Each client marks ready with a tank and a chat line once its level is available; the
  // clients that reached the level start their handshake.
  for (int i = 1; i <= clients; ++i) {
    Machine& m = n[size_t(i)];
    m.idle = [&m, i] {
      net::Session& s = *m.session;
      if (m.result == kOnSessionList) {
        if (sessiontest::JoinFromList(m)) m.result = -2;
        return;
      }
      if (m.result == 3) {
        const int r = s.StartStep();
        if (r != net::kStepRunning) m.result = 10 + r;
        return;
      }
      if (m.result != -2 && m.result != 1) return;
      sessiontest::JoinIdle(m, s);
      if (m.result != 1 || !s.setupActive) {
        if (m.result == 1 && m.hooks.LastScreen() == net::kScreenLevel) {
          s.BeginClientStart();
          m.result = 3;
        }
        return;
      }
      if (s.levelAvailable && !m.seats.Ready(s.LocalSlot())) {
        s.SetLocalTankVariant(i % 5);
        char chat[32];
        std::snprintf(chat, sizeof chat, "hello from %d", i);
        s.SetLocalChat(chat);
        s.SetLocalReady(1);
      }
    };
  }
  // The host launches once everybody seated is ready.
  host.idle = [&host, &hs, clients] {
    if (host.result == -2) {
      hs.ConfigTimer();
      // Everybody seated, ready and heard in the chat (a lost chat line comes again with the
      // periodic pass).
      int seated = 0, heard = 0;
      for (int i = 1; i < 8; ++i) {
        seated += host.seats.InUse(i);
        heard += host.seats.InUse(i) && host.seats.ChatText(i)[0] != '\0';
      }
      if (seated == clients && heard == clients && hs.allReady && hs.BeginLaunch()) host.result = 3;
      return;
    }
    if (host.result == 3) {
      const int r = hs.LaunchStep();
      if (r == net::kStepRunning) return;
      host.result = r ? 4 : 0;
      if (r) hs.BeginHostStart();
      return;
    }
    if (host.result == 4) {
      const int r = hs.StartStep();
      if (r != net::kStepRunning) host.result = 10 + r;
      return;
    }
    if (host.result == 11) {
      // In the game: a client's late completion is answered with the host's.
      dp::DirectPlay* o = hs.Object();
      uint8_t b[256];
      uint32_t size = sizeof b;
      dp::DPID from = 0, to = 0;
      while (o->Receive(&from, &to, dp::DPRECEIVE_ALL, b, &size) == dp::DP_OK) {
        const int slot = from ? hs.FindPlayerSlotByNetId(int32_t(from)) : -1;
        if (size >= 4 && b[0] == net::kSyncFinished && slot > 0) hs.SendClockSyncDone(slot);
        size = sizeof b;
      }
    }
  };
}

class NetSessionGame : public ::testing::TestWithParam<GameCase> {};

TEST_P(NetSessionGame, AHostAndSevenClientsConvergeLaunchAndStartTogether) {
  const GameCase& c = GetParam();
  dp::Impairment imp;
  imp.lossPercent = c.loss;
  imp.delayMs = c.delay;
  imp.seed = c.seed;
  imp.seeded = true;
  SessionNet n(c.seed, imp);
  for (int i = 0; i < 8; ++i) n.Add(1000u + 7919u * uint32_t(i) + 13u * uint32_t(i * i));
  PlayToStart(n, 7);
  auto done = [&n] {
    for (size_t i = 0; i < n.size(); ++i)
      if (n[i].result < 10 && n[i].result != 0) return false;
    return true;
  };
  const bool finished = n.RunUntil(done, 400000);
  for (size_t i = 0; i < n.size() && !finished; ++i) {
    net::Session& s = *n[i].session;
    std::printf("machine %zu: result %d state %d slot %d available %d ready %d configured %d%d%d%d%d%d%d%d screen %d bits %x\n", i,
                n[i].result, s.gameState, s.LocalSlot(), s.levelAvailable, s.LocalSlot() >= 0 ? n[i].seats.Ready(s.LocalSlot()) : -1,
                s.configured[0], s.configured[1], s.configured[2], s.configured[3], s.configured[4], s.configured[5],
                s.configured[6], s.configured[7], n[i].hooks.LastScreen(), s.SlotBits());
  }
  ASSERT_TRUE(finished) << c.name;
  bool allStarted = true, allAborted = true;
  for (size_t i = 0; i < n.size(); ++i) {
    allStarted = allStarted && n[i].result == 11;
    allAborted = allAborted && n[i].result != 11;
  }
  std::printf("%s: %s, tick 1 of the host at %lld, %u ms of the network's time\n", c.name, allStarted ? "started" : "aborted",
              static_cast<long long>(TickOneAt(n[0])), n.net().Now());
  if (c.abortAllowed && allAborted) return;
  ASSERT_TRUE(allStarted) << c.name;
  // Every machine holds the same picture of the set-up.
  net::Session& hs = *n[0].session;
  for (size_t i = 1; i < n.size(); ++i) {
    net::Session& s = *n[i].session;
    EXPECT_STREQ(s.levelName, "mpdemo.lfl");
    EXPECT_EQ(s.maxPlayers, hs.maxPlayers);
    EXPECT_EQ(s.SlotBits(), hs.SlotBits()) << i;
    for (int slot = 0; slot < 8; ++slot) {
      EXPECT_EQ(n[i].seats.InUse(slot), n[0].seats.InUse(slot));
      EXPECT_STREQ(n[i].seats.Name(slot), n[0].seats.Name(slot)) << i << " " << slot;
      EXPECT_EQ(s.tankVariant[slot], hs.tankVariant[slot]) << i << " " << slot;
    }
    EXPECT_EQ(std::memcmp(n[i].hooks.LevelSettings(), n[0].hooks.LevelSettings(), 64), 0);
    const int slot = s.LocalSlot();
    EXPECT_EQ(hs.tankVariant[slot], int(i) % 5);
    char chat[32];
    std::snprintf(chat, sizeof chat, "hello from %d", int(i));
    EXPECT_STREQ(n[0].seats.ChatText(slot), chat);
  }
  const int64_t at = TickOneAt(n[0]);
  for (size_t i = 1; i < n.size(); ++i) {
    EXPECT_EQ(TickOneAt(n[i]), at) << c.name << " machine " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(NetSessionGames, NetSessionGame,
                         ::testing::Values(GameCase{"clear", 0, 0, 7, false},
                                           GameCase{"symmetric20ms", 0, 20, 11, false},
                                           GameCase{"loss5", 5, 10, 23, false},
                                           // Under 20 % loss every start goes through: the
                                           // host pings until its time limit.
                                           GameCase{"loss20", 20, 10, 31, false},
                                           GameCase{"loss20seed46", 20, 10, 46, false},
                                           GameCase{"loss20seed3", 20, 10, 3, false},
                                           GameCase{"loss20seed5", 20, 10, 5, false},
                                           GameCase{"loss20seed8", 20, 10, 8, false},
                                           GameCase{"loss20seed13", 20, 10, 13, false},
                                           GameCase{"loss20seed17", 20, 10, 17, false},
                                           GameCase{"loss20seed19", 20, 10, 19, false},
                                           GameCase{"loss20seed29", 20, 10, 29, false},
                                           GameCase{"loss20seed37", 20, 10, 37, false},
                                           // A client that lost a seated player's info
                                           // waits for it before it starts.
                                           GameCase{"loss20seed886", 20, 10, 886, false},
                                           // A client whose every refresh of the session
                                           // list came back empty joins from a later one.
                                           GameCase{"loss20seed934", 20, 10, 934, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
