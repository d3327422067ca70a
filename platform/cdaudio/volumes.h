#pragma once
// The machine's auxiliary and wave-out volume controls as the game sees them: one auxiliary
// "CD Audio" device whose volume is the mixer's music gain, and one wave-out device whose
// volume is the mixer's effects gain. Volumes are 32-bit words, left channel in the low 16
// bits, right in the high 16 (0 to 0xFFFF each); the gain is the mean of the two over 65535.
// The system mixer is never touched.

#include <cstdint>

namespace cd {

constexpr uint32_t MMSYSERR_NOERROR = 0;
constexpr uint32_t MMSYSERR_ERROR = 1;
constexpr uint32_t MMSYSERR_BADDEVICEID = 2;
constexpr uint32_t MMSYSERR_NOTSUPPORTED = 8;

constexpr uint16_t AUXCAPS_CDAUDIO = 1;
constexpr uint16_t AUXCAPS_AUXIN = 2;
constexpr uint32_t AUXCAPS_VOLUME = 0x1;
constexpr uint32_t AUXCAPS_LRVOLUME = 0x2;
constexpr uint32_t WAVECAPS_VOLUME = 0x4;
constexpr uint32_t WAVECAPS_LRVOLUME = 0x8;

struct AuxCaps {
  char name[32] = {};
  uint16_t technology = 0;
  uint32_t support = 0;
};

struct WaveOutCaps {
  char name[32] = {};
  uint32_t support = 0;
};

uint32_t AuxGetNumDevs();
uint32_t AuxGetDevCaps(uint32_t device, AuxCaps* caps);
uint32_t AuxGetVolume(uint32_t device, uint32_t* volume);
uint32_t AuxSetVolume(uint32_t device, uint32_t volume);

uint32_t WaveOutGetNumDevs();
uint32_t WaveOutGetDevCaps(uint32_t device, WaveOutCaps* caps);
uint32_t WaveOutGetVolume(uint32_t device, uint32_t* volume);
uint32_t WaveOutSetVolume(uint32_t device, uint32_t volume);

// The devices tests describe. Auxiliary device `cdAux` (or none when it is outside the count)
// is the CD one; every other auxiliary device is a line input without volume control.
struct VolumeConfig {
  uint32_t auxDevices = 1;
  uint32_t cdAux = 0;
  bool cdAuxHasVolume = true;
  uint32_t waveDevices = 1;
  bool waveHasVolume = true;
  bool waveSetFails = false;
  bool waveGetFails = false;
};
void SetVolumeConfig(const VolumeConfig& config);
const VolumeConfig& GetVolumeConfig();
// Puts every volume back to full (0xFFFFFFFF) and the bus gains to 1 (tests).
void ResetVolumes();

}  // namespace cd
