/*
 * Draws text, pixels, rectangles and bitmaps directly into a surface's pixels, clipped to its
 * bounds. Colours first pass through PixelFor, which yields a palette index or a 565 value to suit
 * the surface. Text runs through DrawLine, which moves a pen across glyph masks and, with drawing
 * switched off, serves as the measuring routine too, so measured and drawn widths agree. DrawText
 * builds its list of lines first and then either measures or draws them.
 */
#include "platform/display/gdi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/palette.h"
#include "platform/display/surface.h"

namespace dd {

namespace {

// Rectangles that do not meet would give negative extents, so the result is reset to zeros.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.Empty()) r = Rect{};
  return r;
}

}  // namespace

Dc::Dc(Surface* surface) : surface_(surface) {}

// Returns the default font instead of null when none was selected. The context does not own the
// font: the caller keeps it alive while it is selected.
Font* Dc::SelectFont(Font* font) {
  Font* old = font_ ? font_ : DefaultFont();
  font_ = font;
  return old;
}

ColorRef Dc::SetTextColor(ColorRef c) { return std::exchange(textColor_, c); }
ColorRef Dc::SetBkColor(ColorRef c) { return std::exchange(bkColor_, c); }
int Dc::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }
int Dc::SetTextCharacterExtra(int extra) { return std::exchange(extra_, extra); }
uint32_t Dc::SetTextAlign(uint32_t align) { return std::exchange(align_, align); }

// A top byte of 1 marks a palette index: 0x01000005 is pixel 5 on an 8-bit surface, without a
// colour search. Other top bytes are ignored and the low 24 bits are used as RGB.
uint32_t Dc::PixelFor(ColorRef color) const {
  if (!surface_) return 0;
  uint8_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  if (surface_->Bits() == 8) {
    if ((color >> 24) == 1) return color & 0xFF;
    return NearestPaletteIndex(surface_->MatchPalette(), r, g, b);
  }
  // A 16-bit pixel cannot hold an index, so the entry's colour is looked up and packed.
  if ((color >> 24) == 1) {
    const PaletteEntry& e = surface_->MatchPalette()[color & 0xFF];
    return ToRgb565(e.red, e.green, e.blue);
  }
  return ToRgb565(r, g, b);
}

void Dc::DrawRun(int x, int y, int width, int height, uint32_t value, const Rect& clip) {
  Rect r = Intersect(Rect{x, y, x + width, y + height}, clip);
  if (!r.Empty()) FillRect(surface_->View(), r, value);
}

// Returns the distance the pen moved, whether or not it draws. With `draw` set the surface must
// not be null; callers check that first.
int Dc::DrawLine(int x, int top, const char* text, int length, const Rect& clip, bool draw) {
  Font* font = font_ ? font_ : DefaultFont();
  TextMetric tm;
  if (!GetFontMetrics(font, &tm)) return 0;
  const uint32_t value = draw ? PixelFor(textColor_) : 0;
  PixelView view = draw ? surface_->View() : PixelView{};
  int pen = x;
  for (int i = 0; i < length; ++i) {
    Glyph g;
    // A character without a glyph takes no room apart from the extra spacing.
    if (!GetGlyph(font, static_cast<uint8_t>(text[i]), &g)) {
      pen += extra_;
      continue;
    }
    if (draw) {
      // The baseline lies at top + ascent, and the glyph's top is measured upwards from it: top
      // 10, ascent 12 and glyph top 9 start at row 13.
      int gx = pen + g.left, gy = top + tm.ascent - g.top;
      for (int row = 0; row < g.height; ++row) {
        int py = gy + row;
        if (py < clip.top || py >= clip.bottom) continue;
        for (int col = 0; col < g.width; ++col) {
          int px = gx + col;
          if (px < clip.left || px >= clip.right) continue;
          if (g.mask[static_cast<size_t>(row) * g.width + col]) WritePixel(view, px, py, value);
        }
      }
    }
    pen += g.advance + extra_;
  }
  const int width = pen - x;
  if (draw && width > 0) {
    // The underline sits one row below the baseline row; the strike-out lies a third of the ascent
    // above it.
    if (FontUnderlined(font)) DrawRun(x, top + tm.ascent + 1, width, 1, value, clip);
    if (FontStruckOut(font)) DrawRun(x, top + tm.ascent - tm.ascent / 3, width, 1, value, clip);
  }
  return width;
}

