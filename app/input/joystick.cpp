/*
 * Turns raw stick readings into offsets from the stored centre and keeps the button bits of two
 * successive polls.
 */
#include "app/input/joystick.h"

#include <algorithm>
#include <cstdint>

#include "app/core/app_globals.h"
#include "app/input/iforce.h"

int gJoystickPresent = 0;
int32_t gJoystickState = 1;
int32_t gStickButtons = 0;
int32_t gStickPrevButtons = 0;

namespace {

// A position against the centre (clamped, so that no reading can overflow).
int32_t Offset(int32_t at, int32_t centre) {
  // The difference is taken in 64 bits: 2147483647 against a centre of -1 gives 2147483648, which
  // is clamped to 100000.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{at} - centre, -100000, 100000));
}

}  // namespace

bool ReadStick(StickRead* out) {
  // Moved even when the read fails, so a failed poll shows no button change.
  gStickPrevButtons = gStickButtons;
  int32_t status[4];
  if (!IForceGetStickPosition(status)) return false;
  gStickButtons = status[3];
  out->dx = Offset(status[0], gIForceStickPos[0]);
  out->dy = Offset(status[1], gIForceStickPos[1]);
  return true;
}

void PollJoystick() {
  if (!gJoystickPresent) return;
}
