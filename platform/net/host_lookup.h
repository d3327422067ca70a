#pragma once
// The asynchronous host-name lookup of the internet lobby client: getaddrinfo (IPv4) on a
// worker thread; its end is posted to a window, as a message of the caller's choice, on the
// main thread's next message pump, with 1 (resolved) or 2 (failed) in the low word of lParam
// and the error in the high word. The address is read afterwards.

#include <cstdint>
#include <memory>
#include <string>

namespace dp {

class HostLookup {
 public:
  HostLookup() = default;
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  // Starts looking the name up; a lookup still running is abandoned (its end is never
  // posted). The message goes to hwnd.
  void Start(const std::string& name, void* hwnd, uint32_t message);
  // The address of the lookup whose end was posted (host byte order); 0 when none.
  uint32_t Address() const { return address_; }

  struct State;

 private:
  std::shared_ptr<State> state_;
  uint32_t address_ = 0;
  friend void PostFinishedLookups();
};

// Posts the end of every finished lookup (the main thread's message pump calls it).
void PostFinishedLookups();

}  // namespace dp
