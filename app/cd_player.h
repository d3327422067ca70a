#pragma once
// CD music and the audio volumes.

#include <cstdint>

class CDPlayer {
 public:
  // The MM_MCINOTIFY notification; 0 when the device id is not the player's.
  int OnNotify(uintptr_t flags, intptr_t deviceId);

  float m_volume = 1.0f;
};

// Null when there is no player.
extern CDPlayer* gCDPlayer;

// 1, or 0 when the device cannot be opened or the disc not read (a player still exists).
int CreateCDPlayer();
// Stops playback, closes the device and frees the player; safe when there is none.
void DestroyCDPlayer();
// Whether any volume device was found.
int ListAudioDevices();
// Volume 0 to 1 of the CD audio.
void SetCDVolume(float volume);
// 16-bit volume of every wave-out device.
void SetWaveVolume(uint16_t volume);
