#pragma once
// The settings of the session layer: where hosts listen, whom enumeration asks, its timings,
// and the impairment of the network (for tests and trials). Read from the environment:
//   SARNHOLD_NET_PORT   first of the 16 ports a host may take (default 24600)
//   SARNHOLD_NET_HOSTS  comma-separated "a.b.c.d[:port]" targets of enumeration
//                       (default: the LAN broadcast and 127.0.0.1)
//   SARNHOLD_NETSIM     "loss=P,delay=MS,jitter=MS,dup=P,seed=N" (P in percent)

#include <cstdint>
#include <string>
#include <vector>

namespace dp {

// An IPv4 endpoint, address in host byte order.
struct Address {
  uint32_t ip = 0;
  uint16_t port = 0;
  bool operator==(const Address&) const = default;
};
bool operator<(const Address& a, const Address& b);
constexpr uint32_t kBroadcastIp = 0xFFFFFFFFu;
constexpr uint32_t kLoopbackIp = 0x7F000001u;

// "a.b.c.d" → ip; false on anything else.
bool ParseIpv4(const std::string& text, uint32_t* ip);
// "a.b.c.d[:port]" → target; port 0 when none was given. False on bad text.
bool ParseTarget(const std::string& text, Address* target);
std::string FormatAddress(const Address& address);

struct Impairment {
  double lossPercent = 0;
  uint32_t delayMs = 0;
  uint32_t jitterMs = 0;
  double dupPercent = 0;
  uint64_t seed = 0;
  bool seeded = false;  // a seed was given
  bool Active() const { return lossPercent > 0 || delayMs > 0 || jitterMs > 0 || dupPercent > 0; }
};
// Reads the SARNHOLD_NETSIM form; false (and *error says why) on a bad item.
bool ParseImpairment(const std::string& text, Impairment* out, std::string* error);

constexpr int kHostPortCount = 16;

struct NetSettings {
  uint16_t portBase = 24600;
  std::vector<Address> targets;   // port 0 = every port of the host range
  uint32_t enumWaitMs = 500;      // EnumSessions with timeout 0 waits this long
  uint32_t asyncFreshMs = 3000;   // ASYNC answers from replies younger than this
  uint32_t askIntervalMs = 1000;  // ASYNC asks again this often
  uint32_t joinTimeoutMs = 5000;  // Open(JOIN) gives up after this
  uint32_t pingIntervalMs = 1000;
  uint32_t silenceMs = 20000;    // a member silent this long is removed
  uint32_t playerlessMs = 5000;  // the host drops a member that made no player by then
  uint32_t lingerMs = 1000;      // Close waits at most this long for its leave notices
  Impairment impairment;

  // Defaults with the environment's values over them; bad values are reported through
  // DebugPrintf and leave the default.
  static NetSettings FromEnvironment();
};

}  // namespace dp
