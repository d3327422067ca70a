// The session object and the session state: providers, creating and entering a session, the
// wait for the host's configuration, the lobby start, the tear-down, the seats of a single
// game, and the slot of a network id.

#include "net/session_machine.h"

#include <cstdio>
#include <cstring>

#include "net/lobby_client.h"
#include "net/wire_bytes.h"
#include "platform/os/debug.h"

namespace net {

// The game's own application identifier ("SRNH" and a fixed tail).
const dp::Guid kApplicationGuid = {0x53524E48, 0x4C44, 0x1997, {0x8A, 0x31, 0x5E, 0x0D, 0x27, 0xC4, 0x91, 0x6B}};

namespace {

constexpr const char* kDefaultPlayerName = "Player";
// While waiting, a client repeats its request when more than this time has passed since the last
// one; kHostConfigWaitMs ends the whole wait.
constexpr uint32_t kConfigRequestMs = 5000;
constexpr uint32_t kHostConfigWaitMs = 120000;
constexpr int32_t kMaxLatencyMs = 3000;

// The transport's port: whatever session object the session holds at the time.
class SessionPort : public DatagramPort {
 public:
  explicit SessionPort(Session* session) : session_(session) {}
  uint32_t Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t size) override {
    // Fetched at each call, never kept: joins and tear-downs replace the object while the port
    // lives on. With none, Receive reports an empty queue, so polling loops simply find nothing.
    dp::DirectPlay* o = session_->Object();
    return o ? o->Send(from, to, flags, data, size) : dp::DPERR_INVALIDOBJECT;
  }
  uint32_t Receive(uint32_t* from, uint32_t* to, uint32_t flags, void* data, uint32_t* size) override {
    dp::DirectPlay* o = session_->Object();
    return o ? o->Receive(from, to, flags, data, size) : dp::DPERR_NOMESSAGES;
  }

 private:
  Session* session_;
};

// Neutral level hooks that answer a client's late handshake completion.
class SessionNetHooks : public NetHooks {
 public:
  explicit SessionNetHooks(Session* session) : session_(session) {}
  void SendClockSyncDone(int slot) override { session_->SendClockSyncDone(slot); }

 private:
  Session* session_;
};

}  // namespace

Session::Session(Environment environment, SessionSeats* seats, SessionHooks* hooks)
    : env_(std::move(environment)), seats_(seats), hooks_(hooks) {
  // The context is given raw pointers to the port and the net hooks, so both must exist before it
  // is built and outlive it.
  port_ = std::make_unique<SessionPort>(this);
  NetHooks* netHooks = env_.netHooks;
  if (!netHooks) {
    ownNetHooks_ = std::make_unique<SessionNetHooks>(this);
    netHooks = ownNetHooks_.get();
  }
  context_ = std::make_unique<NetContext>(port_.get(), seats_, netHooks, env_.clock);
  releaser_ = std::make_unique<DirectPlayReleaser>(env_.releaseOnThread);
}

Session::~Session() {
  // The context goes first, so ReleaseDirectPlay finds it null and passes -1 as the player id; the
  // releaser goes last because that call still uses it.
  context_.reset();
  ReleaseDirectPlay();
  releaser_.reset();
}

// The number in which only tags the log line, to tell the callers apart. Failures are not
// returned, and codes other than these four are dropped silently.
void Session::Send(dp::DPID to, const void* data, uint32_t size, int which) {
  if (!object_) return;
  const uint32_t r = object_->Send(static_cast<dp::DPID>(context_->localId), to, 0, data, size);
  if (r == dp::DP_OK) return;
  if (r == dp::DPERR_INVALIDPARAMS) DebugPrintf("%d:Invalid params %d\n", which, static_cast<int>(r));
  else if (r == dp::DPERR_INVALIDOBJECT) DebugPrintf("%d:Invalid object %d\n", which, static_cast<int>(r));
  else if (r == dp::DPERR_INVALIDPLAYER) DebugPrintf("%d:Invalid player %x w. error code %d\n", which, to, static_cast<int>(r));
  else if (r == kSendBusy) DebugPrintf("%d:busy %d\n", which, static_cast<int>(r));
}

