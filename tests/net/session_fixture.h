#pragma once
// Machines of a multiplayer session on the in-memory network: each has its own clock (the
// network's time plus an offset of its own), seats, recording hooks and Session. Run moves
// the network on in 5 ms steps and runs every machine's idle work after each step.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/session_machine.h"
#include "platform/net/memory_network.h"

namespace sessiontest {

class RecordingHooks : public net::SessionHooks {
 public:
  void ShowNotice(uint32_t id) override { notices.push_back(id); }
  void ShowMessage(uint32_t id) override { messages.push_back(id); }
  void ShowMessageText(const char* text) override { texts.push_back(text); }
  void ShowImmediate(const char* text) override { immediate.push_back(text); }
  void PlaySound(int id) override { sounds.push_back(id); }
  void GoToScreen(int code) override { screens.push_back(code); }
  void ForceUnready() override { ++unreadies; }
  bool SetupLevel(const char* level, const char*) override {
    ++setups;
    return available && std::string(level) != "missing.lfl";
  }
  bool EscapeHeld() override { return escape; }
  bool Said(uint32_t id) const { return std::find(messages.begin(), messages.end(), id) != messages.end(); }
  bool Showed(const std::string& text) const {
    return std::find(immediate.begin(), immediate.end(), text) != immediate.end();
  }
  int LastScreen() const { return screens.empty() ? -1 : screens.back(); }
  std::vector<uint32_t> notices, messages;
  std::vector<std::string> texts, immediate;
  std::vector<int> sounds, screens;
  int unreadies = 0, setups = 0;
  bool available = true;
  bool escape = false;
};

struct Machine {
  uint8_t number = 0;
  uint32_t offset = 0;
  net::SessionTableSeats seats;
  RecordingHooks hooks;
  std::unique_ptr<net::Session> session;
  std::function<void()> idle;  // run after every step
  int result = -2;             // what the current activity ended with (-2: none yet)
};

class SessionNet {
 public:
  explicit SessionNet(uint64_t seed = 7, dp::Impairment impairment = {}) : net_(seed, impairment, Settings()) {}
  static dp::NetSettings Settings() {
    dp::NetSettings s;
    s.targets = {dp::Address{dp::kBroadcastIp, 0}};
    s.enumWaitMs = 300;
    s.joinTimeoutMs = 3000;
    return s;
  }

  // A machine whose clock runs offset ms ahead of the network's; provider: its session
  // objects (the in-memory network gives any provider one).
  Machine& Add(uint32_t offset) {
    auto m = std::make_unique<Machine>();
    Machine* raw = m.get();
    raw->number = static_cast<uint8_t>(machines_.size() + 1);
    raw->offset = offset;
    net::Session::Environment env;
    env.clock = [this, raw] { return net_.Now() + raw->offset; };
    env.createDirectPlay = [this, raw](const dp::Guid&, std::unique_ptr<dp::DirectPlay>* out) {
      if (failCreate) return dp::DPERR_UNAVAILABLE;
      *out = net_.Create(raw->number);
      return dp::DP_OK;
    };
    raw->session = std::make_unique<net::Session>(std::move(env), &raw->seats, &raw->hooks);
    machines_.push_back(std::move(m));
    return *raw;
  }

  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 5) {
      net_.Advance(5);
      for (auto& m : machines_)
        if (m->idle) m->idle();
    }
  }
  template <class Done>
  bool RunUntil(Done done, uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 5) {
      if (done()) return true;
      Run(5);
    }
    return done();
  }

  dp::MemoryNetwork& net() { return net_; }
  Machine& operator[](size_t i) { return *machines_[i]; }
  size_t size() const { return machines_.size(); }
  bool failCreate = false;

 private:
  dp::MemoryNetwork net_;
  std::vector<std::unique_ptr<Machine>> machines_;
};

// The host: provider chosen, session created, the set-up's timers running.
inline bool HostSession(Machine& m, const char* name = "Host") {
  net::Session& s = *m.session;
  net::CopyBounded(s.playerName, net::kFieldChars, name);
  s.ChooseProvider(dp::DPSPGUID_TCPIP, "TCP/IP");
  if (!s.CreateSession()) return false;
  s.setupActive = true;
  m.idle = [&s] { s.ConfigTimer(); };
  return true;
}

// A client's idle work: the wait for the host (result -2) and then the set-up's timers.
inline void JoinIdle(Machine& m, net::Session& s) {
  if (m.result == -2) {
    const int r = s.JoinStep();
    if (r == net::kStepRunning) return;
    m.result = r;
    if (r == 1) s.setupActive = true;
    return;
  }
  if (m.result == 1) {
    s.ConfigTimer();
    s.RosterCheckIdle();
  }
}

// A client: the session list refreshed and the first session joined; the wait for the host
// then runs on the machine's idle, and the set-up's timers after it.
inline bool StartJoin(Machine& m, const char* name, const dp::Guid& provider = dp::DPSPGUID_TCPIP) {
  net::Session& s = *m.session;
  net::CopyBounded(s.playerName, net::kFieldChars, name);
  s.ChooseProvider(provider, provider == dp::DPSPGUID_TCPIP ? "TCP/IP" : "IPX");
  s.InitSessionList();
  s.RefreshSessionList();
  if (s.SessionCount() == 0) return false;
  s.OnSessionSelected(s.ListShown()[0].second);
  if (s.JoinSelectedSession() != net::kStepRunning) {
    m.result = 0;
    return false;
  }
  m.result = -2;
  m.idle = [&m, &s] { JoinIdle(m, s); };
  return true;
}

// A client still on the session list (its first refreshes listed nothing): the list screen's
// idle refreshes the list every 10 s, and the player joins the first session it shows; after a
// failed join the player waits for the next refresh. True once a join is under way.
inline bool JoinFromList(Machine& m) {
  net::Session& s = *m.session;
  s.SessionListIdle();
  if (s.SessionCount() == 0) return false;
  s.OnSessionSelected(s.ListShown()[0].second);
  if (s.JoinSelectedSession() == net::kStepRunning) return true;
  s.InitSessionList();
  return false;
}

}  // namespace sessiontest
