#pragma once
// The sound manager's global wrappers: what the game calls with sound ids. Every one does
// nothing (or answers 0 or null) while there is no manager.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;
class SoundSample;

void CreateSoundManager();
// Safe when there is none.
void DestroySoundManager();
void LoadSoundGroup(int group);
void UnloadSoundGroup(int group);
// Flags: bit 0 loop, bit 1 attenuate by distance, bit 2 pan from the listener.
void PlaySoundAt(int id, const Vector3& position, float frequencyFactor, uint32_t flags, int force,
                 GameObject* source);
// Pan position 0 (left) to 1 (right), 0.5 the centre.
void PlaySoundPanned(int id, const float* panPosition, uint32_t flags);
int GetLastSoundVoice();
void StopSoundVoice(int id, int voice);
SoundSample* GetSoundSample(int id);
