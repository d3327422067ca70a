/*
 * Keeps one looping voice per caller, whose voice variable is the only state: -1 means none, and
 * the start and stop functions change it. The update is meant to be called every tick; it stops
 * the voice when the unit is inaudible, starts one when none is kept, and otherwise refreshes
 * position and volume.
 */
#include "units/engine_loop.h"

#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/sound/sound_sample.h"
#include "render/camera.h"
#include "world/sim_ticks.h"

void StartEngineLoop(int sound, int32_t* voice, const Vector3& position, GameObject* source) {
  if (sound == -1 || *voice != -1) return;
  PlaySoundAt(sound, position, 1.0f, 7, 0, source);
  *voice = GetLastSoundVoice();
}

void StopEngineLoop(int sound, int32_t* voice) {
  // Without the sample the voice number is kept, so a later call can still stop it.
  if (*voice == -1 || !GetSoundSample(sound)) return;
  StopSoundVoice(sound, *voice);
  *voice = -1;
}

void UpdateEngineLoop(int sound, int32_t* voice, const Vector3& position, bool audible, GameObject* source) {
  if (sound == -1 || (gGameTick & 3) != 0 || !gSoundMan || !gSoundMan->m_soundReady) return;
  SoundSample* sample = GetSoundSample(sound);
  if (!audible || !sample) {
    if (*voice != -1) StopEngineLoop(sound, voice);
    return;
  }
  if (*voice == -1 || !gSoundMan->IsSoundStillPlaying(sound, *voice)) {
    StartEngineLoop(sound, voice, position, source);
    return;
  }
  if (sample->Is3D()) {
    auto* sample3d = static_cast<Sample3D*>(sample);
    sample3d->SetVoicePosition(*voice, position.x, position.y, position.z);
    sample3d->CommitVoicePosition(*voice);
  }
  // The distance stays squared, and without a camera it is 0, as if the unit were at the listener.
  float d2 = 0.0f;
  if (gCurrentCamera) {
    const float dx = position.x - gCurrentCamera->m_position.x;
    const float dy = position.y - gCurrentCamera->m_position.y;
    const float dz = position.z - gCurrentCamera->m_position.z;
    d2 = dx * dx + dy * dy + dz * dz;
  }
  gSoundMan->ChangeSoundVolume(sound, gSoundMan->DistanceFactor(sound, d2), *voice);
}
