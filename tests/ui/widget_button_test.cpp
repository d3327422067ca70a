// Buttons, hot regions, toggles and radios driven by the mouse messages as the router feeds
// them: states, reports, sounds and their pan.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ui/button_gadget.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "ui/toggle_button.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

// Adds a button factory and a second callback to WidgetTest, so that a press report can be told
// from a click report: clicks are read through Reported(), presses through the static fields.
class UiWidgetButton : public WidgetTest {
 protected:
  // A text button of 80 x 20 at (x, y), reporting clicks (parameter 5) and presses (6).
  std::unique_ptr<ButtonGadget> MakeButton(int x, int y) {
    auto b = std::make_unique<ButtonGadget>(1, 0, "OK", 6, 80, 20, -1, -1, CountingCallback, 5, PressCallback, 6,
                                            nullptr);
    b->MoveTo(x, y, 0);
    b->Activate();
    return b;
  }
  // Static because the gadget takes a plain function pointer. What it saw therefore goes into
  // static fields, which outlive a test and have to be cleared in SetUp.
  static int PressCallback(UiObject*, int message, int param) {
    ++presses;
    pressMessage = message;
    pressParam = param;
    return 3;
  }
  static inline int presses = 0, pressMessage = 0, pressParam = 0;
  void SetUp() override {
    WidgetTest::SetUp();
    presses = pressMessage = pressParam = 0;
  }
};

TEST_F(UiWidgetButton, PressDragOutAndBackReleaseInsideReportsTheClick) {
  auto b = MakeButton(100, 100);
  b->SetSounds(30, 31, 32);
  // Throughout these tests message 512 is a move, 513 a press and 514 a release.
  Mouse(512, 110, 110);
  EXPECT_EQ(b->state, kStateHover);
  Mouse(513, 110, 110);
  EXPECT_EQ(b->state, kStatePressed);
  EXPECT_EQ(gPressedGadget, b.get());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(pressMessage, 513);
  EXPECT_EQ(pressParam, 6);
  // Dragging off shows the normal state but does not end the press: the button is still the held
  // one, so coming back shows it pressed and not merely hovered.
  Mouse(512, 300, 300);
  EXPECT_EQ(b->state, kStateNormal);
  Mouse(512, 120, 105);
  EXPECT_EQ(b->state, kStatePressed) << "back in while held";
  EXPECT_EQ(Reported().count, 0);
  Mouse(514, 120, 105);
  EXPECT_EQ(b->state, kStateHover);
  EXPECT_EQ(Reported().count, 1);
  EXPECT_EQ(Reported().message, 514);
  EXPECT_EQ(Reported().param, 5);
  EXPECT_EQ(gPressedGadget, nullptr);
  // Hover sounds on both entries and the click sound, all panned by the centre x 139 of 640.
  ASSERT_EQ(PlayedSounds().size(), 3u);
  EXPECT_EQ(PlayedSounds()[0].id, 30);
  // The click sound comes last, after the second hover sound, so it belongs to the release. Played
  // at the press it would have been at index 1.
  EXPECT_EQ(PlayedSounds()[2].id, 31);
  // The edges are 100 and 179, so the centre is (100 + 179) / 2 = 139 in whole numbers.
  for (const PlayedSound& s : PlayedSounds()) EXPECT_FLOAT_EQ(s.pan, 139.0f / 640.0f);
}

TEST_F(UiWidgetButton, ReleaseOutsideReportsNothing) {
  auto b = MakeButton(100, 100);
  Mouse(513, 110, 110);
  Mouse(512, 300, 300);
  // The release ends the press without a click because the pointer is no longer over the button.
  Mouse(514, 300, 300);
  EXPECT_EQ(Reported().count, 0);
  EXPECT_EQ(b->state, kStateNormal);
}

TEST_F(UiWidgetButton, TheReleaseInsideTestIsStrictOnTheEdges) {
  auto b = MakeButton(100, 100);
  // (100, 110) lies on the left edge: the regions take it, the release test does not.
  Mouse(513, 100, 110);
  Mouse(514, 100, 110);
  EXPECT_EQ(Reported().count, 1);
  // The click is reported, yet the state falls to normal and not to hover: x 100 equals the left
  // edge, and the strict test wants it greater.
  EXPECT_EQ(b->state, kStateNormal);
}

