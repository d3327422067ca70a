// Decoding the kit's 640 x 480 intro into an 8-bit surface, frame after frame (the player
// must keep far ahead of the 15 frames a second the videos run at). Reported as frames/s.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/video/smacker.h"
#include "tools/datakit/smacker_writer.h"

namespace {

void BM_DecodeIntoSurface(benchmark::State& state) {
  std::vector<uint8_t> file;
  for (const datakit::KitVideo& v : datakit::KitVideos())
    if (std::string(v.name) == "intro.smk") file = datakit::WriteSmacker(v.movie);
  std::vector<uint8_t> surface(size_t(640) * 480);
  std::unique_ptr<video::Smacker> smk;
  int64_t frames = 0;
  for (auto _ : state) {
    if (!smk || smk->CurrentFrame() >= smk->Frames()) {
      state.PauseTiming();
      smk = video::Smacker::OpenMemory(file, nullptr);
      if (!smk) {
        state.SkipWithError("the intro does not open");
        break;
      }
      smk->ToBuffer(0, 0, 640, 480, surface.data());
      state.ResumeTiming();
    }
    smk->DoFrame();
    smk->NextFrame();
    ++frames;
    benchmark::DoNotOptimize(surface.data());
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeIntoSurface)->Unit(benchmark::kMicrosecond);

}  // namespace
