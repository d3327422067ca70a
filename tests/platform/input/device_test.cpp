/*
 * Checks buffered keyboard and mouse devices: injected input or SDL events go in, become records
 * in a device's buffer and come out through GetDeviceData. A device is configured first and then
 * acquired, and only an acquired one gathers. The tests cover the order of records, partial reads,
 * overflow, refused settings and the loss of window focus. Input and devices share state behind
 * the input namespace, which the fixture opens before each test and closes after it.
 */
#include "platform/input/device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/dinput_keys.h"
#include "platform/os/debug.h"
#include "platform/os/window.h"

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(input::Open()); }
  void TearDown() override {
    // The capture points at a string local to one test, so it is taken back before Close and
    // before the next test.
    os::SetDebugCapture(nullptr);
    input::Close();
  }

  // A device that gathers in the background (no window needed).
  input::Device* Make(input::DeviceKind kind, uint32_t size, input::AutoResetEvent* event) {
    // Acquire comes last because the buffer size cannot be changed on an acquired device.
    input::Device* d = input::CreateDevice(kind);
    EXPECT_EQ(d->SetCooperativeLevel(nullptr, input::kCoopNonExclusive | input::kCoopBackground), input::kOk);
    EXPECT_EQ(d->SetBufferSize(size), input::kOk);
    EXPECT_EQ(d->SetEventNotification(event), input::kOk);
    EXPECT_EQ(d->Acquire(), input::kOk);
    return d;
  }

  static std::vector<input::DeviceEvent> Read(input::Device* d, uint32_t max, input::Result* r) {
    std::vector<input::DeviceEvent> out(max);
    // The count goes in as the room available and comes back as the number of records read, to
    // which the vector is then cut.
    uint32_t n = max;
    *r = d->GetDeviceData(out.data(), &n);
    out.resize(n);
    return out;
  }
};

TEST_F(DeviceTest, RecordsComeOutOldestFirstAndSignalTheEvent) {
  input::AutoResetEvent keyEvent, mouseEvent;
  input::Device* kb = Make(input::DeviceKind::kKeyboard, 32, &keyEvent);
  input::Device* mouse = Make(input::DeviceKind::kMouse, 64, &mouseEvent);
  input::InjectKey(input::kKeySpace, true);
  input::InjectMouseMotion(5, -3);
  input::InjectKey(input::kKeySpace, false);
  input::InjectMouseButton(1, true);
  // Two key records arrived but a single Poll uses up the signal, so a reader has to empty the
  // buffer and not count on one signal per record.
  EXPECT_TRUE(keyEvent.Poll());
  EXPECT_FALSE(keyEvent.Poll());  // auto-reset
  EXPECT_TRUE(mouseEvent.IsSignalled());

  input::Result r;
  auto keys = Read(kb, 32, &r);
  EXPECT_EQ(r, input::kOk);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].offset, input::kKeySpace);
  EXPECT_EQ(keys[0].data, input::kDownBit);
  EXPECT_EQ(keys[1].data, 0u);
  auto moves = Read(mouse, 64, &r);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].offset, input::kMouseOffsetX);
  EXPECT_EQ(static_cast<int32_t>(moves[0].data), 5);
  EXPECT_EQ(moves[1].offset, input::kMouseOffsetY);
  EXPECT_EQ(static_cast<int32_t>(moves[1].data), -3);
  // A motion on both axes gives two records, x before y, and the shared sequence number is what
  // ties them together.
  EXPECT_EQ(moves[0].sequence, moves[1].sequence);  // one motion
  EXPECT_EQ(moves[2].offset, input::kMouseOffsetButton0 + 1);
  // Sequence numbers order the records of both devices as they happened.
  EXPECT_LT(keys[0].sequence, moves[0].sequence);
  EXPECT_LT(moves[0].sequence, keys[1].sequence);
  EXPECT_LT(keys[1].sequence, moves[2].sequence);
}

