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
