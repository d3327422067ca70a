// Stand-ins for the front end's operations that start-up and shutdown call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "shell/screen_manager.h"

// The sound panel comes with the sound options screen.
void UpdateSoundSliders(float, float, float) {}

#include "shell/shell_screens.h"

// Until the multiplayer set-up screens exist a level has no network type and nothing of the
// set-up is refreshed.
void UpdateLevelFileType() {}
void ForceUnready() {}
void RefreshMpSetupScreen() {}
void RefreshMpSetupLevelList(int) {}