// True only for a server player on another machine: system messages, local players and senders
// whose flags cannot be read all give false.
bool Session::FromHost(dp::DPID sender) {
  if (!object_ || sender == dp::DPID_SYSMSG) return false;
  uint32_t flags = 0;
  return object_->GetPlayerFlags(sender, &flags) == dp::DP_OK && (flags & dp::DPPLAYER_SERVERPLAYER) &&
         !(flags & dp::DPPLAYER_LOCAL);
}

int Session::ReceiveOne(Received* r) {
  if (!object_) return 0;
  dp::DPID to = 0;
  // Receive overwrites the size with the message's length, so the full capacity has to be set
  // again before each call. The result is 1 for a message, 0 for none, -1 for an error.
  r->size = sizeof r->bytes;
  const uint32_t result = object_->Receive(&r->from, &to, dp::DPRECEIVE_ALL, r->bytes, &r->size);
  if (result == dp::DPERR_NOMESSAGES) return 0;
  if (result != dp::DP_OK) return -1;
  return 1;
}

const char* Session::DefaultName() {
  if (playerName[0] == '\0') CopyBounded(playerName, kFieldChars, kDefaultPlayerName);
  return playerName;
}

// If the caps cannot be read, the old values stay. A reported latency of 0 becomes 100 and one of
// 5000 becomes 3000; 288 hundred baud gives a link speed of 28800.
void Session::ReadCaps() {
  if (!object_) return;
  dp::Caps caps;
  if (object_->GetCaps(&caps, 0) != dp::DP_OK) return;
  linkSpeed = static_cast<int32_t>(caps.hundredBaud * 100);
  // A latency beyond the start handshake's bounds would make every client refuse its delay.
  latency = caps.latency == 0 ? 100 : static_cast<int32_t>(caps.latency > uint32_t(kMaxLatencyMs) ? kMaxLatencyMs : caps.latency);
}

void Session::ChooseProvider(const dp::Guid& guid, const char* caption) {
  provider = guid;
  providerChosen = true;
  ipx = tcpip = internetLobby = modem = false;
  lobbyNumber = 0;
  if (guid == dp::DPSPGUID_IPX) {
    ipx = true;
  } else if (guid == dp::DPSPGUID_TCPIP) {
    tcpip = true;
    if (caption && std::strcmp(caption, "TCP/IP") != 0) {
      internetLobby = true;
      int n = 0;
      // Captions count from 1 and lobbyNumber from 0: "Internet lobby 7" gives 6. A caption
      // without a number, or with one outside 1..30, leaves 0.
      if (std::sscanf(caption, "Internet lobby %d", &n) == 1 && n >= 1 && n <= 30) lobbyNumber = n - 1;
    }
  } else if (guid == dp::DPSPGUID_MODEM) {
    modem = true;
  }
  if (env_.lobby) env_.lobby->SetMode(tcpip && internetLobby, lobbyNumber);
}

// Creating and joining both start here, because an earlier object may still be on its way out in
// the releaser.
int Session::CheckDirectPlayReady() {
  if (releaser_->Ready()) return 1;
  hooks_->ShowMessageText("Direct Play Not Ready");
  return 0;
}

void Session::ReleaseDirectPlay() {
  if (!object_) return;
  // The id must be read before it is reset, as the releaser needs it. The move leaves object_
  // null, so a second call does nothing.
  const int32_t id = context_ ? context_->localId : -1;
  if (context_) context_->localId = -1;
  releaser_->Release(std::move(object_), sessionOpen != 0, id);
}

int Session::CreateDirectPlay() {
  if (!providerChosen) return 0;
  ReleaseDirectPlay();
  hooks_->ClearShellScreen();
  const uint32_t r = env_.createDirectPlay ? env_.createDirectPlay(provider, &object_) : dp::DPERR_UNAVAILABLE;
  if (r == dp::DP_OK && object_) return 1;
  object_.reset();
  if (r == dp::DPERR_UNAVAILABLE && modem) hooks_->ShowMessageText("No modem found");
  return 0;
}

