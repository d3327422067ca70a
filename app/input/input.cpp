/*
 * Owns the mouse and keyboard devices, their notification events and the shared input state.
 * InitDirectInput creates and configures both devices and then acquires them; ShutdownDirectInput
 * undoes this and leaves the pointers null, which the acquire functions check. SetInputMode tells
 * the installed services about a change before storing the mode. The key tables here are only
 * cleared and queried, while their down states are written elsewhere in the input layer.
 */
#include "app/input/input.h"

#include <cstring>

#include "app/core/dx_result.h"
#include "app/display/display.h"
#include "app/input/input_devices.h"
#include "platform/input/device.h"
#include "platform/os/debug.h"

int32_t gInputMode = kInputModeShell;
int32_t gKeyDownTable[256];
uint8_t gShiftHeld = 0;
uint8_t gCtrlHeld = 0;
int32_t gRespawnState = kRespawnAtStart;
float gMouseSensitivity = 0.45f;
float gMouseAcceleration = 0.2f;
void (*gKeyStateResetHook)() = nullptr;

namespace {

input::Device* gMouse = nullptr;
input::Device* gKeyboard = nullptr;
input::AutoResetEvent gMouseEventObject;
input::AutoResetEvent gKeyboardEventObject;
input::AutoResetEvent* gMouseEvent = nullptr;
input::AutoResetEvent* gKeyboardEvent = nullptr;

// This do-nothing object stands in whenever no services are installed, so gInputModeServices is
// never null and SetInputMode can call it unchecked.
InputModeServices gNeutralInputModeServices;
InputModeServices* gInputModeServices = &gNeutralInputModeServices;

// Each step of the start: a failure shows the error box with the step's text.
bool Step(input::Result result, const char* text) {
  if (input::Succeeded(result)) return true;
  ShowDirectXError(static_cast<uint32_t>(result), text);
  return false;
}

// Device creation yields a pointer and no result code, so a null is reported with kInvalidParam as
// its error.
bool Made(const void* made, const char* text) {
  if (made) return true;
  ShowDirectXError(static_cast<uint32_t>(input::kInvalidParam), text);
  return false;
}

}  // namespace

int GetInputMode() { return gInputMode; }

void InputModeServices::InputModeChanging(int, int) {}

void SetInputModeServices(InputModeServices* services) {
  gInputModeServices = services ? services : &gNeutralInputModeServices;
}

void SetInputMode(int mode) {
  gInputModeServices->InputModeChanging(gInputMode, mode);
  gInputMode = mode;
}

int InitDirectInput(void* window, void*) {
  // Devices from an earlier call are released first. That also covers a start that failed halfway:
  // a failed step returns 0 and leaves what was made so far in place until the next shutdown.
  ShutdownDirectInput();
  constexpr uint32_t kCoop = input::kCoopNonExclusive | input::kCoopForeground;
  if (!Step(input::Open() ? input::kOk : input::kInvalidParam, "DirectInputCreate")) return 0;
  gMouse = input::CreateDevice(input::DeviceKind::kMouse);
  if (!Made(gMouse, "CreateDevice(SysMouse)")) return 0;
  gKeyboard = input::CreateDevice(input::DeviceKind::kKeyboard);
  if (!Made(gKeyboard, "CreateDevice(SysKeyboard)")) return 0;
  // The devices deliver their own record formats; the steps stand for choosing them.
  if (!Step(input::kOk, "SetDataFormat(SysMouse, dfDIMouse)")) return 0;
  if (!Step(input::kOk, "SetDataFormat(SysMouse, dfDIKeyboard)")) return 0;
  if (!Step(gMouse->SetCooperativeLevel(window, kCoop), "SetCooperativeLevel(SysMouse)")) return 0;
  if (!Step(gKeyboard->SetCooperativeLevel(window, kCoop), "SetCooperativeLevel(SysKeyboard)")) return 0;
  // The events are renewed before their addresses are handed to the devices. The getters return
  // null until this point.
  gMouseEventObject = input::AutoResetEvent();
  gKeyboardEventObject = input::AutoResetEvent();
  gMouseEvent = &gMouseEventObject;
  gKeyboardEvent = &gKeyboardEventObject;
  if (!Step(gMouse->SetEventNotification(gMouseEvent), "SetEventNotification(SysMouse)")) return 0;
  if (!Step(gKeyboard->SetEventNotification(gKeyboardEvent), "SetEventNotification(SysKeyboard)")) return 0;
  if (!Step(gMouse->SetBufferSize(kMouseBufferSize), "Set buffer size(SysMouse)")) return 0;
  if (!Step(gKeyboard->SetBufferSize(kKeyboardBufferSize), "Set buffer size(SysKeyboard)")) return 0;
  // Acquiring comes last because DirectInput refuses changes to the cooperative level, event or
  // buffer size of an acquired device.
  AcquireInputDevice(0);
  AcquireInputDevice(1);
  DebugPrintf("No Joystick Initialized\n");
  return 1;
}

void ShutdownDirectInput() {
  // The devices are given up before they are released, while the pointers are still valid.
  UnacquireInputDevices();
  if (gMouse) input::ReleaseDevice(gMouse);
  if (gKeyboard) input::ReleaseDevice(gKeyboard);
  gMouse = gKeyboard = nullptr;
  // With the pointers null, a second shutdown skips both releases, and the event getters report
  // that there is no input.
  gMouseEvent = gKeyboardEvent = nullptr;
  input::Close();
}

void AcquireInputDevice(int device) {
  // Acquiring fails without the focus; the focus message acquires again.
  if (device == 0 && gMouse) gMouse->Acquire();
  if (device == 1 && gKeyboard) gKeyboard->Acquire();
}

void UnacquireInputDevices() {
  if (gMouse) gMouse->Unacquire();
  if (gKeyboard) gKeyboard->Unacquire();
}

input::AutoResetEvent* GetMouseInputEvent() { return gMouseEvent; }
input::AutoResetEvent* GetKeyboardInputEvent() { return gKeyboardEvent; }

input::Device* InputMouseDevice() { return gMouse; }
input::Device* InputKeyboardDevice() { return gKeyboard; }

void ResetKeyState() {
  std::memset(gKeyDownTable, 0, sizeof gKeyDownTable);
  // The modifier flags are kept apart from the table, so they are cleared with it; otherwise Shift
  // or Ctrl would still count as held.
  gShiftHeld = gCtrlHeld = 0;
  if (gKeyStateResetHook) gKeyStateResetHook();
}

int IsKeyboardBinding() { return 1; }

bool IsAltHeld() { return KeyIsDown(56) || KeyIsDown(184); }
