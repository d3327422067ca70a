// The front end's layout values and its grid boxes on the headless display.

#include <gtest/gtest.h>

#include "shell/shell_layout.h"
#include "ui/shell_widgets.h"
#include "ui/timed_elements.h"
#include "ui/display_list.h"
#include "ui/ui_fixture.h"

namespace {

// Checks the front end's fixed layout values, then a GridBox drawn on the headless display and
// moved by its timer. The layout tests compare tables and a ThreePartPanel with literal
// coordinates or with the formula behind them. The drawing tests fill the back buffer with 0, show
// a box, redraw and read front pixels, so a 240 marks a grid line. The timer test steps the timed
// elements by hand and reads the box's fields, with no drawing.
TEST(ShellCoreLayout, TheMainMenuColumnAndTheBackButton) {
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(kMainMenuColumn[k].x, kShellFrames[k].left + 10);
    EXPECT_EQ(kMainMenuColumn[k].width, 155);
    EXPECT_EQ(kMainMenuColumn[k].height, 30);
  }
  const int ys[4] = {155, 245, 330, 415};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(kMainMenuColumn[k + 1].y, ys[k]);
  EXPECT_EQ(kMainMenuColumn[0].x, 115);
  EXPECT_EQ(kMainMenuColumn[0].width, 480);
  EXPECT_EQ(kMainMenuColumn[0].height, 20);
  // The back button (607, 260)-(627, 350) lies inside the back strip.
  const LayoutBox back = kMainMenuColumn[5];
  EXPECT_EQ(back.x, 607);
  EXPECT_EQ(back.y, 260);
  EXPECT_GE(back.x, kShellFrames[6].left);
  EXPECT_LE(back.x + back.width, kShellFrames[6].right);
  EXPECT_LE(back.y + back.height, kShellFrames[6].bottom);
  const LayoutBox row3 = RightPanelRow(3);
  EXPECT_EQ(row3.x, 360);
  EXPECT_EQ(row3.y, 330);
  EXPECT_EQ(row3.width, 210);
  EXPECT_EQ(row3.height, 30);
}

TEST(ShellCoreLayout, TheSpinFrameOffsetsAreTruncated) {
  EXPECT_EQ(kSpinFrameOffsets[1].x, int(kSpinFrameSizes[0].x * 0.04));
  EXPECT_EQ(kSpinFrameOffsets[1].y, int(kSpinFrameSizes[0].y * 0.04));
  EXPECT_EQ(kSpinFrameOffsets[2].x, int(kSpinFrameSizes[0].x * 0.24));
  EXPECT_EQ(kSpinFrameOffsets[2].y, int(kSpinFrameSizes[0].y * 0.66));
  ThreePartPanel panel(164);
  panel.MoveTo(100, 50, 11);
  // From the panel's corner at (100, 50) the second part lies at +3, +4 and the third at +21, +69.
  EXPECT_EQ(panel.parts[1].rect.left, 103);
  EXPECT_EQ(panel.parts[1].rect.top, 54);
  EXPECT_EQ(panel.parts[2].rect.left, 121);
  EXPECT_EQ(panel.parts[2].rect.top, 119);
}

class ShellCoreGridBox : public ui_test::UiTest {};

TEST_F(ShellCoreGridBox, DrawsLinesEveryCellOverItsDrawnRectangle) {
  FillBack(0);
  GridBox box(240, 10);
  box.rect = UiRect{95, 150, 265, 190};
  box.drawRect = box.rect;
  box.Show();
  RedrawDisplayList();
  // Lines start at the rectangle's corner and repeat every 10 pixels: x = 95, 105 up to 265 and y
  // = 150, 160 up to 190. The point (101, 151) falls inside the first cell.
  EXPECT_EQ(FrontPixel(95, 150), 240);
  EXPECT_EQ(FrontPixel(100, 160), 240);  // a horizontal line
  EXPECT_EQ(FrontPixel(105, 175), 240);  // a vertical line
  EXPECT_EQ(FrontPixel(101, 151), 0);
  EXPECT_EQ(FrontPixel(265, 190), 240);  // the last line on the bottom-right corner
  EXPECT_EQ(FrontPixel(266, 170), 0);
  box.Hide();
}

TEST_F(ShellCoreGridBox, AnEmptyDrawnRectangleDrawsNothing) {
  FillBack(0);
  GridBox box(240, 10);
  box.rect = UiRect{95, 150, 265, 190};
  // The left edge 200 is past the right edge 100, so this is empty although rect is still valid;
  // the grid follows drawRect.
  box.drawRect = UiRect{200, 150, 100, 190};
  box.Show();
  RedrawDisplayList();
  for (int x = 95; x <= 265; x += 5) EXPECT_EQ(FrontPixel(x, 150), 0) << x;
  box.Hide();
}

TEST_F(ShellCoreGridBox, ItsTimerReachesTheTargetOnTheFirstTick) {
  GridBox box(240, 10);
  box.startRect = UiRect{95, 150, 95, 190};  // collapsed to its left edge
  box.targetRect = UiRect{95, 150, 265, 190};
  box.drawRect = UiRect{95, 150, 95, 190};
  const int end = -1, duration = 200, dir = 1, extra = 0;
  box.StartTimer(&end, &duration, &dir, &extra, nullptr);
  box.StartTimer(&end, &duration, &dir, &extra, nullptr);  // twice: one slot
  // Counted after both starts, so a second slot for the box would make the drop 2 instead of 1.
  const int before = TimedElementCount();
  StepTimedElements();
  EXPECT_EQ(box.drawRect.right, 265);
  EXPECT_EQ(box.drawRect.left, 95);  // equal start and target: unchanged
  EXPECT_EQ(box.timerMode, 0);
  EXPECT_EQ(TimedElementCount(), before - 1);
}

}  // namespace
