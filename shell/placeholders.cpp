// Stand-ins for the front end's operations that start-up and shutdown call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "shell/screen_manager.h"

// The sound panel comes with the sound options screen.
void UpdateSoundSliders(float, float, float) {}
