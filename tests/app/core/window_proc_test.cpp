/*
 * Checks how the main window's messages are filtered and answered. The hook tests pass hand-built
 * messages to GetMessageHook or let the queue run it, while the WndProc tests call the procedure
 * directly and look at its result, at globals such as gAppActive, and at what lands in the queue.
 * Window, queue and globals outlive a single test, so a test sets the flag it depends on and
 * empties the queue before reading from it. Paths that end the program or destroy the window run
 * as death tests in a child process.
 */
#include "app/core/window_proc.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/core/app_globals.h"
#include "net/session.h"
#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"

namespace {

// Creates the window on first use and shares it afterwards. Creation also activates the
// application, so a test that needs gAppActive at 0 has to clear it after the first call.
void* MainWindow() {
  if (!GetMainWindow()) CreateMainWindow();
  return GetMainWindow();
}

os::Msg KeyMessage(uint32_t message, uintptr_t vk) {
  return os::Msg{MainWindow(), message, vk, 0x00010001, 0};
}

// The window handle is not compared: a blanked message may keep its hwnd, and only the message
// number and both parameters have to be zero.
bool Blanked(const os::Msg& m) { return m.message == 0 && m.wParam == 0 && m.lParam == 0; }

SDL_Event FocusEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  return e;
}

}  // namespace

TEST(MessageHook, BlanksTheWindowsAndApplicationKeys) {
  gAppActive = 1;
  for (uint32_t message : {os::WM_KEYDOWN, os::WM_KEYUP}) {
    for (uint32_t vk : {os::VK_LWIN, os::VK_RWIN, os::VK_APPS}) {
      // Both codes matter because a message can be looked at without being removed, and the key
      // must be blanked then too.
      for (int code : {os::HC_ACTION, os::HC_NOREMOVE}) {
        os::Msg m = KeyMessage(message, vk);
        GetMessageHook(code, os::PM_REMOVE, &m);
        EXPECT_TRUE(Blanked(m)) << message << " " << vk << " " << code;
      }
    }
  }
}

TEST(MessageHook, LeavesOtherKeysAndOtherHookCodesAlone) {
  gAppActive = 1;
  os::Msg letter = KeyMessage(os::WM_KEYDOWN, 'A');
  GetMessageHook(os::HC_ACTION, os::PM_REMOVE, &letter);
  EXPECT_EQ(letter.message, os::WM_KEYDOWN);
  EXPECT_EQ(letter.wParam, uintptr_t{'A'});

  os::Msg otherCode = KeyMessage(os::WM_KEYDOWN, os::VK_LWIN);
  // Code 1 leaves even the left Windows key alone, the same key that the test above sees blanked
  // under the two handled codes.
  GetMessageHook(1, os::PM_REMOVE, &otherCode);
  EXPECT_EQ(otherCode.message, os::WM_KEYDOWN);
  GetMessageHook(os::HC_ACTION, os::PM_REMOVE, nullptr);  // no message: nothing to do
}

TEST(MessageHook, BlanksSystemKeysOtherThanF4WhileActive) {
  gAppActive = 1;
  for (uint32_t vk : {os::VK_MENU, uint32_t{'X'}, os::VK_F10, os::VK_SPACE}) {
    os::Msg m = KeyMessage(os::WM_SYSKEYDOWN, vk);
    GetMessageHook(os::HC_ACTION, os::PM_REMOVE, &m);
    EXPECT_TRUE(Blanked(m)) << vk;
  }
  // An activation message is no key, yet it is blanked as well when it passes through the hook.
  // WndProc handles the same message when it is called directly.
  os::Msg activate{MainWindow(), os::WM_ACTIVATEAPP, 1, 0, 0};
  GetMessageHook(os::HC_ACTION, os::PM_REMOVE, &activate);
  EXPECT_TRUE(Blanked(activate));
}

TEST(MessageHook, AltF4AsksTheWindowToCloseAsItsCloseButtonDoes) {
  gAppActive = 1;
  // Starts from an empty queue, so the close message found below can only come from the hook, and
  // the last PeekMessage proves that exactly one was posted.
  os::ResetMessageQueue();
  os::Msg m = KeyMessage(os::WM_SYSKEYDOWN, os::VK_F4);
  GetMessageHook(os::HC_ACTION, os::PM_REMOVE, &m);
  EXPECT_TRUE(Blanked(m));
  os::Msg next{};
  ASSERT_TRUE(os::PeekMessage(&next, nullptr, 0, 0, os::PM_REMOVE));
  EXPECT_EQ(next.message, os::WM_CLOSE);
  EXPECT_EQ(next.hwnd, MainWindow());
  EXPECT_FALSE(os::PeekMessage(&next, nullptr, 0, 0, os::PM_REMOVE));
}

TEST(MessageHookDeathTest, ASystemKeyWhileInactiveEndsTheProgram) {
  // In this style the child process runs the test again from its start, so the statements before
  // EXPECT_EXIT are executed there too.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  os::Msg m = KeyMessage(os::WM_SYSKEYDOWN, 'X');  // makes the window (which activates)
  // Has to follow KeyMessage: cleared earlier, the flag would be set again when the window is
  // created, and the hook would not see an inactive program.
  gAppActive = 0;
  // The code 0 becomes status 1: the end must not read as success.
  EXPECT_EXIT(GetMessageHook(os::HC_ACTION, os::PM_REMOVE, &m), ::testing::ExitedWithCode(1),
              "code 0.*inactive");
  gAppActive = 1;
}

