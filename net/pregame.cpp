// The pre-game configuration protocol: the host is authoritative over the roster, the level,
// the player limit and the game options; clients send their own player data, their chat line,
// requests and acknowledgements. Raw session messages, each a plain send.

#include <strings.h>

#include <cstring>

#include "net/lobby_client.h"
#include "net/pregame_codes.h"
#include "net/session_machine.h"
#include "net/wire_bytes.h"
#include "platform/net/system_messages.h"
#include "platform/os/debug.h"

namespace net {

namespace {

constexpr uint32_t kPeriodicMs = 20000;
constexpr uint32_t kClientSilentMs = 120000;
constexpr uint32_t kNeverHeardMs = 240000;
constexpr uint32_t kResendMs = 2000;
constexpr uint32_t kRosterCheckMs = 30000;
constexpr uint32_t kLaunchResendMs = 1000;
constexpr int kMaxPumped = 256;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi
                                                               : v; }

// A text field of a message copied bounded and terminated.
void CopyField(char* out, int outSize, const uint8_t* field, int fieldSize) {
  char text[256];
  const int n = fieldSize < int(sizeof text) - 1 ? fieldSize : int(sizeof text) - 1;
  std::memcpy(text, field, static_cast<size_t>(n));
  text[n] = '\0';
  CopyBounded(out, outSize, text);
}

}  // namespace

bool PlainLevelName(const char* name) {
  if (!name || name[0] == '\0') return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
  return std::strstr(name, "..") == nullptr;
}

// --- sends

void Session::SendCode(dp::DPID to, uint8_t code) { Send(to, &code, 1, code); }

void Session::SendConfigRequest() {
  uint8_t m[8] = {kConfigRequest};
  PutI32(m + 4, context_->localId);
  Send(dp::DPID_ALLPLAYERS, m, sizeof m, kConfigRequest);
}

void Session::SendPlayerInfo(int slot, dp::DPID to, bool final) {
  if (slot < 0 || slot >= kPeerSlots) return;
  uint8_t m[kPlayerInfoSize] = {};
  m[0] = final ? kFinalPlayerInfo : kPlayerInfo;
  char name[kSeatNameChars];
  CopyBounded(name, kSeatNameChars, seats_->Name(slot));
  std::memcpy(m + 1, name, std::strlen(name));
  PutI32(m + 36, seats_->NetId(slot));
  m[40] = static_cast<uint8_t>(slot);
  PutI16(m + 42, static_cast<int16_t>(seats_->Ready(slot) ? 1 : 0));
  PutI32(m + 44, maxPlayers);
  PutI32(m + 52, tankVariant[slot]);
  Send(to, m, sizeof m, m[0]);
}

void Session::SendRoster(dp::DPID to, int code) {
  uint8_t m[4] = {static_cast<uint8_t>(code), 0};
  PutU16(m + 2, SlotBits());
  Send(to, m, sizeof m, code);
}

void Session::SendLevelConfig(dp::DPID to, bool final) {
  uint8_t m[kLevelConfigSize] = {};
  m[0] = final ? kFinalLevelConfig : kLevelConfig;
  std::memcpy(m + 1, levelName, strnlen(levelName, 63));
  std::memcpy(m + 65, levelFolder, strnlen(levelFolder, 63));
  PutI32(m + 132, maxPlayers);
  Send(to, m, sizeof m, m[0]);
}

void Session::SendGameOptions(dp::DPID to, bool final) {
  uint8_t m[kGameOptionsSize] = {};
  m[0] = final ? kFinalGameOptions : kGameOptions;
  const int32_t* settings = hooks_->LevelSettings();
  for (int i = 0; i < kLevelSettingCount; ++i) PutI32(m + 4 + 4 * i, settings[i]);
  PutI32(m + 68, hooks_->CurrentFunds());
  if (final) PutI32(m + 72, hooks_->GetViewDistance());
  Send(to, m, sizeof m, m[0]);
}

uint16_t Session::SlotBits() {
  uint16_t bits = 0;
  for (int i = 0; i < kPeerSlots; ++i) {
    if (seats_->InUse(i)) bits |= uint16_t(1u << i);
    if (open[i]) bits |= uint16_t(1u << (8 + i));
  }
  return bits;
}

