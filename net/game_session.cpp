// The game's session: the Session over the player array, the real clock and the UDP session
// layer, and the blocking forms of its waiting loops (window messages pumped between passes,
// so that Escape is seen).

#include <memory>
#include <thread>

#include "app/core/detail_settings.h"
#include "app/core/app_globals.h"
#include "app/core/game_clock.h"
#include "net/game_net.h"
#include "net/game_session_hooks.h"
#include "net/handshake.h"
#include "net/lobby.h"
#include "net/lobby_client.h"
#include "net/net_manager.h"
#include "net/player_seats.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/net/lobby.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "platform/os/vkeys.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/play_level_setup.h"

// The speed and latency are copies taken by TakeSessionValues, so they can lag behind the session.
// The start delay is written only when a start handshake succeeds.
int32_t gSessionLinkSpeed = 0;
int32_t gSessionLatency = 0;
uint32_t gNetworkStartDelay = 0;

namespace {

// The player array's human records.
class GameSeats : public net::SessionSeats {
 public:
  // Methods that go through Human read gPlayerArray directly; the rest pass to array_. A slot
  // without a human record gives an empty or zero answer, and a setter that uses Human then does
  // nothing.
  bool Exists(int slot) override { return Human(slot) != nullptr; }
  bool InUse(int slot) override { return array_.InUse(slot); }
  bool Active(int slot) override { return array_.Active(slot); }
  int32_t NetId(int slot) override { return array_.NetId(slot); }
  void SetNetId(int slot, int32_t id) override { array_.SetNetId(slot, id); }
  char* ChatText(int slot) override { return array_.ChatText(slot); }
  int LocalSlot() override { return array_.LocalSlot(); }
  const char* Name(int slot) override {
    HumanPlayer* h = Human(slot);
    return h ? h->m_name : "";
  }
  void SetName(int slot, const char* name) override {
    if (HumanPlayer* h = Human(slot)) net::CopyBounded(h->m_name, kPlayerNameChars, name);
  }
  int Ready(int slot) override {
    HumanPlayer* h = Human(slot);
    return h ? h->m_ready : 0;
  }
  void SetReady(int slot, int ready) override {
    if (HumanPlayer* h = Human(slot)) h->m_ready = ready;
  }
  void Occupy(int slot, int32_t netId, const char* name) override {
    if (HumanPlayer* h = Human(slot)) h->Occupy(netId, name, nullptr);
  }
  void Vacate(int slot) override {
    if (HumanPlayer* h = Human(slot)) h->Vacate();
  }
  void ResetPlayer(int slot) override {
    if (HumanPlayer* h = Human(slot)) {
      // The record is made inactive and its identity counter restarted without going through
      // Vacate.
      h->m_active = 0;
      h->ResetGUIDCounter();
    }
  }
  // A slot without a human record sets gLocalPlayer to null.
  void SetLocalSlot(int slot) override { gLocalPlayer = Human(slot); }

