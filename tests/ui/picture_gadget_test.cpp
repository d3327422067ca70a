// Pictures in each blit mode and draw mode, GDI text gadgets and soft-font labels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display/display_bitmap.h"
#include "platform/os/build_info.h"
#include "render/backend.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Pixel (x, y) of the test pictures: a pattern that tells every position apart.
uint8_t Pattern(int x, int y) { return uint8_t(1 + (x * 7 + y * 13) % 200); }

// Pattern returns 1 to 200 and never 0, and the back buffer starts as zeros, so a 0 read back
// means that nothing was drawn at that position.
class UiCorePictureTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WritePicture(dir / "pic.bmp", 100, 20, Pattern);
    // The left four columns hold 254, the top-left pixel among them; the right four hold 30 plus
    // the row, so a value read back tells its source row.
    WritePicture(dir / "keyed.bmp", 8, 8, [](int x, int y) { return uint8_t(x < 4 ? 254 : 30 + y); });
    FillBack(0);
  }
};

TEST_F(UiCorePictureTest, AClippedOpaquePictureCopiesThatPartInPlace) {
  PictureGadget pic("pic.bmp", kPictureSurface, 0);
  ASSERT_NE(pic.surface, nullptr);
  EXPECT_EQ(pic.Width(), 100);
  EXPECT_EQ(pic.Height(), 20);
  EXPECT_EQ(pic.rect.right, 100);
  // Right and bottom edges are exclusive: column 80 and row 19 stay 0 although the picture covers
  // both. The loop also reads ten columns on either side to catch a copy that spills over.
  const UiRect clip{50, 0, 80, 19};
  EXPECT_EQ(pic.Draw(nullptr, 0, 0, &clip), 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 40; x < 90; ++x) {
      const bool inside = x >= 50 && x < 80 && y < 19;
      ASSERT_EQ(BackPixel(x, y), inside ? Pattern(x, y) : 0) << x << "," << y;
    }
  EXPECT_EQ(gUiFullFlip, 0);
}

TEST_F(UiCorePictureTest, AMovedPictureTakesItsSourceFromItsOwnCorner) {
  PictureGadget pic("pic.bmp", kPictureSurface, 0);
  // The clip is in screen coordinates, and the source is that position less the gadget's corner:
  // (210, 105) minus (200, 100) reads pixel (10, 5).
  pic.MoveTo(200, 100, 0);
  const UiRect clip{210, 105, 220, 110};
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(210, 105), Pattern(10, 5));
  EXPECT_EQ(BackPixel(219, 109), Pattern(19, 9));
  EXPECT_EQ(BackPixel(220, 109), 0);
  // The gadget's own clip is intersected with the one given to Draw, so the left edge moves from
  // 210 to 215. The source has to move with it, to column 15, or the picture would slide.
  pic.SetClipRect(215, 0, 640, 480);
  FillBack(0);
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(214, 105), 0);
  EXPECT_EQ(BackPixel(215, 105), Pattern(15, 5));
  const UiRect outside{100, 100, 150, 110};
  EXPECT_EQ(pic.Draw(nullptr, 0, 0, &outside), 1);
}

TEST_F(UiCorePictureTest, ColourKeyedPicturesKeyOnTheirTopLeftPixel) {
  FillBack(9);
  PictureGadget pic("keyed.bmp", kPictureSurface, 0);
  pic.SetBlitMode(kBlitColourKeyed);
  const UiRect clip{0, 0, 8, 8};
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(0, 0), 9);
  EXPECT_EQ(BackPixel(3, 7), 9);
  EXPECT_EQ(BackPixel(4, 2), 32);
}

TEST_F(UiCorePictureTest, AScaledPictureFillsItsClipWhole) {
  PictureGadget pic("keyed.bmp", kPictureSurface, 0);
  pic.SetBlitMode(kBlitScaled);
  const UiRect clip{0, 0, 16, 16};
  // The 8 x 8 source is doubled, so target positions are halved: (9, 3) comes from (4, 1), which
  // is 31, and (15, 15) from (7, 7), which is 37.
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(0, 0), 254);
  EXPECT_EQ(BackPixel(15, 15), 37);
  EXPECT_EQ(BackPixel(9, 3), 31);
  // A stretched picture takes its whole source for the opaque mode too.
  FillBack(0);
  PictureGadget stretched("keyed.bmp", kPictureSurface, 0);
  stretched.stretch = 1;
  stretched.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(15, 15), 37);
}

