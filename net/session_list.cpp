// The session list of a joining player: the sessions the chosen provider enumerates, shown by
// name (case-insensitive, equal names in the order found), the selection kept across
// refreshes, and the join of the chosen session with its recovery per provider. The entries
// live in an array emptied at each refresh; the list refers to them by index.

#include <strings.h>

#include <arpa/inet.h>

#include <cstring>

#include "net/lobby_client.h"
#include "net/session_machine.h"
#include "platform/os/debug.h"

namespace net {

namespace {

constexpr uint32_t kRefreshMs = 10000;
constexpr uint32_t kLobbyRefreshMs = 30000;
constexpr uint32_t kAddressJoinMs = 360000;

void InsertByName(std::vector<std::pair<std::string, int>>* pending, const std::string& name, int index);

// The two outputs of one enumeration, passed through the callback's void pointer. The int in each
// pending pair is a position in entries, so entries may only be appended to while names are
// sorted.
struct Collect {
  std::vector<dp::Guid>* entries;
  std::vector<std::pair<std::string, int>>* pending;
};

bool ListSessionCallback(const dp::SessionDesc* session, uint32_t*, uint32_t flags, void* context) {
  if (!session || (flags & dp::DPESC_TIMEDOUT)) return false;
  auto* c = static_cast<Collect*>(context);
  // Taken before the push, so it is the new entry's own position: the third session found gets
  // index 2.
  const int index = static_cast<int>(c->entries->size());
  c->entries->push_back(session->instance);
  InsertByName(c->pending, session->sessionName, index);
  return true;
}

// The pending list's order: by name without regard to case, equal names in the order found.
void InsertByName(std::vector<std::pair<std::string, int>>* pending, const std::string& name, int index) {
  // Stepping past equal names as well puts a newcomer behind them: with "alpha" and "Bravo"
  // pending, "ALPHA" goes in at position 1.
  auto at = pending->begin();
  while (at != pending->end() && strcasecmp(at->first.c_str(), name.c_str()) <= 0) ++at;
  pending->insert(at, {name, index});
}

// The join by address: the first session found there becomes the selected one.
bool EnumSessionCallback(const dp::SessionDesc* session, uint32_t*, uint32_t flags, void* context) {
  if (flags & dp::DPESC_TIMEDOUT) return false;
  if (!session) {
    DebugPrintf("Thissd = NULL in EnumSessionCallback\n");
    return false;
  }
  auto* found = static_cast<std::vector<dp::Guid>*>(context);
  found->push_back(session->instance);
  return true;
}

}  // namespace

// A null result means the provider has no caption to offer. The exact text "TCP/IP" matters:
// ChooseProvider takes any other caption on that provider as the Internet lobby.
const char* ProviderCaption(const dp::Guid& guid, const char* name) {
  if (guid == dp::DPSPGUID_TCPIP) return "TCP/IP";
  if (guid == dp::DPSPGUID_IPX) return "IPX";
  if (guid == dp::DPSPGUID_MODEM) return "Modem";
  if (guid == dp::DPSPGUID_SERIAL) return "Serial Cable";
  if (!name || strcasecmp(name, "Play on Mplayer") == 0 || strcasecmp(name, "Play on HEAT") == 0) return nullptr;
  return name;
}

void Session::InitSessionList() {
  entries_.clear();
  entries_.reserve(kSessionListStart);
  shown_.clear();
  selected_ = -1;
}

void Session::FreeSessionList() {
  entries_.clear();
  entries_.shrink_to_fit();
  lobbyAddresses_.clear();
  shown_.clear();
  selected_ = -1;
  if (env_.lobby && !env_.lobby->Registered()) env_.lobby->LobbyClose();
}

// Rebuilds the list from the lobby's games or from the provider's sessions. The old selection is
// remembered by address or instance GUID, because its index means nothing once the arrays are
// refilled.
void Session::RefreshSessionList() {
  lastRefresh_ = Now();
  const bool hadSelection = selected_ >= 0 && selected_ < SessionCount();
  const bool wasLobbyList = lobbyListMode_;
  const dp::Guid previous = hadSelection && !wasLobbyList ? entries_[static_cast<size_t>(selected_)] : dp::Guid{};
  const uint32_t previousAddress = hadSelection && wasLobbyList ? lobbyAddresses_[static_cast<size_t>(selected_)] : 0;
  selected_ = -1;
  hooks_->ClearSessionList();
  entries_.clear();
  lobbyAddresses_.clear();
  shown_.clear();
  if (tcpip && internetLobby && env_.lobby) {
    LobbyClient& lobby = *env_.lobby;
    // A list that has already arrived is used up here; otherwise a new one is asked for, and the
    // loop below shows the games the client holds at this moment.
    if (!lobby.TakeNewList()) lobby.LobbyJoin();
    for (int i = 0; i < lobby.GameCount(); ++i) {
      lobbyAddresses_.push_back(lobby.Game(i).address);
      InsertByName(&shown_, lobby.Game(i).name, i);
    }
    lobbyListMode_ = true;
    for (const auto& [name, index] : shown_) {
      hooks_->AddSessionListEntry(index, name.c_str());
      // An address is compared only with one from an earlier lobby list, and the selected_ test
      // lets the first match win when two games share an address.
      if (hadSelection && wasLobbyList && lobbyAddresses_[static_cast<size_t>(index)] == previousAddress &&
          selected_ < 0) {
        selected_ = index;
        hooks_->ReselectSessionListEntry(index);
      }
    }
    return;
  }
  lobbyListMode_ = false;
  // The object can be gone here, for instance after a tear-down, so it is made again from the
  // provider chosen earlier.
  if (!object_) {
    if (!providerChosen) return;
    const uint32_t r = env_.createDirectPlay ? env_.createDirectPlay(provider, &object_) : dp::DPERR_UNAVAILABLE;
    if (r != dp::DP_OK || !object_) {
      object_.reset();
      DebugPrintf("Can't reopendplay hr=%x\n", r);
      return;
    }
  }
  dp::SessionDesc desc;
  desc.application = kApplicationGuid;
  Collect collect{&entries_, &shown_};
  object_->EnumSessions(desc, 0, ListSessionCallback, &collect, dp::DPENUMSESSIONS_AVAILABLE);
  for (const auto& [name, index] : shown_) {
    hooks_->AddSessionListEntry(index, name.c_str());
    if (hadSelection && !wasLobbyList && entries_[static_cast<size_t>(index)] == previous && selected_ < 0) {
      selected_ = index;
      hooks_->ReselectSessionListEntry(index);
    }
  }
}

// Called repeatedly while the list is on screen. A host has no list to refresh, and during a join
// a refresh would empty the arrays that selected_ points into.
void Session::SessionListIdle() {
  if (IsHost() || joining) return;
  const bool lobbyMode = tcpip && internetLobby && env_.lobby;
  bool arrived = false;
  if (lobbyMode) {
    env_.lobby->LobbyPump();
    arrived = env_.lobby->HasNewList();  // the refresh shows it rather than asking again
  }
  const uint32_t interval = lobbyMode ? kLobbyRefreshMs : kRefreshMs;
  if (Now() - lastRefresh_ > interval || refreshRequested || arrived) {
    refreshRequested = false;
    RefreshSessionList();
    lastRefresh_ = Now();
  }
}

// The index is the one handed out with AddSessionListEntry, a position in entries_ or
// lobbyAddresses_, not the row in the sorted display.
void Session::OnSessionSelected(int index) {
  if (index < 0 || index >= SessionCount()) return;
  selected_ = index;
  hooks_->ShowJoinButton(true);
}

// Starts a join. 0 means it failed and the recovery is done; kStepRunning means the caller must go
// on calling JoinStep, and joining stays set until that ends.
int Session::JoinSelectedSession() {
  if (!CheckDirectPlayReady()) {
    hooks_->PlaySound(kSoundFailure);
    return 0;
  }
  joining = true;
  if (selected_ < 0 || selected_ >= SessionCount()) {
    hooks_->PlaySound(kSoundFailure);
    joining = false;
    return 0;
  }
  dp::Guid instance;
  if (lobbyListMode_) {
    // On success this has replaced object_ with one connected to the chosen address and filled
    // addressSession_; on failure it has already shown its own message.
    if (!JoinByAddress(lobbyAddresses_[static_cast<size_t>(selected_)])) {
      joining = false;
      return 0;
    }
    instance = addressSession_;
  } else {
    instance = entries_[static_cast<size_t>(selected_)];
  }
  hooks_->ShowJoinButton(false);
  // Sets the client flag and empties the slots, so it must run before BeginWaitForHost, which
  // creates a server player or an ordinary one by that flag.
  ClearSessionState();
  dp::SessionDesc desc;
  desc.flags = kSessionFlags;
  desc.instance = instance;
  desc.application = kApplicationGuid;
  if (!object_ || object_->Open(desc, dp::DPOPEN_JOIN) != dp::DP_OK) {
    hooks_->ShowMessage(0x400D0);
    RecoverJoin();
    return 0;
  }
  DefaultName();
  ReadCaps();
  if (!RegisterWithLobby()) {
    RecoverJoin();
    return 0;
  }
  const int r = BeginWaitForHost();
  if (r == 0) {
    RecoverJoin();
    return 0;
  }
  return kStepRunning;
}

int Session::JoinStep() {
  const int r = WaitForHostStep();
  if (r == kStepRunning) return r;
  if (r == 1) {
    hooks_->PlaySound(kSoundSuccess);
    hooks_->GoToScreen(kScreenSetup);
    lastRefresh_ = Now();
    joining = false;
    return 1;
  }
  RecoverJoin();
  return 0;
}

// Blocks until a session answers at the address, Escape is held or the time limit passes. The
// current session object is torn down first, whatever the outcome.
int Session::JoinByAddress(uint32_t address) {
  hooks_->ShowNotice(0x400D7);
  DestroySession();
  in_addr in{};
  in.s_addr = address;  // the lobby's address words keep the network order
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &in, text, sizeof text);
  hooks_->ShowNotice(0x400D9);
  std::unique_ptr<dp::DirectPlayLobby> lobby;
  if (!env_.createLobby || env_.createLobby(&lobby) != dp::DP_OK || !lobby) {
    hooks_->ShowMessage(0x400DA);
    return 0;
  }
  // The text's size counts its terminator, hence the + 1. The elements only point at text and the
  // GUID, which must stay alive until the compound address is built.
  const dp::AddressElement elements[2] = {
      {dp::DPAID_ServiceProvider, sizeof(dp::Guid), &dp::DPSPGUID_TCPIP},
      {dp::DPAID_INet, static_cast<uint32_t>(std::strlen(text) + 1), text},
  };
  uint8_t buffer[1024];
  // Goes in as the buffer's capacity and comes back as the bytes used, the length
  // InitializeConnection needs.
  uint32_t size = sizeof buffer;
  const uint32_t made = lobby->CreateCompoundAddress(elements, 2, buffer, &size);
  hooks_->ShowNotice(0x400DB);
  lobby.reset();
  if (made != dp::DP_OK) {
    hooks_->ShowMessage(0x400DC);
    return 0;
  }
  std::unique_ptr<dp::DirectPlay> object;
  if (!env_.createDirectPlay || env_.createDirectPlay(dp::DPSPGUID_TCPIP, &object) != dp::DP_OK || !object) {
    hooks_->ShowMessage(0x400DE);
    return 0;
  }
  hooks_->ShowNotice(0x400DF);
  if (object->InitializeConnection(buffer, size, 0) != dp::DP_OK) {
    // The new object stays in a local until a session is found, so each failure hands it to the
    // releaser itself: no open session, and -1 for no player.
    releaser_->Release(std::move(object), false, -1);
    hooks_->ShowMessage(0x400DD);
    return 0;
  }
  // The list's selection is kept: a failed join can be tried again from it.
  hooks_->ShowNotice(0x400E0);
  dp::SessionDesc desc;
  desc.application = kApplicationGuid;
  std::vector<dp::Guid> found;
  const uint32_t start = Now();
  while (Now() - start < kAddressJoinMs && !hooks_->EscapeHeld()) {
    // An asynchronous enumeration returns at once, so it is asked again on each pass and found
    // fills up as answers come in; pass() lets other work run in between.
    object->EnumSessions(desc, 0, EnumSessionCallback, &found,
                         dp::DPENUMSESSIONS_AVAILABLE | dp::DPENUMSESSIONS_ASYNC);
    if (!found.empty()) {
      addressSession_ = found.front();
      object_ = std::move(object);
      return 1;
    }
    if (env_.pass) env_.pass();
  }
  hooks_->ShowMessage(0x400E1);
  releaser_->Release(std::move(object), false, -1);
  return 0;
}

// The lobby list needs no session object and stays usable; plain TCP/IP goes back to the main
// menu; other providers get a fresh object at once, so the list can go on enumerating.
void Session::RecoverJoin() {
  if (tcpip && internetLobby) {
    DestroySession();
  } else if (tcpip) {
    DestroySession();
    hooks_->GoToScreen(kScreenMainMenu);
  } else {
    // Must come before sessionOpen is cleared, since the release reads it to know whether a
    // session is open.
    ReleaseDirectPlay();
    sessionOpen = 0;
    if (env_.createDirectPlay && env_.createDirectPlay(provider, &object_) != dp::DP_OK) object_.reset();
  }
  hooks_->ShowJoinButton(true);
  hooks_->PlaySound(kSoundFailure);
  joining = false;
}

}  // namespace net
