// The start handshake on the in-memory network: pings and their timing, completions counted
// once, the host's completion before the reply, a lost completion answered from the game,
// the ping limit, Escape on either side, and the bounds a client holds the host's values to.

#include <gtest/gtest.h>

#include "net/pregame_codes.h"
#include "net/wire_bytes.h"
#include "session_fixture.h"

namespace {

using sessiontest::Machine;
using sessiontest::SessionNet;

class NetSessionStart : public ::testing::Test {
 protected:
  // A host and two clients seated in the set-up, their timers stopped.
  void SetUp() override {
    n.Add(5000);
    ASSERT_TRUE(sessiontest::HostSession(n[0]));
    for (int i = 1; i <= 2; ++i) {
      Machine& m = n.Add(20000u * uint32_t(i) + 77u);
      ASSERT_TRUE(sessiontest::StartJoin(m, i == 1 ? "Ann" : "Bob"));
      ASSERT_TRUE(n.RunUntil([&m] { return m.result != -2; }, 20000));
      ASSERT_EQ(m.result, 1);
    }
    n.Run(1000);
    for (size_t i = 0; i < n.size(); ++i) n[i].idle = nullptr;
    n.Run(100);
    Drain();
  }
  // Messages waiting at every machine are thrown away.
  void Drain() {
    for (size_t i = 0; i < n.size(); ++i) {
      uint8_t b[256];
      uint32_t size = sizeof b;
      dp::DPID from, to;
      while (n[i].session->Object()->Receive(&from, &to, dp::DPRECEIVE_ALL, b, &size) == dp::DP_OK) size = sizeof b;
    }
  }
  // Machine i runs its handshake on every step; its result lands in result.
  void Run(size_t i, bool host) {
    Machine& m = n[i];
    if (host) m.session->BeginHostStart();
    else m.session->BeginClientStart();
    m.result = -2;
    m.idle = [&m] {
      if (m.result != -2) return;
      const int r = m.session->StartStep();
      if (r != net::kStepRunning) m.result = r;
    };
  }
  void SendRaw(Machine& m, dp::DPID to, std::vector<uint8_t> bytes) {
    m.session->Object()->Send(dp::DPID(m.session->Context().localId), to, 0, bytes.data(), uint32_t(bytes.size()));
  }
  dp::DPID Id(size_t i) { return dp::DPID(n[i].session->Context().localId); }
  SessionNet n;
};

TEST_F(NetSessionStart, EveryMachineStartsAtTheSameInstant) {
  for (size_t i = 0; i < 3; ++i) Run(i, i == 0);
  ASSERT_TRUE(n.RunUntil([this] { return n[0].result != -2 && n[1].result != -2 && n[2].result != -2; }, 30000));
  const net::Session& h = *n[0].session;
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(n[i].result, 1) << i;
    const net::Session& s = *n[i].session;
    EXPECT_EQ(s.startDelay, 18u * 100u + 2000u);  // latency 100 ms
    EXPECT_EQ(int64_t(s.levelStartTime) - n[i].offset, int64_t(h.levelStartTime) - n[0].offset) << i;
  }
  EXPECT_TRUE(n[0].hooks.Showed("Heard from 2 out of 2."));
  EXPECT_TRUE(n[0].hooks.Showed("Complete."));
}

TEST_F(NetSessionStart, PingsGoOutEvery300msWithTheStartDelay) {
  Run(0, true);
  // The clients' hellos, then silence: the host pings until its limit.
  for (size_t i = 1; i < 3; ++i) SendRaw(n[i], Id(0), {net::kStartHello, 0, uint8_t(i), 0});
  ASSERT_TRUE(n.RunUntil([this] { return n[0].session->levelStartTime != 0; }, 1000));
  const uint32_t start = n[0].session->levelStartTime;
  std::vector<uint32_t> pings;
  std::vector<int32_t> delays;
  n[1].idle = [this, &pings, &delays] {
    uint8_t b[256];
    uint32_t size = sizeof b;
    dp::DPID from, to;
    while (n[1].session->Object()->Receive(&from, &to, dp::DPRECEIVE_ALL, b, &size) == dp::DP_OK) {
      if (b[0] == net::kClockPing) {
        pings.push_back(n[0].session->Now() - n[0].session->levelStartTime);
        delays.push_back(net::GetI32(b + 4));
      }
      size = sizeof b;
    }
  };
  ASSERT_TRUE(n.RunUntil([this] { return n[0].result != -2; }, 60000));
  (void)start;
  // The host goes on pinging until its time limit, 30 s after the level start: about a
  // hundred pings.
  ASSERT_GE(pings.size(), 90u);
  EXPECT_GT(pings[0], 300u);
  for (size_t i = 1; i < pings.size(); ++i) EXPECT_GT(pings[i] - pings[i - 1], 300u);
  EXPECT_LT(pings.back(), 30000u);
  EXPECT_GE(pings.back(), 29000u);
  for (int32_t d : delays) EXPECT_EQ(d, 3800);
  EXPECT_EQ(n[0].result, 0);
  EXPECT_TRUE(n[0].hooks.Showed("Game aborted."));
}

