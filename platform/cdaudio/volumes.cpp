/*
 * Keeps one volume word in memory for each configured device and turns it into gains on the
 * mixer's music and effects buses. The setters check the device number, then whether it has a
 * volume, and only then store the word and set the gain. The getters return the stored word, so a
 * left and right difference survives even though the gain averages it away. The device counts come
 * from the configuration, and the volume tables follow them.
 */
#include "platform/cdaudio/volumes.h"

#include <cstdio>
#include <vector>

#include "platform/sound/mixer.h"

namespace cd {
namespace {

VolumeConfig& Config() {
  static VolumeConfig config;
  return config;
}

std::vector<uint32_t>& AuxVolumes() {
  static std::vector<uint32_t> v;
  // Refills the table at full volume whenever the configured count differs from its size, so an
  // index checked against auxDevices is within it.
  if (v.size() != Config().auxDevices) v.assign(Config().auxDevices, 0xFFFFFFFFu);
  return v;
}

std::vector<uint32_t>& WaveVolumes() {
  static std::vector<uint32_t> v;
  if (v.size() != Config().waveDevices) v.assign(Config().waveDevices, 0xFFFFFFFFu);
  return v;
}

// Full on both sides gives 1.0; 0x0000FFFF, left only, gives 0.5. The sum is at most 131070, so it
// cannot overflow.
float Gain(uint32_t volume) {
  return static_cast<float>((volume & 0xFFFF) + (volume >> 16)) / (2.0f * 65535.0f);
}

bool AuxHasVolume(uint32_t device) { return device == Config().cdAux && Config().cdAuxHasVolume; }

}  // namespace

void SetVolumeConfig(const VolumeConfig& config) {
  // The new configuration goes in first because ResetVolumes sizes the tables from it.
  Config() = config;
  ResetVolumes();
}
const VolumeConfig& GetVolumeConfig() { return Config(); }

void ResetVolumes() {
  AuxVolumes().assign(Config().auxDevices, 0xFFFFFFFFu);
  WaveVolumes().assign(Config().waveDevices, 0xFFFFFFFFu);
  snd::SetMusicGain(1.0f);
  snd::SetEffectsGain(1.0f);
}

uint32_t AuxGetNumDevs() { return Config().auxDevices; }

uint32_t AuxGetDevCaps(uint32_t device, AuxCaps* caps) {
  if (device >= Config().auxDevices) return MMSYSERR_BADDEVICEID;
  if (!caps) return MMSYSERR_ERROR;
  *caps = AuxCaps{};
  if (device == Config().cdAux) {
    std::snprintf(caps->name, sizeof caps->name, "CD Audio");
    caps->technology = AUXCAPS_CDAUDIO;
    // A line input never sets support, so it keeps the 0 from the cleared structure.
    caps->support = Config().cdAuxHasVolume ? AUXCAPS_VOLUME | AUXCAPS_LRVOLUME : 0;
  } else {
    std::snprintf(caps->name, sizeof caps->name, "Line In %u", device);
    caps->technology = AUXCAPS_AUXIN;
  }
  return MMSYSERR_NOERROR;
}

uint32_t AuxGetVolume(uint32_t device, uint32_t* volume) {
  if (device >= Config().auxDevices) return MMSYSERR_BADDEVICEID;
  if (!AuxHasVolume(device)) return MMSYSERR_NOTSUPPORTED;
  if (!volume) return MMSYSERR_ERROR;
  *volume = AuxVolumes()[device];
  return MMSYSERR_NOERROR;
}

uint32_t AuxSetVolume(uint32_t device, uint32_t volume) {
  if (device >= Config().auxDevices) return MMSYSERR_BADDEVICEID;
  // Line inputs stop here, so they can never change the music gain.
  if (!AuxHasVolume(device)) return MMSYSERR_NOTSUPPORTED;
  AuxVolumes()[device] = volume;
  snd::SetMusicGain(Gain(volume));
  return MMSYSERR_NOERROR;
}

uint32_t WaveOutGetNumDevs() { return Config().waveDevices; }

uint32_t WaveOutGetDevCaps(uint32_t device, WaveOutCaps* caps) {
  if (device >= Config().waveDevices) return MMSYSERR_BADDEVICEID;
  if (!caps) return MMSYSERR_ERROR;
  *caps = WaveOutCaps{};
  std::snprintf(caps->name, sizeof caps->name, "Mixer output %u", device);
  caps->support = Config().waveHasVolume ? WAVECAPS_VOLUME | WAVECAPS_LRVOLUME : 0;
  return MMSYSERR_NOERROR;
}

uint32_t WaveOutGetVolume(uint32_t device, uint32_t* volume) {
  if (device >= Config().waveDevices) return MMSYSERR_BADDEVICEID;
  if (!Config().waveHasVolume) return MMSYSERR_NOTSUPPORTED;
  if (!volume || Config().waveGetFails) return MMSYSERR_ERROR;
  *volume = WaveVolumes()[device];
  return MMSYSERR_NOERROR;
}

uint32_t WaveOutSetVolume(uint32_t device, uint32_t volume) {
  if (device >= Config().waveDevices) return MMSYSERR_BADDEVICEID;
  if (!Config().waveHasVolume) return MMSYSERR_NOTSUPPORTED;
  // Tested before anything is stored, so a simulated failure leaves both the old volume and the
  // gain in place.
  if (Config().waveSetFails) return MMSYSERR_ERROR;
  WaveVolumes()[device] = volume;
  // Every wave-out device feeds the one effects bus: the first one's volume sets it.
  if (device == 0) snd::SetEffectsGain(Gain(volume));
  return MMSYSERR_NOERROR;
}

}  // namespace cd
