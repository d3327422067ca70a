// The sound manager's life and its play, stop and query calls.

#include "app/sound/sound_man.h"

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/sound/sound_name_lookup.h"
#include "app/sound/sound_sample.h"
#include "app/sound/sound_services.h"
#include "app/sound/sound_stream.h"
#include "platform/os/debug.h"

// Holds the samples by sound id and carries out requests to play, change, stop and query them. A
// request looks up the sample, which is null for a bad id or an unloaded sound, then works out
// volume and pan and hands over to the sample. Play and PlayPlanned leave the voice in
// m_lastVoice, and later calls need it together with the id. Without a working device m_soundReady
// is 0 and these requests do nothing.
SoundMan* gSoundMan = nullptr;

SoundMan::SoundMan(void* window, const void* device) {
  for (int16_t& slot : m_messageQueue) slot = -1;
  ReadAudioInfo();
  SetSoundNameLookup(SoundIdOfName);
  SetUpDevice(window, device);
}

SoundMan::~SoundMan() {
  // Samples go first and the device last, as they depend on it. The name lookup is removed before
  // the table it searches is freed, and the stream code loses its device pointer before the device
  // is released.
  for (SoundSample*& sample : m_samples) {
    delete sample;
    sample = nullptr;
  }
  if (m_listener) m_listener->Release();
  m_listener = nullptr;
  if (m_primary) m_primary->Release();
  m_primary = nullptr;
  SetSoundNameLookup(nullptr);
  MemFree(gSoundTable);
  gSoundTable = nullptr;
  SetStreamSoundObject(nullptr);
  delete m_propertySet;
  m_propertySet = nullptr;
  if (m_directSound) m_directSound->Release();
  m_directSound = nullptr;
  if (m_provider) m_provider->Release();
  m_provider = nullptr;
}

SoundSample* SoundMan::GetSample(int id) {
  // The range check lets callers pass -1 or any other id; they only have to test for null.
  return id >= 0 && id < kNumSounds ? m_samples[id] : nullptr;
}

int SoundMan::IsGroupLoaded(int group) {
  return group >= 0 && group < kNumSoundGroups ? m_groupLoaded[group] : 0;
}

void SoundMan::SetMasterVolume(float volume) {
  // NaN fails both comparisons below and would be stored as it is, so it is turned into 0 first.
  if (std::isnan(volume)) volume = 0.0f;
  m_masterVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
}

float SoundMan::DistanceFactor(int id, float distanceSq) {
  SoundSample* sample = GetSample(id);
  if (!m_soundReady || !sample) return 0.0f;
  return sample->DistanceFactor(distanceSq);
}

void SoundMan::Play(int id, const Vector3& position, float frequencyFactor, uint32_t flags, int force,
                    GameObject* source) {
  // Reset before any early return, so that a caller never takes an older sound's voice for this
  // one's.
  m_lastVoice = -1;
  SoundSample* sample = GetSample(id);
  if (id == -1 || !m_soundReady || !sample) return;
  // While a sound stream is playing, only looping sounds may start.
  if (AnySoundStreamPlaying() && !(flags & kSoundLoop)) return;
  float volume = m_masterVolume;
  if (flags & kSoundAttenuate) volume *= sample->DistanceFactor(ListenerDistanceSq(position));
  if (!force && volume <= 0.0f) return;
  // With master volume 0.5 and distance factor 0.5 the volume is 0.25, which gives an attenuation
  // of -7500.
  const int32_t attenuation = VolumeToAttenuation(volume);
  int voice;
  if (sample->Is3D()) {
    snd::Vec3 at{position.x, position.y, position.z}, velocity, orientation;
    // A source with a placement supplies its own position, velocity and heading; otherwise the
    // given position is used. The distance volume above was worked out from the given position in
    // either case.
    if (const Placement* placement = source ? SoundView().SourcePlacement(source) : nullptr) {
      const Placement& p = *placement;
      at = {p.position.x, p.position.y, p.position.z};
      velocity = {p.velocity.x, p.velocity.y, p.velocity.z};
      orientation = {-TableCos(p.yaw), 0.0f, -TableSin(p.yaw)};
    }
    voice = static_cast<Sample3D*>(sample)->Play3D(attenuation, frequencyFactor, at, velocity,
                                                   orientation, flags);
  } else {
    const int32_t pan = (flags & kSoundPanFromListener) ? PanFromListener(position) : 0;
    voice = sample->Play(attenuation, frequencyFactor, pan, 0, flags);
  }
  m_lastVoice = voice;
  // Counts requests handed to the sample, even when no voice was obtained.
  ++gSoundTable[id].playCount;
}

