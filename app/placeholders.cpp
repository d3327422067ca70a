// Stand-ins for the platform layer's input, key map and stick operations that
// start-up and shutdown call before the code that owns them exists. Each is replaced (and
// removed from here) when its own code is written.

#include "app/input.h"

void SetInputMode(int) {}
int InitDirectInput(void*, void*) { return 1; }
void ShutdownDirectInput() {}
void AcquireInputDevice(int) {}
void UnacquireInputDevices() {}

#include "app/key_actions.h"
#include "app/screen_state.h"

void ReleaseTankControls() {}

void FreeFlashPalettes() {}
void FreeFogTables() {}
void FreeScreenBuffer16() {}
void FreeFontTextures() {}
void SelectResolutionFont(int) {}
