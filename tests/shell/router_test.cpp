// The router as a table of messages, the loop's message step while active and inactive, and
// the flush that drops input; the first-screen rules of the command line.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "platform/os/messages.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "shell/shell_input.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"

namespace {

struct Seen {
  std::string what;  // "key" or "mouse"
  int code = 0, x = 0, y = 0;
};
// Filled by the two recorders below and cleared by the tests between steps, so its size tells how
// many events got through.
std::vector<Seen> gSeen;

// Installed as the fallback key function, so it sees the keys that reach the event manager. It has
// no pointer position and records 0, 0.
int RecordKey(int key, int, int) {
  gSeen.push_back({"key", key, 0, 0});
  return 1;
}

class MouseRecorder : public UiObject {
 public:
  MouseRecorder() : UiObject(500) {}
  // Records the pointer position as the event manager hands it over, which lets tests check where
  // the router took it from.
  int OnMouse(int x, int y, int, int message) {
    gSeen.push_back({"mouse", message, x, y});
    return 1;
  }
};

intptr_t gDispatched = 0;
// Stands in as the window procedure. Its count is separate from gSeen, so a test can tell a
// message that was dispatched from one that was also routed.
intptr_t CountingProc(void*, uint32_t, uintptr_t, intptr_t) {
  ++gDispatched;
  return 0;
}

class ShellCoreRouter : public ::testing::Test {
 protected:
  // Puts a private event manager in the global's place for the test. The queue is emptied first,
  // since messages left by an earlier test would be counted here.
  void SetUp() override {
    os::ResetMessageQueue();
    gSeen.clear();
    gDispatched = 0;
    saved = gEventManager;
    gEventManager = &manager;
    manager.SetFallbackKeyFunction(RecordKey, 0);
    // The numbers run from mouse move (512) through left down, up and double click to right down
    // and up (517). Each needs a region of its own.
    for (int m : {512, 513, 514, 515, 516, 517})
      manager.AddMouseRegion(&recorder, &screen, m, static_cast<UiRegionHandler>(&MouseRecorder::OnMouse), m);
    os::SetWindowProc(kWindow, CountingProc);
    savedActive = gAppActive;
    gAppActive = 1;
  }
  void TearDown() override {
    // The recorder is declared after the manager and so is destroyed before it. Unregistering here
    // keeps the manager from holding a region whose object is gone.
    manager.UnregisterObject(&recorder, 0);
    gEventManager = saved;
    gAppActive = savedActive;
    gShellMouseDown = 0;
    gShellQuit = 0;
    os::ResetMessageQueue();
  }
  // An invented handle, never dereferenced here; it just ties the posted messages to CountingProc.
  void* const kWindow = reinterpret_cast<void*>(0x5157);
  // The regions cover this area alone: (300, 200) hits the recorder and (700, 700) hits nothing.
  dd::Rect screen{0, 0, 640, 480};
  CEventManager manager;
  MouseRecorder recorder;
  CEventManager* saved = nullptr;
  int savedActive = 0;
};

struct RouteCase {
  const char* what;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  const char* seen;  // "" nothing, "key" or "mouse"
  int code;
};

TEST_F(ShellCoreRouter, MessagesReachTheEventManagerByTheTable) {
  // Bit 24 of a key message's lParam marks an extended key, such as an arrow.
  const intptr_t ext = intptr_t(1) << 24;
  // Letters arrive by WM_CHAR and arrows by the extended key down. A plain key down is therefore
  // ignored, or one press of a letter would be reported twice.
  const RouteCase cases[] = {
      {"extended key down (an arrow)", os::WM_KEYDOWN, 0x26, ext | 0x480001, "key", 0x26},
      {"plain key down", os::WM_KEYDOWN, 0x41, 0x1E0001, "", 0},
      {"extended key up", os::WM_KEYUP, 0x26, ext | 0xC0000001, "", 0},
      {"system key", os::WM_SYSKEYDOWN, 0x73, ext | 0x3E0001, "", 0},
      {"character", os::WM_CHAR, 'a', 0x1E0001, "key", 'a'},
      {"mouse move", os::WM_MOUSEMOVE, 0, os::MakeLParam(1, 2), "mouse", 512},
      {"left down", os::WM_LBUTTONDOWN, os::MK_LBUTTON, os::MakeLParam(1, 2), "mouse", 513},
      {"left double click", os::WM_LBUTTONDBLCLK, 0, 0, "mouse", 515},
      {"right down", os::WM_RBUTTONDOWN, 0, 0, "mouse", 516},
      {"right up", os::WM_RBUTTONUP, 0, 0, "mouse", 517},
      {"middle down", os::WM_MBUTTONDOWN, 0, 0, "", 0},
      {"wheel", os::WM_MOUSEWHEEL, 0, 0, "", 0},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen.clear();
    // The pointer of the record, not the coordinates packed in lParam.
    RouteShellInput(kWindow, c.message, c.wParam, c.lParam, 0, 300, 200);
    // An empty string stands for a message that must not reach the manager at all.
    if (!*c.seen) {
      EXPECT_TRUE(gSeen.empty());
      continue;
    }
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].what, c.seen);
    EXPECT_EQ(gSeen[0].code, c.code);
    if (gSeen[0].what == "mouse") {
      // The move and left-down rows pack (1, 2) in lParam, so 300 and 200 can come just from the
      // last two arguments of the call.
      EXPECT_EQ(gSeen[0].x, 300);
      EXPECT_EQ(gSeen[0].y, 200);
    }
  }
}

