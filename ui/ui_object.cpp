/*
 * Does the bookkeeping that redrawing and animation rest on: the area an element covered before it
 * changed, its place in the display list and its running timer. Moves mark the element dirty
 * before touching the rectangle. Starting a timer enters the element in the timed list; stopping
 * or destroying it takes it out, and only stopping calls the callback.
 */
#include "ui/ui_object.h"

#include "ui/shell_globals.h"
#include "ui/timed_elements.h"
#include "ui/display_list.h"

// Inside this destructor the call reaches ScreenElement's own Hide, not an override in a derived
// class.
ScreenElement::~ScreenElement() { Hide(); }

int ScreenElement::Invalidate() {
  // Only the first change since ClearDirty is remembered: moved from left 10 to 20 and then 30,
  // dirtyRect still starts at 10.
  if (!dirty) dirtyRect = rect;
  dirty = 1;
  return 1;
}

void ScreenElement::ClearDirty() {
  dirtyRect = rect;
  dirty = 0;
}

int ScreenElement::MoveBy(int dx, int dy, int dDepth) {
  Invalidate();
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  depth += dDepth;
  return 1;
}

int ScreenElement::MoveTo(int x, int y, int newDepth) {
  Invalidate();
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  rect.left = x;
  rect.top = y;
  rect.right = x + w;
  rect.bottom = y + h;
  depth = newDepth;
  return 1;
}

int ScreenElement::Draw(dd::Surface*, int, int, const UiRect*) { return 0; }

int ScreenElement::Show() {
  if (shown) return shown;
  shown = 1;
  return AddToDisplayList(this);
}

int ScreenElement::Hide() {
  if (!shown) return 0;
  shown = 0;
  return RemoveFromDisplayList(this);
}

TimedScreenElement::~TimedScreenElement() {
  // Without calling onTimerDone; the list clears only a slot the element holds.
  UnregisterTimedElement(this);
}

bool TimedScreenElement::Advance(int) {
  progress = 1.0f;
  return false;
}

void TimedScreenElement::StartTimer(const int* endValue, const int* duration, const int* directionSelector,
                                    const int* extra, TimerDoneCallback callback) {
  onTimerDone = callback;
  timerCounter = 0;
  progress = 0.0f;
  direction = *directionSelector == 1 ? 1 : -1;
  timerStart = gShellFrameTime;
  timerDuration = *duration;
  timerExtra = *extra;
  if (*endValue == -1) {
    timerMode = 1;
    timerEnd = *duration;
  } else {
    timerMode = 2;
    timerEnd = *endValue;
  }
  timerAux = 0;
  RegisterTimedElement(this);
}

int TimedScreenElement::StopTimer() {
  if (timerMode == 0) return 0;
  // Cleared before the callback, so a StopTimer from inside it returns 0 and a timer it starts is
  // kept.
  timerMode = 0;
  UnregisterTimedElement(this);
  return onTimerDone ? onTimerDone(this, 0, 0) : 0;
}

bool IntersectUiRect(const UiRect& a, const UiRect& b, UiRect* out) {
  UiRect r;
  r.left = a.left > b.left ? a.left : b.left;
  r.top = a.top > b.top ? a.top : b.top;
  r.right = a.right < b.right ? a.right : b.right;
  r.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  if (r.left >= r.right || r.top >= r.bottom) return false;
  // Written last from a local copy, so out may be one of the two inputs.
  if (out) *out = r;
  return true;
}
