/*
 * Turns stick readings into tank commands during play, and into camera movement and respawn
 * requests once the tank is destroyed. PollJoystickForMode picks the handler from gInputMode, and
 * each handler starts with ReadStick, which moves the current button word to the previous one
 * before fetching a new one. The press and release tests compare those two words, so there must be
 * just one read per poll: a second would swallow the edges.
 */
#include "app/joystick.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/core/app_globals.h"
#include "app/input/iforce.h"
#include "app/input/input.h"
#include "app/local_tank.h"
#include "render/camera.h"
#include "tank/hmntank.h"

int gJoystickPresent = 0;
int32_t gJoystickState = 1;
int32_t gStickButtons = 0;
int32_t gStickPrevButtons = 0;

namespace {

struct StickRead {
  int32_t dx, dy;
};

// A position against the centre (clamped, so that no reading can overflow).
int32_t Offset(int32_t at, int32_t centre) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{at} - centre, -100000, 100000));
}

// Reads the stick; false when it does not answer.
bool ReadStick(StickRead* out) {
  // Copied before the read can fail: after a failure both words are equal, so a button that stays
  // down does not count as pressed again.
  gStickPrevButtons = gStickButtons;
  int32_t status[4];
  if (!IForceGetStickPosition(status)) return false;
  gStickButtons = status[3];
  out->dx = Offset(status[0], gIForceStickPos[0]);
  out->dy = Offset(status[1], gIForceStickPos[1]);
  return true;
}

uint32_t Now() { return static_cast<uint32_t>(gStickButtons); }
uint32_t Before() { return static_cast<uint32_t>(gStickPrevButtons); }
bool PressEdge(uint32_t mask) { return (Now() & mask) && !(Before() & mask); }
bool ReleaseEdge(uint32_t mask) { return !(Now() & mask) && (Before() & mask); }

void FireButton(uint32_t mask, int32_t slot) {
  if (PressEdge(mask)) IssueTankCommand(kTankFire, slot);
  if (ReleaseEdge(mask)) IssueTankCommand(kTankStopFire, slot);
}

}  // namespace

void PollJoystick() {
  if (!gJoystickPresent) return;
}

// In other modes the stick is not read, so the first read afterwards is compared with the last
// buttons seen before.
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
    // The turn rate grows with deflection up to 1.5: an offset of 50 gives 0.75, and 100 or more
    // gives the full 1.5.
    const float amount = std::min(static_cast<float>(std::abs(stick.dx)) * 0.01f, 1.0f) * 1.5f;
    q->SetTurn(stick.dx > 0 ? amount : -amount);
  }
  if (q) {
    if (PressEdge(kStickRight)) q->SetMoveX(1.0f);
    if (PressEdge(kStickLeft)) q->SetMoveX(-1.0f);
    if (PressEdge(kStickForward)) q->SetThrottle(1.0f);
    if (PressEdge(kStickBack)) q->SetThrottle(-1.0f);
  }
  // Firing and weapon changes go through IssueTankCommand and do not need the queue, so they stand
  // outside the null check.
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
      // One poll moves the pitch by at most 100. The limits are applied in int, before the value
      // is narrowed to 16 bits.
      const int pitch = camera->m_pitch - std::clamp(stick.dy, -100, 100);
      camera->m_pitch = static_cast<int16_t>(std::clamp(pitch, -398, 227));
    }
    if (std::abs(stick.dx) > kStickDeadZone)
      camera->m_yaw = static_cast<int16_t>((camera->m_yaw - std::clamp(stick.dx, -100, 100)) & 2047);
  }
  // Tests whether a button is down, not whether it was just pressed, so one already held when the
  // tank was destroyed counts as well.
  if (gStickButtons != 0) {
    // As from the keyboard and the mouse: one request, with the reserved identities.
    RequestRespawn();
    gStickPrevButtons = 0;
  }
}
