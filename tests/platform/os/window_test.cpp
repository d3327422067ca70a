/*
 * Checks the window, message box and cursor layer without showing anything. The window tests run
 * in child processes whose exit code tells which check failed first, and Proc records in gSeen the
 * messages that reach it. Message box tests share a fixture that clears the process-wide record
 * and scripted answer. The cursor tests change process-wide state in steps that build on each
 * other, and they end by undoing it.
 */
#include "platform/os/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/cursor.h"
#include "platform/os/msgbox.h"

namespace {

std::vector<uint32_t> gSeen;

// Records before forwarding, so a message that the default procedure sends in turn lands after its
// cause: WM_CLOSE, then WM_DESTROY.
intptr_t Proc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gSeen.push_back(message);
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Window creation is once per process: each life runs in a child.
TEST(MainWindowDeathTest, HeadlessWindowLivesAndDies) {
  // The threadsafe style starts the test binary anew for the child, so it inherits neither a
  // window nor entries in gSeen.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto life = [] {
    // A null class or procedure must fail without using up the single window: the valid call that
    // follows has to succeed.
    if (os::CreateMainWindow(nullptr, "t", Proc) || os::CreateMainWindow("c", "t", nullptr))
      std::exit(2);
    void* hwnd = os::CreateMainWindow("Sarnhold", "Sarnhold", Proc);
    if (!hwnd || os::MainWindowHandle() != hwnd || !os::IsWindow(hwnd)) std::exit(3);
    if (!os::IsHeadless()) std::exit(4);  // SDL_VIDEODRIVER=dummy shows nothing
    // Exactly one message: creation delivers WM_CREATE before it returns, and the two refused
    // calls delivered nothing.
    if (gSeen != std::vector<uint32_t>{os::WM_CREATE}) std::exit(5);
    if (os::CreateMainWindow("Sarnhold", "again", Proc)) std::exit(6);  // only one
    if (!os::DestroyWindow(hwnd) || os::IsWindow(hwnd) || os::MainWindowHandle()) std::exit(7);
    // Only the last message is compared, so others may come before WM_DESTROY. Destroying the dead
    // handle again must report failure.
    if (gSeen.back() != os::WM_DESTROY || os::DestroyWindow(hwnd)) std::exit(8);
    // The limit counts live windows: once the first is destroyed, the same class can be created
    // again.
    void* second = os::CreateMainWindow("Sarnhold", "Sarnhold", Proc);
    std::exit(second ? 0 : 9);
  };
  EXPECT_EXIT(life(), ::testing::ExitedWithCode(0), "");
}

TEST(MainWindowDeathTest, CloseRequestClosesThroughTheProcedure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto life = [] {
    void* hwnd = os::CreateMainWindow("Sarnhold", "Sarnhold", Proc);
    // Drops the WM_CREATE left by creation, so the comparison sees only what the close request
    // causes.
    gSeen.clear();
    // The send is synchronous: the whole chain from close to destruction must have run when it
    // returns.
    os::SendMessage(hwnd, os::WM_CLOSE, 0, 0);
    const bool ok = gSeen == std::vector<uint32_t>{os::WM_CLOSE, os::WM_DESTROY} &&
                    !os::IsWindow(hwnd);
    std::exit(ok ? 0 : 3);
  };
  EXPECT_EXIT(life(), ::testing::ExitedWithCode(0), "");
}

TEST(MainWindow, WindowedModeFollowsTheEnvironment) {
  const char* old = std::getenv("SARNHOLD_WINDOWED");
  // Copied because setenv may invalidate the string getenv returned; afterwards `old` only tells
  // whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("SARNHOLD_WINDOWED", "1", 1);
  EXPECT_TRUE(os::WindowedMode());
  // The second value must take effect at once, so the mode cannot be cached from the first call.
  setenv("SARNHOLD_WINDOWED", "0", 1);
  EXPECT_FALSE(os::WindowedMode());
  if (old) setenv("SARNHOLD_WINDOWED", saved.c_str(), 1);
  else unsetenv("SARNHOLD_WINDOWED");
}

TEST(MainWindow, LogicalSizeIgnoresNonsense) {
  os::SetLogicalSize(800, 600);
  // A zero width with a negative height leaves the stored 800x600 as it was.
  os::SetLogicalSize(0, -5);
  int w = 0;
  int h = 0;
  os::GetLogicalSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    os::ClearRecordedMessageBoxes();
    os::SetMessageBoxAnswer(0);
  }
  // An answer of 0 means none is scripted; resetting it keeps one test's script from deciding
  // later boxes.
  void TearDown() override { os::SetMessageBoxAnswer(0); }
};