int Session::SendFullConfig(int32_t to, bool final) {
  if (to != 0) {
    const int slot = to == -1 ? -1 : FindPlayerSlotByNetId(to);
    if (slot < 0 || !seats_->InUse(slot)) return 0;
  }
  const dp::DPID target = static_cast<dp::DPID>(to);
  for (int i = 0; i < kPeerSlots; ++i)
    if (seats_->InUse(i)) SendPlayerInfo(i, target, final);
  SendRoster(target, kRoster);
  SendLevelConfig(target, final);
  SendGameOptions(target, final);
  return 1;
}

// --- receiving

int Session::PumpPregameMessages(int state) {
  int n = 0;
  while (n < kMaxPumped) {
    Received r;
    const int got = ReceiveOne(&r);
    if (got < 0) return -1;
    if (got == 0) break;
    ++n;
    if (r.from == dp::DPID_SYSMSG) {
      if (!launching) HandleSystemMessage(r);
    } else {
      HandlePregameMessage(r);
    }
    if (gameState != state) break;
  }
  return n;
}

void Session::TakeMessage(uint32_t from, const uint8_t* bytes, uint32_t size) {
  Received r;
  r.from = from;
  r.size = size < sizeof r.bytes ? size : uint32_t(sizeof r.bytes);
  if (r.size) std::memcpy(r.bytes, bytes, r.size);
  if (from == dp::DPID_SYSMSG) HandleSystemMessage(r);
  else HandlePregameMessage(r);
}

void Session::HandleSystemMessage(const Received& r) {
  const uint32_t type = dp::SystemMessageType(r.bytes, r.size);
  if (type == dp::DPSYS_CREATEPLAYERORGROUP) OnPlayerCreated(r);
  else if (type == dp::DPSYS_DESTROYPLAYERORGROUP) OnPlayerDestroyed(r);
}

void Session::OnPlayerCreated(const Received& r) {
  if (!IsHost()) return;
  dp::CreatePlayerMessage m;
  if (!dp::ReadCreatePlayerMessage(r.bytes, r.size, &m)) return;
  const int32_t id = static_cast<int32_t>(m.id);
  if (id == 0 || id == -1 || id == context_->localId) return;
  if (m.data.size() != kPlayerDataSize) {
    SendCode(m.id, kBadPlayerData);
    return;
  }
  char offered[kFieldChars + 1];
  CopyField(offered, sizeof offered, m.data.data() + 12, kFieldChars);
  if (password[0] != '\0' && std::strncmp(password, offered, kFieldChars) != 0) {
    SendCode(m.id, kWrongPassword);
    return;
  }
  const int theirs = Clamp(GetI32(m.data.data()), kMinViewDistance, kMaxViewDistance);
  if (theirs < hooks_->GetViewDistance()) hooks_->SetViewDistance(theirs);
  if (gameState != kInSetup) return;
  int slot = -1;
  for (int i = 0; i < kPeerSlots && slot < 0; ++i)
    if (seats_->InUse(i) && seats_->NetId(i) == id) {
      slot = i;
      seats_->Vacate(i);
    }
  for (int i = 0; i < kPeerSlots && slot < 0; ++i)
    if (!seats_->InUse(i) && open[i]) slot = i;
  if (slot < 0 || slot >= maxPlayers) {
    SendCode(m.id, kSessionFull);
    return;
  }
  if (!seats_->InUse(slot)) {
    char name[kFieldChars];
    CopyBounded(name, kFieldChars, m.name.longName.c_str());
    SeatSlot(slot, id, name);
  }
  SendPlayerInfo(slot, m.id, false);
  SendFullConfig(id, false);
  SendPlayerInfo(slot, dp::DPID_ALLPLAYERS, false);
  rosterChanged = true;
}

void Session::OnPlayerDestroyed(const Received& r) {
  if (r.size < dp::kDestroyMessageSize) return;
  const int32_t id = GetI32(r.bytes + 8);
  if (id == 0 || id == -1) return;
  if (IsHost()) {
    const int slot = FindPlayerSlotByNetId(id);
    if (slot > 0) {
      seats_->Vacate(slot);
      rosterChanged = true;
    }
  } else if (seats_->NetId(0) == id) {
    seats_->Vacate(0);
  }
}

