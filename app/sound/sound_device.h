#pragma once
// Opening the sound device and the levels of sound it offers: plain 2D, 3D through the
// listener, and 3D with a reverberation environment through the property set of a 3D buffer
// (the environment presets) with the voice manager in automatic mode.

#include <cstdint>

#include "app/memory/memory.h"
#include "platform/sound/dsound.h"

constexpr int kNumReverbPresets = 27;

struct ReverbPreset {
  uint32_t environment;
  float volume;
  float decayTime;
  float damping;
};
// Row 0 is silence; row n (1 to 26) is environment n with the values of the published
// preset n - 1.
extern const ReverbPreset kReverbPresets[kNumReverbPresets];

// Support flags.
constexpr uint32_t kPropertyListener = 0x1;
constexpr uint32_t kPropertyBuffer = 0x2;
constexpr uint32_t kPropertyVoiceManager = 0x4;

class SoundPropertySet : public MemObject {
 public:
  SoundPropertySet() = default;
  ~SoundPropertySet() { Release(); }
  void Release();
  // The support flags, or 0 for failure.
  uint32_t Init(snd::Device* device);
  int SetPreset(int n);
  void GetPreset(int n, float* volume, float* decayTime, float* damping) const;
  int SetReverbVolume(float value);
  int SetReverbDecay(float value);
  int SetReverbDamping(float value);

  snd::Buffer* m_buffer = nullptr;
  snd::PropertySet* m_propertySet = nullptr;
  uint32_t m_support = 0;
  uint32_t m_voiceManagerMode = 0;
  uint32_t m_preset = 0;
  ReverbPreset m_current = {0, 0.0f, 0.0f, 0.0f};

 private:
  int SetCurrent(const ReverbPreset& values);
};

// Opens the device: the 3D provider first (1 when its capability record's version is 12 or
// more, 2 below), else the plain device (0 on success). Negative results are failures.
snd::Result CreateDirectSound(const void* device, snd::Device** out, void* outer);
