// The lobby start: a connection file names the session to create or to join; the creator
// becomes host by the session layer's caps and the joiner is seated by it. Over UDP on
// 127.0.0.1 (the lobby's session objects are the real ones), with generous waits.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "session_fixture.h"

namespace {

// A port range of this test process's own, clear of the other network tests' ranges.
dp::NetSettings LobbySettings() {
  dp::NetSettings s;
  s.portBase = static_cast<uint16_t>(60100 + (getpid() % 200) * 16);
  s.targets = {dp::Address{dp::kLoopbackIp, 0}};
  s.enumWaitMs = 400;
  s.joinTimeoutMs = 5000;
  return s;
}

struct LobbyMachine {
  explicit LobbyMachine(const std::string& file) {
    net::Session::Environment env;
    env.clock = [] {
      return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
    env.createLobby = [file](std::unique_ptr<dp::DirectPlayLobby>* out) {
      dp::SetLobbyConnectionFile(file.c_str());
      return dp::DirectPlayLobbyCreate(LobbySettings(), out);
    };
    session = std::make_unique<net::Session>(std::move(env), &seats, &hooks);
  }
  net::SessionTableSeats seats;
  sessiontest::RecordingHooks hooks;
  std::unique_ptr<net::Session> session;
};

std::string WriteFile(const char* name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name + std::to_string(getpid()) + ".txt";
  std::ofstream(path) << text;
  return path;
}

TEST(NetSessionLobby, ACreatorAndAJoinerMeetInTheSetUp) {
  const std::string name = "lobbygame" + std::to_string(getpid());
  LobbyMachine creator(WriteFile("create", "action=create\nsession=" + name + "\nmaxplayers=12\nplayer=Maker\n"));
  LobbyMachine joiner(WriteFile("join", "action=join\naddress=127.0.0.1\nsession=" + name + "\nplayer=Taker\n"));
  net::Session& c = *creator.session;
  net::Session& j = *joiner.session;

  ASSERT_EQ(c.ConnectFromLobby(), 1);
  EXPECT_EQ(c.networkGame, 1);
  EXPECT_EQ(c.startedFromLobby, 1);
  EXPECT_EQ(c.maxPlayers, 8);
  EXPECT_STREQ(c.playerName, "Maker");
  ASSERT_EQ(c.EnterSession(1), 1);
  EXPECT_TRUE(c.IsHost());
  EXPECT_EQ(c.gameState, net::kInSetup);
  c.setupActive = true;

  ASSERT_EQ(j.ConnectFromLobby(), 1);
  EXPECT_STREQ(j.playerName, "Taker");
  int r = j.EnterSession(1);
  EXPECT_FALSE(j.IsHost());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (r == net::kStepRunning && std::chrono::steady_clock::now() < until) {
    c.ConfigTimer();
    r = j.WaitForHostStep();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(r, 1);
  // The rest of the host's configuration follows the seat.
  j.setupActive = true;
  while (std::strcmp(joiner.seats.Name(0), "Maker") != 0 && std::chrono::steady_clock::now() < until) {
    c.ConfigTimer();
    j.ConfigTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(j.gameState, net::kInSetup);
  EXPECT_EQ(j.LocalSlot(), 1);
  EXPECT_STREQ(joiner.seats.Name(0), "Maker");
  EXPECT_STREQ(creator.seats.Name(1), "Taker");
  j.DestroySession();
  c.DestroySession();
}

TEST(NetSessionLobby, AConnectionForOnePlayerIsRefused) {
  LobbyMachine m(WriteFile("one", "action=create\nsession=x\nmaxplayers=1\nplayer=Solo\n"));
  EXPECT_EQ(m.session->ConnectFromLobby(), 0);
  EXPECT_EQ(m.session->Object(), nullptr);
}

TEST(NetSessionLobby, WithoutAConnectionFileNoLobbyStartsTheGame) {
  LobbyMachine m("");
  EXPECT_EQ(m.session->ConnectFromLobby(), 0);
}

}  // namespace
