/*
 * Turns the stick's state into commands for the local tank or into camera movement, depending on
 * the input mode. While the tank is driven, buttons act on the change between gStickPrevButtons
 * and gStickButtons; once it is destroyed, their plain state counts. A poll whose ReadStick fails
 * changes nothing.
 */
#include "game/stick_controls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/input/input.h"
#include "app/input/joystick.h"
#include "game/input_poll.h"
#include "game/local_tank.h"
#include "render/camera.h"
#include "tank/hmntank.h"

namespace {

uint32_t Now() { return static_cast<uint32_t>(gStickButtons); }
uint32_t Before() { return static_cast<uint32_t>(gStickPrevButtons); }
// A mask of several bits acts as one button: with mask 0x21, going from 0x01 to 0x21 is no new
// press.
bool PressEdge(uint32_t mask) { return (Now() & mask) && !(Before() & mask); }
bool ReleaseEdge(uint32_t mask) { return !(Now() & mask) && (Before() & mask); }

void FireButton(uint32_t mask, int32_t slot) {
  if (PressEdge(mask)) IssueTankCommand(kTankFire, slot);
  if (ReleaseEdge(mask)) IssueTankCommand(kTankStopFire, slot);
}

}  // namespace

void PollJoystickForMode() {
  if (gInputMode == kInputModeGame) {
    StickGameControl();
  } else if (gInputMode == kInputModeDestroyed) {
    StickDestroyedControl();
  }
}

void StickGameControl() {
  StickRead stick;
  if (!ReadStick(&stick)) return;
  CommandQueue* q = LocalTankCommands();
  if (q && std::abs(stick.dx) > kStickDeadZone) {
    // A deflection of 50 gives a turn of 0.75; from 100 upwards it stays at 1.5.
    const float amount = std::min(static_cast<float>(std::abs(stick.dx)) * 0.01f, 1.0f) * 1.5f;
    q->SetTurn(stick.dx > 0 ? amount : -amount);
  }
  if (q) {
    if (PressEdge(kStickRight)) q->SetMoveX(1.0f);
    if (PressEdge(kStickLeft)) q->SetMoveX(-1.0f);
    if (PressEdge(kStickForward)) q->SetThrottle(1.0f);
    if (PressEdge(kStickBack)) q->SetThrottle(-1.0f);
  }
  FireButton(kStickFireSlot0, 0);
  FireButton(kStickFireSlot1, kMainWeaponCycleSlot);
  if (PressEdge(kStickNextSlot0)) IssueTankCommand(kTankNextWeapon, 0);
  if (PressEdge(kStickNextSlot1)) IssueTankCommand(kTankNextWeapon, kMainWeaponCycleSlot);
}

void StickDestroyedControl() {
  StickRead stick;
  if (!ReadStick(&stick)) return;
  if (Camera* camera = gCurrentCamera) {
    if (std::abs(stick.dy) > kStickDeadZone) {
      // Computed as int, so the limits apply before the value is narrowed to 16 bits.
      const int pitch = camera->m_pitch - std::clamp(stick.dy, -100, 100);
      camera->m_pitch = static_cast<int16_t>(std::clamp(pitch, -398, 227));
    }
    // The mask wraps the yaw into 0 to 2047: yaw 10 with dx 100 gives -90, stored as 1958.
    if (std::abs(stick.dx) > kStickDeadZone)
      camera->m_yaw = static_cast<int16_t>((camera->m_yaw - std::clamp(stick.dx, -100, 100)) & 2047);
  }
  if (gStickButtons != 0) {
    // As from the keyboard and the mouse: one request, with the reserved identities.
    RequestRespawn();
    gStickPrevButtons = 0;
  }
}
