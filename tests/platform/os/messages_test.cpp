/*
 * Drives the window message layer and compares what comes out. Messages that are posted, or made
 * from SDL key and mouse events, wait in a queue until GetMessage or PeekMessage takes them, and
 * hooks see them at that point. Sent messages and focus changes go straight to the window
 * procedure, past queue and hooks. The procedure and the hooks write to global records, which
 * SetUp empties together with the queue, while the window itself is shared by the suite.
 */
#include "platform/os/messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/os/window.h"

namespace {

struct Seen {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};
std::vector<Seen> gProcSeen;
std::vector<Seen> gHookSeen;

// Answers 77 to 0x9999, a result the tests can recognise as coming from here, and leaves other
// messages to the default handling.
intptr_t RecordingProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gProcSeen.push_back({message, wParam, lParam});
  if (message == 0x9999) return 77;
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

os::HookHandle gOuterHook = nullptr;
os::HookHandle gInnerHook = nullptr;

// The record's lParam field holds the hook code, not the message's lParam.
intptr_t OuterHook(int code, uintptr_t wParam, os::Msg* msg) {
  gHookSeen.push_back({msg->message, msg->wParam, code});
  if (msg->message == os::WM_USER) msg->wParam = 5;  // hooks may change what is taken
  return os::CallNextHook(gOuterHook, code, wParam, msg);
}

// Adds 1000 to the message number so that its records can be told from OuterHook's in the shared
// list. The recorded wParam is the hook's own argument, the peek's remove flag. Without
// CallNextHook the older hook would not run.
intptr_t InnerHook(int code, uintptr_t wParam, os::Msg* msg) {
  gHookSeen.push_back({msg->message + 1000, wParam, code});
  return os::CallNextHook(gInnerHook, code, wParam, msg);
}

class Messages : public ::testing::Test {
 protected:
  // The window the suite made is gone afterwards, so that later tests (those that make their
  // own in a child process among them) find none.
  static void TearDownTestSuite() {
    if (void* hwnd = os::MainWindowHandle()) os::DestroyWindow(hwnd);
    os::CloseVideo();
    os::ResetMessageQueue();
  }
  void SetUp() override {
    hwnd_ = os::MainWindowHandle();
    // The window is made only once, but its procedure is set for each test. The queue and the
    // records are cleared after that, so nothing left by creating the window counts in a test.
    if (!hwnd_) hwnd_ = os::CreateMainWindow("Test", "Test", RecordingProc);
    os::SetWindowProc(hwnd_, RecordingProc);
    os::ResetMessageQueue();
    gProcSeen.clear();
    gHookSeen.clear();
  }
  void TearDown() override {
    // A test that removes a hook itself sets the handle to null, so that it is not removed a
    // second time here.
    if (gOuterHook) os::UnhookMessageHook(gOuterHook);
    if (gInnerHook) os::UnhookMessageHook(gInnerHook);
    gOuterHook = gInnerHook = nullptr;
    os::ResetMessageQueue();
  }

  // Only the scancode is filled in and the SDL key code stays 0, so the key tests hold only if
  // translation goes by scancode.
  SDL_Event Key(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }

  std::vector<os::Msg> Drain() {
    std::vector<os::Msg> out;
    os::Msg m{};
    while (os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE)) out.push_back(m);
    return out;
  }

  void* hwnd_ = nullptr;
};

}  // namespace

TEST_F(Messages, PostedMessagesComeOutInOrderAndQuitComesLast) {
  os::PostMessage(hwnd_, os::WM_USER, 1, 10);
  // Posted between two messages, yet delivered only after both. GetMessage returns false for it
  // but still fills m, and once taken it does not come again.
  os::PostQuitMessage(3);
  os::PostMessage(hwnd_, os::WM_USER + 1, 2, 20);
  os::Msg m{};
  ASSERT_TRUE(os::GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, os::WM_USER);
  EXPECT_EQ(m.lParam, 10);
  EXPECT_EQ(m.hwnd, hwnd_);
  ASSERT_TRUE(os::GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, os::WM_USER + 1);
  EXPECT_FALSE(os::GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, os::WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE));
}

TEST_F(Messages, PeekWithoutRemoveAndFilters) {
  os::PostMessage(hwnd_, os::WM_KEYDOWN, 'A', 0);
  os::PostMessage(nullptr, os::WM_USER, 7, 0);
  os::Msg m{};
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_NOREMOVE));
  EXPECT_EQ(m.message, os::WM_KEYDOWN);
  // The filter passes over the key message, which the peek without removal left at the front of
  // the queue.
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, os::WM_USER, os::WM_USER, os::PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(m.hwnd, nullptr);  // a thread message
  EXPECT_FALSE(os::PeekMessage(&m, nullptr, os::WM_USER, os::WM_USER, os::PM_REMOVE));
  // The address of a local serves as a handle that no queued message belongs to.
  int other = 0;
  EXPECT_FALSE(os::PeekMessage(&m, &other, 0, 0, os::PM_REMOVE));  // another window's only
  ASSERT_TRUE(os::PeekMessage(&m, hwnd_, 0, 0, os::PM_REMOVE));
  EXPECT_EQ(m.message, os::WM_KEYDOWN);
  EXPECT_FALSE(os::MessagePending());
}

