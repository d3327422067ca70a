// The game's lobby client: its host-name lookup posts window message 0x403 to the main
// window, whose procedure hands it to OnHostLookupDone; the waits pump the window messages,
// and a quit ends them.

#include <memory>

#include "app/core/window_proc.h"
#include "net/lobby.h"
#include "net/lobby_client.h"
#include "platform/net/host_lookup.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"

namespace {

constexpr uint32_t kHostLookupDoneMessage = os::WM_USER + 3;

// A message taken from the queue: the lookup's end reaches the lobby even where there is no
// main window to route it (the headless tools post it as a thread message).
void Dispatch(const os::Msg& msg) {
  if (msg.message == kHostLookupDoneMessage && !msg.hwnd) {
    OnHostLookupDone(msg.lParam);
    return;
  }
  os::TranslateMessage(&msg);
  os::DispatchMessage(&msg);
}

class GameResolver : public net::LobbyResolver {
 public:
  void Start(const std::string& name) override { lookup_.Start(name, GetMainWindow(), kHostLookupDoneMessage); }
  void DispatchOne() override {
    os::Msg msg;
    if (GameQuitWaiting() || !os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) return;
    if (msg.message == os::WM_QUIT) os::PostQuitMessage(static_cast<int>(msg.wParam));
    else Dispatch(msg);
  }
  uint32_t Address() override { return lookup_.Address(); }

 private:
  dp::HostLookup lookup_;
};

GameResolver gResolver;
std::unique_ptr<net::LobbyClient> gLobby;

}  // namespace

net::LobbyClient& GameLobby() {
  if (!gLobby) {
    net::LobbyClient::Environment env;
    env.clock = [] { return os::GetTimeMs(); };
    env.resolver = &gResolver;
    // The session gives the client its hooks (the front end's) when it makes itself.
    env.pass = [] {
      if (!PumpGameMessages()) os::SleepMs(1);
    };
    env.quitting = GameQuitWaiting;
    gLobby = std::make_unique<net::LobbyClient>(net::LobbySettings::FromEnvironment(), std::move(env));
  }
  return *gLobby;
}

void OnHostLookupDone(intptr_t lParam) { GameLobby().OnHostLookupDone(lParam); }

void InstallLobbyWindowServices() {
  class LobbyWindowServices : public WindowServices {
   public:
    void HostLookupDone(intptr_t lParam) override { OnHostLookupDone(lParam); }
  };
  static LobbyWindowServices services;
  SetWindowServices(&services);
}

bool GameQuitWaiting() {
  os::Msg msg;
  return os::PeekMessage(&msg, nullptr, os::WM_QUIT, os::WM_QUIT, os::PM_NOREMOVE);
}

bool PumpGameMessages() {
  os::Msg msg;
  while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
    if (msg.message == os::WM_QUIT) {
      os::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
    Dispatch(msg);
  }
  return false;
}
