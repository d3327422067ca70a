/*
 * Runs each name lookup on a detached thread and hands the result back on the thread that pumps
 * messages. The worker writes to a shared State and never touches the HostLookup;
 * PostFinishedLookups later copies the address to the owner, if it still has one, and posts the
 * message. gMutex guards the owner links and the list of running lookups.
 */
#include "platform/net/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/messages.h"

namespace dp {

struct HostLookup::State {
  HostLookup* owner = nullptr;  // null once abandoned (guarded by the registry's mutex)
  void* hwnd = nullptr;
  uint32_t message = 0;
  std::atomic<bool> done{false};
  uint32_t address = 0;
  int error = 0;
};

namespace {

std::mutex gMutex;
std::vector<std::shared_ptr<HostLookup::State>> gRunning;
bool gListening = false;

void OnPump() { PostFinishedLookups(); }

void Resolve(std::shared_ptr<HostLookup::State> state, std::string name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int r = name.empty() ? EAI_NONAME : getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (r == 0 && found && found->ai_addr) {
    state->address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  } else {
    // Error codes of getaddrinfo are negative; the message carries their magnitude.
    state->error = r == 0 ? 1 : (r < 0 ? -r : r);
  }
  if (found) freeaddrinfo(found);
  // Set last: the release store pairs with the acquire load in PostFinishedLookups, making address
  // and error visible there once done reads true.
  state->done.store(true, std::memory_order_release);
}

}  // namespace

HostLookup::~HostLookup() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Cuts the link without waiting for the worker, which holds its own reference to the state.
  // PostFinishedLookups then won't write into a destroyed object.
  if (state_) state_->owner = nullptr;
}

void HostLookup::Start(const std::string& name, void* hwnd, uint32_t message) {
  auto state = std::make_shared<State>();
  state->owner = this;
  state->hwnd = hwnd;
  state->message = message;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (state_) state_->owner = nullptr;
    state_ = state;
    address_ = 0;
    gRunning.push_back(state);
    if (!gListening) {
      os::AddPumpListener(OnPump);
      gListening = true;
    }
  }
  // The thread owns its share of the state: an abandoned lookup ends on its own.
  std::thread(Resolve, state, name).detach();
}

void PostFinishedLookups() {
  std::vector<std::shared_ptr<HostLookup::State>> finished;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    for (auto it = gRunning.begin(); it != gRunning.end();) {
      if ((*it)->done.load(std::memory_order_acquire)) {
        // An abandoned lookup is dropped from the list without a message.
        if ((*it)->owner) {
          (*it)->owner->address_ = (*it)->error ? 0 : (*it)->address;
          (*it)->owner->state_.reset();
          finished.push_back(*it);
        }
        it = gRunning.erase(it);
      } else {
        ++it;
      }
    }
  }
  // address_ was stored above, so a window handling the message can already read Address().
  for (const auto& s : finished)
    os::PostMessage(s->hwnd, s->message, 0, os::MakeLParam(s->error ? 2 : 1, s->error));
}

}  // namespace dp