void Session::HandlePregameMessage(const Received& r) {
  if (r.size < 1) return;
  const uint8_t code = r.bytes[0];
  const int32_t sender = static_cast<int32_t>(r.from);
  const int senderSlot = sender == 0 || sender == -1 ? -1 : FindPlayerSlotByNetId(sender);
  if (senderSlot >= 0) lastMessageTime[senderSlot] = lastContactTime[senderSlot] = Now();
  const uint32_t size = PregameMessageSize(code);
  if (size == 0 || r.size < size) return;
  if (launching && code != kStartHello && code != kConfigDone) return;
  if (!IsHost() && HostOnlyCode(code) && !FromHost(r.from)) {
    ++refusedFromNonHost;
    return;
  }
  switch (code) {
    case kConfigRequest:
      if (IsHost()) OnConfigRequest(r);
      break;
    case kPlayerInfo:
    case kFinalPlayerInfo:
      if (gameState == kWaitingForHost || gameState == kInSetup) OnPlayerInfo(r);
      break;
    case kChatLine:
      OnChatLine(r);
      break;
    case kLevelConfig:
    case kFinalLevelConfig:
      OnLevelConfig(r);
      break;
    case kGameOptions:
    case kFinalGameOptions:
      OnGameOptions(r);
      break;
    case kSessionFull:
    case kBadPlayerData:
    case kWrongPassword:
      if (!IsHost() && gameState == kWaitingForHost)
        gameState = code == kSessionFull ? kRefusedFull : code == kBadPlayerData ? kRefusedPlayerData
                                                                                 : kRefusedPassword;
      break;
    case kRoster:
      if (!IsHost() && gameState == kInSetup) OnRoster(r);
      break;
    case kRosterCheck:
      if (IsHost()) OnRosterCheck(r);
      break;
    case kStartHello:
    case kConfigDone:
      // The sender's own slot, whatever the message says.
      if (IsHost() && senderSlot >= 0) configured[senderSlot] = 1;
      break;
    case kNotKnown:
      if (!IsHost()) OnNotKnown();
      break;
    default:  // the start handshake's codes are not for the set-up
      break;
  }
}

void Session::OnConfigRequest(const Received& r) {
  const int32_t sender = static_cast<int32_t>(r.from);
  const int slot = sender == -1 ? -1 : FindPlayerSlotByNetId(sender);
  if (gameState != kInSetup || GetI32(r.bytes + 4) != sender || slot < 0) {
    SendCode(r.from, kNotKnown);
    return;
  }
  if (seats_->InUse(slot)) SendPlayerInfo(slot, r.from, false);
  SendFullConfig(sender, false);
}

void Session::OnPlayerInfo(const Received& r) {
  const uint8_t code = r.bytes[0];
  const int slot = r.bytes[40];
  if (slot >= kPeerSlots) return;
  const int32_t id = GetI32(r.bytes + 36);
  const int32_t sender = static_cast<int32_t>(r.from);
  if (IsHost()) {
    if (!seats_->InUse(slot) || seats_->NetId(slot) != id || id != sender) {
      SendCode(r.from, kNotKnown);
      return;
    }
  } else if (seats_->InUse(slot) && seats_->NetId(slot) != id) {
    seats_->Vacate(slot);
  }
  if (!seats_->InUse(slot)) {
    if (id == 0 || id == -1) return;
    char name[kFieldChars];
    CopyField(name, kFieldChars, r.bytes + 1, 35);
    SeatSlot(slot, id, name);
    if (id == context_->localId) {
      if (!IsHost()) maxPlayers = Clamp(GetI32(r.bytes + 44), 2, 8);
      gameState = kInSetup;
      SetLocal(slot);
    } else if (gameState != kInSetup) {
      return;
    }
  }
  if (code == kFinalPlayerInfo && !IsHost()) configured[slot] = 1;
  if (!(slot == localSlot_ && code == kPlayerInfo)) {
    char name[kSeatNameChars];
    CopyField(name, kSeatNameChars, r.bytes + 1, 35);
    seats_->SetName(slot, name);
    seats_->SetReady(slot, GetI16(r.bytes + 42) != 0 ? 1 : 0);
    tankVariant[slot] = Clamp(GetI32(r.bytes + 52), 0, 4);
    hooks_->SetTankVariant(slot, tankVariant[slot]);
  }
  if (IsHost()) SendPlayerInfo(slot, dp::DPID_ALLPLAYERS, false);
}

void Session::OnChatLine(const Received& r) {
  if (gameState != kInSetup || launching) return;
  const int slot = r.bytes[1];
  if (slot >= kPeerSlots || !seats_->InUse(slot) || slot == localSlot_) return;
  if (seats_->NetId(slot) != static_cast<int32_t>(r.from)) return;
  CopyField(seats_->ChatText(slot), kChatChars, r.bytes + 2, kChatChars);
}