TEST(MessageHook, WorksOnMessagesTakenFromTheQueue) {
  gAppActive = 1;
  os::ResetMessageQueue();
  InstallMessageHook();
  InstallMessageHook();  // once only
  os::PostMessage(MainWindow(), os::WM_KEYDOWN, os::VK_LWIN, 0);
  os::PostMessage(MainWindow(), os::WM_KEYDOWN, 'Q', 0);
  os::Msg m{};
  // Blanking does not drop a message: PeekMessage still returns true with an emptied one, and 'Q'
  // arrives as the second message.
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE));
  EXPECT_TRUE(Blanked(m));
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE));
  EXPECT_EQ(m.wParam, uintptr_t{'Q'});

  RemoveMessageHook();
  RemoveMessageHook();  // tolerated
  EXPECT_FALSE(os::MessageHookInstalled());
  // The same key now arrives unchanged, which shows that the blanking above was the hook's work
  // and not the queue's.
  os::PostMessage(MainWindow(), os::WM_KEYDOWN, os::VK_LWIN, 0);
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE));
  EXPECT_EQ(m.wParam, os::VK_LWIN);
}

// Switching away and back reaches the window procedure as sent messages: were they hooked,
// coming back while inactive would end the program.
TEST(MessageHookDeathTest, SwitchingApplicationsNeverEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Runs in the child, where the result is told by exit status: 3 means losing the focus did not
  // clear the flag, 4 that regaining it did not set it, and 5 that draining the queue changed it.
  auto life = [] {
    MainWindow();
    InstallMessageHook();
    gAppActive = 1;
    os::TranslateSdlEvent(FocusEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    if (gAppActive != 0) std::exit(3);
    os::TranslateSdlEvent(FocusEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    if (gAppActive != 1) std::exit(4);
    os::Msg m{};
    while (os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE)) os::DispatchMessage(&m);
    std::exit(gAppActive == 1 ? 0 : 5);
  };
  EXPECT_EXIT(life(), ::testing::ExitedWithCode(0), "");
}

TEST(WndProc, SwallowsWindowsKeysAndAnswersMoveAndSize) {
  void* hwnd = MainWindow();
  EXPECT_EQ(WndProc(hwnd, os::WM_KEYDOWN, os::VK_RWIN, 0), 0);
  EXPECT_EQ(WndProc(hwnd, os::WM_MOVE, 0, 0), 1);
  EXPECT_EQ(WndProc(hwnd, os::WM_SIZE, 0, 0), 1);
  EXPECT_EQ(WndProc(hwnd, os::WM_SETCURSOR, 0, 0), 1);
}

TEST(WndProc, DestroyAsksTheProgramToQuit) {
  os::ResetMessageQueue();
  WndProc(MainWindow(), os::WM_DESTROY, 0, 0);
  os::Msg m{};
  ASSERT_TRUE(os::PeekMessage(&m, nullptr, 0, 0, os::PM_REMOVE));
  EXPECT_EQ(m.message, os::WM_QUIT);
  EXPECT_EQ(m.wParam, 0u);
}

TEST(WndProc, ActivateAppFollowsWParam) {
  void* hwnd = MainWindow();
  gAppActive = 1;
  WndProc(hwnd, os::WM_ACTIVATEAPP, 0, 0);
  EXPECT_EQ(gAppActive, 0);
  WndProc(hwnd, os::WM_ACTIVATEAPP, 1, 0);
  EXPECT_EQ(gAppActive, 1);
}

TEST(WndProc, LeavingTheWindowDuringANetworkLevelEndsTheLevel) {
  struct Case {
    int gameState;
    int network;
    uintptr_t wParam;
    bool endsLevel;
  };
  // The low word of wParam is the activation state and the high word is nonzero for a minimised
  // window, so WA_ACTIVE | 0x10000 still counts as leaving. The last three rows each break one
  // condition: the window is active, the game is not a network game, or the state is 10 instead of
  // playing.
  const Case cases[] = {
      {kGameStatePlaying, 1, os::WA_INACTIVE, true},
      {kGameStatePlaying, 1, os::WA_ACTIVE | 0x10000u, true},  // minimised
      {kGameStatePlaying, 1, os::WA_ACTIVE, false},
      {kGameStatePlaying, 0, os::WA_INACTIVE, false},
      {10, 1, os::WA_INACTIVE, false},
  };
  for (const Case& c : cases) {
    gGameState = c.gameState;
    gNetworkGame = c.network;
    SetLevelEndMessage("");
    std::string debug;
    os::SetDebugCapture(&debug);
    WndProc(MainWindow(), os::WM_ACTIVATE, c.wParam, 0);
    // The capture points at a string local to this pass, so it is detached before that string is
    // destroyed.
    os::SetDebugCapture(nullptr);
    EXPECT_EQ(std::string(GetLevelEndMessage()) == "Lost connection.", c.endsLevel) << c.wParam;
    EXPECT_EQ(debug == "QuitLevel\n", c.endsLevel) << debug;
  }
  gGameState = 0;
  gNetworkGame = 0;
}

// The desktop's close request is an orderly quit: WM_CLOSE, the window destroyed, WM_QUIT.
TEST(WndProcDeathTest, ClosingTheWindowQuitsInOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto life = [] {
    void* hwnd = MainWindow();
    os::ResetMessageQueue();
    // The window must be gone when this call returns, before any message is fetched, so closing
    // does not wait for the message loop. Status 3 reports a window still there, 4 an ordinary
    // message where the quit was due, and 5 a wrong last message.
    os::TranslateSdlEvent(FocusEvent(SDL_WINDOWEVENT_CLOSE));
    if (os::IsWindow(hwnd)) std::exit(3);
    os::Msg m{};
    if (os::GetMessage(&m, nullptr, 0, 0)) std::exit(4);  // false: the quit message
    std::exit(m.message == os::WM_QUIT ? 0 : 5);
  };
  EXPECT_EXIT(life(), ::testing::ExitedWithCode(0), "");
}
