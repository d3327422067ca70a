// The network level's transport on the in-memory session network.
// - messages_per_second: reliable 12-byte messages through packing, the send pass, the
//   network, the receive loop and the acknowledgement that frees them at the sender.
// - bytes_per_tick_per_peer: what a machine sends per game tick under the demo load (a tank
//   state update every tick, a shot every 2 s, 10 unit reports a second) with 2, 4 and 8
//   machines; the send pass allows at most 3 datagrams below 1024 bytes every 8 ticks, 384.

#include <benchmark/benchmark.h>

#include "tests/net/memory_level.h"

namespace {

using namespace nettest;

// Counts what a machine puts on the network.
class CountingPort : public net::DatagramPort {
 public:
  explicit CountingPort(net::DatagramPort* inner) : inner_(inner) {}
  uint32_t Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t size) override {
    bytes += size;
    return inner_->Send(from, to, flags, data, size);
  }
  uint32_t Receive(uint32_t* from, uint32_t* to, uint32_t flags, void* data, uint32_t* size) override {
    return inner_->Receive(from, to, flags, data, size);
  }
  uint64_t bytes = 0;

 private:
  net::DatagramPort* inner_;
};

struct Pools {
  Pools() {
    InstallTickInstructionMakers();
    InitNodePools();
  }
  ~Pools() { PurgeNodePools(); }
};

void BM_NetTransportMessages(benchmark::State& state) {
  Pools pools;
  MemoryLevel level(2, {}, 3);
  if (!level.ok) return state.SkipWithError("the machines did not meet");
  net::NetContext& a = *level.machines[0]->context;
  net::NetContext& b = *level.machines[1]->context;
  uint8_t message[12] = {'Z', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  int64_t delivered = 0;
  for (auto _ : state) {
    // A pass's worth: three datagrams of about 50 messages each.
    for (int i = 0; i < 150; ++i) {
      message[1] = static_cast<uint8_t>(i);
      a.SendUdp(1, sizeof message, message, net::kReliable);
    }
    while (a.PeerState(1) && !a.PeerState(1)->queue.empty()) {
      a.SendPendingUdp(false);
      level.Advance(5);
      for (int i = 0; i < 3; ++i) b.ReadUDP();
      b.SendPendingUdp(false);
      level.Advance(5);
      a.ReadUDP();
    }
    delivered += 150;
  }
  state.counters["messages_per_second"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NetTransportMessages)->Unit(benchmark::kMicrosecond);

void BM_NetBytesPerTickPerPeer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double perTick = 0;
  for (auto _ : state) {
    Pools pools;
    MemoryLevel level(n, {}, 5);
    if (!level.ok) return state.SkipWithError("the machines did not meet");
    std::vector<std::unique_ptr<CountingPort>> counters;
    for (int s = 0; s < n; ++s) {
      Machine& m = *level.machines[s];
      counters.push_back(std::make_unique<CountingPort>(level.ports[static_cast<size_t>(
                                                                        std::find(level.slotOf.begin(), level.slotOf.end(), s) - level.slotOf.begin())]
                                                            .get()));
      // The level's end forgets the seats' ids: they are given again for the new context.
      m.context = std::make_unique<net::NetContext>(counters.back().get(), &m.seats, &m.hooks,
                                                    [&level] { return level.now; });
      for (int p = 0; p < n; ++p) m.seats.seats[p].netId = level.ids[p];
      m.context->localId = level.ids[s];
      m.context->hostSlot = level.HostSlot();
      m.context->hostFlag = s == level.HostSlot() ? net::kSessionHost : net::kClient;
      m.manager = m.context->StartManager();
    }
    const uint32_t start = level.now;
    int32_t lastTick = -1;
    constexpr int kTicks = 60 * 1000 / 32;  // a minute
    while (level.machines[0]->hooks.CurrentTick() < kTicks) {
      level.Advance(16);
      const int32_t tick = level.machines[0]->hooks.CurrentTick();
      for (int s = 0; s < n; ++s) {
        Machine& m = *level.machines[s];
        if (tick != lastTick) {
          TickInstruction* update = TakeTickInstruction(kTickLarge);
          update->m_code = 0;
          update->m_target = 0x1000 + s;
          static_cast<TickInstruction40*>(update)->m_flags = 0x3F;
          m.manager->SendTankTick(update);
          ReleaseTickInstruction(update);
          if (tick % 62 == s) {  // a shot every 2 s
            TickInstruction* shot = TakeTickInstruction(kTickMedium);
            shot->m_code = 2;
            shot->m_target = 0x1000 + s;
            m.manager->SendTankTick(shot);
            ReleaseTickInstruction(shot);
          }
          if (tick % 3 == 0) {  // about 10 unit reports a second
            net::KindMessage u;
            u.kind = net::kUnitState;
            u.guid = 0x2000 + s;
            u.position[0] = u.position[2] = 500.0f + static_cast<float>(tick);
            u.position2[0] = u.position2[2] = 600.0f;
            net::SendKind(*m.context, u, (s + 1 + tick) % n);
          }
        }
        m.Frame();
      }
      lastTick = tick;
    }
    uint64_t bytes = 0;
    for (auto& c : counters) bytes += c->bytes;
    const double ticks = static_cast<double>(level.now - start) / 32.0;
    perTick = static_cast<double>(bytes) / ticks / n;
  }
  state.counters["bytes_per_tick_per_peer"] = perTick;
}
BENCHMARK(BM_NetBytesPerTickPerPeer)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
