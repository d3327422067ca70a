#pragma once
// The roots of the UI: UiObject (what the event manager addresses by id), ScreenElement (an
// object with a rectangle and a depth, drawn from the depth-sorted display list) and
// TimedScreenElement (an element that runs an animation timer, stepped once per shell frame
// by the timed-element list).

#include <cstdint>

#include "app/memory/memory.h"
#include "platform/display/types.h"

namespace dd {
class Surface;
}

// Class ids answered by GetType / tested by IsKindOf.
constexpr int kUiClassObject = 15;
constexpr int kUiClassButton = 12;
constexpr int kUiClassToggle = 13;
constexpr int kUiClassRadio = 16;

// Rectangles of the UI are inclusive: width is right - left + 1.
struct UiRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class UiObject : public MemObject {
 public:
  explicit UiObject(int32_t objectId = -1) : id(objectId) {}
  virtual ~UiObject() = default;
  virtual bool IsKindOf(const int& classId) const { return classId == kUiClassObject; }
  virtual int GetType() const { return kUiClassObject; }
  // The event manager tells the object that held the key focus that it lost it; only the text
  // entry field takes the focus.
  virtual void LoseFocus() {}

  int32_t id;
};

class ScreenElement : public UiObject {
 public:
  explicit ScreenElement(int32_t objectId = -1) : UiObject(objectId) {}
  // Hides the element first (it leaves the display list).
  ~ScreenElement() override;

  virtual int MoveBy(int dx, int dy, int dDepth);
  virtual int MoveTo(int x, int y, int newDepth);
  // The base draws nothing and answers 0. The redraw passes a null surface, two zeros and the
  // part of the element on the screen.
  virtual int Draw(dd::Surface* surface, int, int, const UiRect* clip);
  virtual int Width() const { return rect.right - rect.left + 1; }
  virtual int Height() const { return rect.bottom - rect.top + 1; }
  virtual int Show();
  virtual int Hide();
  // Per-frame step; true when there is nothing (more) to do.
  virtual bool Update() { return true; }

  int Invalidate();
  void ClearDirty();

  ScreenElement* next = nullptr;
  ScreenElement* prev = nullptr;
  int32_t stretch = 0;
  int32_t shown = 0;
  int32_t contentChanged = 0;
  int32_t dirty = 0;
  UiRect rect;
  UiRect dirtyRect;
  int32_t depth = 0;
  int32_t timedSlot = -1;
};

class TimedScreenElement;
using TimerDoneCallback = int (*)(TimedScreenElement* element, int, int);

class TimedScreenElement : public ScreenElement {
 public:
  explicit TimedScreenElement(int32_t objectId = -1) : ScreenElement(objectId) {}
  // A timer still running takes the element out of the timed-element list (no callback).
  ~TimedScreenElement() override;

  bool Update() override { return timerMode == 0; }
  // The base only sets the progress to 1.0 and reports false.
  virtual bool Advance(int);
  // endValue -1: a timer without an end value (the duration is its end).
  virtual void StartTimer(const int* endValue, const int* duration, const int* directionSelector, const int* extra,
                          TimerDoneCallback callback);
  // The callback's answer when a timer ran and has a callback, else 0.
  virtual int StopTimer();
  virtual int AlwaysTrue() { return 1; }

  int32_t direction = 1;
  TimerDoneCallback onTimerDone = nullptr;
  int32_t timerMode = 0;
  int32_t timerCounter = 0;
  int32_t timerEnd = 0;
  int32_t timerExtra = 0;
  int32_t timerAux = 0;
  uint32_t timerStart = 0;
  int32_t timerDuration = 0;
  float progress = 0.0f;
};

// The common part of two rectangles by the GDI rule that the display list and the gadgets
// clip with: false (and `out` untouched) when it has no width or no height (right <= left or
// bottom <= top).
bool IntersectUiRect(const UiRect& a, const UiRect& b, UiRect* out);
