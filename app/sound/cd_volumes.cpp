// The CD and wave-out volumes: found at start-up, set from the profile and the sound options,
// and put back before the program quits.

#include "app/sound/cd_player.h"
#include "platform/cdaudio/volumes.h"

namespace {

// Finds an auxiliary device for CD audio and up to five wave-out devices whose volume can be set,
// and remembers the volume each had. ListAudioDevices fills the file's shared state and the other
// functions work only from it. Until it has found a device, the setters do nothing and
// GetWaveVolume answers 0xFFFF.
constexpr int kMaxWaveDevices = 5;
constexpr uint32_t kNoDevice = 0xFFFFFFFFu;

uint32_t gCdVolumeDevice = kNoDevice;
uint32_t gCdStartVolume = 0;
int gWaveCount = 0;
uint32_t gWaveDevices[kMaxWaveDevices];
uint32_t gWaveStartVolumes[kMaxWaveDevices];

// A device volume holds one channel in each 16-bit half, so 0x8000 becomes 0x80008000.
uint32_t BothChannels(uint32_t v16) { return (v16 & 0xFFFF) | ((v16 & 0xFFFF) << 16); }

}  // namespace

int ListAudioDevices() {
  gCdVolumeDevice = kNoDevice;
  gWaveCount = 0;
  const uint32_t auxCount = cd::AuxGetNumDevs();
  for (uint32_t i = 0; i < auxCount; ++i) {
    cd::AuxCaps caps;
    if (cd::AuxGetDevCaps(i, &caps) == cd::MMSYSERR_NOERROR && caps.technology == cd::AUXCAPS_CDAUDIO &&
        (caps.support & cd::AUXCAPS_VOLUME)) {
      gCdVolumeDevice = i;
      break;
    }
  }
  if (gCdVolumeDevice == kNoDevice && auxCount > 0) {
    cd::AuxCaps caps;
    if (cd::AuxGetDevCaps(1, &caps) == cd::MMSYSERR_NOERROR) gCdVolumeDevice = 1;
  }
  // A start volume that cannot be read counts as full on both channels, and ApplyAudioVolumes will
  // then set full volume.
  if (gCdVolumeDevice != kNoDevice && cd::AuxGetVolume(gCdVolumeDevice, &gCdStartVolume) != cd::MMSYSERR_NOERROR) {
    gCdStartVolume = 0xFFFFFFFFu;
  }
  const uint32_t waveCount = cd::WaveOutGetNumDevs();
  for (uint32_t i = 0; i < waveCount && gWaveCount < kMaxWaveDevices; ++i) {
    cd::WaveOutCaps caps;
    uint32_t volume = 0;
    if (cd::WaveOutGetDevCaps(i, &caps) != cd::MMSYSERR_NOERROR || !(caps.support & cd::WAVECAPS_VOLUME) ||
        cd::WaveOutGetVolume(i, &volume) != cd::MMSYSERR_NOERROR) {
      continue;
    }
    // The write doubles as a test: a device that refuses it is not remembered. It also levels the
    // channels, while the value kept for restoring is the one read: 0x40008000 is set as
    // 0x80008000 but saved unchanged.
    if (cd::WaveOutSetVolume(i, BothChannels(volume)) == cd::MMSYSERR_NOERROR) {
      gWaveDevices[gWaveCount] = i;
      gWaveStartVolumes[gWaveCount] = volume;
      ++gWaveCount;
    }
  }
  return gCdVolumeDevice != kNoDevice || gWaveCount > 0;
}

void ApplyAudioVolumes() {
  if (gCdVolumeDevice != kNoDevice) cd::AuxSetVolume(gCdVolumeDevice, gCdStartVolume);
  for (int i = 0; i < gWaveCount; ++i) cd::WaveOutSetVolume(gWaveDevices[i], gWaveStartVolumes[i]);
}

void SetCDVolume(float volume) {
  if (gCdVolumeDevice == kNoDevice) return;
  // The negated test also catches NaN, which becomes 0. After clamping, 0.5 gives 32767 and 1
  // gives 65535 per channel.
  if (!(volume >= 0.0f)) volume = 0.0f;
  if (volume > 1.0f) volume = 1.0f;
  cd::AuxSetVolume(gCdVolumeDevice, BothChannels(static_cast<uint32_t>(volume * 65535.0f)));
}

void SetWaveVolume(uint16_t volume) {
  for (int i = 0; i < gWaveCount; ++i) cd::WaveOutSetVolume(gWaveDevices[i], BothChannels(volume));
}

uint16_t GetWaveVolume() {
  if (gWaveCount == 0) return 0xFFFF;
  uint32_t volume = 0;
  if (cd::WaveOutGetVolume(gWaveDevices[0], &volume) != cd::MMSYSERR_NOERROR) return 0;
  return static_cast<uint16_t>(volume & 0xFFFF);
}
