#pragma once
// The sound manager: owns the sound device, reads the sound table "fonts\audioinfo.txt" once
// and addresses every sound by its row (the sound id, 0 to 285). A sound's sample exists only
// while its sound group is loaded; a request for a sound whose group is not loaded does
// nothing. Game code reaches it through the wrappers of app/sound_manager.h.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"
#include "app/sound/sound_device.h"
#include "platform/sound/dsound.h"

class SoundSample;
class GameObject;

constexpr int kNumSounds = 286;
constexpr int kNumSoundGroups = 50;
constexpr int kMessageQueueSize = 32;
constexpr int kAudioInfoNameSize = 50;
constexpr const char* kAudioInfoPath = "fonts\\audioinfo.txt";

// Sound table row types.
constexpr uint8_t kSoundTypeStreamed = 1;
constexpr uint8_t kSoundType2D = 2;

// Play flags.
constexpr uint32_t kSoundLoop = 0x1;
constexpr uint32_t kSoundAttenuate = 0x2;
constexpr uint32_t kSoundPanFromListener = 0x4;

struct AudioInfoEntry {
  char name[kAudioInfoNameSize];
  char path[kAudioInfoNameSize];
  uint8_t voices;
  float range;
  uint8_t group;
  uint8_t type;
  int32_t playCount;
};

// The table (kNumSounds rows) while a manager exists.
extern AudioInfoEntry* gSoundTable;

// trunc((1 - volume) x -10000): 1 -> 0, 0.5 -> -5000, 0 -> -10000.
int32_t VolumeToAttenuation(float volume);
// Squared horizontal distance from the position to the current camera.
float ListenerDistanceSq(const Vector3& position);
// -10000 (left) to 10000 (right) from the current camera's frame.
int32_t PanFromListener(const Vector3& position);

// Reads the table text into rows (at most kNumSounds; cleared first); the number of rows.
// The manager reads "fonts\audioinfo.txt" through it.
int ParseAudioInfo(const char* text, size_t size, AudioInfoEntry* rows);
// The sound id of a name in the table (any case), -1 when no row has it or no table is loaded.
// The manager installs it as the attribute files' sound-name lookup while it exists.
int SoundIdOfName(const char* name);

class SoundMan : public MemObject {
 public:
  SoundMan(void* window, const void* device);
  ~SoundMan();

  void ReadAudioInfo();
  void Play(int id, const Vector3& position, float frequencyFactor, uint32_t flags, int force,
            GameObject* source);
  void PlayPanned(int id, const float* panPosition, uint32_t flags);
  void StopSound(int id, int voice);
  void ChangeSoundVolume(int id, float volume, int voice);
  void ChangeSoundPitch(int id, float frequencyFactor, int voice);
  int IsSoundStillPlaying(int id, int voice);
  float PlayingTimeLeft(int id, int voice);
  float SoundLength(int id);
  float DistanceFactor(int id, float distanceSq);
  SoundSample* GetSample(int id);
  int IsGroupLoaded(int group);
  void LoadGroup(int group);
  void UnloadGroup(int group);
  void SetMasterVolume(float volume);
  void StopAll();
  void BeginLevel();
  void EndLevel();
  void ReplayLastMessage();
  void AdvanceMessageQueue();
  void SetListener(const Vector3& position, const Vector3& velocity, int yaw);
  void SelectEnvironment();

  snd::Device* m_directSound = nullptr;
  int m_lastVoice = -1;
  int m_messageVoice = -1;
  float m_masterVolume = 0.0f;
  SoundSample* m_samples[kNumSounds] = {};
  int m_soundReady = 0;
  int16_t m_messageQueue[kMessageQueueSize];
  int16_t m_messageCount = 0;
  int32_t m_groupLoaded[kNumSoundGroups] = {};
  int16_t m_lastMessageSound = -1;
  SoundPropertySet* m_propertySet = nullptr;
  snd::Listener* m_listener = nullptr;
  snd::Buffer* m_primary = nullptr;
  snd::ListenerParams m_listenerParams;
  int m_num3DSamples = 0;
  int m_has3DListener = 0;
  int m_3DSoundOn = 0;
  int m_propertySetUsable = 0;
  int m_environmentOn = 0;
  int m_environmentActive = 0;
  // The 3D provider's extension when the device came from it.
  snd::Device* m_provider = nullptr;

 private:
  void SetUpDevice(void* window, const void* device);
  // Starts a sound at the master volume, recorded rate, pan 0, no flags; its voice or -1.
  int PlayPlain(int id);
  int ValidVoice(int id, int voice, const char* diagnostic);
};

extern SoundMan* gSoundMan;