void SoundMan::PlayPanned(int id, const float* panPosition, uint32_t flags) {
  m_lastVoice = -1;
  SoundSample* sample = GetSample(id);
  if (!m_soundReady || !sample || !panPosition) return;
  // Maps 0 to 1 onto full left to full right: 0 gives -10000, 0.5 gives 0 and 1 gives 10000.
  // Values outside that range are not clamped here.
  const int32_t pan = -10000 - static_cast<int32_t>(*panPosition * -20000.0f);
  m_lastVoice = sample->Play(VolumeToAttenuation(m_masterVolume), 1.0f, pan, 0, flags);
}

int SoundMan::PlayPlain(int id) {
  SoundSample* sample = GetSample(id);
  if (!sample) return -1;
  // The voice is only returned; m_lastVoice and the play count stay as they were.
  return sample->Play(VolumeToAttenuation(m_masterVolume), 1.0f, 0, 0, 0);
}

// 1 when the voice is one of the sound's; else the diagnostic and 0.
int SoundMan::ValidVoice(int id, int voice, const char* diagnostic) {
  SoundSample* sample = GetSample(id);
  if (sample && sample->ValidVoice(voice)) return 1;
  // The diagnostic is used as the format string, so it must take exactly two integers, the id and
  // then the voice.
  DebugPrintf(diagnostic, id, voice);
  return 0;
}

void SoundMan::StopSound(int id, int voice) {
  if (!m_soundReady || !GetSample(id)) return;
  // The sample was checked first, so a sound that is not loaded is passed over silently and only a
  // wrong voice prints the diagnostic.
  if (ValidVoice(id, voice, "SoundMan::StopSound() %i, %i\n")) m_samples[id]->Stop(voice);
}

void SoundMan::ChangeSoundVolume(int id, float volume, int voice) {
  if (!m_soundReady || !GetSample(id)) return;
  if (ValidVoice(id, voice, "SoundMan::ChangeSoundVolume() %i, %i\n")) {
    // The master volume is applied at the moment of the call. SetMasterVolume only stores its
    // value, so a voice already playing keeps its level until it is set again; distance is not
    // considered here.
    m_samples[id]->SetVolume(voice, VolumeToAttenuation(volume * m_masterVolume));
  }
}

void SoundMan::ChangeSoundPitch(int id, float frequencyFactor, int voice) {
  if (!m_soundReady || !GetSample(id)) return;
  if (ValidVoice(id, voice, "SoundMan::ChangeSoundPitch() %i, %i\n")) {
    m_samples[id]->SetFrequency(voice, frequencyFactor);
  }
}

int SoundMan::IsSoundStillPlaying(int id, int voice) {
  if (!m_soundReady || !GetSample(id)) return 0;
  if (!ValidVoice(id, voice, "SoundMan::IsSoundStillPlaying() %d,%d\n")) return 0;
  return m_samples[id]->IsPlaying(voice);
}

float SoundMan::PlayingTimeLeft(int id, int voice) {
  // A result of 0 may also mean no device, no sample or a wrong voice, not just a sound that has
  // ended.
  if (!m_soundReady || !GetSample(id)) return 0.0f;
  if (!ValidVoice(id, voice, "SoundMan::PlayingTimeLeft() %i, %i\n")) return 0.0f;
  return m_samples[id]->TimeLeft(voice);
}

float SoundMan::SoundLength(int id) {
  SoundSample* sample = GetSample(id);
  return m_soundReady && sample ? sample->Length() : 0.0f;
}

void SoundMan::StopAll() {
  if (!m_soundReady) return;
  for (SoundSample* sample : m_samples)
    if (sample) sample->StopAll();
  // Waiting messages are dropped too, by returning each slot to the -1 it had at construction.
  for (int16_t& slot : m_messageQueue) slot = -1;
}
