#pragma once
// The two networks the session tests run on: the in-memory one (manual pump, its own clock)
// and real UDP sockets on 127.0.0.1 (a port range of this test process's own).

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/directplay.h"
#include "platform/net/memory_network.h"

namespace nettest {

inline const dp::Guid kApp = {0x5A524E53, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
inline const dp::Guid kOtherApp = {0x5A524E53, 0x1234, 0x5678, {8, 7, 6, 5, 4, 3, 2, 1}};

inline dp::NetSettings TestSettings() {
  dp::NetSettings s;
  // Tests run in parallel, each in its own process: each takes its own host port range
  // (2000-17999), below the ranges of the network level tests and the ephemeral ports.
  s.portBase = static_cast<uint16_t>(2000 + (getpid() % 1000) * 16);
  s.targets = {dp::Address{dp::kLoopbackIp, 0}};
  s.enumWaitMs = 300;
  // A join ends as soon as the host answers; the limit only has to outlast a loaded machine.
  s.joinTimeoutMs = 6000;
  return s;
}

class World {
 public:
  virtual ~World() = default;
  virtual std::unique_ptr<dp::DirectPlay> Make() = 0;
  virtual void Run(uint32_t ms) = 0;
  virtual const char* Name() const = 0;
  template <class Done>
  bool RunUntil(Done done, uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) {
      if (done()) return true;
      Run(10);
    }
    return done();
  }
};

class MemoryWorld : public World {
 public:
  explicit MemoryWorld(uint64_t seed = 7, const dp::Impairment& impairment = {},
                       dp::NetSettings settings = TestSettings())
      : net_(seed, impairment, WithBroadcast(settings)) {}
  std::unique_ptr<dp::DirectPlay> Make() override { return net_.Create(++machines_); }
  void Run(uint32_t ms) override { net_.Advance(ms); }
  const char* Name() const override { return "memory"; }
  dp::MemoryNetwork& net() { return net_; }

 private:
  static dp::NetSettings WithBroadcast(dp::NetSettings s) {
    s.targets = {dp::Address{dp::kBroadcastIp, 0}};
    return s;
  }
  dp::MemoryNetwork net_;
  uint8_t machines_ = 0;
};

class UdpWorld : public World {
 public:
  explicit UdpWorld(dp::NetSettings settings = TestSettings()) : settings_(settings) {}
  std::unique_ptr<dp::DirectPlay> Make() override {
    std::unique_ptr<dp::DirectPlay> object;
    dp::DirectPlayCreate(dp::DPSPGUID_TCPIP, settings_, &object);
    return object;
  }
  void Run(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  const char* Name() const override { return "udp"; }
  const dp::NetSettings& settings() const { return settings_; }

 private:
  dp::NetSettings settings_;
};

inline std::unique_ptr<World> MakeWorld(const std::string& kind) {
  if (kind == "udp") return std::make_unique<UdpWorld>();
  return std::make_unique<MemoryWorld>();
}

// A received message.
struct Got {
  uint32_t result;
  dp::DPID from, to;
  std::vector<uint8_t> bytes;
};

inline Got ReceiveOne(dp::DirectPlay& object, uint32_t flags = dp::DPRECEIVE_ALL) {
  Got g{};
  uint8_t buffer[4096];
  uint32_t size = sizeof buffer;
  g.result = object.Receive(&g.from, &g.to, flags, buffer, &size);
  if (g.result == dp::DP_OK) g.bytes.assign(buffer, buffer + size);
  return g;
}

inline std::vector<Got> ReceiveAll(dp::DirectPlay& object) {
  std::vector<Got> all;
  for (int i = 0; i < 10000; ++i) {
    Got g = ReceiveOne(object);
    if (g.result != dp::DP_OK) break;
    all.push_back(std::move(g));
  }
  return all;
}

inline dp::SessionDesc Desc(const std::string& name, uint32_t maxPlayers = 8,
                            const dp::Guid& app = kApp) {
  dp::SessionDesc d;
  d.flags = dp::DPSESSION_KEEPALIVE | dp::DPSESSION_MIGRATEHOST;
  d.application = app;
  d.maxPlayers = maxPlayers;
  d.sessionName = name;
  return d;
}

// The sessions one EnumSessions call reports.
inline std::vector<dp::SessionDesc> Enumerate(dp::DirectPlay& object, uint32_t flags,
                                              const dp::Guid& app = kApp, uint32_t* result = nullptr) {
  std::vector<dp::SessionDesc> found;
  dp::SessionDesc d;
  d.application = app;
  uint32_t r = object.EnumSessions(
      d, 0,
      [](const dp::SessionDesc* s, uint32_t*, uint32_t f, void* c) {
        if (f & dp::DPESC_TIMEDOUT) return false;
        static_cast<std::vector<dp::SessionDesc>*>(c)->push_back(*s);
        return true;
      },
      &found, flags);
  if (result) *result = r;
  return found;
}

// Enumerate, asked again (up to ten times) while it reports fewer than `want` sessions: on a
// loaded machine a host's answer can come after one call's wait.
inline std::vector<dp::SessionDesc> EnumerateFinding(dp::DirectPlay& object, uint32_t flags, size_t want,
                                                     const dp::Guid& app = kApp) {
  std::vector<dp::SessionDesc> found = Enumerate(object, flags, app);
  for (int attempt = 1; attempt < 10 && found.size() < want; ++attempt) found = Enumerate(object, flags, app);
  return found;
}

}  // namespace nettest