// Starts from the current descriptor so that the fields not set here, such as the session name,
// survive the update.
void Session::SetSessionFlags(uint32_t flags) {
  if (!object_) return;
  dp::SessionDesc desc;
  object_->GetSessionDesc(&desc);
  desc.flags = flags;
  desc.application = kApplicationGuid;
  desc.maxPlayers = kSessionRecordPlayers;
  object_->SetSessionDesc(desc, 0);
}

// Every failure after the ready check falls through to the common ending, which releases the
// object and returns this machine to client.
int Session::CreateSession() {
  if (!CheckDirectPlayReady()) {
    hooks_->PlaySound(kSoundFailure);
    return 0;
  }
  lobbyListMode_ = false;
  if (playerName[0] != '\0' && CreateDirectPlay()) {
    ClearSessionState();
    // Has to follow ClearSessionState, which sets the client flag, and precede the steps below
    // that ask IsHost().
    context_->hostFlag = kSessionHost;
    dp::SessionDesc desc;
    desc.flags = kSessionFlags;
    desc.application = kApplicationGuid;
    desc.maxPlayers = kSessionRecordPlayers;
    desc.sessionName = gameName[0] ? gameName : playerName;
    if (object_->Open(desc, dp::DPOPEN_CREATE) == dp::DP_OK) {
      // Set as soon as the session exists, so a failure in a later step still releases the object
      // as one with an open session.
      sessionOpen = 1;
      object_->SetSessionDesc(desc, 0);
      DefaultName();
      ReadCaps();
      if (RegisterWithLobby() && BeginWaitForHost() == 1) {
        allReady = false;
        hooks_->PlaySound(kSoundSuccess);
        hooks_->GoToScreen(kScreenSetup);
        return 1;
      }
    }
  }
  hooks_->PlaySound(kSoundFailure);
  ReleaseDirectPlay();
  sessionOpen = 0;
  context_->hostFlag = kClient;
  return 0;
}

// Returns 1 at once for a host; a client gets kStepRunning and must go on with WaitForHostStep.
// With hostByCaps the role comes from the object's caps, and it must be settled before the lobby
// registration and the player's creation use it.
int Session::EnterSession(int hostByCaps) {
  DefaultName();
  ReadCaps();
  if (hostByCaps && object_) {
    dp::Caps caps;
    if (object_->GetCaps(&caps, 0) == dp::DP_OK && (caps.flags & dp::DPCAPS_ISHOST)) context_->hostFlag = kSessionHost;
  }
  if (!RegisterWithLobby()) return 0;
  return BeginWaitForHost();
}

// True also when no Internet lobby is in use, so callers can treat false as a real refusal.
bool Session::RegisterWithLobby() {
  if (!env_.lobby || !tcpip || !internetLobby) return true;
  return env_.lobby->LobbyHost(gameName[0] ? gameName : playerName, IsHost()) == 1;
}

int Session::BeginWaitForHost() {
  gameState = kWaitingForHost;
  hooks_->ShowNotice(0x400CB);
  // The player data that goes with the new player: view distance at byte 0, the value 1 at bytes 4
  // and 8, the password from byte 12, zeros after it.
  uint8_t data[kPlayerDataSize] = {};
  PutI32(data, hooks_->GetViewDistance());
  PutI32(data + 4, 1);
  PutI32(data + 8, 1);
  CopyBounded(reinterpret_cast<char*>(data + 12), kFieldChars, password);
  dp::PlayerName name{"", playerName};
  dp::DPID id = 0;
  const uint32_t r = object_ ? object_->CreatePlayer(&id, &name, nullptr, data, kPlayerDataSize,
                                                     IsHost() ? dp::DPPLAYER_SERVERPLAYER : 0)
                             : dp::DPERR_INVALIDOBJECT;
  if (r != dp::DP_OK) {
    hooks_->ShowMessage(0x400CC);
    return 0;
  }
  context_->localId = static_cast<int32_t>(id);
  hooks_->ShowNotice(IsHost() ? 0x400C0 : 0x400C1);
  // Cleared before the host seats itself, because SeatSlot sets it again for slot 0.
  hostPresent = 0;
  if (IsHost()) {
    SeatSlot(0, context_->localId, playerName);
    SetLocal(0);
    gameState = kInSetup;
    return FinishWaitForHost(2);
  }
  // Both clocks start together, so the first configuration request goes out only after more than
  // five seconds of waiting.
  waitStart_ = waitLast_ = Now();
  return kStepRunning;
}

