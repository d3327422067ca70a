#pragma once
// CD music from the drive's audio tracks, one track at a time, and the CD and wave-out
// volumes. A track is playable when it is an audio track longer than 6 seconds; the playable
// tracks in disc order form the play list.

#include <cstdint>

#include "app/memory/memory.h"

constexpr int kMaxCdTracks = 99;
constexpr int kCdErrorTextSize = 256;

// The drive's modes as the player knows them.
constexpr int32_t kCdModeNotReady = 524;
constexpr int32_t kCdModeStopped = 525;
constexpr int32_t kCdModePlaying = 526;
constexpr int32_t kCdModePaused = 529;
constexpr int32_t kCdModeOpen = 530;

class CDPlayer : public MemObject {
 public:
  CDPlayer();
  ~CDPlayer();

  // The device id, or 0 when the drive cannot be opened as a CD-audio device.
  uint32_t Open();
  void Close();
  // The number of playable tracks (kCdModePlaying while playing, without a scan).
  int ScanTracks();
  // Plays play-list entry index (-1: the current one); 0 or the drive's error.
  uint32_t Play(int index);
  uint32_t Stop();
  int CurrentTrack() const { return m_current; }
  // The play list anew: every playable track in ascending order, or shuffled (filled from its
  // last entry to its first, each the r-th playable track not yet taken, r = rand % left + 1,
  // with the runtime's 15-bit rand). The current entry becomes 0; nothing is played.
  void MakeOrderedPlayList();
  void MakeShuffledPlayList();
  // The MM_MCINOTIFY notification; 0 when the device id is not the player's.
  int OnNotify(uintptr_t flags, intptr_t deviceId);

  int32_t m_mode = kCdModeNotReady;
  // When either is set, a track that ends is followed by the next one of the list.
  int32_t m_playListFlags[2] = {0, 0};
  uint32_t m_deviceId = 0;
  int32_t m_deviceOpen = 0;
  int32_t m_canEject = 0;
  int32_t m_lastError = 0;
  char m_errorText[kCdErrorTextSize] = {};
  int32_t m_enabled = 1;
  int32_t m_trackCount = 0;
  int32_t m_playable[kMaxCdTracks + 1] = {};  // by track number
  int32_t m_playList[kMaxCdTracks] = {};
  int32_t m_playListLength = 0;
  int32_t m_current = -1;
  float m_volume = 1.0f;

 private:
  void SetError(uint32_t error, const char* ownText);
  void RefreshMode();
};

// Null when there is no player.
extern CDPlayer* gCDPlayer;

// 1, or 0 when the device cannot be opened or the disc not read (a player still exists).
int CreateCDPlayer();
// Stops playback, closes the device and frees the player; safe when there is none.
void DestroyCDPlayer();
// Whether any volume device was found.
int ListAudioDevices();
// Puts back the volumes found by ListAudioDevices.
void ApplyAudioVolumes();
// Volume 0 to 1 of the CD audio.
void SetCDVolume(float volume);
// 16-bit volume of every wave-out device.
void SetWaveVolume(uint16_t volume);
// The first remembered wave-out device's volume; 0 when unreadable, 0xFFFF without one.
uint16_t GetWaveVolume();
