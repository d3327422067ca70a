// The front end's full-screen pictures in xshell.cln: the main-menu background, the title
// screen and the two logos that stand for the logo videos. 8-bit, 640 x 480, drawn in the
// shell palettes' rows (greys 0-15, water 64-79, red 80-95, yellow 112-127, green 128-143, the
// fixed front-end colours 160-166 and 240-255), each labelled with its name in the kit's 5 x 5 glyphs.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glyph_designs.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Canvas {
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(kW) * kH, 0);
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) px[size_t(y) * kW + size_t(x)] = c;
  }
  void Box(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
};

int GlyphWidth(const datakit::Glyph& g) {
  int w = 0;
  for (const char* p = g.rows[0]; *p; ++p)
    if (*p != '.') ++w;
  return w;
}

int TextWidth(const char* text, int scale) {
  int w = 0;
  for (const char* c = text; *c; ++c)
    if (const datakit::Glyph* g = datakit::PrintableGlyph(*c)) w += (GlyphWidth(*g) + 1) * scale;
  return w;
}

// The text with its top-left corner at (x, y), each glyph pixel a square of scale pixels.
void Label(Canvas& c, const char* text, int x, int y, int scale, uint8_t colour) {
  for (const char* ch = text; *ch; ++ch) {
    const datakit::Glyph* g = datakit::PrintableGlyph(*ch);
    if (!g) continue;
    for (int row = 0; row < 5; ++row) {
      int col = 0;
      for (const char* p = g->rows[row]; *p; ++p) {
        if (*p == '.') continue;
        if (*p == '*') c.Box(x + col * scale, y + row * scale, x + col * scale + scale - 1, y + row * scale + scale - 1, colour);
        ++col;
      }
    }
    x += (GlyphWidth(*g) + 1) * scale;
  }
}

void Centred(Canvas& c, const char* text, int y, int scale, uint8_t colour) {
  Label(c, text, (kW - TextWidth(text, scale)) / 2, y, scale, colour);
}

std::vector<uint8_t> Encode(const Canvas& c) {
  std::vector<uint8_t> rows(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y) std::memcpy(&rows[size_t(kH - 1 - y) * kW], &c.px[size_t(y) * kW], kW);
  std::vector<uint8_t> table(1024);
  for (int i = 0; i < 256; ++i) table[size_t(i) * 4] = table[size_t(i) * 4 + 1] = table[size_t(i) * 4 + 2] = uint8_t(i);
  return datakit::EncodeBmp(kW, kH, rows.data(), table.data());
}

// A dark blue field that lightens toward the bottom, with a faint diagonal weave.
Canvas MainMenu() {
  Canvas c;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) c.Set(x, y, uint8_t(64 + y * 3 / kH + (((x + y) / 16) % 2)));
  Centred(c, "SARNHOLD", 100, 4, 165);
  Label(c, "MAINMENU", 8, kH - 14, 2, 2);
  return c;
}

Canvas TitleScreen() {
  Canvas c;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) c.Set(x, y, uint8_t(80 + (y * 8 / kH)));
  c.Box(40, 180, kW - 41, 300, 81);
  Centred(c, "SARNHOLD", 210, 12, 255);
  Centred(c, "TITLESCREEN", kH - 30, 2, 2);
  return c;
}

Canvas Logo(const char* name, const char* label, uint8_t colour, int scale) {
  Canvas c;
  Centred(c, name, 240 - scale * 5 / 2, scale, colour);
  Centred(c, label, kH - 30, 2, 8);
  return c;
}

void MakeShellPictures(datakit::KitOutput& out) {
  out.Add("xshell.cln", "media\\dibs\\mainmenu\\mainmenu.bmp", Encode(MainMenu()));
  out.Add("xshell.cln", "media\\dibs\\intros\\titlescreen.bmp", Encode(TitleScreen()));
  out.Add("xshell.cln", "media\\dibs\\intros\\logoQ4X.bmp", Encode(Logo("Q4X", "LOGOQ4X", 120, 20)));
  out.Add("xshell.cln", "media\\dibs\\intros\\logomarnoth.bmp", Encode(Logo("MARNOTH", "LOGOMARNOTH", 136, 14)));
}

}  // namespace

DATAKIT_GENERATOR(shell_pictures, MakeShellPictures);
