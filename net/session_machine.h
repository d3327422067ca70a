#pragma once
// One machine's multiplayer session before (and around) a network level: the session object
// of the chosen provider, the session state (game state, host flag, names, limits, per-slot
// times and flags), the pre-game configuration protocol between host and clients, the
// session list of a joining player, the lobby start and the start handshake that agrees the
// level's start instant. The game has one (net/session.h); tests run several in one process
// on the in-memory network, each with its own clock, seats and hooks.
//
// The waiting loops are step functions: Begin… starts one, …Step runs one pass and answers
// kStepRunning until it has a result. The game's blocking wrappers pump window messages
// between the passes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/net_context.h"
#include "net/session_hooks.h"
#include "net/session_seats.h"
#include "platform/net/directplay.h"
#include "platform/net/lobby.h"

namespace net {

class LobbyClient;

// Game states.
constexpr int kNoSession = 0;
constexpr int kSessionIdle = 1;
constexpr int kWaitingForHost = 2;
constexpr int kRefusedFull = 3;
constexpr int kRefusedPassword = 4;
constexpr int kRefusedPlayerData = 5;
constexpr int kInSetup = 6;
constexpr int kLevelStarting = 7;
constexpr int kLocalGame = 8;

constexpr int kStepRunning = -1;
constexpr int kFieldChars = 32;
constexpr int kLevelChars = 64;
constexpr int kPlayerDataSize = 44;
constexpr uint32_t kSessionFlags = dp::DPSESSION_KEEPALIVE | dp::DPSESSION_MIGRATEHOST;
constexpr uint32_t kSessionFlagsClosed = kSessionFlags | dp::DPSESSION_JOINDISABLED;
constexpr uint32_t kSessionRecordPlayers = 11;
constexpr int kMinViewDistance = 513;
constexpr int kMaxViewDistance = 65535;
constexpr int kSessionListStart = 20;

// The caption of a provider in the provider list; null for one left out.
const char* ProviderCaption(const dp::Guid& guid, const char* name);

// The game's application identifier: sessions of other applications are not listed.
extern const dp::Guid kApplicationGuid;

// Releases session objects: on a thread of its own (the game) or at once (tests on the
// in-memory network, whose objects are pumped by the test's thread).
class DirectPlayReleaser {
 public:
  explicit DirectPlayReleaser(bool onThread) : onThread_(onThread) {}
  ~DirectPlayReleaser();
  // Destroys the local player (when localId is not -1), closes the
  // session when open and releases the object. Waits up to 6000 ms for the thread to start.
  void Release(std::unique_ptr<dp::DirectPlay> object, bool open, int32_t localId);
  // False while a release is still running.
  bool Ready() const;

 private:
  struct Shared;
  bool onThread_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<std::thread> thread_;
};

class Session {
 public:
  struct Environment {
    std::function<uint32_t()> clock;
    // Makes a session object for a provider (DirectPlayCreate).
    std::function<uint32_t(const dp::Guid&, std::unique_ptr<dp::DirectPlay>*)> createDirectPlay;
    // Makes the lobby object (DirectPlayLobbyCreate).
    std::function<uint32_t(std::unique_ptr<dp::DirectPlayLobby>*)> createLobby;
    bool releaseOnThread = false;
    // The level's hooks of the network context (null: neutral ones that answer a late
    // handshake completion).
    NetHooks* netHooks = nullptr;
    // The internet lobby client (null: no lobby).
    LobbyClient* lobby = nullptr;
    // Runs between the passes of the lobby join's wait (the game pumps its window messages).
    std::function<void()> pass;
  };
  Session(Environment environment, SessionSeats* seats, SessionHooks* hooks);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // --- providers and objects
  void ChooseProvider(const dp::Guid& provider, const char* caption);
  int CreateDirectPlay();
  int CheckDirectPlayReady();
  // The session object goes to the releaser (the local player and an open session with it).
  void ReleaseDirectPlay();
  // --- sessions
  int CreateSession();
  int EnterSession(int hostByCaps);
  // WaitForHost as a step function: the local player created (host: seated, done).
  int BeginWaitForHost();  // 1 done (host), 0 failed, kStepRunning: a client waits
  int WaitForHostStep();   // kStepRunning, or the final 1 / 0
  int ConnectFromLobby();
  void DestroySession();
  void ClearSessionState();
  void ResetSessionPlayers();
  void BeginLocalGame();
  void EndLocalGame();
  int FindPlayerSlotByNetId(int32_t id);
  int32_t GetPlayerNetId(int slot);

