#include "tools/levelrun/net_setup.h"

#include <cstdio>
#include <string>

#include "net/game_session_hooks.h"
#include "net/lobby.h"
#include "net/lobby_client.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/fs/fs.h"
#include "platform/os/clock.h"
#include "world/level_file.h"
#include "world/level_state.h"
#include "world/play_level_setup.h"

namespace levelrun {

namespace {

// The set-up's messages are plain sends, and one that is lost comes again only with the next
// periodic pass, 20 s later: under heavy loss (20 %, the loss tests') a joiner may miss the
// level or have its ready mark missed several times running, so the set-up is given minutes.
constexpr uint32_t kSetUpLimitMs = 300000;
constexpr uint32_t kRetryMs = 500;

// The set-up screen's part: the last screen asked for, and a level available when its file
// is in the game folder.
class SetUpHooks : public GameSessionHooks {
 public:
  void GoToScreen(int code) override { screen = code; }
  // As the set-up screen does: the chosen level is read, so that its limits are the set-up's
  // first values.
  bool SetupLevel(const char* level, const char* folder) override {
    if (!fs::Exists((std::string(folder) + "\\" + level).c_str())) return false;
    SetCurrentLevel(level);
    return ::SetupLevel() == 1;
  }
  int screen = -1;
};

SetUpHooks gHooks;
int gLobbyNumber = 0;  // 1-30; 0 none
int gTimeMinutes = 0;  // the host's time limit; 0 the level's own

// The set-up gave up: it took too long, or the program is to end (SIGTERM).
bool TimedOut(uint32_t start, const char* what) {
  if (GameQuitWaiting()) {
    std::fprintf(stderr, "levelrun: --net: ended during %s\n", what);
    return true;
  }
  if (os::GetTimeMs() - start < kSetUpLimitMs) return false;
  std::fprintf(stderr, "levelrun: --net: %s took too long\n", what);
  return true;
}

int Seated(net::Session& s) {
  int n = 0;
  for (int i = 0; i < net::kPeerSlots; ++i) n += s.Seats().InUse(i) ? 1 : 0;
  return n;
}

bool Host(net::Session& s, int players, const char* level) {
  if (!s.CreateSession()) {
    std::fprintf(stderr, "levelrun: --net host: the session could not be created\n");
    return false;
  }
  s.setupActive = true;
  s.SetMaxPlayers(players);
  s.SetLevel(level, "grids");
  if (gTimeMinutes > 0) {
    // The host's "Time (min)" entry: stored in seconds, sent to the players.
    s.Hooks().LevelSettings()[kMpTimeLimit] = gTimeMinutes * 60;
    s.OptionsChanged();
  }
  s.SetLocalReady(1);
  const uint32_t start = os::GetTimeMs();
  bool launching = false;
  while (!TimedOut(start, "the set-up")) {
    if (!launching) {
      s.ConfigTimer();
      launching = Seated(s) == players && s.allReady && s.BeginLaunch();
    } else {
      const int r = s.LaunchStep();
      if (r == 1) return true;
      if (r == 0) {
        std::fprintf(stderr, "levelrun: --net host: the launch was aborted\n");
        return false;
      }
    }
    os::SleepMs(2);
  }
  return false;
}

bool Join(net::Session& s) {
  s.InitSessionList();
  const uint32_t start = os::GetTimeMs();
  int r = 0;
  while (r != 1) {
    if (TimedOut(start, "finding and joining a session")) return false;
    if (gLobbyNumber) {
      // The lobby's list comes a little later than the refresh that asks for it.
      net::LobbyClient& lobby = GameLobby();
      s.RefreshSessionList();
      for (int i = 0; i < 100 && !lobby.HasNewList() && !GameQuitWaiting(); ++i) {
        lobby.LobbyPump();
        os::SleepMs(5);
      }
      if (lobby.HasNewList()) s.RefreshSessionList();
    } else {
      s.RefreshSessionList();
    }
    if (s.SessionCount() == 0) {
      os::SleepMs(kRetryMs);
      continue;
    }
    s.OnSessionSelected(s.ListShown()[0].second);
    r = s.JoinSelectedSession();
    while (r == net::kStepRunning) {
      os::SleepMs(2);
      r = s.JoinStep();
    }
    if (r != 1) os::SleepMs(kRetryMs);
  }
  s.FreeSessionList();
  s.setupActive = true;
  while (gHooks.screen != net::kScreenLevel) {
    if (TimedOut(start, "the set-up")) return false;
    if (!s.setupActive) {
      std::fprintf(stderr, "levelrun: --net join: the set-up ended (screen %d)\n", gHooks.screen);
      return false;
    }
    s.ConfigTimer();
    s.RosterCheckIdle();
    if (s.levelAvailable && s.LocalSlot() >= 0 && !s.Seats().Ready(s.LocalSlot())) s.SetLocalReady(1);
    os::SleepMs(2);
  }
  return true;
}

}  // namespace

void SetHostTimeLimit(int minutes) { gTimeMinutes = minutes; }

bool SetUpNetworkGame(bool host, int players, const char* name, const char* level) {
  SetGameSessionHooks(&gHooks);
  net::Session& s = GameSession();
  net::CopyBounded(s.playerName, net::kFieldChars, name);
  if (gLobbyNumber) {
    if (!GameLobby().Settings().Active()) {
      std::fprintf(stderr, "levelrun: --lobby: SARNHOLD_LOBBY_SERVER is not set\n");
      return false;
    }
    s.ChooseProvider(dp::DPSPGUID_TCPIP, net::LobbyCaption(gLobbyNumber - 1).c_str());
  } else {
    s.ChooseProvider(dp::DPSPGUID_TCPIP, "TCP/IP");
  }
  if (!(host ? Host(s, players, level) : Join(s))) return false;
  gNetworkGame = 1;
  s.networkGame = 1;
  SetCurrentLevel(s.levelName);
  std::printf("net seated %d of %d\n", s.LocalSlot(), Seated(s));
  std::fflush(stdout);
  return true;
}

void UseLobby(int number) { gLobbyNumber = number; }

void LeaveNetworkGame() {
  if (gLobbyNumber) GameLobby().LobbyClose();
}

}  // namespace levelrun