// Null text is accepted with length 0, giving width 0 and the full line height.
bool Dc::GetTextExtentPoint32(const char* text, int length, Size* size) {
  if (!size || (!text && length > 0) || length < 0) return false;
  TextMetric tm;
  if (!GetTextMetrics(&tm)) return false;
  size->cx = DrawLine(0, 0, text, length, Rect{}, false);
  size->cy = tm.height;
  return true;
}

bool Dc::GetTextMetrics(TextMetric* metrics) {
  return GetFontMetrics(font_ ? font_ : DefaultFont(), metrics);
}

bool Dc::TextOut(int x, int y, const char* text, int length) {
  Size size;
  if (!GetTextExtentPoint32(text, length, &size)) return false;
  // A screen context has nothing to draw on, yet measurable text counts as success.
  if (!surface_) return true;
  TextMetric tm;
  GetTextMetrics(&tm);
  // The alignment flags share bits: TA_CENTER (6) contains TA_RIGHT (2), and TA_BASELINE (24)
  // contains TA_BOTTOM (8). The wider value must be compared whole and first.
  if ((align_ & TA_CENTER) == TA_CENTER) x -= size.cx / 2;
  else if (align_ & TA_RIGHT) x -= size.cx;
  int top = y;
  if ((align_ & TA_BASELINE) == TA_BASELINE) top = y - tm.ascent;
  else if (align_ & TA_BOTTOM) top = y - tm.height;
  Rect clip{0, 0, surface_->Width(), surface_->Height()};
  // The background goes first, or it would cover the glyphs.
  if (bkMode_ == OPAQUE) DrawRun(x, top, size.cx, size.cy, PixelFor(bkColor_), clip);
  DrawLine(x, top, text, length, clip, true);
  return true;
}

// Works in stages: strip prefixes, split into lines, expand tabs, wrap, then measure or draw.
// Wrapping needs the tabs already expanded, because it compares final widths.
int Dc::DrawText(const char* text, int length, Rect* rect, uint32_t format) {
  if (!text || !rect) return 0;
  if (length < 0) length = static_cast<int>(std::strlen(text));
  TextMetric tm;
  if (!GetTextMetrics(&tm)) return 0;
  // Prefix characters: "&x" shows x, "&&" shows one "&".
  std::string plain;
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '&' && !(format & DT_NOPREFIX)) {
      // The length test keeps the look-ahead inside the text; a single '&' at the very end is
      // dropped.
      if (i + 1 < length && text[i + 1] == '&') ++i;
      else continue;
      c = '&';
    }
    plain.push_back(c);
  }
  std::vector<std::string> lines;
  // Line breaks are removed without a space in their place, so the words around them join.
  if (format & DT_SINGLELINE) {
    std::string one;
    for (char c : plain)
      if (c != '\r' && c != '\n') one.push_back(c);
    lines.push_back(one);
  } else {
    std::string cur;
    for (char c : plain) {
      if (c == '\r') continue;
      if (c == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(c);
      }
    }
    // Text ending in a newline therefore gets an empty last line, which adds to the height.
    lines.push_back(cur);
  }
  if (format & DT_EXPANDTABS) {
    for (auto& line : lines) {
      std::string out;
      for (char c : line) {
        // Tab stops fall every 8 characters, not pixels, and a tab adds at least one space: "ab"
        // is padded to 8, a full 8 to 16.
        if (c == '\t') {
          do out.push_back(' ');
          while (out.size() % 8 != 0);
        } else {
          out.push_back(c);
        }
      }
      line = out;
    }
  }
  auto widthOf = [&](const std::string& s) {
    return DrawLine(0, 0, s.data(), static_cast<int>(s.size()), Rect{}, false);
  };
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    const int limit = rect->Width();
    std::vector<std::string> wrapped;
    for (const auto& line : lines) {
      std::string cur;
      size_t pos = 0;
      // Using <= lets an empty line pass once and survive as an empty line. A word wider than the
      // limit stays whole on a line of its own. If each character is 7 wide and the limit 50, "one
      // two six" breaks after "two": 49 fits, 77 does not.
      while (pos <= line.size()) {
        size_t end = line.find(' ', pos);
        if (end == std::string::npos) end = line.size();
        std::string word = line.substr(pos, end - pos);
        std::string trial = cur.empty() ? word : cur + " " + word;
        if (!cur.empty() && widthOf(trial) > limit) {
          wrapped.push_back(cur);
          cur = word;
        } else {
          cur = trial;
        }
        pos = end + 1;
      }
      wrapped.push_back(cur);
    }
    lines = wrapped;
  }
  const int total = static_cast<int>(lines.size()) * tm.height;
  // Keeps the left and top edges and returns before the surface is needed, so a screen context can
  // measure.
  if (format & DT_CALCRECT) {
    int maxWidth = 0;
    for (const auto& line : lines) maxWidth = std::max(maxWidth, widthOf(line));
    rect->right = rect->left + maxWidth;
    rect->bottom = rect->top + total;
    return total;
  }
  if (!surface_) return total;
  Rect clip{0, 0, surface_->Width(), surface_->Height()};
  // DT_NOCLIP lifts only the rectangle's limit; the surface bounds still apply.
  if (!(format & DT_NOCLIP)) clip = Intersect(clip, *rect);
  int y = rect->top;
  // Vertical placement applies to single lines only: a 14-pixel line centred in a height of 30
  // starts 8 rows down.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->Height() - tm.height) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - tm.height;
  }
  for (const auto& line : lines) {
    int w = widthOf(line);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->Width() - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    if (bkMode_ == OPAQUE) DrawRun(x, y, w, tm.height, PixelFor(bkColor_), clip);
    DrawLine(x, y, line.data(), static_cast<int>(line.size()), clip, true);
    y += tm.height;
  }
  return total;
}

