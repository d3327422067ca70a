// The arena allocator against the runtime heap, on the churn of a level: many small blocks
// made and dropped in random order with a steady number alive.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "app/memory/memory.h"
#include "platform/ramlock/ramlock.h"

namespace {

struct Churn {
  explicit Churn(int live) : slots(static_cast<std::size_t>(live), nullptr), rng(42) {}
  std::vector<void*> slots;
  std::mt19937 rng;
  std::size_t Size() { return 16 + rng() % 497; }
  std::size_t Slot() { return rng() % slots.size(); }
};

template <void* (*Alloc)(std::size_t), void (*Free)(void*)>
void RunChurn(benchmark::State& state) {
  Churn churn(static_cast<int>(state.range(0)));
  for (void*& p : churn.slots) p = Alloc(churn.Size());
  for (auto _ : state) {
    void*& p = churn.slots[churn.Slot()];
    Free(p);
    p = Alloc(churn.Size());
    benchmark::DoNotOptimize(p);
  }
  for (void* p : churn.slots) Free(p);
}

void* HeapAlloc(std::size_t n) { return std::malloc(n); }
void HeapFree(void* p) { std::free(p); }

void BM_Heap(benchmark::State& state) { RunChurn<HeapAlloc, HeapFree>(state); }

void BM_Arena(benchmark::State& state) {
  ramlock::FakeDevice device;  // a heap block stands in for locked memory: same allocator work
  ramlock::SetDevice(&device);
  if (!MemLockArena(10u << 20)) {
    state.SkipWithError("no arena");
    return;
  }
  RunChurn<MemAlloc, MemFree>(state);
  MemReleaseArena();
  ramlock::SetDevice(nullptr);
}

}  // namespace

BENCHMARK(BM_Heap)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_Arena)->Arg(64)->Arg(1024)->Arg(8192);
