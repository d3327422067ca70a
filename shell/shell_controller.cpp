/*
 * Moves the shell from screen to screen by queued steps. GoToScreen sends a message, OnGoToScreen
 * queues the current screen's leave step and the target's enter step, and OnIdle runs them through
 * the ring, repeating an unfinished step on later passes. The last step stays in the ring as the
 * mark of the screen in force. Register must have run with an event manager present, or neither
 * messages nor idle passes arrive.
 */
#include "shell/shell_controller.h"

#include <cstring>

#include "platform/os/debug.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_state.h"
#include "ui/timed_elements.h"
#include "ui/event_manager.h"

ScreenTransitionQueue gScreenTransitionQueue;
int32_t gTransitionRequested = 0;
ShellController* gShellController = nullptr;

int ReturnTrue(ShellScreenManager*) { return 1; }

int RegisterShellController(ShellScreenManager*) { return gShellController ? gShellController->Register() : 1; }

namespace {

void NoteScreens(int previous, int current) {
  if (!gShellController) return;
  gShellController->previousScreen = previous;
  gShellController->currentScreen = current;
  gShellControllerState = current;
  DebugPrintf("shell screen %d\n", current);
}

}  // namespace

int ScreenTransitionQueue::Push(int code, ScreenStepRoutine handler) {
  if (count >= kTransitionRingSize) {
    DebugPrintf("ScreenTransitionQueue::Push: step %d refused, the ring is full\n", code);
    return 0;
  }
  // The first free slot lies count places after the head. With head 5 and count 4 the sum 9 wraps
  // to slot 2; one subtraction is enough, as the sum is at most 12 here.
  int index = head + count;
  if (index >= kTransitionRingSize) index -= kTransitionRingSize;
  steps[index] = ScreenStep{code, handler, 0};
  ++count;
  return 1;
}

int ScreenTransitionQueue::PushCode(int code) {
  const ScreenStepRoutine handler = code >= 0 && code < kScreenCodes ? gScreenTable[code] : nullptr;
  return Push(code, handler ? handler : ReturnTrue);
}

// Without a screen manager or a handler the step stays unfinished and holds back everything queued
// behind it.
void ScreenTransitionQueue::RunHead() {
  ScreenStep& step = steps[head];
  if (step.finished || !gShellScreenManager || !step.handler) return;
  step.finished = step.handler(gShellScreenManager);
}

// Going from screen 7 to 10 with step 6 finished at the head, this runs 8, then notes the change
// from 7 to 10, then runs 9. The change is noted before the enter step runs, so that step already
// sees its own screen as current.
void ScreenTransitionQueue::Process() {
  if (count == 0) return;
  RunHead();
  while (steps[head].finished && count > 1) {
    const int left = ScreenOfCode(steps[head].code);
    head = (head + 1) % kTransitionRingSize;
    --count;
    const int entered = ScreenOfCode(steps[head].code);
    if (entered != left && gShellController) NoteScreens(left, entered);
    RunHead();
  }
}

int ScreenTransitionQueue::PeekNext() const {
  return count >= 2 ? steps[(head + 1) % kTransitionRingSize].code : -1;
}

// Moving the head on does not erase the slot behind it, so the last step passed can be read until
// a new one overwrites it. Adding the ring size keeps the index from going negative at head 0.
int ScreenTransitionQueue::PeekPrevious() const {
  return steps[(head + kTransitionRingSize - 1) % kTransitionRingSize].code;
}

void ScreenTransitionQueue::Clear() {
  for (ScreenStep& s : steps) s = ScreenStep{};
  count = 0;
  head = 0;
}

// Both globals must be set before Process: RunHead does nothing without the screen manager, and
// the start-up step registers through gShellController.
ShellController::ShellController(int32_t objectId) : UiObject(objectId) {
  if (!gShellController) gShellController = this;
  if (!gShellScreenManager) gShellScreenManager = new ShellScreenManager();
  gScreenTransitionQueue.Push(1, gScreenTable[0]);
  gScreenTransitionQueue.Process();
  currentScreen = 1;
  gShellControllerState = 1;
}

ShellController::~ShellController() {
  if (registered) {
    if (gEventManager) gEventManager->UnregisterObject(this, 0);
    registered = 0;
  }
  if (currentScreen != -1) {
    // The start-up screen's leave step once more (it builds nothing while quitting).
    gScreenTransitionQueue.Push(1, gScreenTable[2]);
    gScreenTransitionQueue.Process();
  }
  // The manager is freed only after Process, whose steps receive it as their argument.
  delete gShellScreenManager;
  gShellScreenManager = nullptr;
  currentScreen = -1;
  if (gShellController == this) gShellController = nullptr;
}

int ShellController::Register() {
  if (registered || !gEventManager) return 1;
  gEventManager->AddIdleHandler(this, static_cast<UiIdleHandler>(&ShellController::OnIdle), 0);
  gEventManager->Register(this, kMsgGotoScreen, static_cast<UiMessageHandler>(&ShellController::OnGoToScreen));
  registered = 1;
  return 1;
}

int ShellController::OnGoToScreen(int code) {
  if (gTransitionRequested) return 1;
  // A request brings two steps; a ring without room for both refuses it whole, so that no
  // screen is left without its enter step.
  if (kTransitionRingSize - gScreenTransitionQueue.count < 2) {
    DebugPrintf("ShellController: the request for screen %d is refused, %d of %d steps held\n", code,
                gScreenTransitionQueue.count, kTransitionRingSize);
    return 1;
  }
  gTransitionRequested = 1;
  // From screen 7 to screen 10 this queues 8 and 9. The code must therefore be of the form 3i + 1.
  gScreenTransitionQueue.PushCode(currentScreen + 1);
  gScreenTransitionQueue.PushCode(code - 1);
  targetScreen = code;
  return 1;
}

int ShellController::OnIdle(int) {
  StepTimedElements();
  const ScreenTransitionQueue& q = gScreenTransitionQueue;
  const int before = q.count ? ScreenOfCode(q.steps[q.head].code) : -1;
  gScreenTransitionQueue.Process();
  const int after = q.count ? ScreenOfCode(q.steps[q.head].code) : -1;
  if (before != after) {
    // Process notes each change singly. If one pass goes from 7 through 10 to 13, it leaves 10 as
    // the previous screen, and this sets it to 7.
    if (previousScreen != before || currentScreen != after) NoteScreens(before, after);
    FlushShellMessages();
  }
  gTransitionRequested = 0;
  return 1;
}

void GoToScreen(int code) {
  if (gEventManager) gEventManager->SendEvent(kShellControllerId, kMsgGotoScreen, code);
}