// Returns the colour read back, which may differ from the one asked for: on a 565 surface red 200
// comes back as 206.
ColorRef Dc::SetPixel(int x, int y, ColorRef color) {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->Width() || y >= surface_->Height())
    return CLR_INVALID;
  WritePixel(surface_->View(), x, y, PixelFor(color));
  return GetPixel(x, y);
}

ColorRef Dc::GetPixel(int x, int y) {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->Width() || y >= surface_->Height())
    return CLR_INVALID;
  uint32_t v = ReadPixel(surface_->View(), x, y);
  if (surface_->Bits() == 8) {
    const PaletteEntry& e = surface_->MatchPalette()[v];
    return Rgb(e.red, e.green, e.blue);
  }
  uint8_t r, g, b;
  FromRgb565(static_cast<uint16_t>(v), &r, &g, &b);
  return Rgb(r, g, b);
}

bool Dc::FillSolidRect(const Rect& rect, ColorRef color) {
  if (!surface_) return false;
  DrawRun(rect.left, rect.top, rect.Width(), rect.Height(), PixelFor(color),
          Rect{0, 0, surface_->Width(), surface_->Height()});
  return true;
}

bool Dc::SetDIBitsToDevice(int x, int y, int width, int height, const uint8_t* bits,
                           size_t bitsSize, int bpp, const uint8_t* table, int tableCount,
                           bool topDown) {
  if (!surface_ || !bits || width <= 0 || height <= 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
  const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  // Dividing avoids the overflow that stride times height could cause.
  if (bitsSize / stride < static_cast<size_t>(height)) return false;
  const bool indexed = bpp <= 8;
  uint32_t lut[256] = {};
  if (indexed) {
    if (!table) return false;
    // Converts the colour table once, sparing a palette search per pixel. All 256 slots are
    // filled, so an index beyond the table takes entry 0's colour, or pixel 0 if the table is
    // empty.
    for (int i = 0; i < 256; ++i) {
      int k = i < tableCount ? i : 0;
      lut[i] = tableCount > 0 ? PixelFor(Rgb(table[4 * k + 2], table[4 * k + 1], table[4 * k])) : 0;
    }
  }
  PixelView view = surface_->View();
  for (int row = 0; row < height; ++row) {
    // In a bottom-up bitmap the first stored row lands on the lowest line, y + height - 1.
    int dy = y + (topDown ? row : height - 1 - row);
    if (dy < 0 || dy >= surface_->Height()) continue;
    const uint8_t* src = bits + stride * row;
    for (int col = 0; col < width; ++col) {
      int dx = x + col;
      if (dx < 0 || dx >= surface_->Width()) continue;
      uint32_t value;
      // Packed pixels start at the high end of the byte: at 4 bits, 0x5A is index 5 and then 10.
      if (bpp == 8) value = lut[src[col]];
      else if (bpp == 4) value = lut[(src[col >> 1] >> ((col & 1) ? 0 : 4)) & 15];
      else if (bpp == 1) value = lut[(src[col >> 3] >> (7 - (col & 7))) & 1];
      else {
        const uint8_t* p = src + static_cast<size_t>(col) * (bpp / 8);
        value = PixelFor(Rgb(p[2], p[1], p[0]));
      }
      WritePixel(view, dx, dy, value);
    }
  }
  return true;
}

// The caller owns the new context and gives it back through ReleaseScreenDC.
Dc* GetScreenDC() { return new Dc(nullptr); }
void ReleaseScreenDC(Dc* dc) { delete dc; }

}  // namespace dd
