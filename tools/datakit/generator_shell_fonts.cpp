// The shell's three soft fonts, fonts\nasal8.cst, fonts\stensil8.cst and fonts\steamer12.cst,
// drawn from the demo's 5 x 5 glyph designs: every printable ASCII character (32 to 126) has a
// glyph of its own, every other code shows one box. Pixels are coverage values 1 to 64 (0
// empty), found by sampling each pixel 4 x 4 times over the design scaled to the font's size.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/byte_writer.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glyph_designs.h"

namespace datakit {

namespace {

struct ShellFontStyle {
  const char* path;
  int height;       // glyph rows
  int capTop;       // first row of capitals and digits
  int capRows;      // their height
  int smallRows;    // height of the small letters (standing on the same base line)
  double xScale;    // design columns to pixels
  double embolden;  // how far each set design cell reaches to the right, in cells
  int cutRow;       // a row cleared through every glyph (the stencil's bridge), -1 for none
};

constexpr ShellFontStyle kStyles[] = {
    {"fonts\\nasal8.cst", 8, 0, 7, 5, 1.0, 0.0, -1},
    {"fonts\\stensil8.cst", 8, 0, 8, 6, 1.2, 0.25, 4},
    {"fonts\\steamer12.cst", 12, 1, 10, 7, 1.6, 0.35, -1},
};

constexpr int kPrintable = 126 - 32 + 1;
constexpr int kGlyphs = kPrintable + 1;  // and the box
constexpr int kSamples = 4;

struct GlyphBitmap {
  int width = 0;
  std::vector<uint8_t> pixels;  // height x width
};

int DesignWidth(const Glyph& g) {
  int w = 0;
  for (const char* p = g.rows[0]; *p; ++p)
    if (*p != '.') ++w;
  return w;
}

bool DesignSet(const Glyph& g, int row, int col) {
  int c = 0;
  for (const char* p = g.rows[row]; *p; ++p) {
    if (*p == '.') continue;
    if (c == col) return *p == '*';
    ++c;
  }
  return false;
}

GlyphBitmap DrawGlyph(const ShellFontStyle& style, const Glyph& g, bool small) {
  GlyphBitmap out;
  const int cols = DesignWidth(g);
  out.width = cols > 0 ? int(cols * style.xScale + 0.5) : 1;
  if (out.width < 1) out.width = 1;
  out.pixels.assign(size_t(style.height) * out.width, 0);
  const int rows = small ? style.smallRows : style.capRows;
  const int top = style.capTop + style.capRows - rows;
  for (int y = 0; y < rows; ++y) {
    if (top + y == style.cutRow) continue;
    for (int x = 0; x < out.width; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double dy = (y + (sy + 0.5) / kSamples) * 5.0 / rows;
          const double dx = (x + (sx + 0.5) / kSamples) * double(cols) / out.width;
          const int row = int(dy);
          bool set = false;
          for (int reach = 0; reach <= 1 && !set; ++reach) {
            const int col = int(dx - reach * style.embolden);
            if (col >= 0 && col < cols && row < 5) set = DesignSet(g, row, col);
          }
          hits += set ? 1 : 0;
        }
      const int area = kSamples * kSamples;
      out.pixels[size_t(top + y) * out.width + x] = uint8_t(hits == 0 ? 0 : (hits * 64 + area - 1) / area);
    }
  }
  return out;
}

GlyphBitmap DrawBox(const ShellFontStyle& style) {
  GlyphBitmap out;
  out.width = int(4 * style.xScale + 0.5);
  out.pixels.assign(size_t(style.height) * out.width, 0);
  const int top = style.capTop, bottom = style.capTop + style.capRows - 1;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < out.width; ++x)
      if (y == top || y == bottom || x == 0 || x == out.width - 1) out.pixels[size_t(y) * out.width + x] = 64;
  return out;
}

std::vector<uint8_t> MakeFont(const ShellFontStyle& style) {
  std::vector<GlyphBitmap> glyphs;
  for (int c = 32; c <= 126; ++c) {
    const Glyph* design = PrintableGlyph(char(c));
    glyphs.push_back(design ? DrawGlyph(style, *design, c >= 'a' && c <= 'z') : DrawBox(style));
  }
  glyphs.push_back(DrawBox(style));
  int stride = 0;
  std::vector<int32_t> offsets;
  for (const GlyphBitmap& g : glyphs) {
    offsets.push_back(stride);
    stride += g.width;
  }
  std::vector<uint8_t> w;
  Put32(w, uint32_t(stride));
  Put32(w, uint32_t(style.height));
  Put32(w, uint32_t(kGlyphs));
  for (int c = 0; c < 256; ++c) w.push_back(uint8_t(c >= 32 && c <= 126 ? c - 32 : kPrintable));
  for (const GlyphBitmap& g : glyphs) Put32(w, uint32_t(g.width));
  for (int32_t x : offsets) Put32(w, uint32_t(x));
  for (int y = 0; y < style.height; ++y)
    for (const GlyphBitmap& g : glyphs)
      for (int x = 0; x < g.width; ++x) w.push_back(g.pixels[size_t(y) * g.width + x]);
  return w;
}

void MakeShellFonts(KitOutput& out) {
  for (const ShellFontStyle& style : kStyles) out.Add("loose", style.path, MakeFont(style));
}

}  // namespace

}  // namespace datakit

DATAKIT_GENERATOR(shell_fonts, datakit::MakeShellFonts);