// One pass of the wait, to be called until the result is no longer kStepRunning. Inside, 2 is
// success, 0 the time limit, 3 to 5 the refusals and 6 Escape; FinishWaitForHost turns these into
// 1 or 0.
int Session::WaitForHostStep() {
  int r = kStepRunning;
  if (gameState == kInSetup) {
    r = 2;
  } else {
    hooks_->ShowNotice(0x400CD);
    const uint32_t now = Now();
    if (hooks_->EscapeHeld()) {
      r = 6;
    } else {
      if (now - waitLast_ > kConfigRequestMs) {
        SendConfigRequest();
        waitLast_ = now;
      }
      if (now - waitStart_ > kHostConfigWaitMs) {
        r = 0;
      } else {
        // Handled before gameState is looked at, so an answer that arrives in this pass ends the
        // wait in this pass. A receive error is logged and the wait goes on.
        if (PumpPregameMessages(kWaitingForHost) < 0) DebugPrintf("WaitForHostConfig: receive error\n");
        switch (gameState) {
          case kRefusedFull: r = 3; break;
          case kRefusedPlayerData: r = 4; break;
          case kRefusedPassword: r = 5; break;
          case kInSetup: r = 2; break;
          default: break;
        }
      }
    }
  }
  return r == kStepRunning ? r : FinishWaitForHost(r);
}

int Session::FinishWaitForHost(int r) {
  if (!IsHost()) {
    if (r != 2) {
      // A client that did not get in empties every slot, so no half-filled player table is left
      // behind.
      VacateAll();
      uint32_t id = 0x400C8;
      switch (r) {
        case 0: id = 0x400C3; break;
        case 3: id = 0x400C5; break;
        case 4: id = 0x400C6; break;
        case 5: id = 0x400C7; break;
        case 6: id = 0x400C2; break;
        default: break;
      }
      hooks_->ShowMessage(id);
      return 0;
    }
    hooks_->InitLevelVariables();
  }
  for (int& c : configured) c = 0;
  levelConfigReceived = gameConfigReceived = false;
  return 1;
}

int Session::ConnectFromLobby() {
  if (object_) DestroySession();
  std::unique_ptr<dp::DirectPlayLobby> lobby;
  if (!env_.createLobby || env_.createLobby(&lobby) != dp::DP_OK || !lobby) return 0;
  dp::Connection connection;
  if (lobby->GetConnectionSettings(0, &connection) != dp::DP_OK) return 0;
  if (!connection.player.shortName.empty()) CopyBounded(playerName, kFieldChars, connection.player.shortName.c_str());
  uint32_t players = connection.session.maxPlayers;
  if (players == 1) return 0;
  // A limit of 0 or above 8 becomes 8, so 12 gives 8, while 2 to 8 are kept; a session for one
  // player was turned down above.
  if (players == 0 || players > 8) players = 8;
  connection.session.maxPlayers = players;
  connection.session.flags = kSessionFlags;
  connection.session.application = kApplicationGuid;
  // The changed settings must be stored before Connect, which opens the session from them.
  if (lobby->SetConnectionSettings(0, 0, connection) != dp::DP_OK) return 0;
  ClearSessionState();
  hooks_->ShowNotice(0x400D7);
  std::unique_ptr<dp::DirectPlay> object;
  // Tries until it connects or the hook gives up; the default hook returns false, so without a
  // front end there is one attempt.
  while (lobby->Connect(0, &object) != dp::DP_OK) {
    hooks_->ShowNotice(0x400D8);
    if (!hooks_->RetryLobbyConnect()) return 0;
  }
  ReleaseDirectPlay();
  object_ = std::move(object);
  // The creator of the session closes it when it is released.
  sessionOpen = connection.flags == dp::DPLCONNECTION_CREATESESSION ? 1 : 0;
  networkGame = 1;
  maxPlayers = 8;
  startedFromLobby = 1;
  password[0] = '\0';
  return 1;
}