  // --- session list
  void InitSessionList();
  void FreeSessionList();
  void RefreshSessionList();
  void SessionListIdle();
  void OnSessionSelected(int index);
  // 0 failed (recovered), kStepRunning: joined, waiting for the host (JoinStep).
  int JoinSelectedSession();
  int JoinStep();  // kStepRunning, 1 seated (screen 49), 0 failed (recovered)
  // The lobby-mode join to a game's address: the first session found there is selected.
  int JoinByAddress(uint32_t address);
  int SessionCount() const {
    return static_cast<int>(lobbyListMode_ ? lobbyAddresses_.size() : entries_.size());
  }
  bool LobbyListMode() const { return lobbyListMode_; }
  LobbyClient* Lobby() { return env_.lobby; }
  int SelectedSession() const { return selected_; }
  // The names of the list as shown, in order, and the entry each shows.
  const std::vector<std::pair<std::string, int>>& ListShown() const { return shown_; }
  bool joining = false;
  bool refreshRequested = false;

  // --- pre-game protocol
  int PumpPregameMessages(int state);
  // One received message handled as the pump does (from 0: a system message); at most 256
  // bytes are looked at (tests and the fuzz target).
  void TakeMessage(uint32_t from, const uint8_t* bytes, uint32_t size);
  int ConfigTimer();
  void RosterCheckIdle();
  // The host's launch: 0 refused (nothing sent), 1 started.
  int BeginLaunch();
  // kStepRunning, 1 launched (screen 52), 0 aborted by Escape.
  int LaunchStep();
  int SendFullConfig(int32_t to, bool final);
  uint16_t SlotBits();
  // The local player's setup choices (the set-up screen's calls).
  void SetLocalReady(int ready);
  void SetLocalTankVariant(int variant);
  void SetLocalChat(const char* text);
  void SetLevel(const char* level, const char* folder);
  void SetMaxPlayers(int players);
  void OptionsChanged() { optionsDirty = true; }
  void SetSlotOpen(int slot, bool open);

  // --- start handshake
  void BeginHostStart();
  void BeginClientStart();
  // kStepRunning, 1 agreed (levelStartTime and startDelay set), 0 aborted.
  int StartStep();
  // The abort loop: 15000 ms of the code to all, once a second.
  void BeginAbortLoop(int code);
  bool AbortLoopStep();  // true when done
  void SendClockSyncDone(int slot);
  // One handshake message handled as the running handshake would (the fuzz target).
  int TakeStartMessage(uint32_t from, const uint8_t* bytes, uint32_t size);
  // The local player's name, or the default when empty.
  const char* DefaultName();

  // --- state
  dp::DirectPlay* Object() { return object_.get(); }
  NetContext& Context() { return *context_; }
  SessionSeats& Seats() { return *seats_; }
  SessionHooks& Hooks() { return *hooks_; }
  uint32_t Now() { return env_.clock(); }
  bool IsHost() const { return context_->hostFlag != kClient; }
  int LocalSlot() const { return localSlot_; }

  int gameState = kNoSession;
  int networkGame = 0;
  int sessionOpen = 0;
  dp::Guid provider;
  bool providerChosen = false;
  bool ipx = false, tcpip = false, internetLobby = false, modem = false;
  int lobbyNumber = 0;
  char playerName[kFieldChars] = "Unset player name";
  char gameName[kFieldChars] = "Unset game name";
  char password[kFieldChars] = "";
  int levelStarted = 0;
  int hostPresent = 0;
  int startedFromLobby = 0;
  int maxPlayers = 8;
  int32_t linkSpeed = 0;
  int32_t latency = 100;
  uint32_t lastMessageTime[kPeerSlots] = {};
  uint32_t lastContactTime[kPeerSlots] = {};
  int configured[kPeerSlots] = {};
  int tankVariant[kPeerSlots] = {};
  int chatRecipients[kPeerSlots] = {1, 1, 1, 1, 1, 1, 1, 1};
  int open[kPeerSlots] = {1, 1, 1, 1, 1, 1, 1, 1};
  char levelName[kLevelChars] = "";
  char levelFolder[kLevelChars] = "grids";
  // The front end's custom level folder (besides "grids").
  std::string customFolder = "custom";
  // Pre-game flags.
  bool rosterChanged = false, playerInfoDirty = false, chatDirty = false, optionsDirty = false,
       levelDirty = false, allReady = false, levelConfigReceived = false, gameConfigReceived = false,
       levelAvailable = false, launching = false, setupActive = false;
  // The start handshake's result.
  uint32_t levelStartTime = 0;
  uint32_t startDelay = 0;
  // The last pre-game or handshake message refused as not from the host (tests).
  int refusedFromNonHost = 0;

