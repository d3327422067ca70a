// The property-set wrapper: the reverb environment of the listener and the voice manager,
// reached through a small 3D buffer made only for that.

#include <cstring>

#include "app/sound/sound_device.h"

namespace {

// Makes a tiny 3D buffer to obtain a property-set interface, asks which properties can be set, and
// sends reverb values through it. Init must come first, because SetCurrent refuses to work without
// the listener support flag. The preset and single-value setters all end in SetCurrent, which
// keeps m_current equal to the last values the device accepted.
constexpr uint32_t kEaxAllListenerProperties = 0;
constexpr uint32_t kEaxBufferReverbMix = 1;
constexpr uint32_t kVoiceManagerMode = 0;
constexpr uint32_t kVoiceManagerAutomatic = 1;

// The second remainder brings negative numbers into range: 27 gives row 0, and -1 gives -1 + 27 =
// 26.
int PresetRow(int n) { return ((n % kNumReverbPresets) + kNumReverbPresets) % kNumReverbPresets; }

// The queried result separates a query that failed from one that answered without set support.
// Init tolerates the first but gives up on the second for the voice manager and the buffer reverb.
bool CanSet(snd::PropertySet* set, const snd::Guid& guid, uint32_t id, bool* queried) {
  uint32_t support = 0;
  *queried = !snd::Failed(set->QuerySupport(guid, id, &support));
  return *queried && (support & snd::KSPROPERTY_SUPPORT_SET);
}

}  // namespace

void SoundPropertySet::Release() {
  // The interface goes before the buffer it was obtained from, and cleared pointers make a
  // repeated call harmless.
  if (m_propertySet) m_propertySet->Release();
  m_propertySet = nullptr;
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_support = 0;
}

uint32_t SoundPropertySet::Init(snd::Device* device) {
  if (!device) return 0;
  // A buffer or interface left by an earlier call is used again.
  if (!m_buffer) {
    // Mono 16-bit sound at 22050 Hz takes 2 bytes a sample, hence 44100 bytes a second; the
    // 32-byte buffer holds 16 samples.
    snd::WaveFormat format{snd::WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    snd::BufferDesc desc;
    desc.flags = snd::DSBCAPS_STATIC | snd::DSBCAPS_CTRL3D;
    desc.bufferBytes = 32;
    desc.format = &format;
    if (snd::Failed(device->CreateSoundBuffer(&desc, &m_buffer, nullptr))) {
      m_buffer = nullptr;
      return 0;
    }
  }
  if (!m_propertySet && snd::Failed(m_buffer->GetPropertySet(&m_propertySet))) {
    m_propertySet = nullptr;
    return 0;
  }
  bool queried = false;
  if (CanSet(m_propertySet, snd::kVoiceManagerProperties, kVoiceManagerMode, &queried)) {
    m_support |= kPropertyVoiceManager;
    const uint32_t mode = kVoiceManagerAutomatic;
    if (!snd::Failed(m_propertySet->Set(snd::kVoiceManagerProperties, kVoiceManagerMode, nullptr, 0, &mode,
                                        sizeof mode))) {
      m_voiceManagerMode = mode;
    }
  } else if (queried) {
    return 0;
  }
  if (CanSet(m_propertySet, snd::kEaxListenerProperties, kEaxAllListenerProperties, &queried)) {
    m_support |= kPropertyListener;
  }
  if (CanSet(m_propertySet, snd::kEaxBufferProperties, kEaxBufferReverbMix, &queried)) {
    m_support |= kPropertyBuffer;
  } else if (queried) {
    return 0;
  }
  // If all three queries fail on a fresh object, no flag is set and the result is 0, which callers
  // read as failure.
  return m_support;
}

int SoundPropertySet::SetCurrent(const ReverbPreset& values) {
  if (!(m_support & kPropertyListener) || !m_propertySet) return 0;
  // The device takes the four values as one 16-byte block: environment, volume, decay time,
  // damping, at 4 bytes each.
  uint8_t bytes[16];
  std::memcpy(bytes, &values.environment, 4);
  std::memcpy(bytes + 4, &values.volume, 4);
  std::memcpy(bytes + 8, &values.decayTime, 4);
  std::memcpy(bytes + 12, &values.damping, 4);
  if (snd::Failed(m_propertySet->Set(snd::kEaxListenerProperties, kEaxAllListenerProperties, nullptr, 0,
                                     bytes, sizeof bytes))) {
    return 0;
  }
  m_current = values;
  return 1;
}

int SoundPropertySet::SetPreset(int n) {
  const int row = PresetRow(n);
  if (!SetCurrent(kReverbPresets[row])) return 0;
  // The row is recorded only after the device accepts it. The single-value setters leave it alone,
  // so m_current may later differ from that row.
  m_preset = static_cast<uint32_t>(row);
  return 1;
}

void SoundPropertySet::GetPreset(int n, float* volume, float* decayTime, float* damping) const {
  const ReverbPreset& p = kReverbPresets[PresetRow(n)];
  *volume = p.volume;
  *decayTime = p.decayTime;
  *damping = p.damping;
}

int SoundPropertySet::SetReverbVolume(float value) {
  // Starting from the values in force keeps the environment and the other two settings unchanged.
  ReverbPreset v = m_current;
  v.volume = value;
  return SetCurrent(v);
}

int SoundPropertySet::SetReverbDecay(float value) {
  ReverbPreset v = m_current;
  v.decayTime = value;
  return SetCurrent(v);
}

int SoundPropertySet::SetReverbDamping(float value) {
  ReverbPreset v = m_current;
  v.damping = value;
  return SetCurrent(v);
}
