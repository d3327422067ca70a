#pragma once
// The sound manager and its sound groups.

void CreateSoundManager();
// Safe when there is none.
void DestroySoundManager();
void LoadSoundGroup(int group);
void UnloadSoundGroup(int group);
