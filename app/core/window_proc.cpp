/*
 * Creates the main window and answers its messages, with a message hook that sees queued messages
 * before they are dispatched. The hook blanks keys the game must not react to, so WndProc gets an
 * empty message in their place. Both read gAppActive, which WndProc updates on WM_ACTIVATEAPP and
 * which decides when input devices are acquired or given up.
 */
#include "app/core/window_proc.h"

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/input/input.h"
#include "app/sound/cd_player.h"
#include "platform/os/cursor.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "platform/os/window.h"

namespace {

void* gMainWindow = nullptr;
os::HookHandle gMessageHook = nullptr;

constexpr uint32_t kHostLookupDoneMessage = 0x403;
constexpr uint32_t kReacquireInputMessage = 0x408;

bool IsWindowsKey(uintptr_t vk) {
  return vk == os::VK_LWIN || vk == os::VK_RWIN || vk == os::VK_APPS;
}

void AcquireAllInputDevices() {
  AcquireInputDevice(0);
  AcquireInputDevice(1);
  AcquireInputDevice(2);
}

// Stands in while no services are installed, so gWindowServices is not null and WndProc can call
// through it unchecked.
WindowServices gNeutralWindowServices;
WindowServices* gWindowServices = &gNeutralWindowServices;

void Blank(os::Msg* msg) {
  msg->message = os::WM_NULL;
  msg->wParam = 0;
  msg->lParam = 0;
}

}  // namespace

void WindowServices::HostLookupDone(intptr_t) {}

void SetWindowServices(WindowServices* services) {
  gWindowServices = services ? services : &gNeutralWindowServices;
}

int CreateMainWindow() {
  gMainWindow = os::CreateMainWindow("Sarnhold", "Sarnhold", WndProc);
  if (!gMainWindow) return 0;
  // Without a display the game would run unseen and never end.
  if (const char* why = os::NoDisplayReason()) FatalExit(1, "no display: %s", why);
  // Set before any activation message is handled, so a first WM_ACTIVATEAPP that reports
  // activation does not acquire the devices again.
  gAppActive = 1;
  return 1;
}

void* GetMainWindow() { return gMainWindow; }

void DestroyMainWindow() {
  if (gMainWindow) os::DestroyWindow(gMainWindow);
  gMainWindow = nullptr;
  os::CloseVideo();
  os::ResetMessageQueue();
}

intptr_t WndProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case os::WM_KEYDOWN:
    case os::WM_KEYUP:
      if (IsWindowsKey(wParam)) return 0;
      break;
    case os::WM_DESTROY:
      os::PostQuitMessage(0);
      break;
    case os::WM_MOVE:
    case os::WM_SIZE:
      return 1;
    case os::WM_ACTIVATE: {
      // The default handling runs first and its result is returned, whether or not the level is
      // ended below.
      const intptr_t result = os::DefWindowProc(hwnd, message, wParam, lParam);
      // The low word of wParam holds the activation state and the high word is nonzero for a
      // minimised window; either one counts as leaving.
      const bool deactivated = os::LoWord(wParam) == os::WA_INACTIVE;
      const bool minimised = os::HiWord(wParam) != 0;
      if (hwnd == gMainWindow && (deactivated || minimised) &&
          gGameState == kGameStatePlaying && gNetworkGame) {
        // A network game cannot wait for a player who left the window.
        DebugPrintf("QuitLevel\n");
        SetLevelEndMessage("Lost connection.");
        RequestLevelExit();
      }
      return result;
    }
    case os::WM_SETFOCUS:
      AcquireAllInputDevices();
      return 0;
    case os::WM_ACTIVATEAPP:
      // Devices are touched only when the state changes; a repeated message with the same state
      // leaves them alone.
      if (wParam && !gAppActive) {
        AcquireAllInputDevices();
      } else if (!wParam && gAppActive) {
        UnacquireInputDevices();
      }
      gAppActive = wParam ? 1 : 0;
      break;
    case os::WM_SETCURSOR:
      // The shape is set again on each such message from gCursorShown, so ShowMouseCursor and
      // HideMouseCursor must keep that flag right. Returning 1 stops further cursor handling.
      os::SetCursor(gCursorShown ? os::CursorShape::kArrow : os::CursorShape::kNone);
      return 1;
    case os::WM_DISPLAYCHANGE:
      if (gAppActive && !os::IsWindowMinimized()) os::FitMainWindowToScreen();
      break;
    case os::MM_MCINOTIFY:
      if (gCDPlayer) gCDPlayer->OnNotify(wParam, lParam);
      break;
    case kHostLookupDoneMessage:
      gWindowServices->HostLookupDone(lParam);
      break;
    case kReacquireInputMessage:
      AcquireInputDevice(static_cast<int>(wParam));
      break;
    default:
      break;
  }
  // Cases that break still get the default handling; those that return have replaced it.
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

intptr_t GetMessageHook(int code, uintptr_t wParam, os::Msg* msg) {
  if ((code == os::HC_ACTION || code == os::HC_NOREMOVE) && msg) {
    switch (msg->message) {
      case os::WM_KEYDOWN:
      case os::WM_KEYUP:
        if (IsWindowsKey(msg->wParam)) Blank(msg);
        break;
      case os::WM_SYSKEYDOWN:
      case os::WM_ACTIVATEAPP:
        if (!gAppActive) {
          FatalExit(0, "system key while the game is inactive: the program ends");
        }
        // Alt+F4 is the player's way out: the same orderly end as closing the window.
        if (msg->wParam == os::VK_F4 && msg->message == os::WM_SYSKEYDOWN && gMainWindow)
          os::PostMessage(gMainWindow, os::WM_CLOSE, 0, 0);
        Blank(msg);
        break;
      default:
        break;
    }
  }
  // The next hook is called in every case that returns, and it sees the message after any
  // blanking.
  return os::CallNextHook(gMessageHook, code, wParam, msg);
}

void InstallMessageHook() {
  // The stored handle keeps a second call from installing the hook twice, and GetMessageHook needs
  // it to pass messages on.
  if (!gMessageHook) gMessageHook = os::SetMessageHook(GetMessageHook);
}

void RemoveMessageHook() {
  if (gMessageHook) os::UnhookMessageHook(gMessageHook);
  gMessageHook = nullptr;
}