TEST_F(UiCorePictureTest, ALostSurfaceIsReloadedBeforeItDraws) {
  PictureGadget pic("pic.bmp", kPictureSurface, 0);
  // This loses the screen and the picture together. Draw must then restore the picture's surface
  // and also load its pixels again, since restoring a DirectDraw surface does not bring back its
  // contents.
  GetDirectDraw()->LoseSurfaces();
  gPrimarySurface->Restore();  // the screen comes back; the picture is still lost
  EXPECT_EQ(pic.surface->IsLost(), dd::DDERR_SURFACELOST);
  const UiRect clip{0, 0, 100, 20};
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(pic.surface->IsLost(), dd::DD_OK);
  EXPECT_EQ(BackPixel(33, 7), Pattern(33, 7));
}

TEST_F(UiCorePictureTest, AFailedBlitOnlySetsTheFullFlip) {
  PictureGadget pic("pic.bmp", kPictureSurface, 0);
  const UiRect clip{0, 0, 100, 20};
  dd::FailNext(dd::FailPoint::Blt, 1);  // BltFast fails, the Blt after it draws
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(gUiFullFlip, 0);
  EXPECT_EQ(BackPixel(5, 5), Pattern(5, 5));
  // Now the fallback fails as well, and that is what raises gUiFullFlip; a single failure followed
  // by a successful second try leaves it at 0.
  dd::FailNext(dd::FailPoint::Blt, 2);
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(gUiFullFlip, 1);
}

TEST_F(UiCorePictureTest, AMissingBitmapLeavesNoPicture) {
  PictureGadget pic("none.bmp", kPictureSurface, 0);
  EXPECT_EQ(pic.surface, nullptr);
  EXPECT_EQ(pic.Width(), 0);
  const UiRect clip{0, 0, 10, 10};
  EXPECT_EQ(pic.Draw(nullptr, 0, 0, &clip), 0);
  PictureGadget image("none.bmp", kPictureImage, 0);
  EXPECT_EQ(image.image, nullptr);
  PictureGadget nothing("pic.bmp", kPictureNone, 0);
  EXPECT_EQ(nothing.Width(), 0);
}

TEST_F(UiCorePictureTest, ABlankPictureIsFilledWithIndexZeroAndCanBeFilled) {
  PictureGadget pic(30, 10, 1);
  ASSERT_NE(pic.surface, nullptr);
  EXPECT_EQ(pic.rect.right, 30);
  EXPECT_EQ(pic.fullRect.bottom, 10);
  pic.FillPicture(77);
  const UiRect clip{0, 0, 30, 10};
  pic.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(29, 9), 77);
}

TEST_F(UiCorePictureTest, SurfacePicturesOnThe3DDisplayGoThroughBlitBitmap) {
  PictureGadget pic("pic.bmp", kPictureSurface, 0);
  gUiDrawMode = 2;
  const UiRect clip{50, 0, 80, 19};
  pic.Draw(nullptr, 0, 0, &clip);
  pic.SetBlitMode(kBlitScaled);
  pic.Draw(nullptr, 0, 0, &clip);
  ASSERT_EQ(BackendLog().size(), 2u);
  // In the log a is the source rectangle and b the target. With the picture at (0, 0) both begin
  // at 50, and the 30 x 19 copied pixels start with Pattern(50, 0).
  const BackendCall& opaque = BackendLog()[0];
  EXPECT_EQ(opaque.what, "BlitBitmap");
  EXPECT_EQ(opaque.a[0], 50);
  EXPECT_EQ(opaque.a[2], 80);
  EXPECT_EQ(opaque.b[0], 50);
  EXPECT_EQ(opaque.key, 0);
  ASSERT_EQ(opaque.pixels.size(), 30u * 19u);
  EXPECT_EQ(opaque.pixels[0], Pattern(50, 0));
  EXPECT_EQ(BackendLog()[1].a[2], 100);  // the whole picture
  EXPECT_EQ(BackendLog()[1].a[3], 20);
}