TEST_F(MessageBoxes, HeadlessBoxesGoToStderrAndAreRecorded) {
  testing::internal::CaptureStderr();
  const int result = os::MessageBox(nullptr, "couldn't create directory", "settings", os::MB_OK);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, os::IDOK);
  EXPECT_EQ(err, "settings: couldn't create directory\n");
  const auto& boxes = os::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "couldn't create directory");
  EXPECT_EQ(boxes[0].caption, "settings");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].result, os::IDOK);
}

TEST_F(MessageBoxes, AnswerWithTheDefaultButton) {
  struct Case {
    unsigned type;
    int result;
  };
  // The default-button flag picks by position: MB_YESNO offers Yes then No, so MB_DEFBUTTON2 gives
  // IDNO.
  const Case cases[] = {
      {os::MB_OK | os::MB_ICONERROR, os::IDOK},
      {os::MB_OKCANCEL, os::IDOK},
      {os::MB_YESNO, os::IDYES},
      {os::MB_YESNO | os::MB_DEFBUTTON2, os::IDNO},
      {os::MB_YESNOCANCEL | os::MB_DEFBUTTON3, os::IDCANCEL},
      {os::MB_RETRYCANCEL, os::IDRETRY},
      {os::MB_ABORTRETRYIGNORE | os::MB_DEFBUTTON2, os::IDRETRY},
      {os::MB_OK | os::MB_DEFBUTTON3, os::IDOK},  // no third button: the first
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) EXPECT_EQ(os::MessageBox(nullptr, "q", "c", c.type), c.result);
  testing::internal::GetCapturedStderr();
}

TEST_F(MessageBoxes, TestsCanScriptTheAnswer) {
  // The script overrides the default button, which for plain MB_YESNO would give IDYES.
  os::SetMessageBoxAnswer(os::IDNO);
  testing::internal::CaptureStderr();
  EXPECT_EQ(os::MessageBox(nullptr, "Save?", "Quit", os::MB_YESNO), os::IDNO);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(os::RecordedMessageBoxes().back().result, os::IDNO);
}

TEST_F(MessageBoxes, NullTextShowsNothing) {
  // Null text returns 0 and leaves no record, while a null caption still makes a box, printed with
  // nothing before the colon.
  EXPECT_EQ(os::MessageBox(nullptr, nullptr, "c", os::MB_OK), 0);
  EXPECT_TRUE(os::RecordedMessageBoxes().empty());
  testing::internal::CaptureStderr();
  EXPECT_EQ(os::MessageBox(nullptr, "t", nullptr, os::MB_OK), os::IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ": t\n");
}

TEST(Cursor, ShowCounterAndShape) {
  EXPECT_TRUE(os::CursorVisible());
  // The call returns the new count, and the cursor shows while it is not negative: two hides reach
  // -2 and need two shows to get back to 0.
  EXPECT_EQ(os::ShowCursor(false), -1);
  EXPECT_FALSE(os::CursorVisible());
  EXPECT_EQ(os::ShowCursor(false), -2);
  EXPECT_EQ(os::ShowCursor(true), -1);
  EXPECT_EQ(os::ShowCursor(true), 0);
  EXPECT_TRUE(os::CursorVisible());
  // The previous shape is returned. With kNone the cursor is invisible although the counter is 0,
  // so visibility needs both.
  EXPECT_EQ(os::SetCursor(os::CursorShape::kNone), os::CursorShape::kArrow);
  EXPECT_FALSE(os::CursorVisible());
  EXPECT_EQ(os::SetCursor(os::CursorShape::kArrow), os::CursorShape::kNone);
  EXPECT_TRUE(os::CursorVisible());
}

TEST(Cursor, PositionStaysInsideTheConfinement) {
  const os::CursorRect area{0, 0, 800, 600};
  os::ClipCursor(&area);
  os::CursorRect got{};
  ASSERT_TRUE(os::GetCursorClip(&got));
  EXPECT_EQ(got.right, 800);
  os::SetCursorPos(400, 300);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(os::GetCursorPos(&x, &y));
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  // Each axis is clamped on its own, and the right edge is exclusive: 1000 becomes 800 - 1 = 799,
  // and -20 becomes 0.
  os::SetCursorPos(1000, -20);
  os::GetCursorPos(&x, &y);
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 0);
  // Null lifts the confinement, which also keeps it from reaching later tests in this process.
  os::ClipCursor(nullptr);
  EXPECT_FALSE(os::GetCursorClip(&got));
}