TEST_F(Messages, SentMessagesReachTheProcedureAtOnceAndNeverTheHook) {
  gOuterHook = os::SetMessageHook(OuterHook);
  EXPECT_EQ(os::SendMessage(hwnd_, 0x9999, 1, 2), 77);
  ASSERT_EQ(gProcSeen.size(), 1u);
  EXPECT_TRUE(gHookSeen.empty());
  EXPECT_FALSE(os::MessagePending());
  EXPECT_EQ(os::SendMessage(nullptr, 0x9999, 1, 2), 0);  // no window, no procedure
}

TEST_F(Messages, HooksSeeTakenMessagesNewestFirstAndMayChangeThem) {
  gOuterHook = os::SetMessageHook(OuterHook);
  gInnerHook = os::SetMessageHook(InnerHook);  // installed last, called first
  os::PostMessage(hwnd_, os::WM_USER, 1, 0);
  os::Msg m{};
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_NOREMOVE));
  ASSERT_EQ(gHookSeen.size(), 2u);
  // A peek without removal runs the hooks too: record 0 is InnerHook's and record 1 OuterHook's.
  // The message was posted with wParam 1, and the caller gets the 5 that OuterHook wrote.
  EXPECT_EQ(gHookSeen[0].message, os::WM_USER + 1000);
  EXPECT_EQ(gHookSeen[0].wParam, os::PM_NOREMOVE);
  EXPECT_EQ(gHookSeen[1].message, os::WM_USER);
  EXPECT_EQ(gHookSeen[1].lParam, os::HC_ACTION);
  EXPECT_EQ(m.wParam, 5u);
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE));
  // The second peek adds records 2 and 3, of which 2 is InnerHook's again.
  EXPECT_EQ(gHookSeen[2].wParam, os::PM_REMOVE);
  EXPECT_TRUE(os::UnhookMessageHook(gInnerHook));
  EXPECT_FALSE(os::UnhookMessageHook(gInnerHook));
  gInnerHook = nullptr;
}

TEST_F(Messages, DispatchGoesToTheWindowProcedure) {
  os::Msg m{hwnd_, 0x9999, 4, 5, 0};
  EXPECT_EQ(os::DispatchMessage(&m), 77);
  os::Msg thread{nullptr, 0x9999, 4, 5, 0};
  EXPECT_EQ(os::DispatchMessage(&thread), 0);
  EXPECT_EQ(gProcSeen.size(), 1u);
}

TEST_F(Messages, KeysBecomeKeyMessagesWithScanCodes) {
  os::TranslateSdlEvent(Key(SDL_SCANCODE_A, true));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_A, true, true));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_A, false));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_RIGHT, true));
  const auto got = Drain();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, os::WM_KEYDOWN);
  EXPECT_EQ(got[0].wParam, uintptr_t{'A'});
  // The low word is the repeat count 1, and bits 16 to 23 hold the scan code, 0x1E for A. Bit 30
  // says the key was already down and bit 31 that it is being released, so a release shows
  // 0xC01E0001. The right arrow has scan code 0x4D and bit 24 set for an extended key.
  EXPECT_EQ(static_cast<uint32_t>(got[0].lParam), 0x001E0001u);
  EXPECT_EQ(static_cast<uint32_t>(got[1].lParam), 0x401E0001u);  // repeat: was down
  EXPECT_EQ(got[2].message, os::WM_KEYUP);
  EXPECT_EQ(static_cast<uint32_t>(got[2].lParam), 0xC01E0001u);
  EXPECT_EQ(got[3].wParam, os::VK_RIGHT);
  EXPECT_EQ(static_cast<uint32_t>(got[3].lParam), 0x014D0001u);  // extended
}

TEST_F(Messages, AltMakesSystemKeys) {
  os::TranslateSdlEvent(Key(SDL_SCANCODE_LALT, true));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_F4, true));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_F4, false));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_LALT, false));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_F10, true));
  const auto got = Drain();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].message, os::WM_SYSKEYDOWN);
  EXPECT_EQ(got[0].wParam, os::VK_MENU);
  EXPECT_EQ(got[1].message, os::WM_SYSKEYDOWN);
  EXPECT_EQ(got[1].wParam, os::VK_F4);
  EXPECT_NE(got[1].lParam & (1 << 29), 0);  // Alt held
  EXPECT_EQ(got[2].message, os::WM_SYSKEYUP);
  EXPECT_EQ(got[3].message, os::WM_SYSKEYUP);
  EXPECT_EQ(got[4].message, os::WM_SYSKEYDOWN);  // F10 alone
}

