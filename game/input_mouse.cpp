// The mouse during play: steering and aiming the tank, the wheel and the two fire buttons;
// and the in-game menus' cursor.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/input/input.h"
#include "game/local_tank.h"
#include "game/input_poll.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"
#include "shell/shell_input.h"
#include "tank/hmntank.h"
#include "world/sight.h"

namespace {

// The record holds the motion as unsigned data; the cast brings the sign back, so 0xFFFFFFFD reads
// as -3.
int32_t Motion(const input::DeviceEvent& e) { return static_cast<int32_t>(e.data); }

bool Pressed(const input::DeviceEvent& e) { return (e.data & input::kDownBit) != 0; }

// The float steps keep the game's rounding; the clamp only keeps absurd records in range.
int Truncated(float v) { return static_cast<int>(std::clamp(v, -1.0e6f, 1.0e6f)); }

// Fractions are dropped toward zero: at a sensitivity of 0.5, motions of 3 and -3 give 1 and -1.
int Scaled(int32_t motion) { return Truncated(static_cast<float>(motion) * gMouseSensitivity); }

// The sum is made in 64 bits so that a huge motion cannot overflow before the clamp. At 630 with a
// motion of 20 and a size of 640, the cursor stops at 639.
int MovedCursor(int at, int32_t motion, int size) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{at} + motion, 0, size - 1));
}

}  // namespace

void HandleGameMouse(const input::DeviceEvent& e) {
  switch (e.offset) {
    case input::kMouseOffsetX: {
      const int m = Scaled(Motion(e));
      // Multiplying abs(m) by m squares the motion but keeps its sign. With m at 10 and an
      // acceleration of 0.5 the curve is 12.5, cut to 12, so the aim is set to -22.
      const float curve = static_cast<float>(std::abs(m)) * static_cast<float>(m) * gMouseAcceleration * 0.25f;
      if (CommandQueue* commands = LocalTankCommands())
        commands->SetAimX(static_cast<float>(-m - Truncated(curve)));
      break;
    }
    case input::kMouseOffsetY: {
      const int m = Scaled(Motion(e));
      if (Sight* sight = GetSight()) sight->MoveAimPoint(0, 2 * m);
      break;
    }
    case input::kMouseOffsetWheel:
      IssueTankCommand(Motion(e) == input::kWheelStep ? kTankNextWeapon : kTankPreviousWeapon,
                       kMainWeaponCycleSlot);
      break;
    case input::kMouseOffsetButton0:
    case input::kMouseOffsetButton0 + 1:
      // The button's offset gives the slot, 0 or 1, so a release stops the same slot that its
      // press fired.
      IssueTankCommand(Pressed(e) ? kTankFire : kTankStopFire,
                       static_cast<int32_t>(e.offset - input::kMouseOffsetButton0));
      break;
    default:
      break;
  }
}

// Each axis arrives as its own record, so a diagonal move sends two move messages, the first with
// only one coordinate updated. Events without a case are still routed, with message 0.
void MenuMouseEvent(const input::DeviceEvent& e) {
  const ResolutionMode& mode = CurrentResolution();
  uint32_t message = 0;
  switch (e.offset) {
    case input::kMouseOffsetX:
      gGameCursor.x = MovedCursor(gGameCursor.x, Motion(e), mode.width);
      message = os::WM_MOUSEMOVE;
      break;
    case input::kMouseOffsetY:
      gGameCursor.y = MovedCursor(gGameCursor.y, Motion(e), mode.height);
      message = os::WM_MOUSEMOVE;
      break;
    case input::kMouseOffsetButton0:
      message = Pressed(e) ? os::WM_LBUTTONDOWN : os::WM_LBUTTONUP;
      break;
    default:
      break;
  }
  RouteShellInput(os::MainWindowHandle(), message, 0, os::MakeLParam(gGameCursor.x, gGameCursor.y),
                  e.timeStamp, gGameCursor.x, gGameCursor.y);
}