TEST_F(ShellCoreRouter, TheLeftButtonMarksAndAReleaseClearsEvenOverNothing) {
  ButtonGadgetBase pressed(1);
  RouteShellInput(kWindow, os::WM_LBUTTONDOWN, 1, 0, 0, 10, 10);
  EXPECT_EQ(gShellMouseDown, 1);
  // Set by hand, because the press above landed on the recorder and not on a real button.
  gPressedGadget = &pressed;
  // Drops the record of the press at (10, 10), so the final check is about the release alone.
  gSeen.clear();
  RouteShellInput(kWindow, os::WM_LBUTTONUP, 0, 0, 0, 700, 700);  // no region there
  EXPECT_EQ(gShellMouseDown, 0);
  EXPECT_EQ(gPressedGadget, nullptr);
  EXPECT_TRUE(gSeen.empty());
}

TEST_F(ShellCoreRouter, TheLoopRoutesWhileActiveAndOnlyDispatchesWhileInactive) {
  os::PostMessage(kWindow, os::WM_CHAR, 'x', 0);
  os::PostMessage(kWindow, os::WM_LBUTTONDOWN, 1, os::MakeLParam(40, 50));
  ProcessShellMessages();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[1].code, 513);
  EXPECT_EQ(gSeen[1].x, 40);  // a mouse message's pointer is its own position
  EXPECT_EQ(gSeen[1].y, 50);
  // Routing does not replace dispatching: both messages also reached the window procedure.
  EXPECT_EQ(gDispatched, 2);

  gSeen.clear();
  gAppActive = 0;
  os::PostMessage(kWindow, os::WM_CHAR, 'y', 0);
  os::PostMessage(kWindow, os::WM_LBUTTONUP, 0, 0);
  ProcessShellMessages();
  EXPECT_TRUE(gSeen.empty());
  // The count runs on from 2, so the two messages posted while inactive were dispatched though
  // neither was routed.
  EXPECT_EQ(gDispatched, 4);
  EXPECT_EQ(gShellQuit, 0);
  // The quit is handled while the application is still inactive; otherwise the shell could not be
  // closed from the background.
  os::PostQuitMessage(0);
  ProcessShellMessages();
  EXPECT_EQ(gShellQuit, 1);
}