 private:
  static HumanPlayer* Human(int slot) {
    // The range is tested before the array is read and the pointer before IsHuman is called;
    // together they make the cast below valid.
    if (slot < 0 || slot >= net::kPeerSlots || !gPlayerArray[slot] || !gPlayerArray[slot]->IsHuman()) return nullptr;
    return static_cast<HumanPlayer*>(gPlayerArray[slot]);
  }
  net::PlayerArraySeats array_;
};

GameSeats gGameSeats;
GameSessionHooks gDefaultHooks;
net::SessionHooks* gHooks = nullptr;
std::unique_ptr<net::Session> gSession;
// Set by RequestDirectPlayRelease and used up by StartDirectPlayReleaseThread, so the request and
// the release can happen at different moments.
bool gReleaseRequested = false;

// Forwards to the front end's hooks once they are set.
class ForwardHooks : public net::SessionHooks {
 public:
  // Chosen anew on each call. The session and the lobby client keep a pointer to gForwardHooks, so
  // changing gHooks takes effect without rebuilding either.
  net::SessionHooks& H() { return gHooks ? *gHooks : gDefaultHooks; }
  void ShowNotice(uint32_t id) override { H().ShowNotice(id); }
  void ShowNoticeText(const char* text) override { H().ShowNoticeText(text); }
  void ShowNoticeNumber(uint32_t id, int n) override { H().ShowNoticeNumber(id, n); }
  void ShowMessage(uint32_t id) override { H().ShowMessage(id); }
  void ShowMessageText(const char* text) override { H().ShowMessageText(text); }
  void ShowImmediate(const char* text) override { H().ShowImmediate(text); }
  void PlaySound(int id) override { H().PlaySound(id); }
  void GoToScreen(int code) override { H().GoToScreen(code); }
  void ClearShellScreen() override { H().ClearShellScreen(); }
  void UpdateLevelFileType() override { H().UpdateLevelFileType(); }
  void ForceUnready() override { H().ForceUnready(); }
  void UnreadyLocalPlayer() override { H().UnreadyLocalPlayer(); }
  void RefreshSetup(bool after) override { H().RefreshSetup(after); }
  void SetSetupMaxPlayers(int n) override { H().SetSetupMaxPlayers(n); }
  void ClearSessionList() override { H().ClearSessionList(); }
  void AddSessionListEntry(int i, const char* name) override { H().AddSessionListEntry(i, name); }
  void ReselectSessionListEntry(int i) override { H().ReselectSessionListEntry(i); }
  void ShowJoinButton(bool enabled) override { H().ShowJoinButton(enabled); }
  bool SetupLevel(const char* level, const char* folder) override { return H().SetupLevel(level, folder); }
  void InitLevelVariables() override { H().InitLevelVariables(); }
  int32_t* LevelSettings() override { return H().LevelSettings(); }
  int32_t CurrentFunds() override { return H().CurrentFunds(); }
  int32_t SessionFunds() override { return H().SessionFunds(); }
  void SetLevelFunds(int32_t c, int32_t s) override { H().SetLevelFunds(c, s); }
  int GetViewDistance() override { return H().GetViewDistance(); }
  void SetViewDistance(int d) override { H().SetViewDistance(d); }
  void SetTankVariant(int slot, int v) override { H().SetTankVariant(slot, v); }
  bool RetryLobbyConnect() override { return H().RetryLobbyConnect(); }
  bool EscapeHeld() override { return H().EscapeHeld(); }
};
ForwardHooks gForwardHooks;

// The result can be dropped: on a quit PumpGameMessages posts the quit again, so GameQuitWaiting
// and through it EscapeHeld still see it.
void PumpWindowMessages() { PumpGameMessages(); }

// Runs a step function until it has its result; pause: the wait between passes (the start
// handshake passes at once, so that neither side sits on a clock ping).
template <class StepFn>
int RunSteps(StepFn step, bool pause = true) {
  // The first step runs before any message is pumped, so a step that is done at once returns
  // without waiting.
  int r = step();
  // The loop has no way out of its own for Escape or a quit; the step must return something other
  // than kStepRunning.
  while (r == net::kStepRunning) {
    PumpWindowMessages();
    if (pause) os::SleepMs(1);
    else std::this_thread::yield();
    r = step();
  }
  return r;
}

void TakeSessionValues(net::Session& s) {
  gSessionLinkSpeed = s.linkSpeed;
  gSessionLatency = s.latency;
}

}  // namespace

int32_t* GameSessionHooks::LevelSettings() { return gMultiplayerSettings; }
// Entry 0 holds the current funds and entry 1 the session's.
int32_t GameSessionHooks::CurrentFunds() { return gLevelFunds[0]; }
int32_t GameSessionHooks::SessionFunds() { return gLevelFunds[1]; }
void GameSessionHooks::SetLevelFunds(int32_t current, int32_t session) {
  gLevelFunds[0] = current;
  gLevelFunds[1] = session;
}
// The :: picks the global function, which returns a pointer; the bare name would mean this method.
int GameSessionHooks::GetViewDistance() { return *::GetViewDistance(); }
void GameSessionHooks::SetViewDistance(int distance) { ::SetViewDistance(&distance); }
// A quit ends every wait as Escape does, so the program ends at once.
bool GameSessionHooks::EscapeHeld() { return os::IsKeyDown(os::VK_ESCAPE) || GameQuitWaiting(); }