TEST_F(DeviceTest, AReadTakesAtMostWhatWasAskedAndKeepsTheRest) {
  input::Device* kb = Make(input::DeviceKind::kKeyboard, 32, nullptr);
  // Five presses, codes 2 to 6: the first read takes 2, 3 and 4, and the second gets 5 and 6.
  for (uint32_t code = 2; code < 7; ++code) input::InjectKey(code, true);
  input::Result r;
  auto first = Read(kb, 3, &r);
  auto rest = Read(kb, 32, &r);
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(first[0].offset, 2u);
  EXPECT_EQ(rest[1].offset, 6u);
}

TEST_F(DeviceTest, AFullBufferDropsTheNewestRecordsWithADiagnostic) {
  std::string log;
  os::SetDebugCapture(&log);
  input::Device* kb = Make(input::DeviceKind::kKeyboard, 32, nullptr);
  // Codes cycle through 2 to 11, so the last kept record, i = 31, has code 2 + 31 % 10 = 3. Had
  // the oldest been dropped instead, the last would be i = 39 with code 11.
  for (int i = 0; i < 40; ++i) input::InjectKey(static_cast<uint32_t>(2 + i % 10), i % 2 == 0);
  input::Result r;
  auto got = Read(kb, 64, &r);
  EXPECT_EQ(r, input::kBufferOverflow);
  // Overflow counts as success because the kept records are still delivered; a caller that treats
  // it as failure would lose them.
  EXPECT_TRUE(input::Succeeded(r));
  ASSERT_EQ(got.size(), 32u);
  EXPECT_EQ(got[0].offset, 2u);   // the oldest are kept
  EXPECT_EQ(got[31].offset, 3u);  // record 31 of 40
  EXPECT_NE(log.find("keyboard buffer is full (32 records)"), std::string::npos) << log;
  EXPECT_EQ(log.find("full", log.find("full") + 1), std::string::npos);  // said once
  got = Read(kb, 64, &r);
  // The overflow is reported by one read only, and the next starts clean.
  EXPECT_EQ(r, input::kOk);
  EXPECT_TRUE(got.empty());
}

TEST_F(DeviceTest, OnlyAnAcquiredBufferedDeviceGathers) {
  input::Device* kb = input::CreateDevice(input::DeviceKind::kKeyboard);
  // A foreground device needs a window whose focus it can follow, so a null window is refused,
  // while the background level below accepts it.
  EXPECT_EQ(kb->SetCooperativeLevel(nullptr, input::kCoopNonExclusive | input::kCoopForeground),
            input::kInvalidParam);
  // Exclusive and non-exclusive contradict each other.
  EXPECT_EQ(kb->SetCooperativeLevel(nullptr, input::kCoopExclusive | input::kCoopNonExclusive |
                                                 input::kCoopBackground),
            input::kInvalidParam);
  ASSERT_EQ(kb->SetCooperativeLevel(nullptr, input::kCoopNonExclusive | input::kCoopBackground), input::kOk);
  input::DeviceEvent e[4];
  uint32_t n = 4;
  EXPECT_EQ(kb->GetDeviceData(e, &n), input::kNotAcquired);
  // A failed read sets the count to zero, so the caller never takes old array contents for
  // records. The count must therefore be set again before every call.
  EXPECT_EQ(n, 0u);
  ASSERT_EQ(kb->Acquire(), input::kOk);
  n = 4;
  EXPECT_EQ(kb->GetDeviceData(e, &n), input::kNotBuffered);
  // The size can be set only while the device is released.
  EXPECT_EQ(kb->SetBufferSize(8), input::kAcquired);
  ASSERT_EQ(kb->Unacquire(), input::kOk);
  ASSERT_EQ(kb->SetBufferSize(8), input::kOk);
  input::InjectKey(30, true);  // not acquired: lost
  ASSERT_EQ(kb->Acquire(), input::kOk);
  input::InjectKey(31, true);
  n = 4;
  EXPECT_EQ(kb->GetDeviceData(e, &n), input::kOk);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(e[0].offset, 31u);
  // Unacquiring drops what was gathered.
  input::InjectKey(32, true);
  // Both results are left unchecked here; what matters is that key 32 is gone after the device is
  // acquired again.
  kb->Unacquire();
  kb->Acquire();
  n = 4;
  kb->GetDeviceData(e, &n);
  EXPECT_EQ(n, 0u);
}