TEST_F(UiCorePictureTest, ASixteenBitSurfaceDrawsNothingOnThe3DDisplay) {
  // The gadget starts without a picture. The test makes the surface itself, so it also has to fill
  // in the description and both rectangles by hand.
  PictureGadget pic(1);
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
  desc.width = 16;
  desc.height = 16;
  desc.caps = dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_SYSTEMMEMORY;
  desc.pixelFormat = os::PixelFormatRgb565();
  ASSERT_EQ(GetDirectDraw()->CreateSurface(desc, &pic.surface), dd::DD_OK);
  pic.surface->GetSurfaceDesc(&pic.surfaceDesc);
  pic.rect = pic.fullRect = UiRect{0, 0, 16, 16};
  std::string log;
  os::SetDebugCapture(&log);
  gUiDrawMode = 2;
  const UiRect clip{0, 0, 16, 16};
  EXPECT_EQ(pic.Draw(nullptr, 0, 0, &clip), 1);
  EXPECT_TRUE(BackendLog().empty());
  EXPECT_NE(log.find("16-bit surface"), std::string::npos);
}

TEST_F(UiCorePictureTest, MemoryImagesKeyOn254AndFollowTheDrawMode) {
  PictureGadget image("keyed.bmp", kPictureImage, 0);
  ASSERT_NE(image.image, nullptr);
  EXPECT_EQ(image.colourKey, 0);
  image.SetBlitMode(kBlitColourKeyed);
  // The key is set by the change of mode, not by loading; until then it is 0.
  EXPECT_EQ(image.colourKey, 254);
  gUiDrawMode = 2;
  const UiRect clip{0, 0, 8, 8};
  image.Draw(nullptr, 0, 0, &clip);
  image.SetBlitMode(kBlitScaled);
  image.Draw(nullptr, 0, 0, &clip);
  ASSERT_EQ(BackendLog().size(), 2u);
  EXPECT_EQ(BackendLog()[0].key, 1);
  EXPECT_EQ(BackendLog()[0].a[2], 8);
  EXPECT_EQ(BackendLog()[1].b[2], 8);
  // In the shell's draw mode the image is scaled into the clip by the 8-bit drawing.
  gUiDrawMode = 1;
  FillBack(0);
  image.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(5, 0), 30);
  EXPECT_EQ(BackPixel(0, 0), 254);
}

// Adds the shell fonts that the label tests measure and draw with. They are created after the base
// set-up and freed before the base tear-down, so they do not outlive it.
class UiCoreTextGadgetTest : public UiCorePictureTest {
 protected:
  void SetUp() override {
    UiCorePictureTest::SetUp();
    CreateShellFonts();
  }
  void TearDown() override {
    FreeShellFonts();
    UiCorePictureTest::TearDown();
  }
};

TEST_F(UiCoreTextGadgetTest, ATransparentTextGadgetShowsOnlyItsGlyphs) {
  // With -1 for both sizes the gadget takes its size from the text. The background of 254 makes it
  // colour-keyed; the gadget in the next test passes 16 and is opaque.
  GdiTextGadget text("Sarnhold", 255, 230, 40, 4, -1, -1, 0, 0, 254);
  ASSERT_NE(text.surface, nullptr);
  EXPECT_GT(text.Width(), 20);
  EXPECT_EQ(text.blitMode, kBlitColourKeyed);
  FillBack(9);
  const UiRect clip{text.rect.left, text.rect.top, text.rect.right, text.rect.bottom};
  text.Draw(nullptr, 0, 0, &clip);
  int glyphPixels = 0;
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x) {
      const uint8_t p = BackPixel(x, y);
      // 166 is the palette index that the colour (255, 230, 40) becomes. A third value would mean
      // blended glyph edges or a background that was not keyed out.
      ASSERT_TRUE(p == 9 || p == 166) << int(p) << " at " << x << "," << y;
      glyphPixels += p == 166;
    }
  EXPECT_GT(glyphPixels, 20);
}

