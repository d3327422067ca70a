// One wake-up of the play loop: the buffered records of both devices, merged in the order
// they happened and handed on by the input mode.

#include "game/input_poll.h"

#include <cstdio>

#include "app/display/screenshot.h"
#include "app/input/input.h"
#include "app/input/input_devices.h"
#include "app/input/keymap.h"
#include "app/core/game_clock.h"
#include "app/input/joystick.h"
#include "game/key_actions.h"
#include "game/local_tank.h"
#include "game/chat_line.h"
#include "game/frame_tick.h"
#include "game/game_pause.h"
#include "game/play_level.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/input/dinput_keys.h"
#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/frame_counters.h"
#include "shell/ingame_menus.h"
#include "shell/key_binding.h"
#include "world/human_player.h"
#include "world/sim_ticks.h"
#include "world/tick_instruction.h"

namespace {

int gScreenshotCount = 0;

// Reads what a device has; a device that lost its acquisition asks the window procedure to
// acquire it again (those records are lost), any other failure counts as no records.
uint32_t ReadDevice(input::Device* device, input::DeviceEvent* out, uint32_t max, void* window,
                    uintptr_t which) {
  if (!device) return 0;
  uint32_t count = max;
  const input::Result r = device->GetDeviceData(out, &count);
  if (r == input::kInputLost || r == input::kNotAcquired) {
    os::PostMessage(window, kInputReacquireMessage, which, 0);
    return 0;
  }
  return input::Succeeded(r) ? count : 0;
}

bool Pressed(const input::DeviceEvent& e) { return (e.data & input::kDownBit) != 0; }

int ActionOf(uint32_t code) { return code < static_cast<uint32_t>(kKeyMapSize) ? gKeyMap[code] : 0; }

void SaveGameScreenshot() {
  char path[64];
  if (!NextFreeScreenshotName("settings\\scrshts\\scrsht%d.tga", &gScreenshotCount, path, sizeof path)) {
    CheckScreenshotWritten(nullptr);
    return;
  }
  if (g3DDisplayOpen) {
    SaveScreenShot(path);
  } else {
    Begin3DScene();
    SaveScreenshot(path);
    End3DScene();
  }
  // The polygons the frame's scan conversion took, as the frame-rate overlay shows them, so
  // that the builds' runs of the same frames can be set side by side.
  if (CheckScreenshotWritten(path)) DebugPrintf("screenshot: %s, POLYS:%d\n", path, gPolygonCounter);
}

void HandleMouseEvent(const input::DeviceEvent& e) {
  if (gInGameMenuState != 0) {
    MenuMouseEvent(e);
    return;
  }
  if (gGamePaused) return;
  if (gInputMode == kInputModeGame) {
    HandleGameMouse(e);
  } else if (gInputMode == kInputModeDestroyed) {
    if (e.offset == input::kMouseOffsetWheel ||
        (e.offset >= input::kMouseOffsetButton0 && e.offset < input::kMouseOffsetButton0 + 3))
      RequestRespawn();
  }
}

}  // namespace

void RequestRespawn() {
  if (!gLocalPlayer) return;
  if (gRespawnState == kRespawnAtStart) {
    gLocalPlayer->SendTickGUID(TI_RESPAWN_AT_START, 2);
    gRespawnState = kRespawnRequested;
  } else if (gRespawnState == kRespawnHere) {
    const int16_t yaw = gCurrentCamera ? gCurrentCamera->m_yaw : 0;
    gLocalPlayer->SendTickShortGUID(TI_RESPAWN_HERE, yaw, 2);
    gRespawnState = kRespawnRequested;
  }
}

void HandleKeyEvent(const input::DeviceEvent& e) {
  const uint32_t code = e.offset & 0xFF;
  gKeyDownTable[code] = static_cast<int32_t>(e.data & input::kDownBit);
  gShiftHeld = (KeyIsDown(input::kKeyLeftShift) || KeyIsDown(input::kKeyRightShift)) ? 1 : 0;
  gCtrlHeld = (KeyIsDown(input::kKeyLeftCtrl) || KeyIsDown(input::kKeyRightCtrl)) ? 1 : 0;
  const bool pressed = Pressed(e);
  const int action = ActionOf(code);

  if (gInputMode == kInputModeKeyAssignment) {
    if (pressed && IsKeyboardBinding()) ForwardKeyToShell(static_cast<int>(code));
    return;
  }
  // A picture of the in-game menus is taken while they hold the keys.
  if (gInGameMenuState != 0 && pressed && action == kActionScreenshot) SaveGameScreenshot();
  if (gNetworkGame && gInGameMenuState != 0) {
    if (pressed && action == kActionPause) CloseAllInGameMenus();
    return;
  }
  if (gGamePaused) {
    if (pressed && action == kActionPause) {
      if (gNetworkGame) {
        if (gNetManager) gNetManager->RequestClock();
      } else {
        ResumeGame(0);
      }
    }
    return;
  }
  if (IsChatLineOpen()) {
    HandleChatKey(e);
    return;
  }
  if (pressed && action == kActionChat) {
    OpenChatLine();
    return;
  }
  if (pressed && action == kActionScreenshot) SaveGameScreenshot();
  if (gInputMode == kInputModeGame) {
    HandleGameKey(e);
  } else if (gInputMode == kInputModeDestroyed && pressed) {
    RequestRespawn();
  }
}

void PollInput(void* window) {
  input::DeviceEvent mouse[kMouseBufferSize];
  input::DeviceEvent keys[kKeyboardBufferSize];
  const uint32_t mouseCount = ReadDevice(InputMouseDevice(), mouse, kMouseBufferSize, window, 0);
  const uint32_t keyCount = ReadDevice(InputKeyboardDevice(), keys, kKeyboardBufferSize, window, 1);
  if (gInputMode == kInputModeKeyAssignment) PollJoystick();
  if (mouseCount == 0 && keyCount == 0) return;
  // Input that comes before the level shows its first frame is dropped, not delayed.
  if (gInputMode != kInputModeKeyAssignment && !(gFrameDrawn && gGameTick > 1)) return;
  uint32_t m = 0, k = 0;
  while (m < mouseCount && k < keyCount) {
    if (keys[k].sequence <= mouse[m].sequence) {
      HandleKeyEvent(keys[k++]);
    } else {
      HandleMouseEvent(mouse[m++]);
    }
  }
  while (k < keyCount) HandleKeyEvent(keys[k++]);
  while (m < mouseCount) HandleMouseEvent(mouse[m++]);
}
