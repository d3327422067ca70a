#pragma once
// The shell's state machine over 38 screens: the screen table of step routines, the ring of
// queued steps, and the controller (event object 69) that turns each go-to-screen request
// (message 1000 with a screen code) into the leave step of the current screen and the enter
// step of the target.
//
// Screen i (0 to 37) owns the codes 3i (its enter step), 3i + 1 (the screen: the code sent to
// go to it and held as the current screen) and 3i + 2 (its leave step).

#include <cstdint>

#include "ui/ui_object.h"

class ShellScreenManager;

constexpr int kShellControllerId = 69;
constexpr int kScreenCodes = 114;
constexpr int kTransitionRingSize = 7;

// The screen code of any code.
constexpr int ScreenOfCode(int code) { return 3 * (code / 3) + 1; }

// Nonzero when the step is finished, 0 to be called again on the next pass.
using ScreenStepRoutine = int (*)(ShellScreenManager* manager);

// The routines by code: enter, idle and leave of every screen. Every idle entry and every
// missing enter or leave entry is ReturnTrue. Tests may replace entries (and put them back).
extern ScreenStepRoutine gScreenTable[kScreenCodes];
int ReturnTrue(ShellScreenManager*);
// The start-up screen's enter step: ShellController::Register of gShellController.
int RegisterShellController(ShellScreenManager*);

struct ScreenStep {
  int32_t code = -1;
  ScreenStepRoutine handler = nullptr;
  int32_t finished = 0;
};

class ScreenTransitionQueue {
 public:
  // The step goes behind the others; a full ring refuses it with a diagnostic (0). Else 1.
  int Push(int code, ScreenStepRoutine handler);
  // The step of the code's own table entry.
  int PushCode(int code);
  // Runs the head step when it is not finished, then moves on over finished steps (the last
  // step stays as the head); the controller's screens change when a new screen's step
  // becomes the head.
  void Process();
  // The code of the step after the head, or of the one before it; -1 when there is none.
  int PeekNext() const;
  int PeekPrevious() const;
  // Empties the ring (tests; the process exit).
  void Clear();

  ScreenStep steps[kTransitionRingSize];
  int32_t count = 0;
  int32_t head = 0;

 private:
  void RunHead();
};

extern ScreenTransitionQueue gScreenTransitionQueue;
// 1 from an accepted go-to request until the end of the next controller idle pass.
extern int32_t gTransitionRequested;

class ShellController : public UiObject {
 public:
  // Makes the screen manager and the campaign panel when they do not exist, and runs the
  // start-up screen's enter step (Register).
  explicit ShellController(int32_t objectId);
  // Unregisters, runs the start-up screen's leave step once more, and frees the screen
  // manager.
  ~ShellController() override;

  int Register();
  // Message 1000. At most one request per idle pass is taken: the first wins; a ring with
  // fewer than two free steps refuses it with a diagnostic. Returns 1.
  int OnGoToScreen(int code);
  // Steps the timed elements and the queued steps; input that arrived while screens changed
  // is dropped.
  int OnIdle(int value);

  int32_t previousScreen = -1;
  int32_t targetScreen = -1;
  int32_t currentScreen = -1;
  int32_t registered = 0;
};

extern ShellController* gShellController;

// Sends the go-to-screen message with the code to the controller.
void GoToScreen(int code);

// The back button of the shell screens (id 85): its sub-screen form ("Back"), its main-menu
// form (the quit question), and the shell's Escape action.
void CreateBackButton();
void ResetBackButton();
int ShellBack();