TEST_F(NetSessionStart, AHostThatGivesUpTellsTheClients) {
  Run(0, true);
  Run(1, false);
  // Client 2 says hello and never answers a ping.
  SendRaw(n[2], Id(0), {net::kStartHello, 0, 2, 0});
  bool told = false;
  n[2].idle = [this, &told] {
    uint8_t b[256];
    uint32_t size = sizeof b;
    dp::DPID from, to;
    while (n[2].session->Object()->Receive(&from, &to, dp::DPRECEIVE_ALL, b, &size) == dp::DP_OK) {
      told = told || (b[0] == net::kAbortByHost && size == 4);
      size = sizeof b;
    }
  };
  ASSERT_TRUE(n.RunUntil([this] { return n[0].result != -2 && n[1].result != -2; }, 60000));
  EXPECT_EQ(n[0].result, 0);
  EXPECT_EQ(n[1].result, 0);
  EXPECT_TRUE(told);
  EXPECT_TRUE(n[1].hooks.Showed("Game aborted by host."));
}

TEST_F(NetSessionStart, EscapeOnEitherSideAbortsAndTheOtherSideNamesTheAborter) {
  const struct {
    size_t escaper;
    uint8_t code;
    const char* hostText;
    const char* clientText;
  } cases[] = {
      {0, net::kAbortByHost, nullptr, "Game aborted by host."},
      {1, net::kAbortByClient, "Game aborted by Ann", "Game aborted by client."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaper);
    for (size_t i = 0; i < 2; ++i) {
      n[i].hooks.immediate.clear();
      n[i].hooks.escape = false;
      Run(i, i == 0);
    }
    // Client 2 says hello and stays silent, so the host is still pinging when Escape comes.
    SendRaw(n[2], Id(0), {net::kStartHello, 0, 2, 0});
    n[2].idle = nullptr;
    n.Run(400);
    ASSERT_EQ(n[0].result, -2);
    n[c.escaper].hooks.escape = true;
    ASSERT_TRUE(n.RunUntil([this] { return n[0].result != -2 && n[1].result != -2; }, 40000));
    EXPECT_EQ(n[0].result, 0);
    EXPECT_EQ(n[1].result, 0);
    EXPECT_TRUE(n[c.escaper].hooks.Showed("Game aborted."));
    if (c.hostText) {
      EXPECT_TRUE(n[0].hooks.Showed(c.hostText));
    }
    if (c.escaper == 0) {
      EXPECT_TRUE(n[1].hooks.Showed(c.clientText));
    }
    // The silent client hears the abort code.
    uint8_t b[256];
    uint32_t size = sizeof b;
    dp::DPID from, to;
    int heard = 0;
    while (n[2].session->Object()->Receive(&from, &to, dp::DPRECEIVE_ALL, b, &size) == dp::DP_OK) {
      heard += b[0] == c.code;
      size = sizeof b;
    }
    EXPECT_GE(heard, 1);
    n.Run(16000);  // the abort loops end
    Drain();
  }
}

TEST_F(NetSessionStart, RepeatedCompletionsCountOnce) {
  Run(0, true);
  Run(1, false);
  // Client 2 says hello and stays silent while client 1 confirms again and again.
  SendRaw(n[2], Id(0), {net::kStartHello, 0, 2, 0});
  n[2].idle = nullptr;
  ASSERT_TRUE(n.RunUntil([this] { return n[0].session->levelStartTime != 0; }, 2000));
  n.Run(1200);
  for (int k = 0; k < 5; ++k) SendRaw(n[1], Id(0), {net::kSyncFinished, 0, 0, 0, 0, 0, 0, 0});
  n.Run(200);
  EXPECT_EQ(n[0].result, -2);  // client 2 has not finished
  // Client 2 joins the handshake now and the start completes.
  Drain();
  Run(2, false);
  ASSERT_TRUE(n.RunUntil([this] { return n[0].result != -2; }, 3000));
  EXPECT_EQ(n[0].result, 1);
}

