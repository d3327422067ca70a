#pragma once
// The looping engine sound of a flying unit: started at the unit, kept at its position with a
// volume for its distance from the listener, stopped when the unit leaves or goes out of hearing.

#include <cstdint>

#include "app/core/orientation.h"

class GameObject;

// Plays the sound looped at the position when it exists and no voice is kept (voice -1 = none).
void StartEngineLoop(int sound, int32_t* voice, const Vector3& position, GameObject* source);
// Stops a kept voice while its sound exists; the voice is then none.
void StopEngineLoop(int sound, int32_t* voice);
// Once every 4 ticks while the sound manager is ready: with `audible` and an existing sound, a
// playing voice follows the position (3D voices) and takes the listener's distance volume, and
// without a voice one is started; otherwise a kept voice is stopped.
void UpdateEngineLoop(int sound, int32_t* voice, const Vector3& position, bool audible, GameObject* source);