TEST_F(UiWidgetButton, AnotherButtonIsIgnoredWhileOneIsHeld) {
  auto a = MakeButton(100, 100);
  auto b = MakeButton(300, 100);
  // MakeButton gives each button id 1, so the second one gets an id of its own.
  b->id = 2;
  Mouse(513, 110, 110);
  Mouse(512, 310, 110);
  EXPECT_EQ(a->state, kStateNormal);
  EXPECT_EQ(b->state, kStateNormal);
  // Neither button reports: the pressed one is not under the pointer, and the one under the
  // pointer was not pressed.
  Mouse(514, 310, 110);
  EXPECT_EQ(Reported().count, 0);
  // Released, the pointer over the other button hovers it again at the next move.
  Mouse(512, 311, 110);
  // Moving off and on again gives the other button a fresh entry before its state is checked.
  Mouse(512, 500, 400);
  Mouse(512, 312, 110);
  EXPECT_EQ(b->state, kStateHover);
}

TEST_F(UiWidgetButton, ADisabledButtonIgnoresEnterLeaveAndPress) {
  auto b = MakeButton(100, 100);
  b->SetState(kStateDisabled);
  Mouse(512, 110, 110);
  EXPECT_EQ(b->state, kStateDisabled);
  Mouse(513, 110, 110);
  EXPECT_EQ(b->state, kStateDisabled);
  EXPECT_EQ(presses, 0);
  Mouse(514, 110, 110);
  // Leaving must not write the normal state, or a disabled button would come alive as soon as the
  // pointer moved away.
  Mouse(512, 300, 300);
  EXPECT_EQ(b->state, kStateDisabled);
  EXPECT_EQ(Reported().count, 0);
}

