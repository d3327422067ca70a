// What keeping the keys secret costs a join.
// - BM_NetJoinSeal: the host seals a join reply of a session of 8 (about 500 bytes) to the
//   joiner's one-off key and the joiner opens it; with the one-off keys from the secure source
//   (arg 1, the UDP form) or from a seed (arg 0, the in-memory network).
// - BM_NetDpJoin: a whole join on the in-memory network, from Open to the accept taken, and
//   the joiner's close.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/net/memory_network.h"
#include "platform/net/sealed_keys.h"

namespace {

using namespace dp;

void BM_NetJoinSeal(benchmark::State& state) {
  const bool secure = state.range(0) != 0;
  KeyMaker keys(KeySeedOf(1));
  std::vector<uint8_t> body(500, 0x5A);
  std::vector<uint8_t> opened;
  for (auto _ : state) {
    MemberKey seed = keys.Next();
    JoinPair pair = MakeJoinPair(secure ? nullptr : &seed);
    seed = keys.Next();
    std::vector<uint8_t> sealed = SealTo(pair.publicKey, body.data(), body.size(), secure ? nullptr : &seed);
    if (!OpenSealed(pair, sealed.data(), sealed.size(), &opened)) return state.SkipWithError("the seal did not open");
    benchmark::DoNotOptimize(opened.data());
  }
}
BENCHMARK(BM_NetJoinSeal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const Guid kApp = {0x5A524E53, 0x4245, 0x4E43, {1, 2, 3, 4, 5, 6, 7, 8}};

void BM_NetDpJoin(benchmark::State& state) {
  NetSettings settings;
  settings.portBase = 24700;
  MemoryNetwork net(1, Impairment{}, settings);
  auto host = net.Create(1);
  auto joiner = net.Create(2);
  SessionDesc d;
  d.application = kApp;
  d.maxPlayers = 8;
  d.sessionName = "bench";
  host->Open(d, DPOPEN_CREATE);
  SessionDesc found;
  joiner->EnumSessions(
      d, 0, [](const SessionDesc* s, uint32_t*, uint32_t flags, void* c) {
        if (!(flags & DPESC_TIMEDOUT)) *static_cast<SessionDesc*>(c) = *s;
        return false;
      },
      &found, 0);
  d.instance = found.instance;
  for (auto _ : state) {
    if (joiner->Open(d, DPOPEN_JOIN) != DP_OK) return state.SkipWithError("the join failed");
    joiner->Close();
    // The host forgets the member that left before the next join.
    net.Advance(20);
  }
}
BENCHMARK(BM_NetDpJoin)->Unit(benchmark::kMicrosecond);

}  // namespace
