// The display list's order, the redraw and its presentation fallbacks, the screen clear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/display_list.h"
#include "ui/shell_screen.h"
#include "ui/ui_object.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Runs the display list with small recording elements on the headless display and checks the order
// of the draws, the pixels that reach the front buffer and the state left behind. Each Swatch
// appends its name to gDrawn and paints the back buffer; RedrawDisplayList then presents that
// buffer, and FrontPixel and BackPixel read the result. gDrawn is shared by the tests, so the
// fixture empties it first, and a test that compares a second redraw clears it again itself.
std::vector<std::string> gDrawn;

// An element that records its draws and fills its visible part with its colour.
class Swatch : public ScreenElement {
 public:
  Swatch(const char* swatchName, int d, uint8_t c, UiRect r = UiRect{0, 0, 10, 10}) : name(swatchName), colour(c) {
    depth = d;
    rect = r;
  }
  // Tests keep swatches on the stack, so they must leave the list before they go out of scope.
  // Hide has to accept an element that is already hidden, as B is in the first test.
  ~Swatch() override { Hide(); }
  int Draw(dd::Surface*, int, int, const UiRect* clip) override {
    gDrawn.push_back(name);
    dd::BltFx fx;
    fx.fillColor = colour;
    const dd::Rect to{clip->left, clip->top, clip->right, clip->bottom};
    gBackBuffer->Blt(&to, nullptr, nullptr, dd::DDBLT_COLORFILL, &fx);
    return 1;
  }
  std::string name;
  uint8_t colour;
};

class UiCoreDisplayListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gDrawn.clear();
  }
};

TEST_F(UiCoreDisplayListTest, EqualDepthsDrawNewestFirstAndDeeperLast) {
  Swatch a("A", 10, 1), b("B", 10, 2), c("C", 10, 3), d("D", 11, 4), e("E", 5, 5);
  // Among equal depths a later Show goes in front, so depth 10 comes out as C, B, A; E at 5 leads
  // and D at 11 ends the list.
  for (Swatch* s : {&a, &b, &c, &d, &e}) s->Show();
  EXPECT_EQ(RedrawDisplayList(), 1);
  EXPECT_EQ(gDrawn, (std::vector<std::string>{"E", "C", "B", "A", "D"}));
  EXPECT_EQ(FirstDisplayElement(), &e);
  EXPECT_EQ(LastDisplayElement(), &d);
  b.Hide();
  gDrawn.clear();
  RedrawDisplayList();
  EXPECT_EQ(gDrawn, (std::vector<std::string>{"E", "C", "A", "D"}));
  EXPECT_EQ(FrontPixel(5, 5), 4);  // D on top
}

TEST_F(UiCoreDisplayListTest, AnElementOffTheScreenIsNotDrawnButItsMarkIsCleared) {
  Swatch off("off", 0, 1, UiRect{640, 10, 700, 20}), on("on", 0, 2, UiRect{630, 470, 700, 500});
  off.Show();
  on.Show();
  // The move sets the mark, which the redraw must clear even though it skips the element;
  // dirtyRect then starts at 640 + 1 = 641.
  off.MoveBy(1, 0, 0);
  EXPECT_EQ(off.dirty, 1);
  RedrawDisplayList();
  EXPECT_EQ(gDrawn, (std::vector<std::string>{"on"}));
  EXPECT_EQ(off.dirty, 0);
  EXPECT_EQ(off.dirtyRect.left, 641);
  EXPECT_EQ(FrontPixel(639, 479), 2);
}

TEST_F(UiCoreDisplayListTest, DrawMode2NeitherDrawsNorPresents) {
  Swatch a("A", 0, 9);
  a.Show();
  FillBack(0);
  gUiDrawMode = 2;
  EXPECT_EQ(RedrawDisplayList(), 0);
  EXPECT_TRUE(gDrawn.empty());
  EXPECT_EQ(FrontPixel(1, 1), 0);
  SetUiDrawMode2D();
  EXPECT_EQ(gUiDrawMode, 1);
  SetUiDrawMode3D();
  EXPECT_EQ(gUiDrawMode, 2);
}

struct PresentCase {
  const char* name;
  int bltFailures;  // the Blt fail point covers BltFast and Blt
  bool flipped;
};

class UiCorePresent : public UiCoreDisplayListTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(UiCorePresent, CopiesOrFallsBackToFlipping) {
  // The front holds 8 and the back 6: after a copy both hold 6, after a flip the back holds 8.
  FillBack(8);
  // The flip brings the 8 to the front, so the two buffers differ and a copy can be told from an
  // exchange.
  gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  FillBack(6);
  dd::FailNext(dd::FailPoint::Blt, GetParam().bltFailures);
  EXPECT_EQ(RedrawDisplayList(), 1);
  EXPECT_EQ(FrontPixel(100, 100), 6);
  EXPECT_EQ(BackPixel(100, 100), GetParam().flipped ? 8 : 6);
  EXPECT_EQ(gUiFullFlip, 0);  // a failed presentation is not remembered
}

INSTANTIATE_TEST_SUITE_P(UiCorePresents, UiCorePresent,
                         ::testing::Values(PresentCase{"BltFast", 0, false}, PresentCase{"BltAfterBltFast", 1, false},
                                           PresentCase{"FlipAfterBoth", 2, true}),
                         [](const ::testing::TestParamInfo<PresentCase>& info) { return std::string(info.param.name); });

TEST_F(UiCoreDisplayListTest, ALostPrimaryIsRestoredAndEveryLaterRedrawFlips) {
  Swatch a("A", 0, 6, UiRect{0, 0, 640, 480});
  a.Show();
  GetDirectDraw()->LoseSurfaces();
  EXPECT_EQ(RedrawDisplayList(), 1);
  EXPECT_EQ(gUiFullFlip, 1);
  EXPECT_EQ(gPrimarySurface->IsLost(), dd::DD_OK);
  EXPECT_EQ(FrontPixel(3, 3), 6);
  // The new colour tells the two ways apart: a flip leaves the previous frame's 6 in the back
  // buffer, a copy would leave 7 in both.
  a.colour = 7;
  RedrawDisplayList();
  EXPECT_EQ(FrontPixel(3, 3), 7);
  EXPECT_EQ(BackPixel(3, 3), 6);  // flipped, not copied
}

TEST_F(UiCoreDisplayListTest, WithoutTheSurfacesNothingIsDrawn) {
  Swatch a("A", 0, 6);
  a.Show();
  dd::Surface* back = gBackBuffer;
  gBackBuffer = nullptr;
  EXPECT_EQ(RedrawDisplayList(), 0);
  gBackBuffer = back;
  EXPECT_TRUE(gDrawn.empty());
}

TEST_F(UiCoreDisplayListTest, ClearShellScreenBlacksEveryBufferOfTheChain) {
  FillBack(5);
  // With 5 in front and 9 behind, a clear that missed either buffer would show.
  gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  FillBack(9);
  ClearShellScreen();
  for (int y : {0, 240, 479})
    for (int x : {0, 320, 639}) {
      EXPECT_EQ(FrontPixel(x, y), 0);
      EXPECT_EQ(BackPixel(x, y), 0);
    }
}

}  // namespace
}  // namespace ui_test