TEST_F(UiWidgetButton, NoClickSoundForAGadgetStickingOutOfTheScreen) {
  auto b = MakeButton(600, 100);  // right edge 679
  // No hover sound is set, so an empty sound log below speaks for the click sound alone. The edge
  // 679 lies past the last column, 639; only the sound is dropped, the click still counts.
  b->SetSounds(-1, 31, 0);
  Mouse(513, 610, 110);
  Mouse(514, 610, 110);
  EXPECT_EQ(Reported().count, 1);
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(UiWidgetButton, MessageReportsGoToTheTarget) {
  struct Target : UiObject {
    Target() : UiObject(40) {}
    // Stores the parameter, then returns 9, a value the test can recognise when it comes back
    // through the button.
    int OnClick(int p) { return got = p, 9; }
    int got = 0;
  } target;
  // The cast turns a Target member pointer into the base handler type. That is valid only because
  // the object registered with it really is a Target.
  manager->Register(&target, 1234, static_cast<UiMessageHandler>(&Target::OnClick));
  ButtonGadget b(1, 0, "GO", 6, 40, 12, -1, -1, 40, 1234, 77, -1, 0);
  b.MoveTo(10, 10, 0);
  b.Activate();
  Mouse(513, 20, 15);
  // Called directly, not through Mouse, to see the return value: the handler's 9 comes back
  // through the message to object 40. The press before it went the normal way, so this release
  // counts as a click.
  EXPECT_EQ(b.OnMouseUp(20, 15, 0, 0), 9);
  EXPECT_EQ(target.got, 77);
  // The target is a local, so it must be taken out of the manager before it goes out of scope.
  manager->UnregisterObject(&target, 0);
}

TEST_F(UiWidgetButton, VerticalTabsGiveTwoLinesOnOneRow) {
  // Vertical tabs separate text, position, text and so on. The first line takes its place from the
  // constructor's 2 and -1, later ones from the position before them; "200" alone gives an x and
  // leaves y at 0.
  ButtonGadget b(-1, 0, "FORWARD\v200\vUP ARROW", 6, 300, 12, 2, -1, CountingCallback, 1, nullptr, 0, nullptr);
  ASSERT_EQ(b.lineCount, 2);
  EXPECT_STREQ(b.lines[0], "FORWARD");
  EXPECT_STREQ(b.lines[1], "UP ARROW");
  EXPECT_EQ(b.lineX[0], 2);
  EXPECT_EQ(b.lineX[1], 200);
  EXPECT_EQ(b.lineY[1], 0);
  const int h = GetSoftFontHeight(GetShellSoftFont(0));
  // A text y of -1 centres the line in the height of 12.
  EXPECT_EQ(b.lineY[0], (12 - h) / 2);
  EXPECT_EQ(b.rect.right, 299);
  EXPECT_EQ(b.rect.bottom, 11);
  // A position with a y, and the natural size of a width and height of -1.
  ButtonGadget c(-1, 0, "A\v10,20\vB", 6, -1, -1, 0, 0, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_EQ(c.lineX[1], 10);
  EXPECT_EQ(c.lineY[1], 20);
  // The natural height is two font heights, one for each line, less 1 because the bottom edge is
  // included. The y of 20 given to the second line does not enlarge it.
  EXPECT_EQ(c.rect.bottom, 2 * h - 1);
  EXPECT_STREQ(GetButtonText(&c), "A");
  EXPECT_EQ(GetButtonText(nullptr), nullptr);
}

TEST_F(UiWidgetButton, AtMostFiveLinesAreTaken) {
  // Texts and positions alternate, so this holds six texts with five positions between them. The
  // sixth text is dropped and the first five stay intact.
  ButtonGadget b(-1, 0, "1\v1\v2\v2\v3\v3\v4\v4\v5\v5\v6", 6, -1, -1, 0, 0, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_EQ(b.lineCount, 5);
  EXPECT_STREQ(b.lines[4], "5");
}

TEST_F(UiWidgetButton, ParkedTwiceMovesOnceAndRestoreBringsItBack) {
  auto b = MakeButton(100, 100);
  b->Park(0);
  b->Park(0);
  // Parking shifts the button by -1000, from 100 to -900. A second shift would give -1900, which
  // one Restore could not undo; likewise a second Restore must not push it on to 1100.
  EXPECT_EQ(b->rect.left, -900);
  b->Restore(0);
  b->Restore(0);
  EXPECT_EQ(b->rect.left, 100);
  // A button at x 0 is not moved.
  auto z = MakeButton(0, 0);
  z->Park(0);
  EXPECT_EQ(z->rect.left, 0);
}

// SetState alone changes the colours, with no drawing in between. Background 254 is normal, 252
// hover and 253 pressed, and the outer frame drops from 166 to 164 when pressed.
TEST_F(UiWidgetButton, TextStatesTakeTheSchemeColours) {
  auto b = MakeButton(100, 100);
  EXPECT_EQ(b->bgColour, 254);
  b->SetState(kStateHover);
  EXPECT_EQ(b->bgColour, 252);
  EXPECT_EQ(b->frameOuter, 166);
  EXPECT_EQ(b->frameInner, 164);
  b->SetState(kStatePressed);
  EXPECT_EQ(b->bgColour, 253);
  EXPECT_EQ(b->frameOuter, 164);
}

TEST_F(UiWidgetButton, TheHoldCallbackRunsOnEveryIdlePassWhileActive) {
  ButtonGadget b(-1, 0, "HOLD", 6, 40, 12, -1, -1, nullptr, 0, nullptr, 0, CountingCallback);
  b.Activate();
  manager->RunIdleHandlers();
  manager->RunIdleHandlers();
  EXPECT_EQ(Reported().count, 2);
  // The hold report carries the press message although no mouse message was sent, so a callback
  // cannot tell the two apart by the message.
  EXPECT_EQ(Reported().message, 513);
  b.Deactivate();
  manager->RunIdleHandlers();
  EXPECT_EQ(Reported().count, 2);
}

TEST_F(UiWidgetButton, TheFocusRingHoldsActiveButtonsButNotHoverButtons) {
  // The ring has to exist before the buttons are activated, since activation is what enters them.
  CreateGadgetFocusRing();
  auto b = MakeButton(100, 100);
  HoverButtonGadget h(-1, nullptr, nullptr, nullptr, nullptr, CountingCallback, 0, nullptr, 0, nullptr);
  h.Activate();
  // Both gadgets are active, but only the plain button is counted.
  EXPECT_EQ(GadgetFocusRingCount(), 1);
  b->Deactivate();
  EXPECT_EQ(GadgetFocusRingCount(), 0);
  FreeGadgetFocusRing();
  EXPECT_FALSE(GadgetFocusRingExists());
}

TEST_F(UiWidgetButton, DestroyingThePressedGadgetClearsThePointer) {
  auto b = MakeButton(100, 100);
  Mouse(513, 110, 110);
  ASSERT_EQ(gPressedGadget, b.get());
  // Destroyed in the middle of a press. The pointer must be cleared here, or the release below
  // would reach a dead gadget.
  b.reset();
  EXPECT_EQ(gPressedGadget, nullptr);
  Mouse(514, 110, 110);
}

TEST_F(UiWidgetButton, HotRegionReportsItsClick) {
  HotRegion r(3, CountingCallback);
  r.param = 12;
  r.SetRect(10, 10, 50, 50);
  r.Activate();
  // A second activation must not register the region twice, or the single click below would be
  // reported twice.
  r.Activate();
  Click(20, 20);
  EXPECT_EQ(Reported().count, 1);
  EXPECT_EQ(Reported().param, 12);
  r.Deactivate();
  Click(20, 20);
  EXPECT_EQ(Reported().count, 1);
}

TEST_F(UiWidgetButton, HotRegionIgnoresAReleaseWhosePressWasMadeElsewhere) {
  // The press of the click that put the region up came before it: its release is no click.
  Mouse(513, 20, 20);
  HotRegion r(3, CountingCallback);
  r.SetRect(10, 10, 50, 50);
  r.Activate();
  Mouse(514, 20, 20);
  EXPECT_EQ(Reported().count, 0);
  // A press outside the region, the release on it: no click either.
  Mouse(513, 100, 100);
  Mouse(514, 20, 20);
  EXPECT_EQ(Reported().count, 0);
  // Its own press and release.
  Click(20, 20);
  EXPECT_EQ(Reported().count, 1);
  // A release without a new press: the earlier click used up its press, so the count stays at 1.
  Mouse(514, 20, 20);
  EXPECT_EQ(Reported().count, 1);
}

TEST_F(UiWidgetButton, WordWrapBreaksAtTheLastSpaceBeforeTheLimit) {
  SoftFont* font = GetShellSoftFont(0);
  // An array and not a pointer to a literal, because the wrap writes its line breaks into the text
  // itself.
  char text[] = "ALPHA BETA GAMMA DELTA";
  const int w = font->CharWidth("A");
  // Room for about eleven characters.
  const int breaks = WordWrapSoftText(text, 11 * w + 5, font);
  EXPECT_GE(breaks, 1);
  // Splits at the breaks just written and measures each line by itself.
  for (char* line = std::strtok(text, "\n"); line; line = std::strtok(nullptr, "\n")) {
    int lw = 0, lh = 0;
    font->MeasureText(line, lw, lh);
    EXPECT_LE(lw, 11 * w) << line;
  }
  char noSpace[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // With no space to replace there is nowhere to break, so the text stays whole and runs past the
  // limit.
  EXPECT_EQ(WordWrapSoftText(noSpace, 20, font), 0);
  char longWord[] = "ABCDEFGHIJKLMNOP QR";
  EXPECT_EQ(WordWrapSoftText(longWord, 20, font), 1);
  // The first word is wider than the limit and has no space before it, so the break falls at the
  // first space after it. The space is replaced, so the text keeps its length.
  EXPECT_STREQ(longWord, "ABCDEFGHIJKLMNOP\nQR");
}

// ---- toggles and radios ----

class UiWidgetToggle : public WidgetTest {};

TEST_F(UiWidgetToggle, AClickLatchesTheNextReleasesEachReports) {
  ToggleButtonGadget t(1, 0, "SOUND", 6, 60, 12, -1, -1, CountingCallback, 4, nullptr, 0, nullptr);
  t.SetSounds(-1, 50, 0);
  t.MoveTo(10, 10, 0);
  t.Activate();
  // The latch changes on a complete click. toggledOn and the state move together, here to on and
  // pressed.
  Click(20, 15);
  EXPECT_EQ(t.state, kStatePressed);
  EXPECT_EQ(t.toggledOn, 1);
  EXPECT_EQ(Reported().count, 1);
  EXPECT_EQ(Reported().message, 514);
  EXPECT_EQ(Reported().param, 4);
  // Leaving and entering again keep it latched.
  Mouse(512, 300, 300);
  Mouse(512, 20, 15);
  EXPECT_EQ(t.state, kStatePressed);
  Click(20, 15);
  EXPECT_EQ(t.state, kStateNormal);
  EXPECT_EQ(t.toggledOn, 0);
  EXPECT_EQ(Reported().count, 2);
  // The click sound only when it latched.
  ASSERT_EQ(PlayedSounds().size(), 1u);
  EXPECT_EQ(PlayedSounds()[0].id, 50);
  EXPECT_TRUE(t.IsKindOf(kUiClassToggle));
  EXPECT_TRUE(t.IsKindOf(kUiClassButton));
  EXPECT_TRUE(t.IsKindOf(kUiClassObject));
  EXPECT_FALSE(t.IsKindOf(kUiClassRadio));
}

// Unlike a plain disabled button, which reports nothing, these still call back on a click. A
// callback that must ignore a disabled gadget has to look at its state.
TEST_F(UiWidgetToggle, DisabledTogglesAndRadiosChangeNothingButStillReport) {
  ToggleButtonGadget t(1, 0, "T", 6, 60, 12, -1, -1, CountingCallback, 0, nullptr, 0, nullptr);
  RadioButtonGadget r(2, 4, 0, "R", 6, 60, 12, -1, -1, CountingCallback, 0, nullptr, 0, nullptr);
  t.MoveTo(10, 10, 0);
  r.MoveTo(10, 40, 0);
  t.Activate();
  r.Activate();
  t.SetState(kStateDisabled);
  r.SetState(kStateDisabled);
  Click(20, 15);
  Click(20, 45);
  EXPECT_EQ(t.state, kStateDisabled);
  EXPECT_EQ(r.state, kStateDisabled);
  EXPECT_EQ(t.toggledOn, 0);
  EXPECT_EQ(r.toggledOn, 0);
  EXPECT_EQ(Reported().count, 2);
}

TEST_F(UiWidgetToggle, SelectingARadioReleasesOnlyItsGroup) {
  std::unique_ptr<RadioButtonGadget> radios[4];
  const int groups[4] = {4, 4, 4, 5};
  for (int i = 0; i < 4; ++i) {
    radios[i] = std::make_unique<RadioButtonGadget>(10 + i, groups[i], 0, "R", 6, 60, 12, -1, -1, CountingCallback,
                                                    i, nullptr, 0, nullptr);
    // The rows start at 10, 30, 50 and 70 and are 12 high, so a click at y 35 falls in radio 1
    // (30..41) and one at y 75 in radio 3 (70..81).
    radios[i]->MoveTo(10, 10 + 20 * i, 0);
    radios[i]->Activate();
  }
  Click(20, 15);  // radio 0
  Click(20, 75);  // radio 3 of group 5
  EXPECT_EQ(radios[0]->state, kStatePressed);
  EXPECT_EQ(radios[3]->state, kStatePressed);
  // Selecting radio 1 releases radio 0, the other pressed member of group 4, in both state and
  // toggledOn.
  Click(20, 35);  // radio 1
  EXPECT_EQ(radios[1]->state, kStatePressed);
  EXPECT_EQ(radios[1]->toggledOn, 1);
  EXPECT_EQ(radios[0]->state, kStateNormal);
  EXPECT_EQ(radios[0]->toggledOn, 0);
  EXPECT_EQ(radios[2]->state, kStateNormal);
  EXPECT_EQ(radios[3]->state, kStatePressed) << "group 5 is left alone";
  EXPECT_EQ(radios[1]->groupId, 4);
  // Pressing the selected one again keeps it pressed and reports again.
  Click(20, 35);
  EXPECT_EQ(radios[1]->state, kStatePressed);
  // Four clicks, four reports: radios 0, 3, 1 and 1 again. Pressing the selected radio is no
  // change but still a report, and it does not unlatch as a plain toggle would.
  EXPECT_EQ(Reported().count, 4);
  EXPECT_TRUE(radios[1]->IsKindOf(kUiClassRadio));
  EXPECT_TRUE(radios[1]->IsKindOf(kUiClassToggle));
}

// Check and Uncheck set the state and toggledOn together, without the gadget being activated or
// any mouse message.
TEST_F(UiWidgetToggle, CheckAndUncheck) {
  ToggleButtonGadget t(1, 0, "T", 6, 60, 12, -1, -1, nullptr, 0, nullptr, 0, nullptr);
  t.Check();
  EXPECT_EQ(t.state, kStatePressed);
  EXPECT_EQ(t.toggledOn, 1);
  t.Uncheck();
  EXPECT_EQ(t.state, kStateNormal);
  EXPECT_EQ(t.toggledOn, 0);
}

// ---- panels ----

class UiWidgetPanel : public WidgetTest {};

TEST_F(UiWidgetPanel, AOneByOneFramedPanelDrawsOnePixel) {
  FillBack(0);
  FramedPanel p(1, 1, 164, 0);
  EXPECT_EQ(p.depth, 11);
  p.MoveTo(50, 60, 11);
  // For a 1 x 1 panel the clip has equal left and right edges. Edges are included, so it still
  // lets one pixel through; the neighbours checked below catch a panel drawn too large.
  const UiRect clip = p.rect;
  p.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(50, 60), 164);
  EXPECT_EQ(BackPixel(51, 60), 0);
  EXPECT_EQ(BackPixel(50, 61), 0);
  EXPECT_EQ(BackPixel(49, 60), 0);
}

// A 20 x 10 panel at (100, 100) ends at column 119 and row 109, both included. With a last
// argument of 0 only the outline is drawn, so the middle stays 0.
TEST_F(UiWidgetPanel, AFramedPanelOutlinesItsRectangleInsideTheClip) {
  FillBack(0);
  FramedPanel p(20, 10, 164, 0);
  p.MoveTo(100, 100, 11);
  const UiRect clip = p.rect;
  p.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(100, 100), 164);
  EXPECT_EQ(BackPixel(119, 100), 164);
  EXPECT_EQ(BackPixel(119, 109), 164);
  EXPECT_EQ(BackPixel(100, 109), 164);
  EXPECT_EQ(BackPixel(110, 105), 0);
  // Here the last argument is 1 and the inside is filled: (202, 202) is the middle of the 5 x 5
  // panel and not on its outline, so it can test the clip's edge.
  FramedPanel f(5, 5, 7, 1);
  f.MoveTo(200, 200, 11);
  const UiRect half{200, 200, 202, 204};
  f.Draw(nullptr, 0, 0, &half);
  EXPECT_EQ(BackPixel(202, 202), 7) << "the clip's right column is drawn too";
  EXPECT_EQ(BackPixel(203, 202), 0);
}

// Moving the panel must carry its parts along at fixed offsets: part 0 at the panel's own corner,
// part 1 at +3, +4 and part 2 at +21, +69. The whole is as wide as part 0, 100..189 or 90 pixels.
TEST_F(UiWidgetPanel, TheThreePartPanelPlacesItsParts) {
  ThreePartPanel p(164);
  p.MoveTo(100, 50, 11);
  EXPECT_EQ(p.parts[0].rect.left, 100);
  EXPECT_EQ(p.parts[0].rect.top, 50);
  EXPECT_EQ(p.parts[0].rect.right, 189);
  EXPECT_EQ(p.parts[0].rect.bottom, 154);
  EXPECT_EQ(p.parts[1].rect.left, 103);
  EXPECT_EQ(p.parts[1].rect.top, 54);
  EXPECT_EQ(p.parts[1].Width(), 85);
  EXPECT_EQ(p.parts[2].rect.left, 121);
  EXPECT_EQ(p.parts[2].rect.top, 119);
  EXPECT_EQ(p.parts[2].Height(), 24);
  EXPECT_EQ(p.Width(), 90);
}

}  // namespace
}  // namespace ui_test