 private:
  struct Received {
    dp::DPID from = 0;
    uint32_t size = 0;
    uint8_t bytes[256];
  };
  void Send(dp::DPID to, const void* data, uint32_t size, int which);
  bool FromHost(dp::DPID sender);
  int ReceiveOne(Received* r);  // 1 got one, 0 none, -1 error
  void ReadCaps();
  void VacateAll();
  void SeatSlot(int slot, int32_t id, const char* name);
  void SetLocal(int slot);
  void SetSessionFlags(uint32_t flags);
  // Pre-game messages.
  void HandleSystemMessage(const Received& r);
  void HandlePregameMessage(const Received& r);
  void OnPlayerCreated(const Received& r);
  void OnPlayerDestroyed(const Received& r);
  void OnConfigRequest(const Received& r);
  void OnPlayerInfo(const Received& r);
  void OnChatLine(const Received& r);
  void OnLevelConfig(const Received& r);
  void OnGameOptions(const Received& r);
  void OnRoster(const Received& r);
  void OnRosterCheck(const Received& r);
  void OnNotKnown();
  void ApplyRosterBits(uint16_t bits);
  void SendPlayerInfo(int slot, dp::DPID to, bool final);
  void SendRoster(dp::DPID to, int code);
  void SendLevelConfig(dp::DPID to, bool final);
  void SendGameOptions(dp::DPID to, bool final);
  void SendCode(dp::DPID to, uint8_t code);
  void SendConfigRequest();
  int FinishWaitForHost(int r);
  // Session list.
  void RecoverJoin();
  // The lobby's registration of a game this machine hosts; false when it failed.
  bool RegisterWithLobby();
  // Handshake.
  // Escape held: the abort loop with the code begins (true).
  bool EscapeAborts(int code);
  int HostStartStep();
  void HostStartMessage(const Received& r);
  int ClientStartMessage(const Received& r);
  int ClientStartStep();
  void ShowHeard();
  void SendStart(dp::DPID to, uint8_t code, uint8_t number, int32_t value, uint32_t size);

  Environment env_;
  SessionSeats* seats_;
  SessionHooks* hooks_;
  std::unique_ptr<dp::DirectPlay> object_;
  std::unique_ptr<DatagramPort> port_;
  std::unique_ptr<NetHooks> ownNetHooks_;
  std::unique_ptr<NetContext> context_;
  std::unique_ptr<DirectPlayReleaser> releaser_;
  int localSlot_ = -1;
  // Wait for the host's configuration.
  uint32_t waitStart_ = 0, waitLast_ = 0;
  // Timers of the set-up.
  uint32_t lastPeriodic_ = 0;
  bool infoSent_ = false, chatSent_ = false, rosterChecked_ = false;
  uint32_t lastInfoSend_ = 0, lastChatSend_ = 0, lastRosterCheck_ = 0;
  // A client: the slots in use by the host's last roster.
  uint16_t rosterInUse_ = 0;
  // Launch.
  int launchServed_ = 0;
  bool launchSentOnce_ = false;
  uint32_t launchLastSend_ = 0;
  int launchShown_ = -1;
  // Session list.
  std::vector<dp::Guid> entries_;
  // In lobby-list mode the list shows the lobby's games: their address words.
  std::vector<uint32_t> lobbyAddresses_;
  bool lobbyListMode_ = false;
  dp::Guid addressSession_;  // the session JoinByAddress found
  std::vector<std::pair<std::string, int>> shown_;
  int selected_ = -1;
  uint32_t lastRefresh_ = 0;
  // Handshake.
  enum class Start { None,
                     HostHellos,
                     HostPings,
                     ClientWait,
                     Abort,
                     AbortedWait } start_ = Start::None;
  int startResultAfterAbort_ = 0;
  bool heard_[kPeerSlots] = {};
  int heardCount_ = 0, expected_ = 0;
  bool finished_[kPeerSlots] = {};
  int finishedCount_ = 0;
  int pingNumber_ = 0;
  uint32_t pingSent_[256] = {};  // by ping number (one byte)
  bool haveBest_[kPeerSlots] = {};
  int echoes_[kPeerSlots] = {};
  uint32_t bestTrip_[kPeerSlots] = {};
  uint32_t bestStart_[kPeerSlots] = {};
  uint32_t lastPing_ = 0;
  int clientPhase_ = 0;
  bool clientSent_ = false;
  uint32_t clientLast_ = 0;
  bool clientHaveDelay_ = false, clientHaveStart_ = false;
  uint32_t abortedAt_ = 0;
  // Abort loop.
  int abortCode_ = 0;
  uint32_t abortStart_ = 0, abortLast_ = 0;
  bool launchAborting_ = false;
};

}  // namespace net

// The game's session made again with another environment (tests of the front end: their
// clock and the in-memory network's session objects).
void ReplaceGameSession(net::Session::Environment environment);
