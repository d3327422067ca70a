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

// What the play loop reads of the input layer, until it exists: no records ever arrive.
int GetInputMode() { return 0; }
input::AutoResetEvent* GetMouseInputEvent() { return nullptr; }
input::AutoResetEvent* GetKeyboardInputEvent() { return nullptr; }
void PollInput(void*) {}
bool IsAltHeld() { return false; }
int32_t gRespawnState = kRespawnAtStart;
float gMouseSensitivity = 0.45f;
float gMouseAcceleration = 0.2f;
