// Spins, on/off controls and sliders: limits, the default value, stepping through the arrows,
// the parent check and the slider's drag through a modal manager.

#include <gtest/gtest.h>

#include <memory>

#include "ui/shell_widgets.h"
#include "ui/value_controls.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

// Only the corner pixel (0, 0) differs from the rest, so each picture holds exactly two values.
uint8_t ArtPixel(int x, int y) { return (x == 0 && y == 0) ? uint8_t(254) : uint8_t(0xE3); }

// Writes the arrow and knob pictures under the test's own directory before each test, so that the
// gadgets have art to load. The base SetUp runs first, and TearDown works in the reverse order.
class UiWidgetValue : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    std::filesystem::create_directories(dir / "media" / "dibs" / "misc");
    std::filesystem::create_directories(dir / "media" / "dibs" / "mainmenu");
    for (const char* name : {"up_n.bmp", "up_a.bmp", "dn_n.bmp", "dn_a.bmp"})
      WritePicture(dir / "media" / "dibs" / "misc" / name, 12, 12, ArtPixel);
    // The knob is 8 wide and 10 tall; the vertical slider test counts on these sizes.
    WritePicture(dir / "media" / "dibs" / "mainmenu" / "knob.bmp", 8, 10, ArtPixel);
  }
  void TearDown() override {
    // The arrow bitmaps are released while the base fixture is still up.
    FreeSpinArrowBitmaps();
    WidgetTest::TearDown();
  }
};

TEST_F(UiWidgetValue, SpinLimitsWithAndWithoutDefault) {
  int32_t value = 10;
  SpinGadget spin(60, &value, "LIVES", 1, 0, 10, 0);
  // The range is 0 to 10 in steps of 1. At the maximum a step up is refused: it returns 0 and
  // leaves the value.
  EXPECT_EQ(spin.Step(1), 0);
  EXPECT_EQ(value, 10);
  // With the default allowed, -1 becomes one more stop between the maximum and the minimum, so the
  // steps go round: 10, -1, 0 upward and -1, 10 downward.
  spin.allowDefault = 1;
  EXPECT_EQ(spin.Step(1), 1);
  EXPECT_EQ(value, -1);
  EXPECT_STREQ(spin.valueText, "DEF");
  EXPECT_EQ(spin.Step(1), 1);
  EXPECT_EQ(value, 0) << "-1 stepped up";
  // The spin works on the caller's variable, so writing to it is enough to set the next starting
  // point.
  value = -1;
  EXPECT_EQ(spin.Step(-1), 1);
  EXPECT_EQ(value, 10) << "-1 stepped down";
  EXPECT_STREQ(spin.valueText, "10");
  // A lock keeps the value.
  int32_t lock = 1;
  spin.lockRef = &lock;
  // A locked step still returns 1, so the result alone does not prove that the value changed.
  EXPECT_EQ(spin.Step(-1), 1);
  EXPECT_EQ(value, 10);
}

TEST_F(UiWidgetValue, AValueOutsideTheRangeStartsAtTheMinimum) {
  int32_t value = 50;
  // The constructor writes to the caller's variable: 50 lies above 20 and becomes the minimum 5,
  // not the nearer limit.
  SpinGadget spin(60, &value, "X", 5, 5, 20, 0);
  EXPECT_EQ(value, 5);
}

TEST_F(UiWidgetValue, TheDisplayOffsetIsAddedWhenShown) {
  int32_t value = 4;
  // The last argument is added for display only: 4 is shown as 4 + 1 = 5, in the text and in the
  // label alike.
  SpinGadget spin(60, &value, "PLAYERS", 1, 0, 7, 1);
  EXPECT_STREQ(spin.valueText, "5");
  EXPECT_STREQ(spin.valueLabel->lines[0], "5");
}

TEST_F(UiWidgetValue, OnOffReadsOnOffAndDef) {
  struct Case {
    int32_t value;
    const char* text;
  };
  // Every value above zero reads ON, not just 1. The range -1 to 10 holds all four values, so none
  // is replaced on construction.
  for (Case c : {Case{7, "ON"}, Case{1, "ON"}, Case{0, "OFF"}, Case{-1, "DEF"}}) {
    int32_t value = c.value;
    OnOffGadget control(61, &value, "MUSIC", 1, -1, 10, 0);
    EXPECT_STREQ(control.valueText, c.text) << c.value;
  }
}

TEST_F(UiWidgetValue, TheArrowsStepTheSpinAndItsLayoutFollowsItsCorner) {
  int32_t value = 3;
  SpinGadget spin(62, &value, "LEVEL", 2, 0, 9, 0);
  spin.onChange = CountingCallback;
  // The positions checked below are this corner plus fixed offsets, such as 100 + 73 for the up
  // arrow's left edge.
  spin.MoveTo(100, 100, 0);
  spin.Activate();
  EXPECT_EQ(spin.titleLabel->rect.left, 105);
  EXPECT_EQ(spin.valueLabel->rect.top, 170);
  EXPECT_EQ(spin.upArrow->rect.left, 173);
  EXPECT_EQ(spin.downArrow->rect.top, 178);
  Click(175, 76 + 100);  // the up arrow
  EXPECT_EQ(value, 5);
  EXPECT_EQ(Reported().count, 1);
  EXPECT_EQ(Reported().param, -1);
  Click(107, 180);  // the down arrow
  EXPECT_EQ(value, 3);
}

