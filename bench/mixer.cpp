// The mixer's cost per mixed second: 32 voices of 22050 Hz 16-bit mono playing in loops at
// assorted volumes, pans and rates (a few 3D, a few 8-bit), mixed into 44100 Hz stereo.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"

namespace {

// The voices are set up once on a device with the null output, so the timed loop holds only the
// mixing calls.
void BM_MixOneSecond32Voices(benchmark::State& state) {
  snd::DeviceConfig config = snd::DefaultDeviceConfig();
  config.output = snd::OutputKind::kNull;
  snd::SetDeviceConfig(config);
  snd::Device* device = nullptr;
  snd::DirectSoundCreate(nullptr, &device, nullptr);
  device->SetCooperativeLevel(nullptr, snd::DSSCL_EXCLUSIVE);
  std::vector<snd::Buffer*> voices;
  for (int v = 0; v < 32; ++v) {
    const bool eight = v % 8 == 7;
    const bool threeD = v % 4 == 3;
    snd::WaveFormat format{snd::WAVE_FORMAT_PCM, 1, 22050, eight ? 22050u : 44100u,
                           static_cast<uint16_t>(eight ? 1 : 2), static_cast<uint16_t>(eight ? 8 : 16), 0};
    snd::BufferDesc desc;
    // DirectSound refuses pan and 3D control on one buffer, so each voice asks for just one.
    desc.flags = snd::DSBCAPS_STATIC | snd::DSBCAPS_CTRLVOLUME | snd::DSBCAPS_CTRLFREQUENCY |
                 (threeD ? snd::DSBCAPS_CTRL3D : snd::DSBCAPS_CTRLPAN);
    // Half a second in either format: 22050 / 2 bytes of 8-bit or 44100 / 2 of 16-bit sound both
    // give 11025 samples.
    desc.bufferBytes = format.avgBytesPerSec / 2;
    desc.format = &format;
    snd::Buffer* b = nullptr;
    device->CreateSoundBuffer(&desc, &b, nullptr);
    void* p1;
    void* p2;
    uint32_t n1, n2;
    // Locking the whole buffer from offset 0 cannot wrap, so the first part covers it all.
    b->Lock(0, desc.bufferBytes, &p1, &n1, &p2, &n2, 0);
    for (uint32_t i = 0; i < n1; ++i) static_cast<uint8_t*>(p1)[i] = static_cast<uint8_t>(i * 37 + v);
    b->Unlock(p1, n1, p2, n2);
    b->SetVolume(-100 * v);
    b->SetFrequency(11025 + 1000 * static_cast<uint32_t>(v));
    // Pans run from -9000 (voice 0) to 9000 (voice 30), within DirectSound's limits of 10000
    // either way.
    if (!threeD) b->SetPan(v * 600 - 9000);
    b->Play(0, 0, snd::DSBPLAY_LOOPING);
    voices.push_back(b);
  }
  std::vector<int16_t> out(2 * 1024);
  for (auto _ : state) {
    // Whole blocks round the second up: at 44100 Hz, 44 calls mix 45056 frames.
    for (uint32_t done = 0; done < snd::kMixRate; done += 1024) snd::MixForTest(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("one mixed second per iteration");
  for (snd::Buffer* b : voices) b->Release();
  device->Release();
}
BENCHMARK(BM_MixOneSecond32Voices)->Unit(benchmark::kMillisecond);

}  // namespace