void Session::OnLevelConfig(const Received& r) {
  if (gameState != kInSetup || IsHost()) return;
  if (!seats_->InUse(0) || seats_->NetId(0) != static_cast<int32_t>(r.from)) return;
  char level[kLevelChars], folder[kLevelChars];
  CopyField(level, kLevelChars, r.bytes + 1, 64);
  CopyField(folder, kLevelChars, r.bytes + 65, 64);
  if (level[0] != '\0' && !PlainLevelName(level)) return;
  if (strcasecmp(folder, "grids") != 0 && strcasecmp(folder, customFolder.c_str()) != 0) return;
  if (r.bytes[0] == kFinalLevelConfig) levelConfigReceived = true;
  const int players = Clamp(GetI32(r.bytes + 132), 2, 8);
  if (std::strcmp(level, levelName) == 0 && players == maxPlayers) return;
  maxPlayers = players;
  hooks_->SetSetupMaxPlayers(players);
  CopyBounded(levelName, kLevelChars, level);
  CopyBounded(levelFolder, kLevelChars, folder);
  hooks_->UpdateLevelFileType();
  levelAvailable = levelName[0] != '\0' && hooks_->SetupLevel(levelName, levelFolder);
  hooks_->RefreshSetup(false);
  SetLocalReady(0);
  hooks_->ForceUnready();
}

void Session::OnGameOptions(const Received& r) {
  if (gameState != kInSetup || IsHost()) return;
  if (!seats_->InUse(0) || seats_->NetId(0) != static_cast<int32_t>(r.from)) return;
  const uint8_t code = r.bytes[0];
  if (code == kFinalGameOptions) gameConfigReceived = true;
  bool change = false;
  if (code == kGameOptions) {
    const int32_t funds = GetI32(r.bytes + 68);
    const int32_t current = hooks_->CurrentFunds();
    if (funds != current) {
      hooks_->SetLevelFunds(funds, static_cast<int32_t>(uint32_t(hooks_->SessionFunds()) + uint32_t(funds) - uint32_t(current)));
      change = true;
    }
  }
  int32_t* settings = hooks_->LevelSettings();
  for (int i = 0; i < kLevelSettingCount; ++i) {
    const int32_t v = GetI32(r.bytes + 4 + 4 * i);
    if ((i == 11 || i == 13) && settings[i] != v) change = true;
    settings[i] = v;
  }
  if (code == kFinalGameOptions) hooks_->SetViewDistance(Clamp(GetI32(r.bytes + 72), kMinViewDistance, kMaxViewDistance));
  if (change) {
    SetLocalReady(0);
    hooks_->ForceUnready();
    hooks_->SetLevelFunds(hooks_->CurrentFunds(), hooks_->CurrentFunds());
    playerInfoDirty = true;
    hooks_->RefreshSetup(false);
  }
}

void Session::OnRoster(const Received& r) { ApplyRosterBits(GetU16(r.bytes + 2)); }

void Session::ApplyRosterBits(uint16_t bits) {
  rosterInUse_ = bits & 0xFF;
  for (int i = 0; i < kPeerSlots; ++i) {
    if (!(bits & (1u << i)) && seats_->InUse(i)) {
      seats_->Vacate(i);
      if (i == localSlot_) {
        hooks_->ShowMessage(0x400CF);
        hooks_->GoToScreen(kScreenMainMenu);
        setupActive = false;
      }
    }
    open[i] = (bits >> (8 + i)) & 1;
  }
}

void Session::OnRosterCheck(const Received& r) {
  const int32_t sender = static_cast<int32_t>(r.from);
  if (sender == -1 || FindPlayerSlotByNetId(sender) < 0) {
    SendCode(r.from, kNotKnown);
    return;
  }
  const uint16_t theirs = GetU16(r.bytes + 2);
  const uint16_t mine = SlotBits();
  if (theirs == mine) return;
  SendRoster(r.from, kRoster);
  for (int i = 0; i < kPeerSlots; ++i)
    if ((mine & (1u << i)) && !(theirs & (1u << i))) SendPlayerInfo(i, r.from, false);
}

void Session::OnNotKnown() {
  if (gameState == kInSetup) {
    seats_->Vacate(0);
    hooks_->ShowMessage(0x400CE);
  } else if (gameState == kWaitingForHost) {
    gameState = kRefusedFull;
    hooks_->ShowMessage(0x400CE);
  }
}

// --- the set-up's timers

