// The sample base: what every kind of sample shares, and the wave-chunk scan.

#include "app/sound/sound_sample.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds the value byte by byte, so the address needs no alignment: 44 AC 00 00 in hex gives
// 44100.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

int ScanWaveChunks(const uint8_t* image, uint32_t size, const uint8_t** format,
                   const uint8_t** data, uint32_t* dataLength) {
  bool haveFormat = false, haveData = false;
  if (!image || size < 8) return 0;
  for (uint32_t at = 0; at + 8 <= size; ++at) {
    const uint8_t* p = image + at;
    const uint32_t value = Le32(p + 4);
    if (std::memcmp(p, "fmt ", 4) == 0 && size - (at + 8) >= 16) {
      *format = p + 8;
      haveFormat = true;
    } else if (std::memcmp(p, "data", 4) == 0) {
      *data = p + 8;
      // The loop condition keeps at + 8 within size, so this cannot wrap below zero. A tag at 36
      // in a 1000-byte image leaves room for 956 bytes.
      const uint32_t room = size - (at + 8);
      *dataLength = value < room ? value : room;
      haveData = true;
    }
    if (haveFormat && haveData) return 1;
  }
  return 0;
}

snd::WaveFormat ReadWaveFormat(const uint8_t* chunk, uint32_t available) {
  snd::WaveFormat f;
  if (!chunk || available < 16) return f;
  f.formatTag = Le16(chunk);
  f.channels = Le16(chunk + 2);
  f.samplesPerSec = Le32(chunk + 4);
  f.avgBytesPerSec = Le32(chunk + 8);
  f.blockAlign = Le16(chunk + 12);
  f.bitsPerSample = Le16(chunk + 14);
  f.extraSize = available >= 18 ? Le16(chunk + 16) : 0;
  return f;
}

float BytesToSeconds(uint32_t bytes, const snd::WaveFormat& format) {
  if (format.blockAlign == 0 || format.samplesPerSec == 0) return 0.0f;
  // The integer division drops an incomplete frame: 88203 bytes with block align 4 are 22050
  // frames, one second at 22050 Hz.
  return static_cast<float>(bytes / format.blockAlign) / static_cast<float>(format.samplesPerSec);
}

SoundSample::SoundSample() = default;

SoundSample::~SoundSample() {
  // The format record is freed here for the derived classes too; their destructors, which release
  // the buffers, have already run.
  MemFree(m_format);
  m_format = nullptr;
  FreeWaveData();
}

void SoundSample::CreateVoices(int) {}

// m_data points into m_image, so both are cleared together. m_dataLength stays, because
// StaticSample still computes lengths and time left from it.
void SoundSample::FreeWaveData() {
  MemFree(m_image);
  m_image = nullptr;
  m_data = nullptr;
}

void SoundSample::Load(const char* path) { std::snprintf(m_name, sizeof m_name, "%s", path ? path : ""); }

// The base has no voices: -1 tells the caller that nothing was started.
int SoundSample::Play(int32_t, float, int32_t, int32_t, uint32_t) { return -1; }
void SoundSample::Stop(int) {}
void SoundSample::StopAll() {}
float SoundSample::Length() { return LengthOfVoice(0); }
float SoundSample::LengthOfVoice(int) { return 0.0f; }
void SoundSample::SetFrequency(int, float) {}
void SoundSample::SetVolume(int, int32_t) {}
void SoundSample::SetPan(int, int32_t) {}
int SoundSample::IsPlaying(int) { return 0; }
float SoundSample::TimeLeft(int) { return 0.0f; }
void SoundSample::Seek(int, float) {}
int SoundSample::ChooseVoice() { return -1; }
// Stored squared so that DistanceFactor can work on squared distances without a root.
void SoundSample::SetRange(float range) { m_rangeSq = range * range; }
int SoundSample::Is3D() { return 0; }
void SoundSample::SetVoiceParams(int, int32_t, float, int32_t, int32_t) {}

float SoundSample::DistanceFactor(float distanceSq) const {
  if (m_rangeSq == 0.0f) return 1.0f;
  // With range 100, distance 50 gives 0.75, while distance 80 gives 0.36 and is cut to 0. Sound
  // therefore ends at about 71 percent of the range.
  const float f = (m_rangeSq - distanceSq) / m_rangeSq;
  return f > 0.5f ? f : 0.0f;
}
