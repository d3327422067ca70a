// The shell controller driven by a table of requests, with recording step routines in the
// screen table: the order the steps run in, the screens it holds, one request per pass, a
// step that asks to be called again, a full ring and the quit screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "ui/event_manager.h"

namespace {

std::vector<int> gOrder;
std::array<int, kScreenCodes> gAgain{};  // how many more times a code's routine answers 0

template <int Code>
int Recorder(ShellScreenManager* manager) {
  EXPECT_EQ(manager, gShellScreenManager);
  gOrder.push_back(Code);
  if (gAgain[Code] > 0) {
    --gAgain[Code];
    return 0;
  }
  return 1;
}

// The start-up screen's enter step: recorded, and it still registers the controller.
int RecordingRegister(ShellScreenManager* manager) {
  gOrder.push_back(0);
  return RegisterShellController(manager);
}

template <int... Codes>
std::array<ScreenStepRoutine, kScreenCodes> Recorders(std::integer_sequence<int, Codes...>) {
  return {Recorder<Codes>...};
}

class ShellCoreController : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(std::begin(gScreenTable), std::end(gScreenTable), saved.begin());
    const auto recorders = Recorders(std::make_integer_sequence<int, kScreenCodes>());
    std::copy(recorders.begin(), recorders.end(), std::begin(gScreenTable));
    gScreenTable[0] = RecordingRegister;
    gOrder.clear();
    gAgain.fill(0);
    gScreenTransitionQueue.Clear();
    gTransitionRequested = 0;
    savedManager = gEventManager;
    gEventManager = &events;
    controller = new ShellController(kShellControllerId);
  }
  void TearDown() override {
    delete controller;
    gEventManager = savedManager;
    std::copy(saved.begin(), saved.end(), std::begin(gScreenTable));
    gScreenTransitionQueue.Clear();
    gTransitionRequested = 0;
    gShellQuit = 0;
  }
  void Request(int code) { events.SendEvent(kShellControllerId, kMsgGotoScreen, code); }
  void Pass() { events.RunIdleHandlers(); }

  std::array<ScreenStepRoutine, kScreenCodes> saved{};
  CEventManager events;
  CEventManager* savedManager = nullptr;
  ShellController* controller = nullptr;
};

TEST_F(ShellCoreController, ConstructionRegistersAndTheFirstRequestLeavesTheStartUpScreen) {
  EXPECT_EQ(gShellController, controller);
  ASSERT_NE(gShellScreenManager, nullptr);
  EXPECT_EQ(controller->registered, 1);
  EXPECT_EQ(gOrder, std::vector<int>({0}));  // the start-up screen's enter step
  EXPECT_EQ(controller->currentScreen, 1);
  EXPECT_EQ(controller->previousScreen, -1);
  gOrder.clear();
  Request(7);
  EXPECT_EQ(controller->targetScreen, 7);
  EXPECT_TRUE(gOrder.empty());  // the steps run in the idle pass
  Pass();
  EXPECT_EQ(gOrder, std::vector<int>({2, 6}));
  EXPECT_EQ(controller->currentScreen, 7);
  EXPECT_EQ(controller->previousScreen, 1);
  EXPECT_EQ(gTransitionRequested, 0);
}

struct RequestCase {
  const char* what;
  std::vector<std::vector<int>> passes;    // the requests made before each pass
  std::vector<std::pair<int, int>> again;  // (code, times it answers 0)
  std::vector<int> order;
  int current, previous, target;
};

TEST_F(ShellCoreController, RequestsFromATable) {
  const RequestCase cases[] = {
      {"two requests in one pass: the first wins", {{7, 13}}, {}, {2, 6}, 7, 1, 7},
      {"one request per pass", {{7}, {13}, {7}}, {}, {2, 6, 8, 12, 14, 6}, 7, 13, 7},
      {"a leave step answering 0 holds the steps behind it",
       {{7}, {13}, {}, {25}, {}},
       {{8, 2}},
       // The request came while screen 7 was still current: its leave step is queued again.
       {2, 6, 8, 8, 8, 12, 8, 24},
       25,
       7,
       25},
      {"an enter step answering 0 already makes its screen current", {{7}, {}}, {{6, 1}}, {2, 6, 6}, 7, 1, 7},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    gOrder.clear();
    for (auto [code, times] : c.again) gAgain[code] = times;
    for (const std::vector<int>& requests : c.passes) {
      for (int code : requests) Request(code);
      Pass();
    }
    EXPECT_EQ(gOrder, c.order);
    EXPECT_EQ(controller->currentScreen, c.current);
    EXPECT_EQ(controller->previousScreen, c.previous);
    EXPECT_EQ(controller->targetScreen, c.target);
  }
}

TEST_F(ShellCoreController, AFullRingRefusesTheRequestWhole) {
  Request(7);
  Pass();
  gAgain[8] = 1000;  // the main menu's leave never finishes
  for (int code : {13, 16, 19}) {
    Request(code);
    Pass();
  }
  // The held leave step and three requests' steps (the leave of the screen still current each
  // time, and the target's enter).
  EXPECT_EQ(gScreenTransitionQueue.count, 6);
  EXPECT_EQ(controller->targetScreen, 19);
  EXPECT_EQ(gScreenTransitionQueue.PeekNext(), 12);
  Pass();
  Request(22);  // one step free: no room for its two
  EXPECT_EQ(gScreenTransitionQueue.count, 6);
  EXPECT_EQ(controller->targetScreen, 19);
  gAgain[8] = 0;
  Pass();
  EXPECT_EQ(controller->currentScreen, 19);
  EXPECT_EQ(gScreenTransitionQueue.count, 1);
  EXPECT_EQ(gScreenTransitionQueue.steps[gScreenTransitionQueue.head].code, 18);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(gScreenTransitionQueue.Push(i, ReturnTrue), 1);
  EXPECT_EQ(gScreenTransitionQueue.Push(6, ReturnTrue), 0);  // a full ring
}

TEST_F(ShellCoreController, TheQuitScreenAndTheDestructor) {
  gScreenTable[3] = saved[3];  // the quit screen's own enter step
  Request(4);
  Pass();
  EXPECT_EQ(gShellQuit, 1);
  EXPECT_EQ(controller->currentScreen, 4);
  gOrder.clear();
  delete controller;
  controller = nullptr;
  EXPECT_EQ(gOrder, std::vector<int>({2}));  // the start-up screen's leave once more
  EXPECT_EQ(gShellController, nullptr);
  EXPECT_EQ(gShellScreenManager, nullptr);
}

TEST_F(ShellCoreController, WithoutAScreenManagerTheStepsWait) {
  ShellScreenManager* manager = gShellScreenManager;
  gShellScreenManager = nullptr;
  gOrder.clear();
  Request(7);
  Pass();
  EXPECT_TRUE(gOrder.empty());
  EXPECT_EQ(controller->currentScreen, 1);
  gShellScreenManager = manager;
  Pass();
  EXPECT_EQ(gOrder, std::vector<int>({2, 6}));
  EXPECT_EQ(controller->currentScreen, 7);
}

}  // namespace
