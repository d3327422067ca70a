// The session list of a joining player: the sessions the chosen provider enumerates, shown by
// name (case-insensitive, equal names in the order found), the selection kept across
// refreshes, and the join of the chosen session with its recovery per provider. The entries
// live in an array emptied at each refresh; the list refers to them by index.

#include <strings.h>

#include "net/session_machine.h"
#include "platform/os/debug.h"

namespace net {

namespace {

constexpr uint32_t kRefreshMs = 10000;
constexpr uint32_t kLobbyRefreshMs = 30000;

struct Collect {
  std::vector<dp::Guid>* entries;
  std::vector<std::pair<std::string, int>>* pending;
};

bool ListSessionCallback(const dp::SessionDesc* session, uint32_t*, uint32_t flags, void* context) {
  if (!session || (flags & dp::DPESC_TIMEDOUT)) return false;
  auto* c = static_cast<Collect*>(context);
  const int index = static_cast<int>(c->entries->size());
  c->entries->push_back(session->instance);
  auto at = c->pending->begin();
  while (at != c->pending->end() && strcasecmp(at->first.c_str(), session->sessionName.c_str()) <= 0) ++at;
  c->pending->insert(at, {session->sessionName, index});
  return true;
}

}  // namespace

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
  shown_.clear();
  selected_ = -1;
}

void Session::RefreshSessionList() {
  lastRefresh_ = Now();
  const bool hadSelection = selected_ >= 0 && selected_ < SessionCount();
  const dp::Guid previous = hadSelection ? entries_[static_cast<size_t>(selected_)] : dp::Guid{};
  selected_ = -1;
  hooks_->ClearSessionList();
  entries_.clear();
  shown_.clear();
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
    if (hadSelection && entries_[static_cast<size_t>(index)] == previous && selected_ < 0) {
      selected_ = index;
      hooks_->ReselectSessionListEntry(index);
    }
  }
}

void Session::SessionListIdle() {
  if (IsHost() || joining) return;
  const uint32_t interval = internetLobby ? kLobbyRefreshMs : kRefreshMs;
  if (Now() - lastRefresh_ > interval || refreshRequested) {
    refreshRequested = false;
    RefreshSessionList();
    lastRefresh_ = Now();
  }
}

void Session::OnSessionSelected(int index) {
  if (index < 0 || index >= SessionCount()) return;
  selected_ = index;
  hooks_->ShowJoinButton(true);
}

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
  hooks_->ShowJoinButton(false);
  ClearSessionState();
  dp::SessionDesc desc;
  desc.flags = kSessionFlags;
  desc.instance = entries_[static_cast<size_t>(selected_)];
  desc.application = kApplicationGuid;
  if (!object_ || object_->Open(desc, dp::DPOPEN_JOIN) != dp::DP_OK) {
    hooks_->ShowMessage(0x400D0);
    RecoverJoin();
    return 0;
  }
  DefaultName();
  ReadCaps();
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

void Session::RecoverJoin() {
  if (tcpip && internetLobby) {
    DestroySession();
  } else if (tcpip) {
    DestroySession();
    hooks_->GoToScreen(kScreenMainMenu);
  } else {
    ReleaseDirectPlay();
    sessionOpen = 0;
    if (env_.createDirectPlay && env_.createDirectPlay(provider, &object_) != dp::DP_OK) object_.reset();
  }
  hooks_->ShowJoinButton(true);
  hooks_->PlaySound(kSoundFailure);
  joining = false;
}

}  // namespace net
