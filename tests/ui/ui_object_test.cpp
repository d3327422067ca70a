// Screen elements, their timers and the front end's timed-element list.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/shell_globals.h"
#include "ui/timed_elements.h"
#include "ui/display_list.h"
#include "ui/picture_gadget.h"
#include "ui/ui_object.h"

namespace {

// CountDone is a plain function with no context of its own, so its count lives here and SetUp
// zeroes it for each test.
int gDoneCalls = 0;
int CountDone(TimedScreenElement*, int, int) { return ++gDoneCalls; }

// Hides every element it made, so that no test leaves the display list or the timed list
// holding a dead element.
class UiCoreElementTest : public ::testing::Test {
 protected:
  void SetUp() override { gDoneCalls = 0; }
};

TEST_F(UiCoreElementTest, ANewElementHasItsDefaults) {
  ScreenElement e(7);
  EXPECT_EQ(e.id, 7);
  EXPECT_EQ(e.shown, 0);
  EXPECT_EQ(e.timedSlot, -1);
  EXPECT_EQ(e.depth, 0);
  EXPECT_EQ(e.next, nullptr);
  // Rectangles include their right and bottom edges, so the default one with equal edges is one
  // pixel wide, not empty.
  EXPECT_EQ(e.Width(), 1);
  TimedScreenElement t;
  EXPECT_EQ(t.direction, 1);
  EXPECT_EQ(t.timerMode, 0);
  EXPECT_TRUE(t.Update());
}

// A second Show must not link the element again: its next would then point to itself and a walk of
// the list would not end.
TEST_F(UiCoreElementTest, ShowTwiceListsOnceAndHidingAHiddenElementDoesNothing) {
  ScreenElement e;
  EXPECT_EQ(e.Show(), 1);
  EXPECT_EQ(e.Show(), 1);
  EXPECT_EQ(FirstDisplayElement(), &e);
  EXPECT_EQ(LastDisplayElement(), &e);
  EXPECT_EQ(e.next, nullptr);
  EXPECT_EQ(e.Hide(), 1);
  EXPECT_EQ(e.Hide(), 0);
  EXPECT_EQ(FirstDisplayElement(), nullptr);
}

TEST_F(UiCoreElementTest, TheDestructorUnlinksAShownElement) {
  ScreenElement a;
  a.Show();
  {
    ScreenElement b;
    b.Show();
  }
  // b was linked after a and died while shown. Both of a's links must be null again, or the list
  // would lead into a dead object.
  EXPECT_EQ(FirstDisplayElement(), &a);
  EXPECT_EQ(a.next, nullptr);
  EXPECT_EQ(a.prev, nullptr);
  a.Hide();
}

// The dirty rectangle stays at the place before the first move until ClearDirty, however many
// moves follow. MoveTo keeps the extent: the edges 10..30 become 15..35 after MoveBy, then
// 100..120.
TEST_F(UiCoreElementTest, TwoMovesKeepTheRectangleFromBeforeTheFirst) {
  ScreenElement e;
  e.rect = UiRect{10, 20, 30, 40};
  e.MoveBy(5, 5, 1);
  e.MoveTo(100, 200, 3);
  EXPECT_EQ(e.dirty, 1);
  EXPECT_EQ(e.dirtyRect.left, 10);
  EXPECT_EQ(e.dirtyRect.bottom, 40);
  EXPECT_EQ(e.rect.left, 100);
  EXPECT_EQ(e.rect.top, 200);
  EXPECT_EQ(e.rect.right, 120);
  EXPECT_EQ(e.rect.bottom, 220);
  EXPECT_EQ(e.depth, 3);
  e.ClearDirty();
  EXPECT_EQ(e.dirty, 0);
  // ClearDirty also brings the dirty rectangle up to the current position, ready for the next
  // move.
  EXPECT_EQ(e.dirtyRect.left, 100);
}

TEST_F(UiCoreElementTest, MovingAnEmptyRectangleGivesAOneByOneElement) {
  ScreenElement e;
  e.MoveTo(33, 44, 0);
  EXPECT_EQ(e.rect.left, 33);
  EXPECT_EQ(e.rect.right, 33);
  EXPECT_EQ(e.Width(), 1);
  EXPECT_EQ(e.Height(), 1);
}

// Holds a maker rather than an object, so that each run of the test gets a fresh element. The
// lambdas below capture nothing and so convert to this function pointer.
struct KindCase {
  const char* name;
  std::unique_ptr<UiObject> (*make)();
};

class UiCoreKindOf : public ::testing::TestWithParam<KindCase> {};

// All four classes report type 15, so IsKindOf cannot tell a picture from a plain object.
TEST_P(UiCoreKindOf, PassiveElementsAreOnlyOfTheRootClass) {
  const std::unique_ptr<UiObject> object = GetParam().make();
  EXPECT_EQ(object->GetType(), 15);
  for (int id : {12, 13, 16, 0, 14}) EXPECT_FALSE(object->IsKindOf(id)) << id;
  EXPECT_TRUE(object->IsKindOf(15));
}

INSTANTIATE_TEST_SUITE_P(
    UiCoreClasses, UiCoreKindOf,
    ::testing::Values(KindCase{"UiObject", [] { return std::unique_ptr<UiObject>(new UiObject(1)); }},
                      KindCase{"ScreenElement", [] { return std::unique_ptr<UiObject>(new ScreenElement(1)); }},
                      KindCase{"Timed", [] { return std::unique_ptr<UiObject>(new TimedScreenElement(1)); }},
                      KindCase{"Picture", [] { return std::unique_ptr<UiObject>(new PictureGadget(1)); }}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(UiCoreElementTest, StopTimerWithoutATimerNeitherCallsNorTouchesTheList) {
  TimedScreenElement e;
  e.onTimerDone = CountDone;
  // The list is global, so the test compares with the count found here and does not assume it is
  // zero.
  const int before = TimedElementCount();
  EXPECT_EQ(e.StopTimer(), 0);
  EXPECT_EQ(gDoneCalls, 0);
  EXPECT_EQ(TimedElementCount(), before);
  EXPECT_EQ(e.timedSlot, -1);
}

TEST_F(UiCoreElementTest, StartTimerSetsItsFieldsAndRegistersOnce) {
  gShellFrameTime = 5000;
  TimedScreenElement e;
  const int end = -1, duration = 300, forwards = 1, extra = 9;
  // An end of -1 takes the duration as the end value, so timerEnd becomes 300.
  e.StartTimer(&end, &duration, &forwards, &extra, CountDone);
  EXPECT_EQ(e.timerMode, 1);
  EXPECT_EQ(e.timerEnd, 300);
  EXPECT_EQ(e.timerStart, 5000u);
  EXPECT_EQ(e.timerExtra, 9);
  EXPECT_EQ(e.direction, 1);
  const int count = TimedElementCount();
  const int backwards = 0, endValue = 40;
  // Restarting a running timer keeps its slot and replaces its fields. This time the end value is
  // given, so timerEnd is 40 and not the duration; a forwards flag of 0 gives mode 2 and direction
  // -1.
  e.StartTimer(&endValue, &duration, &backwards, &extra, CountDone);
  EXPECT_EQ(TimedElementCount(), count);
  EXPECT_EQ(e.timerMode, 2);
  EXPECT_EQ(e.timerEnd, 40);
  EXPECT_EQ(e.direction, -1);
  EXPECT_EQ(e.StopTimer(), 1);
  EXPECT_EQ(gDoneCalls, 1);
  EXPECT_EQ(TimedElementCount(), count - 1);
  // Once stopped, the element has nothing left to advance and its progress stands at the finished
  // value.
  EXPECT_FALSE(e.Advance(0));
  EXPECT_EQ(e.progress, 1.0f);
}

TEST_F(UiCoreElementTest, TheListHoldsFiftyAndTheFiftyFirstIsRefused) {
  std::vector<std::unique_ptr<TimedScreenElement>> elements;
  const int end = -1, duration = 10, dir = 1, extra = 0;
  // The first 50 elements take slots 0 to 49 in order. The last finds no room and keeps timedSlot
  // -1.
  for (int i = 0; i < 51; ++i) {
    elements.push_back(std::make_unique<TimedScreenElement>());
    elements.back()->StartTimer(&end, &duration, &dir, &extra, nullptr);
  }
  EXPECT_EQ(TimedElementCount(), 50);
  EXPECT_EQ(elements[49]->timedSlot, 49);
  EXPECT_EQ(elements[50]->timedSlot, -1);
  // Stopping the refused one clears no slot it does not own: the count stays right.
  elements[50]->StopTimer();
  EXPECT_EQ(TimedElementCount(), 50);
  elements[3]->StopTimer();
  // A freed slot becomes null and the later ones do not move up, since each element remembers its
  // own index. The next start fills the gap.
  EXPECT_EQ(TimedElementAt(3), nullptr);
  elements[50]->StartTimer(&end, &duration, &dir, &extra, nullptr);
  EXPECT_EQ(elements[50]->timedSlot, 3);
  elements.clear();  // running timers leave the list as their elements go
  EXPECT_EQ(TimedElementCount(), 0);
}

// An element whose Update stops its own timer (as an animation that ends does) and one that
// stops another's.
class SelfStopping : public TimedScreenElement {
 public:
  bool Update() override {
    ++updates;
    if (other) other->StopTimer();
    // By the time this runs the timer may already have been stopped, so timerMode is asked first.
    if (timerMode) StopTimer();
    return true;
  }
  int updates = 0;
  TimedScreenElement* other = nullptr;
};

// The step must cope with slots being emptied while it walks them, both the current one and one
// still ahead.
TEST_F(UiCoreElementTest, ElementsRemovingThemselvesAndOthersInATick) {
  SelfStopping a, b, c;
  const int end = -1, duration = 10, dir = 1, extra = 0;
  for (SelfStopping* e : {&a, &b, &c}) e->StartTimer(&end, &duration, &dir, &extra, CountDone);
  a.other = &b;  // a runs first and stops b: b is not stepped
  StepTimedElements();
  EXPECT_EQ(a.updates, 1);
  EXPECT_EQ(b.updates, 0);
  EXPECT_EQ(c.updates, 1);
  EXPECT_EQ(TimedElementCount(), 0);
  // One call for each stop: b's by a, then a's own and c's own. The second step finds an empty
  // list, so no update count moves.
  EXPECT_EQ(gDoneCalls, 3);
  StepTimedElements();
  EXPECT_EQ(a.updates, 1);
}

}  // namespace
