#pragma once
// The front end's screen manager and the sound options it shows.

class ShellScreenManager;

// Non-null exactly while the front-end screens are up.
extern ShellScreenManager* gShellScreenManager;

// Stores the three environment values for the sound options and moves their sliders.
void UpdateSoundSliders(float volume, float decayTime, float damping);
