#pragma once
// Keyboard and mouse input during play: the buffered devices and their notification events,
// the input modes (0 front end, 1 in game, 2 tank destroyed, 3 mission over, 4 key
// assignment) that decide where the records go, the key-down table, the respawn request and
// the in-game menus' mouse.

#include <cstdint>

#include "platform/input/device.h"

constexpr int kInputModeShell = 0;
constexpr int kInputModeGame = 1;
constexpr int kInputModeDestroyed = 2;
constexpr int kInputModeMissionOver = 3;
constexpr int kInputModeKeyAssignment = 4;

// Window message asking the window procedure to acquire device wParam again.
constexpr uint32_t kInputReacquireMessage = 0x408;

constexpr uint32_t kMouseBufferSize = 64;
constexpr uint32_t kKeyboardBufferSize = 32;

extern int32_t gInputMode;
void SetInputMode(int mode);
int GetInputMode();

// What a change of the input mode shows above the input layer: the status line, the HUD's
// viewport and the 3D frame. The HUD installs its answer with SetInputModeServices at
// start-up; until it does a change shows nothing.
class InputModeServices {
 public:
  virtual ~InputModeServices() = default;
  // The mode is about to change from `from` to `to` (gInputMode still holds `from`).
  virtual void InputModeChanging(int from, int to);
};

// Installs the input-mode services (null restores the neutral ones).
void SetInputModeServices(InputModeServices* services);

// Creates the keyboard and mouse devices for the window; 0 (after the error box) when a step
// fails.
int InitDirectInput(void* window, void* instance);
// Releases the devices and their events; safe when they are released already.
void ShutdownDirectInput();
// Acquires device 0 (mouse), 1 (keyboard) or 2 (joystick: there is none).
void AcquireInputDevice(int device);
void UnacquireInputDevices();

// Signalled when the mouse or the keyboard has new records (null before InitDirectInput);
// the play loop polls them.
input::AutoResetEvent* GetMouseInputEvent();
input::AutoResetEvent* GetKeyboardInputEvent();

// All keys up, and what the game resets with them (its chat line closed and empty).
void ResetKeyState();
// What ResetKeyState resets above the input layer; the game installs it at start-up (null:
// nothing more).
extern void (*gKeyStateResetHook)();
// The key-assignment screen always binds keyboard keys.
int IsKeyboardBinding();

// 0x80 while the key of the scan code is down, else 0.
extern int32_t gKeyDownTable[256];
inline bool KeyIsDown(int code) { return code >= 0 && code < 256 && gKeyDownTable[code] != 0; }
// Either Shift key (42, 54), either Ctrl key (29, 157) down.
extern uint8_t gShiftHeld;
extern uint8_t gCtrlHeld;
// Either Alt key (56, 184) down.
bool IsAltHeld();

// The respawn request after the tank was lost.
constexpr int32_t kRespawnAtStart = 0;  // the next respawn is at the start location
constexpr int32_t kRespawnHere = 1;     // ... where the tank was lost
constexpr int32_t kRespawnRequested = 2;
extern int32_t gRespawnState;

// Mouse steering, copied from the profile at each level start.
extern float gMouseSensitivity;
extern float gMouseAcceleration;