TEST_F(UiCoreTextGadgetTest, AnOpaqueTextGadgetIsRedrawnAfterALoss) {
  GdiTextGadget text("Go", 255, 255, 255, 3, 60, 20, 2, 2, 16);
  FillBack(9);
  const UiRect clip{0, 0, 59, 19};
  text.Draw(nullptr, 0, 0, &clip);
  EXPECT_EQ(BackPixel(0, 0), 16);
  // Row 10 runs through the middle of the 20 pixel high gadget, so comparing it shows that the
  // text came back and not just the background.
  std::vector<uint8_t> before;
  for (int x = 0; x < 59; ++x) before.push_back(BackPixel(x, 10));
  GetDirectDraw()->LoseSurfaces();
  gPrimarySurface->Restore();  // the screen comes back; the gadget's surface is still lost
  FillBack(9);
  text.Draw(nullptr, 0, 0, &clip);
  for (int x = 0; x < 59; ++x) EXPECT_EQ(BackPixel(x, 10), before[size_t(x)]) << x;
}

TEST_F(UiCoreTextGadgetTest, LabelsCentreTheirText) {
  TextLabelGadget label("Start", 166, 0, 100, 20, -1, -1, 254);
  int tw = 0, th = 0;
  GetShellSoftFont(0)->MeasureText("Start", tw, th);
  EXPECT_EQ(label.textX, (100 - tw) >> 1);
  EXPECT_EQ(label.textY, (20 - th) >> 1);
  EXPECT_EQ(label.rect.right, 99);
  TextLabelGadget fitted("Start", 166, 0, -1, -1, 5, 5, 254);
  EXPECT_EQ(fitted.textX, 0);
  EXPECT_EQ(fitted.rect.right, tw - 1);
  EXPECT_EQ(fitted.rect.bottom, th - 1);
  // Realigning centres within right minus left, 99, where the constructor used the width of 100.
  // For a text 20 wide that gives 39 instead of 40. The 3 is not -1 and is taken as it stands.
  label.SetTextAligned("St", -1, 3);
  int sw = 0, sh = 0;
  GetShellSoftFont(0)->MeasureText("St", sw, sh);
  EXPECT_EQ(label.textX, (99 - sw) >> 1);
  EXPECT_EQ(label.textY, 3);
}

TEST_F(UiCoreTextGadgetTest, ALabelFillsFramesAndDrawsItsTextInItsRectangle) {
  TextLabelGadget label("II", 4, 2, 40, 16, 2, 2, 20);
  label.frameOn = 1;
  label.frameOuter = 5;
  label.frameInner = 6;
  // The 40 x 16 label now covers (100, 50) to (139, 65). The outer frame lies on its edge and the
  // inner one a pixel further in.
  label.MoveTo(100, 50, 0);
  FillBack(0);
  const UiRect clip{100, 50, 139, 65};
  EXPECT_EQ(label.Draw(nullptr, 0, 0, &clip), 1);
  EXPECT_EQ(BackPixel(100, 50), 5);
  EXPECT_EQ(BackPixel(101, 51), 6);
  EXPECT_EQ(BackPixel(120, 60), 20);
  EXPECT_EQ(BackPixel(140, 60), 0);
  bool text = false;
  // The scanned area lies inside both frames, so a pixel that differs from the fill can only come
  // from the glyphs.
  for (int y = 52; y < 64; ++y)
    for (int x = 102; x < 115; ++x) text |= BackPixel(x, y) != 20 && BackPixel(x, y) != 6;
  EXPECT_TRUE(text);
  // On the 3D display the same label goes through the back-end's 2D calls.
  g3DDisplayOpen = 1;
  // The order matters as well as the calls: the box has to come before the text or it would cover
  // it, and all drawing has to lie between the start and end of the scene.
  label.Draw(nullptr, 0, 0, &clip);
  std::vector<std::string> calls;
  for (const BackendCall& c : BackendLog()) calls.push_back(c.what);
  EXPECT_EQ(calls, (std::vector<std::string>{"Begin3DScene", "Draw2DBox", "RenderSoftTextLfb", "Draw2DFrame",
                                             "Draw2DFrame", "End3DScene"}));
}

}  // namespace
}  // namespace ui_test