TEST_F(Messages, TranslatePostsCharactersWithShiftAndCapsLock) {
  // Gives the character posted for a key press, or 0 if there is none. The press is built by hand,
  // so it changes no key state; Shift, Caps Lock and Ctrl come from the SDL events below.
  auto charOf = [&](uintptr_t vk) {
    os::Msg down{hwnd_, os::WM_KEYDOWN, vk, 0, 0};
    if (!os::TranslateMessage(&down)) return uint32_t{0};
    os::Msg m{};
    EXPECT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE));
    EXPECT_EQ(m.message, os::WM_CHAR);
    return static_cast<uint32_t>(m.wParam);
  };
  EXPECT_EQ(charOf('A'), uint32_t{'a'});
  EXPECT_EQ(charOf('1'), uint32_t{'1'});
  EXPECT_EQ(charOf(os::VK_RETURN), uint32_t{'\r'});
  EXPECT_EQ(charOf(os::VK_F1), 0u);  // no character

  os::TranslateSdlEvent(Key(SDL_SCANCODE_LSHIFT, true));
  // Discards Shift's own key message, which charOf would otherwise take in place of the character.
  Drain();
  EXPECT_EQ(charOf('A'), uint32_t{'A'});
  EXPECT_EQ(charOf('1'), uint32_t{'!'});
  EXPECT_EQ(charOf(os::VK_OEM_2), uint32_t{'?'});
  os::TranslateSdlEvent(Key(SDL_SCANCODE_LSHIFT, false));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_CAPSLOCK, true));
  os::TranslateSdlEvent(Key(SDL_SCANCODE_CAPSLOCK, false));
  Drain();
  // Caps Lock stays on after its release and affects letters only, so 1 does not become an
  // exclamation mark.
  EXPECT_EQ(charOf('A'), uint32_t{'A'});
  EXPECT_EQ(charOf('1'), uint32_t{'1'});
  // The lowest bit is the toggle; 0x8000, tested below for Ctrl, means the key is held.
  EXPECT_EQ(os::GetKeyState(os::VK_CAPITAL) & 1, 1);
  os::TranslateSdlEvent(Key(SDL_SCANCODE_LCTRL, true));
  Drain();
  // Ctrl turns a letter into its control character: C is 0x43, which becomes 3.
  EXPECT_EQ(charOf('C'), 3u);
  EXPECT_NE(os::GetKeyState(os::VK_CONTROL) & 0x8000, 0);
}

TEST_F(Messages, ActivationIsSentToTheProcedureNotPosted) {
  gOuterHook = os::SetMessageHook(OuterHook);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  os::TranslateSdlEvent(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  os::TranslateSdlEvent(e);
  // Three messages for each change. On loss WM_ACTIVATE comes before WM_ACTIVATEAPP, on gain after
  // it.
  ASSERT_EQ(gProcSeen.size(), 6u);
  EXPECT_EQ(gProcSeen[0].message, os::WM_ACTIVATE);
  EXPECT_EQ(gProcSeen[0].wParam, os::WA_INACTIVE);
  EXPECT_EQ(gProcSeen[1].message, os::WM_ACTIVATEAPP);
  EXPECT_EQ(gProcSeen[1].wParam, 0u);
  EXPECT_EQ(gProcSeen[2].message, os::WM_KILLFOCUS);
  EXPECT_EQ(gProcSeen[3].message, os::WM_ACTIVATEAPP);
  EXPECT_EQ(gProcSeen[3].wParam, 1u);
  EXPECT_EQ(gProcSeen[4].message, os::WM_ACTIVATE);
  EXPECT_EQ(gProcSeen[5].message, os::WM_SETFOCUS);
  EXPECT_FALSE(os::MessagePending());
  EXPECT_TRUE(gHookSeen.empty());
}

TEST_F(Messages, MouseEventsBecomeMouseMessages) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 320;
  e.motion.y = 200;
  e.motion.state = SDL_BUTTON_LMASK;
  os::TranslateSdlEvent(e);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 5;
  b.button.y = 6;
  os::TranslateSdlEvent(b);
  const auto got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, os::WM_MOUSEMOVE);
  EXPECT_EQ(got[0].wParam, os::MK_LBUTTON);
  // x is in the low word and y in the high word.
  EXPECT_EQ(os::LoWord(static_cast<uintptr_t>(got[0].lParam)), 320u);
  EXPECT_EQ(os::HiWord(static_cast<uintptr_t>(got[0].lParam)), 200u);
  EXPECT_EQ(got[1].message, os::WM_RBUTTONDOWN);
  EXPECT_EQ(got[1].lParam, os::MakeLParam(5, 6));
}

TEST_F(Messages, ObserversSeeRawSdlEvents) {
  // Static, so that the lambda can count without a capture; set to 0 again in case the test is
  // repeated in one process.
  static int seen = 0;
  seen = 0;
  auto observer = [](const SDL_Event& e) {
    if (e.type == SDL_USEREVENT) ++seen;
  };
  os::AddSdlEventObserver(observer);
  // A double registration would count the first event twice, or survive the single removal and
  // count the second event; either would make seen more than 1.
  os::AddSdlEventObserver(observer);  // once
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  os::PumpEvents();
  os::RemoveSdlEventObserver(observer);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  os::PumpEvents();
  EXPECT_EQ(seen, 1);
}