TEST_F(NetSessionStart, ACompletionCountsOnlyAfterThreeMeasurements) {
  Run(0, true);
  for (size_t i = 1; i < 3; ++i) SendRaw(n[i], Id(0), {net::kStartHello, 0, uint8_t(i), 0});
  n.Run(100);
  for (size_t i = 1; i < 3; ++i) SendRaw(n[i], Id(0), {net::kSyncFinished, 0, 0, 0, 0, 0, 0, 0});
  n.Run(100);
  EXPECT_EQ(n[0].result, -2);
}

TEST_F(NetSessionStart, AClientFinishesOnTheHostsCompletionEvenBeforeItsReply) {
  Run(1, false);
  n.Run(100);
  SendRaw(n[0], Id(1), {net::kSyncFinished, 0, 0, 0});
  ASSERT_TRUE(n.RunUntil([this] { return n[1].result != -2; }, 1000));
  EXPECT_EQ(n[1].result, 1);
}

TEST_F(NetSessionStart, ALostCompletionIsAnsweredByTheHostInTheGame) {
  Run(1, false);
  n.Run(100);
  // The host's ping and reply reach the client; the host's own completion is lost.
  SendRaw(n[0], Id(1), {net::kClockPing, 0, 0, 0, 0xE8, 0x0E, 0, 0});
  n.Run(50);
  std::vector<uint8_t> reply = {net::kClockReply, 0, 0, 0, 0, 0, 0, 0};
  net::PutU32(reply.data() + 4, n[1].session->Now() - 500);
  SendRaw(n[0], Id(1), reply);
  int confirmations = 0;
  n[0].idle = [this, &confirmations] {
    uint8_t b[256];
    uint32_t size = sizeof b;
    dp::DPID from, to;
    while (n[0].session->Object()->Receive(&from, &to, dp::DPRECEIVE_ALL, b, &size) == dp::DP_OK) {
      const int slot = n[0].session->FindPlayerSlotByNetId(int32_t(from));
      if (b[0] == net::kSyncFinished && slot > 0 && ++confirmations == 3) n[0].session->SendClockSyncDone(slot);
      size = sizeof b;
    }
  };
  ASSERT_TRUE(n.RunUntil([this] { return n[1].result != -2; }, 10000));
  EXPECT_EQ(n[1].result, 1);
  EXPECT_EQ(confirmations, 3);  // the client kept confirming every 750 ms
  EXPECT_EQ(n[1].session->startDelay, 3816u);
}

TEST_F(NetSessionStart, AClientHoldsTheHostsValuesToTheirBounds) {
  Run(1, false);
  n.Run(100);
  // A delay of more than a minute and a start a day away are ignored; a ping from another
  // client is not the host's.
  SendRaw(n[0], Id(1), {net::kClockPing, 0, 0, 0, 0x61, 0xEA, 0, 0});  // 60001 ms
  std::vector<uint8_t> reply = {net::kClockReply, 0, 0, 0, 0, 0, 0, 0};
  net::PutU32(reply.data() + 4, n[1].session->Now() + 86400000u);
  SendRaw(n[0], Id(1), reply);
  SendRaw(n[2], Id(1), {net::kSyncFinished, 0, 0, 0});
  n.Run(200);
  EXPECT_EQ(n[1].result, -2);
  EXPECT_EQ(n[1].session->startDelay, 0u);
  EXPECT_EQ(n[1].session->levelStartTime, 0u);
  EXPECT_GE(n[1].session->refusedFromNonHost, 1);
}

TEST_F(NetSessionStart, AnEchoOfAPingNeverSentIsNotAnswered) {
  Run(0, true);
  for (size_t i = 1; i < 3; ++i) SendRaw(n[i], Id(0), {net::kStartHello, 0, uint8_t(i), 0});
  n.Run(50);
  Drain();
  SendRaw(n[1], Id(0), {net::kClockPing, 5, 0, 0, 1, 2, 3, 4});
  n.Run(50);
  uint8_t b[256];
  uint32_t size = sizeof b;
  dp::DPID from, to;
  bool replied = false;
  while (n[1].session->Object()->Receive(&from, &to, dp::DPRECEIVE_ALL, b, &size) == dp::DP_OK) {
    replied = replied || b[0] == net::kClockReply;
    size = sizeof b;
  }
  EXPECT_FALSE(replied);
}

}  // namespace