int Session::ConfigTimer() {
  hooks_->UnreadyLocalPlayer();
  if (!setupActive) return 1;
  // A hosted lobby game stays listed: its registration is renewed every minute (a lobby drops
  // a game not renewed for three), and a request whose reply was lost is sent again.
  if (env_.lobby && IsHost() && env_.lobby->Registered()) env_.lobby->LobbyPump();
  const uint32_t now = Now();
  const bool periodic = now - lastPeriodic_ > kPeriodicMs;
  if (periodic) lastPeriodic_ = now;
  if (IsHost()) {
    for (int i = 1; i < kPeerSlots; ++i) {
      if (!seats_->InUse(i)) continue;
      if ((lastMessageTime[i] && now - lastMessageTime[i] > kClientSilentMs) ||
          (lastContactTime[i] && now - lastContactTime[i] > kNeverHeardMs)) {
        seats_->Vacate(i);
        rosterChanged = true;
        hooks_->RefreshSetup(false);
      }
    }
    if (rosterChanged || periodic) {
      SendRoster(dp::DPID_ALLPLAYERS, kRoster);
      bool free = false;
      for (int i = 0; i < kPeerSlots; ++i) free = free || (!seats_->InUse(i) && open[i]);
      SetSessionFlags(free ? kSessionFlags : kSessionFlagsClosed);
      rosterChanged = false;
    }
    if (levelDirty || periodic) {
      SendLevelConfig(dp::DPID_ALLPLAYERS, false);
      levelDirty = false;
    }
    if (optionsDirty || periodic) {
      SendGameOptions(dp::DPID_ALLPLAYERS, false);
      optionsDirty = false;
    }
    allReady = true;
    for (int i = 0; i < kPeerSlots; ++i)
      if (seats_->InUse(i) && !seats_->Ready(i)) allReady = false;
  } else if (hostPresent && seats_->InUse(0) && lastMessageTime[0] && now - lastMessageTime[0] > kClientSilentMs) {
    hooks_->ShowNotice(0x400D1);
    hooks_->ShowMessage(0x400D1);
    seats_->Vacate(0);
  }
  if ((playerInfoDirty || periodic) && (!infoSent_ || now - lastInfoSend_ > kResendMs)) {
    if (IsHost()) {
      if (seats_->InUse(0)) SendPlayerInfo(0, dp::DPID_ALLPLAYERS, false);
    } else if (seats_->InUse(0) && localSlot_ >= 0) {
      SendPlayerInfo(localSlot_, static_cast<dp::DPID>(seats_->NetId(0)), false);
    }
    infoSent_ = true;
    lastInfoSend_ = now;
    playerInfoDirty = false;
  }
  if (periodic || (chatDirty && (!chatSent_ || now - lastChatSend_ > kResendMs))) {
    if (localSlot_ >= 0 && seats_->InUse(localSlot_)) {
      uint8_t m[kChatLineSize] = {kChatLine, static_cast<uint8_t>(localSlot_)};
      const char* chat = seats_->ChatText(localSlot_);
      std::memcpy(m + 2, chat, strnlen(chat, kChatChars - 1));
      Send(dp::DPID_ALLPLAYERS, m, sizeof m, kChatLine);
    }
    chatDirty = false;
    chatSent_ = true;
    lastChatSend_ = now;
  }
  const int n = PumpPregameMessages(kInSetup);
  if (n < 0) return 0;
  if (n > 0) hooks_->RefreshSetup(true);
  if (!IsHost() && hostPresent && gameState == kInSetup && !seats_->InUse(0)) {
    hooks_->ShowMessage(0x400D2);
    hooks_->ClearShellScreen();
    hooks_->GoToScreen(kScreenMainMenu);
    setupActive = false;
    DestroySession();
    return 1;
  }
  if (!IsHost() && setupActive && levelConfigReceived && gameConfigReceived && localSlot_ >= 0) {
    // A slot the host's roster has in use whose player info was lost is waited for too (the
    // host sends the final configuration again until it hears ConfigDone): a client that
    // started without it would play the level without that player's tank.
    bool all = true;
    for (int i = 0; i < kPeerSlots; ++i)
      if ((seats_->InUse(i) && !configured[i]) || (((rosterInUse_ >> i) & 1) && !seats_->InUse(i))) all = false;
    if (all) {
      uint8_t m[4] = {kConfigDone, 0};
      PutI16(m + 2, static_cast<int16_t>(localSlot_));
      Send(static_cast<dp::DPID>(seats_->NetId(0)), m, sizeof m, kConfigDone);
      levelStarted = 1;
      hooks_->GoToScreen(kScreenLevel);
      setupActive = false;
    }
  }
  return 1;
}

