// The global wrappers over the one sound manager.

#include "app/core/window_proc.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"

void CreateSoundManager() {
  // A second call keeps the existing manager and its loaded groups.
  if (gSoundMan) return;
  gSoundMan = new SoundMan(GetMainWindow(), nullptr);
  gSoundMan->SetMasterVolume(1.0f);
}

void DestroySoundManager() {
  delete gSoundMan;
  // The null pointer turns the other wrappers into no-ops and lets CreateSoundManager build a new
  // manager.
  gSoundMan = nullptr;
}

void LoadSoundGroup(int group) {
  // Both this wrapper and LoadGroup test the loaded flag, so repeated requests do no work.
  if (gSoundMan && !gSoundMan->IsGroupLoaded(group)) gSoundMan->LoadGroup(group);
}

void UnloadSoundGroup(int group) {
  if (gSoundMan && gSoundMan->IsGroupLoaded(group)) gSoundMan->UnloadGroup(group);
}

void PlaySoundAt(int id, const Vector3& position, float frequencyFactor, uint32_t flags, int force,
                 GameObject* source) {
  if (gSoundMan) gSoundMan->Play(id, position, frequencyFactor, flags, force, source);
}

void PlaySoundPanned(int id, const float* panPosition, uint32_t flags) {
  if (gSoundMan) gSoundMan->PlayPanned(id, panPosition, flags);
}

// Message playback also overwrites m_lastVoice, so read it straight after the play it belongs to.
int GetLastSoundVoice() { return gSoundMan ? gSoundMan->m_lastVoice : 0; }

void StopSoundVoice(int id, int voice) {
  if (gSoundMan) gSoundMan->StopSound(id, voice);
}

SoundSample* GetSoundSample(int id) { return gSoundMan ? gSoundMan->GetSample(id) : nullptr; }