TEST_F(ShellCoreRouter, TheFlushDropsInputButKeepsTheButtonMarkAndTheQuit) {
  // The result tells whether anything was waiting: 0 for an empty queue, 1 once messages were
  // taken out.
  EXPECT_EQ(FlushShellMessages(), 0);
  os::PostMessage(kWindow, os::WM_CHAR, 'x', 0);
  os::PostMessage(kWindow, os::WM_LBUTTONDOWN, 1, 0);
  EXPECT_EQ(FlushShellMessages(), 1);
  EXPECT_TRUE(gSeen.empty());
  // The press itself is dropped, yet the mark follows the real button. Without that, a release
  // after the flush would not match the state.
  EXPECT_EQ(gShellMouseDown, 1);
  EXPECT_EQ(gDispatched, 2);
  os::PostMessage(kWindow, os::WM_LBUTTONUP, 0, 0);
  os::PostQuitMessage(0);
  EXPECT_EQ(FlushShellMessages(), 1);
  EXPECT_EQ(gShellMouseDown, 0);
  EXPECT_EQ(gShellQuit, 1);
}

struct FirstScreenCase {
  int showIntro;
  const char* argument;
  int code;
  int commandLineLevel;
  const char* levelFile;
};

TEST(ShellCoreFirstScreen, TheRulesInOrder) {
  // An argument ending in .lfl starts a level whatever the intro setting. A bare name does so just
  // with the intro on, and then gains the extension: "demo" gives 55 with showIntro 1 but 7 with
  // 0. The campaign name goes to 61 instead of 55, with or without its extension.
  const FirstScreenCase cases[] = {
      {1, "", 85, 0, ""},
      {0, "", 7, 0, ""},
      {0, "grids\\demo.lfl", 55, 1, "grids\\demo.lfl"},
      {1, "grids\\demo.lfl", 55, 1, "grids\\demo.lfl"},
      {1, "demo", 55, 1, "demo.lfl"},
      {0, "demo", 7, 0, ""},
      {1, "gotocampaign", 61, 1, "gotocampaign.lfl"},
      {1, "gotocampaign.lfl", 61, 1, "gotocampaign.lfl"},
  };
  const int savedIntro = gShowIntro;
  for (const FirstScreenCase& c : cases) {
    SCOPED_TRACE(c.argument);
    gShowIntro = c.showIntro;
    // Every global the function may set is put back before each row, so a result cannot carry over
    // from the row before.
    gCommandLineLevel = 0;
    gLevelFileName[0] = '\0';
    std::strcpy(gPlayerName, "Someone");
    EXPECT_EQ(ChooseFirstScreen(c.argument), c.code);
    EXPECT_EQ(gCommandLineLevel, c.commandLineLevel);
    EXPECT_STREQ(gLevelFileName, c.levelFile);
    // A level from the command line replaces the player's name; otherwise the name is left alone.
    EXPECT_STREQ(gPlayerName, c.commandLineLevel ? "Hacker" : "Someone");
  }
  // The level buffer may be the argument itself, and a long name stays inside the buffer.
  std::strcpy(gLevelFileName, "custom\\mine");
  // Source and destination are the same memory here, so the extension has to be added without
  // first clearing the buffer.
  EXPECT_EQ(ChooseFirstScreen(gLevelFileName), 55);
  EXPECT_STREQ(gLevelFileName, "custom\\mine.lfl");
  // Ten characters more than the buffer's size; the result is cut to size - 1, which leaves room
  // for the terminator.
  const std::string longName(kLevelFileNameSize + 10, 'x');
  ChooseFirstScreen(longName.c_str());
  EXPECT_EQ(std::strlen(gLevelFileName), size_t(kLevelFileNameSize - 1));
  // This test has no fixture, so it restores the globals itself.
  gShowIntro = savedIntro;
  gCommandLineLevel = 0;
  gLevelFileName[0] = '\0';
  std::strcpy(gPlayerName, "Unset player name");
}

}  // namespace
