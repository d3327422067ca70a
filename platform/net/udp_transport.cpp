// The UDP form of the session object: a socket on the machine's addresses, the impairment of
// SARNHOLD_NETSIM on what it sends, and the object's I/O thread.

#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/net/delay_line.h"
#include "platform/net/directplay.h"
#include "platform/net/udp_socket.h"
#include "platform/net/wire.h"

namespace dp {
namespace {

uint32_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class UdpTransport : public Transport {
 public:
  UdpTransport(const Impairment& impairment, uint64_t seed) : delay_(impairment, seed), impaired_(impairment.Active()) {}
  bool Open() { return socket_.Open(0); }

  void SendTo(const Address& to, const uint8_t* data, size_t size) override {
    if (impaired_) delay_.Submit(SteadyMs(), Address{}, to, data, size);
    else socket_.SendTo(to, data, size);
  }
  bool BindHostPort(uint16_t base, int count) override {
    // Only an idle object creates a session, so the old socket holds nothing of value.
    socket_.Close();
    for (int i = 0; i < count; ++i)
      if (socket_.Open(static_cast<uint16_t>(base + i))) return true;
    socket_.Open(0);
    return false;
  }
  bool Next(Address* from, std::vector<uint8_t>* bytes) override {
    bytes->resize(wire::kMaxDatagram);
    size_t size = bytes->size();
    if (socket_.ReceiveFrom(from, bytes->data(), &size) != UdpSocket::Result::kDone) return false;
    bytes->resize(size);
    return true;
  }
  void Flush(uint32_t) override {
    if (!impaired_) return;
    delay_.Flush(SteadyMs(), [this](const Address&, const Address& to, const std::vector<uint8_t>& b) {
      socket_.SendTo(to, b.data(), b.size());
    });
  }
  void Wait(int ms) override {
    if (impaired_ && !delay_.Empty()) ms = 1;
    socket_.WaitReadable(ms);
  }

 private:
  UdpSocket socket_;
  DelayLine delay_;
  bool impaired_;
};

}  // namespace

uint32_t DirectPlayCreate(const Guid& provider, std::unique_ptr<DirectPlay>* out) {
  return DirectPlayCreate(provider, NetSettings::FromEnvironment(), out);
}

uint32_t DirectPlayCreate(const Guid& provider, const NetSettings& settings,
                          std::unique_ptr<DirectPlay>* out) {
  if (!out) return DPERR_INVALIDPARAMS;
  out->reset();
  if (!(provider == DPSPGUID_TCPIP)) return DPERR_UNAVAILABLE;
  // Tokens and ids of separate processes must differ, so the object's seed is never fixed;
  // the impairment's draws follow the given seed.
  std::random_device device;
  uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device() ^
                  (static_cast<uint64_t>(getpid()) << 16) ^ SteadyMs();
  const Impairment& impairment = settings.impairment;
  auto transport = std::make_unique<UdpTransport>(impairment, impairment.seeded ? impairment.seed : seed);
  if (!transport->Open()) return DPERR_UNAVAILABLE;
  DirectPlay::Form form;
  form.ioThread = true;
  form.secureKeys = true;
  form.clock = SteadyMs;
  *out = std::make_unique<DirectPlay>(std::move(transport), settings, seed, std::move(form));
  return DP_OK;
}

}  // namespace dp
