// A front-end-like screen composed on the headless 8-bit 640 x 480 display: pictures in each
// blit mode, text gadgets in the seven shell GDI fonts and labels in the four soft fonts with
// every style code, presented by the display list and compared with a golden picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/crand.h"
#include "ui/shell_globals.h"
#include "ui/display_list.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

const std::string kGolden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/ui/golden/front_end_screen.tga";

// The backdrop: a dark blue-green field (3-3-2 indices) with a lighter band.
uint8_t Backdrop(int x, int y) {
  const int band = (y / 60) % 2;
  return uint8_t(((x / 80) % 2 + band) << 0 | (1 + band) << 2);
}
// A badge: a diamond on the colour key 254.
uint8_t Badge(int x, int y) {
  const int d = std::abs(x - 24) + std::abs(y - 24);
  return d < 12 ? uint8_t(166) : d < 22 ? uint8_t(0xE0 + (d % 4) * 4)
                                        : uint8_t(254);
}
// A small checker scaled up by the blit.
uint8_t Checker(int x, int y) { return ((x / 2 + y / 2) % 2) ? uint8_t(0x1C) : uint8_t(0xE3); }

class UiCoreFrontEndScreen : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    os::Srand(1);
    SelectSoftFont(nullptr);
    GetDefaultSoftFont()->BuildEffectTables(160, 16);
    CreateShellFonts();
    BuildSoftTextBlendTables(256, gShellHighlightColour, 0, 0);
  }
  void TearDown() override {
    elements.clear();
    FreeShellFonts();
    FreeSoftFont();
    UiTest::TearDown();
  }
  template <typename T>
  T* Add(std::unique_ptr<T> element, int x, int y, int depth) {
    T* raw = element.get();
    raw->MoveTo(x, y, depth);
    raw->Show();
    elements.push_back(std::move(element));
    return raw;
  }
  std::vector<std::unique_ptr<ScreenElement>> elements;
};

TEST_F(UiCoreFrontEndScreen, MatchesTheGoldenPicture) {
  WritePicture(dir / "backdrop.bmp", 640, 480, Backdrop);
  WritePicture(dir / "badge.bmp", 48, 48, Badge);
  WritePicture(dir / "checker.bmp", 8, 8, Checker);

  Add(std::make_unique<PictureGadget>("backdrop.bmp", kPictureSurface, 0), 0, 0, 0);
  // The badge opaque, colour-keyed, scaled into a larger rectangle and clipped.
  Add(std::make_unique<PictureGadget>("badge.bmp", kPictureSurface, 0), 20, 20, 5);
  Add(std::make_unique<PictureGadget>("badge.bmp", kPictureSurface, 0), 80, 20, 5)->SetBlitMode(kBlitColourKeyed);
  PictureGadget* scaled = Add(std::make_unique<PictureGadget>("checker.bmp", kPictureSurface, 0), 0, 0, 5);
  scaled->SetBlitMode(kBlitScaled);
  scaled->rect = UiRect{140, 20, 204, 68};
  PictureGadget* clipped = Add(std::make_unique<PictureGadget>("badge.bmp", kPictureSurface, 0), 220, 20, 5);
  clipped->SetClipRect(220, 20, 244, 80);
  // Off the right edge: only its visible part is drawn.
  Add(std::make_unique<PictureGadget>("badge.bmp", kPictureSurface, 0), 616, 20, 5)->SetBlitMode(kBlitColourKeyed);

  // The seven GDI fonts, transparent and on a panel.
  const char* names[kShellGdiFonts] = {"Arial 9", "Arial 10", "Neuropol 9", "Neuropol 12 bold",
                                       "Neuropol 14", "Lauck Linear 15", "Lauck"};
  int y = 90;
  for (int i = 0; i < kShellGdiFonts; ++i) {
    const int background = i % 2 ? 254 : 0x49;
    auto gadget = std::make_unique<GdiTextGadget>(names[i], 255, 230, 40, i, -1, -1, 0, 0, background);
    const int height = gadget->Height();
    Add(std::move(gadget), 20, y, 10);
    y += height + 4;
  }
  Add(std::make_unique<GdiTextGadget>("Word wrapped text in a box of fixed size", 200, 200, 255, 1, 120, 40, 4, 2,
                                      0x25),
      480, 90, 10);

  // Labels in the three shell soft fonts and the built-in one, with every style code.
  struct LabelSpec {
    const char* text;
    int font;  // 0..2 shell fonts, 3 the built-in font
    int colour, background;
    bool frame;
  };
  const LabelSpec labels[] = {
      {"NASAL EIGHT: the quick brown fox 0123456789", 0, 255, 254, false},
      {"Stensil Eight ~pulsing~ \bplain [brackets] {&@}", 1, 166, 0x49, true},
      {"Steamer Twelve }coverage ramp\b plain", 2, 255, 254, false},
      {"Two lines\nof steamer\ttext", 2, 166, 0x25, true},
      {"Built-in: \vrow ramp \rrandom \fper row \bplain \tback\t", 3, 255, 254, false},
      {"\tOpaque built-in\t text 42%", 3, 200, 0x03, false},
  };
  y = 300;
  for (const LabelSpec& l : labels) {
    SoftFont* font = l.font < 3 ? GetShellSoftFont(l.font) : GetDefaultSoftFont();
    int tw = 0, th = 0;
    font->MeasureText(l.text, tw, th);
    auto label = std::make_unique<TextLabelGadget>(l.text, l.colour, l.font < 3 ? l.font : 0, 300, th + 6, 4, 3,
                                                   l.background);
    label->font = font;
    label->frameOn = l.frame ? 1 : 0;
    label->frameOuter = 164;
    label->frameInner = 162;
    const int height = label->rect.bottom - label->rect.top + 1;
    Add(std::move(label), 300, y, 20);
    y += height + 3;
  }
  // A centred label over a picture.
  Add(std::make_unique<TextLabelGadget>("CENTRED", 166, 2, 200, 30, -1, -1, 254), 20, 420, 30);

  SoftText().shimmerPhase = 0;
  SoftText().shimmerDirection = 0;
  SoftText().drawCounter = 5;
  ASSERT_EQ(RedrawDisplayList(), 1);

  ExpectFrontMatchesGolden(kGolden);
}

}  // namespace
}  // namespace ui_test