// Makes the session on first use, so any caller may be the one that builds it. The lobby gets its
// hooks and the network services are installed before the session is constructed; its context is
// made known only afterwards.
net::Session& GameSession() {
  if (!gSession) {
    net::Session::Environment env;
    env.clock = [] { return os::GetTimeMs(); };
    env.createDirectPlay = [](const dp::Guid& provider, std::unique_ptr<dp::DirectPlay>* out) {
      return dp::DirectPlayCreate(provider, out);
    };
    env.createLobby = [](std::unique_ptr<dp::DirectPlayLobby>* out) { return dp::DirectPlayLobbyCreate(out); };
    env.releaseOnThread = true;
    env.lobby = &GameLobby();
    // Waits that use this hook keep the window alive and sleep 1 ms each pass, so they do not
    // spin.
    env.pass = [] {
      PumpWindowMessages();
      os::SleepMs(1);
    };
    GameLobby().SetHooks(&gForwardHooks);
    env.netHooks = &TheGameNetHooks();
    InstallGameNetServices();
    gSession = std::make_unique<net::Session>(std::move(env), &gGameSeats, &gForwardHooks);
    SetGameNetContext(&gSession->Context());
  }
  return *gSession;
}

// Null brings the default hooks back.
void SetGameSessionHooks(net::SessionHooks* hooks) { gHooks = hooks; }

void ReplaceGameSession(net::Session::Environment environment) {
  // The context belongs to the session, so it is withdrawn before the session is destroyed;
  // otherwise the senders could reach into a dead object. The old session is gone before the new
  // one is built, so the two never exist side by side.
  SetGameNetContext(nullptr);
  gSession.reset();
  // The environment is used just as the caller filled it; the wiring GameSession does for lobby
  // hooks and services is not repeated here.
  gSession = std::make_unique<net::Session>(std::move(environment), &gGameSeats, &gForwardHooks);
  SetGameNetContext(&gSession->Context());
}

bool IsSessionHost() { return GameSession().IsHost(); }

void CloseSession() {
  net::Session& s = GameSession();
  s.ReleaseDirectPlay();
  s.sessionOpen = 0;
}

int CheckDirectPlayReady() { return GameSession().CheckDirectPlayReady(); }

int ConnectFromLobby() {
  net::Session& s = GameSession();
  const int r = s.ConnectFromLobby();
  // A zero result leaves gNetworkGame as it was.
  if (r) gNetworkGame = s.networkGame;
  return r;
}

int EnterSession(int fromLobby) {
  net::Session& s = GameSession();
  // One lambda covers both phases: the first pass enters the session, and only if that is still
  // running do later passes poll WaitForHostStep. The first flag lives in the lambda's own copy,
  // which RunSteps keeps for the whole loop.
  const int r = RunSteps([&s, fromLobby, first = true]() mutable {
    if (first) {
      first = false;
      return s.EnterSession(fromLobby);
    }
    return s.WaitForHostStep();
  });
  // Taken whatever the result, so a failed entry also updates the globals.
  TakeSessionValues(s);
  return r;
}

void BeginLocalGame() {
  GameSession().BeginLocalGame();
  // Clearing the flag also lets HandleTypedCode accept codes again.
  gNetworkGame = 0;
}

void EndLocalGame() { GameSession().EndLocalGame(); }

void RequestDirectPlayRelease() {
  // Tests gSession itself, because GameSession() would build a session just to close it.
  if (!gSession || !gSession->Object()) return;
  DebugPrintf("Closing lpdp3a\n");
  gReleaseRequested = true;
}

void StartDirectPlayReleaseThread() {
  // The object is tested again, as it may have been released since the request.
  if (!gReleaseRequested || !gSession || !gSession->Object()) return;
  gReleaseRequested = false;
  // No thread is started in this function; the environment built in GameSession sets
  // releaseOnThread for the session.
  gSession->ReleaseDirectPlay();
  gSession->sessionOpen = 0;
}

namespace {

// Shared by both sides: only the opening call differs, then the same StartStep runs to its end
// without sleeping.
int WaitForStart(bool host) {
  if (os::VirtualClockActive()) {
    // The machines agree an instant of their real clocks; a fixed-step clock cannot meet it.
    SetLevelEndMessage("A network level runs on the real clock.");
    return 0;
  }
  net::Session& s = GameSession();
  TakeSessionValues(s);
  if (host) s.BeginHostStart();
  else s.BeginClientStart();
  const int r = RunSteps([&s] { return s.StartStep(); }, false);
  // Only a result of 1 publishes the agreed start time and delay; after any other result both
  // globals keep their former values.
  if (r == 1) {
    gLevelStartTime = s.levelStartTime;
    gNetworkStartDelay = s.startDelay;
  }
  return r;
}

}  // namespace

int HostWaitForClients() { return WaitForStart(true); }
int ClientWaitForHost() { return WaitForStart(false); }