void Session::DestroySession() {
  // Noted before the release empties object_, so the first notice appears only when there was
  // something to close.
  const bool held = object_ != nullptr;
  ReleaseDirectPlay();
  sessionOpen = 0;
  if (held) hooks_->ShowNotice(0x400C9);
  ResetSessionPlayers();
  hooks_->ShowNotice(0x400CA);
}

// Prepares for a new session and leaves the session object alone. Unlike ResetSessionPlayers it
// also forgets net ids and contact times, and reopens every slot and chat recipient.
void Session::ClearSessionState() {
  for (int i = 0; i < kPeerSlots; ++i) {
    if (seats_->Active(i)) seats_->ResetPlayer(i);
    if (seats_->InUse(i)) seats_->Vacate(i);
    seats_->SetNetId(i, -1);
    lastMessageTime[i] = lastContactTime[i] = 0;
    chatRecipients[i] = 1;
    open[i] = 1;
    configured[i] = 0;
  }
  gameState = kSessionIdle;
  levelName[0] = '\0';
  rosterInUse_ = 0;
  hooks_->UpdateLevelFileType();
  context_->hostFlag = kClient;
  hooks_->SetLevelFunds(0, 0);
}

void Session::ResetSessionPlayers() {
  VacateAll();
  gameState = kSessionIdle;
  levelName[0] = '\0';
  hooks_->UpdateLevelFileType();
  SetLocal(-1);
  context_->hostFlag = kClient;
}

// A single game has no network id but carries the host flag, so code that asks for the host works
// the same as in a network game.
void Session::BeginLocalGame() {
  networkGame = 0;
  context_->localId = -1;
  maxPlayers = 8;
  levelName[0] = '\0';
  hooks_->UpdateLevelFileType();
  SetLocal(0);
  seats_->Occupy(0, -1, DefaultName());
  context_->hostFlag = kSessionHost;
  gameState = kLocalGame;
}

void Session::EndLocalGame() {
  levelName[0] = '\0';
  hooks_->UpdateLevelFileType();
  // The seat is freed first, because SetLocal(-1) overwrites the slot number needed here.
  if (localSlot_ >= 0) seats_->Vacate(localSlot_);
  SetLocal(-1);
  gameState = kNoSession;
}

int Session::FindPlayerSlotByNetId(int32_t id) {
  // The Exists test keeps an id left in an empty slot from matching; the lowest matching slot
  // wins.
  for (int i = 0; i < kPeerSlots; ++i)
    if (seats_->Exists(i) && seats_->NetId(i) == id) return i;
  return -1;
}

int32_t Session::GetPlayerNetId(int slot) {
  return slot >= 0 && slot < kPeerSlots && seats_->Exists(slot) ? seats_->NetId(slot) : -1;
}

void Session::VacateAll() {
  for (int i = 0; i < kPeerSlots; ++i) seats_->Vacate(i);
}

// The slot must lie in 0..kPeerSlots-1. Slot 0 is the host's, so filling it marks the host as
// present; contact time starts now, so silence is measured from the seating.
void Session::SeatSlot(int slot, int32_t id, const char* name) {
  if (slot == 0) hostPresent = 1;
  lastMessageTime[slot] = 0;
  lastContactTime[slot] = Now();
  seats_->Occupy(slot, id, name);
  open[slot] = 1;
  configured[slot] = 0;
}

void Session::SetLocal(int slot) {
  // The session's own copy and the seats' copy of the local slot are changed together here;
  // setting just one would let them disagree.
  localSlot_ = slot;
  seats_->SetLocalSlot(slot);
}

}  // namespace net