void Session::RosterCheckIdle() {
  if (IsHost() || gameState != kInSetup || !setupActive) return;
  const uint32_t now = Now();
  if (rosterChecked_ && now - lastRosterCheck_ <= kRosterCheckMs) return;
  rosterChecked_ = true;
  lastRosterCheck_ = now;
  if (seats_->InUse(0)) SendRoster(static_cast<dp::DPID>(seats_->NetId(0)), kRosterCheck);
}

// --- the set-up's choices

void Session::SetLocalReady(int ready) {
  if (localSlot_ < 0) return;
  if (ready && !IsHost() && !levelAvailable) {
    hooks_->ShowMessage(0x400D3);
    return;
  }
  if ((seats_->Ready(localSlot_) != 0) != (ready != 0)) playerInfoDirty = true;
  seats_->SetReady(localSlot_, ready ? 1 : 0);
}

void Session::SetLocalTankVariant(int variant) {
  if (localSlot_ < 0) return;
  tankVariant[localSlot_] = Clamp(variant, 0, 4);
  hooks_->SetTankVariant(localSlot_, tankVariant[localSlot_]);
  playerInfoDirty = true;
}

void Session::SetLocalChat(const char* text) {
  if (localSlot_ < 0) return;
  CopyBounded(seats_->ChatText(localSlot_), kChatChars, text);
  chatDirty = true;
}

void Session::SetLevel(const char* level, const char* folder) {
  if (!IsHost()) return;
  CopyBounded(levelName, kLevelChars, level);
  CopyBounded(levelFolder, kLevelChars, folder ? folder : "grids");
  hooks_->UpdateLevelFileType();
  levelAvailable = levelName[0] != '\0' && hooks_->SetupLevel(levelName, levelFolder);
  levelDirty = true;
}

void Session::SetMaxPlayers(int players) {
  if (!IsHost()) return;
  maxPlayers = Clamp(players, 2, 8);
  levelDirty = true;
}

void Session::SetSlotOpen(int slot, bool isOpen) {
  if (!IsHost() || slot <= 0 || slot >= kPeerSlots) return;
  open[slot] = isOpen ? 1 : 0;
  rosterChanged = true;
}

// --- the host's launch

int Session::BeginLaunch() {
  bool other = false;
  for (int i = 1; i < kPeerSlots; ++i)
    if (seats_->InUse(i) && seats_->Ready(i)) other = true;
  if (!allReady || !other) {
    allReady = false;
    hooks_->PlaySound(kSoundFailure);
    return 0;
  }
  SetSessionFlags(kSessionFlagsClosed);
  for (int& c : configured) c = 0;
  launchServed_ = 0;
  launchSentOnce_ = false;
  launchShown_ = -1;
  launchAborting_ = false;
  return 1;
}

int Session::LaunchStep() {
  if (launchAborting_) {
    if (!AbortLoopStep()) return kStepRunning;
    launchAborting_ = false;
    return 0;
  }
  if (hooks_->EscapeHeld()) {
    hooks_->PlaySound(kSoundFailure);
    hooks_->ShowNotice(0x400D5);
    BeginAbortLoop(kAbortByHost);
    hooks_->GoToScreen(kScreenMainMenu);
    setupActive = false;
    launchAborting_ = true;
    return kStepRunning;
  }
  const uint32_t now = Now();
  if (!launchSentOnce_ || now - launchLastSend_ >= kLaunchResendMs) {
    for (int k = 1; k <= kPeerSlots; ++k) {
      const int slot = (launchServed_ + k) % kPeerSlots;
      if (slot == 0 || !seats_->InUse(slot) || configured[slot]) continue;
      SendFullConfig(seats_->NetId(slot), true);
      launchServed_ = slot;
      break;
    }
    launchSentOnce_ = true;
    launchLastSend_ = now;
  }
  launching = true;
  PumpPregameMessages(kInSetup);
  launching = false;
  int first = -1;
  for (int i = 1; i < kPeerSlots && first < 0; ++i)
    if (seats_->InUse(i) && !configured[i]) first = i;
  if (first < 0) {
    levelStarted = 1;
    hooks_->GoToScreen(kScreenLevel);
    hooks_->PlaySound(kSoundSuccess);
    setupActive = false;
    allReady = false;
    return 1;
  }
  if (first != launchShown_) {
    hooks_->ShowNoticeNumber(0x400D6, first + 1);
    launchShown_ = first;
  }
  return kStepRunning;
}

}  // namespace net