// Fills in just the type and the kind of window event, which is all these tests supply.
SDL_Event WindowEvent(uint8_t which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

intptr_t Proc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DeviceTest, AForegroundDeviceFollowsTheFocus) {
  // A foreground device is tied to a real window, so this test cannot use the background helper.
  void* window = os::CreateMainWindow("Sarnhold", "Sarnhold", Proc);
  ASSERT_TRUE(window);
  input::AutoResetEvent event;
  input::Device* mouse = input::CreateDevice(input::DeviceKind::kMouse);
  ASSERT_EQ(mouse->SetCooperativeLevel(window, input::kCoopNonExclusive | input::kCoopForeground), input::kOk);
  mouse->SetBufferSize(64);
  mouse->SetEventNotification(&event);
  ASSERT_EQ(mouse->Acquire(), input::kOk);
  input::InjectMouseButton(0, true);
  // Uses up the signal from the click, so the Poll after the focus loss can succeed only because
  // of the loss itself.
  event.Poll();

  input::HandleSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(mouse->Acquired());
  EXPECT_TRUE(event.Poll());  // the reader wakes to learn of the loss
  input::DeviceEvent e[4];
  uint32_t n = 4;
  // The loss is told once. The next read reports a device that is simply not acquired, and
  // acquiring is refused until the focus returns.
  EXPECT_EQ(mouse->GetDeviceData(e, &n), input::kInputLost);
  EXPECT_EQ(n, 0u);
  n = 4;
  EXPECT_EQ(mouse->GetDeviceData(e, &n), input::kNotAcquired);
  EXPECT_EQ(mouse->Acquire(), input::kOtherAppHasPrio);

  input::HandleSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  // The test acquires the device again itself once the window has the focus.
  EXPECT_EQ(mouse->Acquire(), input::kOk);
  input::InjectMouseWheel(-120);
  n = 4;
  EXPECT_EQ(mouse->GetDeviceData(e, &n), input::kOk);
  ASSERT_EQ(n, 1u);  // the click before the loss is gone
  EXPECT_EQ(e[0].offset, input::kMouseOffsetWheel);
  os::DestroyWindow(window);
}

TEST_F(DeviceTest, SdlEventsBecomeRecords) {
  input::Device* kb = Make(input::DeviceKind::kKeyboard, 32, nullptr);
  input::Device* mouse = Make(input::DeviceKind::kMouse, 64, nullptr);
  auto key = [](Uint32 type, SDL_Scancode sc, int repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
  };
  input::HandleSdlEvent(key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, 0));
  // Carries repeat = 1 and must leave no record, so the three key events give two records.
  input::HandleSdlEvent(key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, 1));  // the keyboard's repeat
  input::HandleSdlEvent(key(SDL_KEYUP, SDL_SCANCODE_RCTRL, 0));
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  // SDL numbers the middle button 2, between left and right, while the device has it at index 2
  // counted from 0. Subtracting one would give the wrong button.
  e.button.button = SDL_BUTTON_MIDDLE;
  input::HandleSdlEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  // Flipped means the sign is reversed: one step of +1 becomes -1, and at 120 per step the record
  // holds -120.
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  input::HandleSdlEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  // An axis that did not move gives no record, so this motion yields only the y one.
  e.motion.xrel = 0;
  e.motion.yrel = 7;
  input::HandleSdlEvent(e);

  input::Result r;
  auto keys = Read(kb, 32, &r);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].offset, input::kKeyRightCtrl);
  EXPECT_EQ(keys[0].data, input::kDownBit);
  EXPECT_EQ(keys[1].data, 0u);
  auto moves = Read(mouse, 64, &r);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].offset, input::kMouseOffsetButton0 + 2);
  EXPECT_EQ(moves[1].offset, input::kMouseOffsetWheel);
  EXPECT_EQ(static_cast<int32_t>(moves[1].data), -120);
  EXPECT_EQ(moves[2].offset, input::kMouseOffsetY);  // no x record for no x motion
}

}  // namespace
