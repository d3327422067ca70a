#pragma once
// Keyboard and mouse input: the devices, their acquisition and the input modes
// (0 front end, 1 in game, 2 tank destroyed, 3 mission over, 4 key assignment).

void SetInputMode(int mode);
// Creates the keyboard and mouse devices for the window; 0 when that fails.
int InitDirectInput(void* window, void* instance);
// Releases the devices; safe when they are released already.
void ShutdownDirectInput();
// Acquires device 0 (mouse), 1 (keyboard) or 2 (joystick, when there is one).
void AcquireInputDevice(int device);
void UnacquireInputDevices();

// --- What the play loop reads of the input layer ---------------------------------------------
#include <cstdint>

#include "platform/input/device.h"

constexpr int kInputModeShell = 0;
constexpr int kInputModeGame = 1;
int GetInputMode();

// Signalled when the mouse or the keyboard has new records (null before InitDirectInput);
// the play loop polls them.
input::AutoResetEvent* GetMouseInputEvent();
input::AutoResetEvent* GetKeyboardInputEvent();
// Reads the buffered records once and hands them on by the input mode.
void PollInput(void* window);
// Either Alt key (56, 184) down.
bool IsAltHeld();

// The respawn request after the tank was lost.
constexpr int32_t kRespawnAtStart = 0;  // the next respawn is at the start location
extern int32_t gRespawnState;

// Mouse steering, copied from the profile at each level start.
extern float gMouseSensitivity;
extern float gMouseAcceleration;