TEST_F(UiWidgetValue, ASpinOutsideItsParentIgnoresItsArrows) {
  FramedPanel list(200, 200, 164, 0);
  list.MoveTo(50, 50, 0);
  int32_t value = 3;
  SpinGadget spin(63, &value, "T", 1, 0, 9, 0);
  spin.parent = &list;
  spin.MoveTo(60, 60, 0);
  spin.Activate();
  // The panel starts at 50 and is 200 high, so a spin at y = 260 lies below it. The move itself
  // switches the spin off, and moving back switches it on without another Activate.
  spin.MoveBy(0, 200, 0);
  EXPECT_EQ(spin.active, 0);
  Click(60 + 75, 260 + 76);
  EXPECT_EQ(value, 3);
  spin.MoveBy(0, -200, 0);
  EXPECT_EQ(spin.active, 1);
  Click(60 + 75, 60 + 76);
  EXPECT_EQ(value, 4);
}

struct SliderLog {
  int presses = 0, changes = 0, releases = 0;
  // Starts outside 0 to 1, so a value that was never reported stands out.
  float last = -5.0f;
};
// The callbacks are plain functions and log to this global, so each test must reset it before it
// counts.
SliderLog gSlider;
int OnSliderPress(UiObject*, int, float* v) { return ++gSlider.presses, gSlider.last = *v, 0; }
int OnSliderChange(UiObject*, int, float* v) { return ++gSlider.changes, gSlider.last = *v, 0; }
int OnSliderRelease(UiObject*, int, float* v) { return ++gSlider.releases, gSlider.last = *v, 0; }

class UiWidgetSlider : public UiWidgetValue {
 protected:
  std::unique_ptr<SliderGadget> MakeSlider(float v) {
    gSlider = SliderLog{};
    auto s = std::make_unique<SliderGadget>(70, "media\\dibs\\mainmenu\\knob.bmp", 100, 10, OnSliderChange, 3, 1, v,
                                            OnSliderPress, OnSliderRelease);
    s->MoveTo(100, 100, 0);
    s->SetValue(v);
    s->SetTrackFrameColour(164);
    s->Activate();
    return s;
  }
};

TEST_F(UiWidgetSlider, TheEndsAreExactlyZeroAndAtMostOne) {
  auto s = MakeSlider(0.5f);
  EXPECT_EQ(s->rect.right, 204);
  const int kx = s->knob.left + 2, ky = s->knob.top + 2;
  Mouse(513, kx, ky);
  ASSERT_NE(gEventManager, manager);
  EXPECT_EQ(gSlider.presses, 1);
  // Message 513 on the knob starts the drag, 512 moves it and 514 ends it. During the drag another
  // event manager is installed, so even a pointer far outside the slider moves the knob.
  Mouse(512, 0, ky);
  EXPECT_EQ(s->value, 0.0f);
  EXPECT_EQ(s->knob.left, 102);
  EXPECT_EQ(s->trackFrame->colour, 166);
  Mouse(512, 639, ky);
  // The right end is only bounded, while the left end must give exactly 0.
  EXPECT_LE(s->value, 1.0f);
  EXPECT_GT(s->value, 0.9f);
  Mouse(514, 639, ky);
  EXPECT_EQ(gEventManager, manager);
  EXPECT_EQ(gSlider.releases, 1);
  EXPECT_EQ(gSlider.last, s->value);
  EXPECT_EQ(s->trackFrame->colour, 164);
}

TEST_F(UiWidgetSlider, DestroyingASliderDuringItsDragReportsTheRelease) {
  auto s = MakeSlider(0.0f);
  Mouse(513, s->knob.left + 1, s->knob.top + 1);
  ASSERT_NE(gEventManager, manager);
  // The destructor has to put the event manager back, or the modal one would outlive its slider.
  // The log is global, so the release can still be counted.
  s.reset();
  EXPECT_EQ(gEventManager, manager);
  EXPECT_EQ(gSavedEventManager, nullptr);
  EXPECT_EQ(gSlider.releases, 1);
}

TEST_F(UiWidgetSlider, DeactivatingDuringTheDragEndsIt) {
  auto s = MakeSlider(0.0f);
  Mouse(513, s->knob.left + 1, s->knob.top + 1);
  s->Deactivate();
  EXPECT_EQ(gEventManager, manager);
  EXPECT_EQ(gSlider.releases, 1);
  int regions = 0;
  // The drag must not leave a region behind in the restored manager, so its list is walked and
  // counted.
  for (PtrListNode* n = manager->regions.head; n; n = n->next) ++regions;
  EXPECT_EQ(regions, 0);
}

TEST_F(UiWidgetSlider, AVerticalKnobIsPlacedByItsValue) {
  gSlider = SliderLog{};
  SliderGadget s(71, "media\\dibs\\mainmenu\\knob.bmp", 10, 100, nullptr, 0, 0, 0.5f, nullptr, nullptr);
  s.MoveTo(50, 50, 0);
  // Height 105, knob 10 tall: (105 - 10) x 0.5 = 47.
  EXPECT_EQ(s.knob.top, 97);
  // Edges are inclusive: 97 + 10 - 1 = 106.
  EXPECT_EQ(s.knob.bottom, 106);
  EXPECT_EQ(s.knob.left, 50);
}

}  // namespace
}  // namespace ui_test
