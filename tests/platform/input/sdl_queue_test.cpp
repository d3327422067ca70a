// Real SDL events, pushed into SDL's own queue under the dummy video driver, taken by the
// message pump and gathered by the devices as the same records the injection makes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/device.h"
#include "platform/input/dinput_keys.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"

namespace {

intptr_t Proc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

// SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative value
// on error, so the check is for exactly 1.
void PushKey(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(SdlQueue, PushedKeyEventsArriveAsKeyboardRecords) {
  // The window comes first: the keyboard's foreground level is tied to it, and SDL video must be
  // running once it exists.
  void* window = os::CreateMainWindow("Sarnhold", "Sarnhold", Proc);
  ASSERT_TRUE(window);
  ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  ASSERT_TRUE(input::Open());
  input::AutoResetEvent event;
  input::Device* kb = input::CreateDevice(input::DeviceKind::kKeyboard);
  ASSERT_EQ(kb->SetCooperativeLevel(window, input::kCoopNonExclusive | input::kCoopForeground), input::kOk);
  ASSERT_EQ(kb->SetBufferSize(32), input::kOk);
  // The notification is set before Acquire, so it is in place when the first key arrives.
  ASSERT_EQ(kb->SetEventNotification(&event), input::kOk);
  ASSERT_EQ(kb->Acquire(), input::kOk);

  const SDL_Scancode keys[] = {SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_KP_ENTER,
                               SDL_SCANCODE_RALT, SDL_SCANCODE_PRINTSCREEN};
  for (SDL_Scancode sc : keys) PushKey(sc, true);
  // Only the Up key is released, which makes six events: five presses and one release.
  PushKey(SDL_SCANCODE_UP, false);
  os::PumpEvents();

  ASSERT_TRUE(event.Poll());
  input::DeviceEvent got[32];
  uint32_t n = 32;
  ASSERT_EQ(kb->GetDeviceData(got, &n), input::kOk);
  // The pairs are key code and data, in push order: 0x80 marks a press and 0 a release.
  const std::vector<std::pair<uint32_t, uint32_t>> want = {
      {17, 0x80}, {200, 0x80}, {156, 0x80}, {184, 0x80}, {183, 0x80}, {200, 0}};
  ASSERT_EQ(n, want.size());
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(got[i].offset, want[i].first) << i;
    EXPECT_EQ(got[i].data, want[i].second) << i;
    if (i) {
      // Sequence numbers must rise strictly, so records keep their order even when their times are
      // equal.
      EXPECT_GT(got[i].sequence, got[i - 1].sequence);
    }
  }
  // The same keys went on to the window as key messages.
  os::Msg msg;
  // Alt key presses can come as the WM_SYSKEY kinds, so both kinds count towards the six.
  int keyMessages = 0;
  while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE))
    if (msg.message == os::WM_KEYDOWN || msg.message == os::WM_SYSKEYDOWN ||
        msg.message == os::WM_KEYUP || msg.message == os::WM_SYSKEYUP)
      ++keyMessages;
  EXPECT_EQ(keyMessages, 6);
  // Input closes while the window given to the keyboard still exists.
  input::Close();
  os::DestroyWindow(window);
}

}  // namespace
