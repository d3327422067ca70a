/*
 * Loads, measures and frees the bitmap fonts of the software text code. A font holds its glyphs
 * side by side in one pixel block of stride by height, with a width and an offset per glyph and a
 * map from character to glyph. Load fills it from a binary file, BuildBuiltinSoftFont from a text
 * drawing; both call Release first, so a font that fails to load ends up empty rather than
 * unchanged. The font owns its arrays and its effect tables.
 */
#include "render/soft_font.h"

#include <cstring>
#include <new>

#include "app/display/display_bitmap.h"
#include "app/memory/memory.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/soft_text_state.h"

namespace {

int32_t ReadInt32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The extra row depends on the current font in the text state being the default one, not on the
// font passed in.
int LineAdvance(const SoftFont* font) {
  return font->height + (SoftText().current == SoftText().defaultFont && SoftText().defaultFont ? 1 : 0);
}

}  // namespace

// Built in place on MemAlloc storage, so it has to go back through DeleteSoftFont, not a plain
// delete.
SoftFont* NewSoftFont() {
  void* block = MemAlloc(sizeof(SoftFont));
  return block ? ::new (block) SoftFont() : nullptr;
}

void DeleteSoftFont(SoftFont* font) {
  if (!font) return;
  font->Release();
  font->~SoftFont();
  MemFree(font);
}

SoftTextEffects* NewSoftTextEffects() {
  void* block = MemAlloc(sizeof(SoftTextEffects));
  return block ? ::new (block) SoftTextEffects() : nullptr;
}

void DeleteSoftTextEffects(SoftTextEffects* fx) {
  if (!fx) return;
  MemFree(fx->random);
  if (fx->perRow) {
    // rows must still be the number of pointers perRow was allocated with.
    for (int i = 0; i < fx->rows; ++i) MemFree(fx->perRow[i]);
    MemFree(fx->perRow);
  }
  if (fx->blend) {
    for (int i = 0; i < 256; ++i) MemFree(fx->blend[i]);
    MemFree(fx->blend);
  }
  fx->~SoftTextEffects();
  MemFree(fx);
}

void SoftFont::Release() {
  FreeSoftFontTextures(this);
  MemFree(widths);
  MemFree(offsets);
  MemFree(pixels);
  DeleteSoftTextEffects(effects);
  // Keeps the text state from pointing at a released font. The default font stays current even
  // when it is released itself.
  if (SoftText().current == this && SoftText().defaultFont != this) SoftText().current = SoftText().defaultFont;
  widths = offsets = nullptr;
  pixels = nullptr;
  effects = nullptr;
  stride = height = count = 0;
  std::memset(map, 0, sizeof map);
}

// The layout is stride, height and glyph count as 32-bit values, the 256-byte map, all widths, all
// offsets, then the pixels. With 100 glyphs, stride 500 and height 8, that needs 268 + 800 + 4000
// = 5068 bytes.
bool SoftFont::Load(const char* file) {
  Release();
  size_t size = 0;
  uint8_t* data = file ? ReadGameFile(file, &size, false) : nullptr;
  if (!data) return false;
  constexpr size_t kHeader = 12 + 256;
  bool ok = size >= kHeader;
  int32_t s = 0, h = 0, n = 0;
  if (ok) {
    s = ReadInt32(data);
    h = ReadInt32(data + 4);
    n = ReadInt32(data + 8);
    // Every count is checked against the bytes really there before anything is allocated.
    ok = s > 0 && h > 0 && n > 0 && n <= 256 && s <= (1 << 20) && h <= 4096;
  }
  const uint64_t need = kHeader + 8ull * uint64_t(n) + uint64_t(s) * uint64_t(h);
  if (ok && need > size) ok = false;
  const uint8_t* tables = data + kHeader;
  // Every map byte must name an existing glyph, and every glyph must lie within the stride, or
  // later lookups would read outside the arrays. The sum is taken in 64 bits so that it cannot
  // overflow.
  for (int i = 0; ok && i < 256; ++i)
    if (data[12 + i] >= n) ok = false;
  for (int i = 0; ok && i < n; ++i) {
    const int64_t w = ReadInt32(tables + 4 * i), x = ReadInt32(tables + 4 * (n + i));
    if (w < 0 || x < 0 || x + w > s) ok = false;
  }
  if (ok) {
    widths = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * size_t(n)));
    offsets = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * size_t(n)));
    pixels = static_cast<uint8_t*>(MemAlloc(size_t(s) * size_t(h)));
    ok = widths && offsets && pixels;
  }
  if (!ok) {
    DebugPrintf("SoftFont::Load: %s is not a soft font\n", file);
    MemFree(data);
    // Frees whichever of the three arrays were allocated.
    Release();
    return false;
  }
  stride = s;
  height = h;
  count = n;
  std::memcpy(map, data + 12, 256);
  for (int i = 0; i < n; ++i) {
    widths[i] = ReadInt32(tables + 4 * i);
    offsets[i] = ReadInt32(tables + 4 * (n + i));
  }
  std::memcpy(pixels, tables + 8 * size_t(n), size_t(s) * size_t(h));
  MemFree(data);
  return true;
}

// One column of spacing is added, so a glyph 5 wide advances by 6. Control characters take no
// room; null text is measured as character 0.
int SoftFont::CharWidth(const char* text) const {
  const char c = text ? *text : 0;
  if (c == '\a' || c == '\b' || c == '\n') return 0;
  const int glyph = map[uint8_t(c)];
  return (glyph < count && widths ? widths[glyph] : 0) + 1;
}

// The width is that of the widest line, its last spacing column included. With glyphs 5 wide and 5
// high, "AB\nC" gives 12 by 10, or 11 high when the default font is current. Empty text still has
// the height of one line.
void SoftFont::MeasureText(const char* text, int& width, int& outHeight) const {
  width = 0;
  outHeight = height;
  int line = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\a' || *p == '\b') continue;
    if (*p == '\n') {
      outHeight += LineAdvance(this);
      if (line > width) width = line;
      line = 0;
      continue;
    }
    line += CharWidth(p);
  }
  if (line > width) width = line;
}

// The old tables go first, so a count of 0 or less leaves the font without effects. Each table is
// allocated separately and may stay null on its own, so users have to check each one.
void SoftFont::BuildEffectTables(int colourBase, int colourCount) {
  DeleteSoftTextEffects(effects);
  effects = nullptr;
  if (colourCount <= 0) return;
  SoftTextEffects* fx = NewSoftTextEffects();
  if (!fx) return;
  const int rows = height > 0 ? height : 0;
  fx->count = colourCount;
  fx->mask = colourCount - 1;
  fx->base = colourBase;
  fx->rows = rows;
  // Colours per pixel row in 16.16 fixed point: 16 colours over 8 rows give 2 << 16.
  fx->rowStep = rows > 0 ? int32_t((int64_t(colourCount) << 16) / rows) : 0;
  fx->random = static_cast<uint8_t*>(MemAlloc(size_t(colourCount)));
  if (fx->random)
    for (int i = 0; i < colourCount; ++i) fx->random[i] = uint8_t(colourBase + int64_t(os::Rand()) * colourCount / 32768);
  if (rows > 0) {
    fx->perRow = static_cast<uint8_t**>(MemAlloc(sizeof(uint8_t*) * size_t(rows)));
    if (fx->perRow) {
      for (int j = 0; j < rows; ++j) {
        // Each row draws from its own slice of the colours, reaching up to 3 into the next. With
        // 16 colours and 8 rows, row 2 has a = 4 and b = 9, a span of 5; the last row is cut at
        // 16.
        const int a = colourCount * j / rows;
        int b = colourCount * (j + 1) / rows + 3;
        if (b > colourCount) b = colourCount;
        const int lo = a < b ? a : b, span = a > b ? a - b : b - a;
        fx->perRow[j] = static_cast<uint8_t*>(MemAlloc(256));
        if (!fx->perRow[j]) continue;
        for (int k = 0; k < 256; ++k)
          fx->perRow[j][k] = uint8_t(colourBase + lo + int64_t(os::Rand()) * span / 32768);
      }
    }
  }
  effects = fx;
}

void BuildBuiltinSoftFont(SoftFont* font) {
  constexpr int kGlyphs = 125, kSize = 5;
  font->Release();
  font->widths = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * kGlyphs));
  font->offsets = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * kGlyphs));
  // The block's stride is the sum of the widths known before the file is read: 5 each.
  font->pixels = static_cast<uint8_t*>(MemAlloc(size_t(kGlyphs) * kSize * kSize));
  if (!font->widths || !font->offsets || !font->pixels) {
    font->Release();
    return;
  }
  font->stride = kGlyphs * kSize;
  font->height = kSize;
  font->count = kGlyphs;
  std::memset(font->pixels, 0, size_t(font->stride) * kSize);
  for (int i = 0; i < kGlyphs; ++i) {
    font->widths[i] = kSize;
    font->offsets[i] = i * kSize;
  }
  // Character map: one glyph for both cases of a letter.
  std::memset(font->map, 124, sizeof font->map);
  for (int c = 0; c < 26; ++c) font->map['a' + c] = font->map['A' + c] = uint8_t(c);
  for (int c = 0; c < 10; ++c) font->map['0' + c] = uint8_t(26 + c);
  const char* punctuation = ".!? ()/,:-*[]\\<>_\"=+%$#'";
  for (int i = 0; punctuation[i]; ++i) font->map[uint8_t(punctuation[i])] = uint8_t(36 + i);
  for (int c = 0xC0; c <= 0xFF; ++c) font->map[c] = uint8_t(60 + c - 0xC0);

  size_t size = 0;
  uint8_t* data = ReadGameFile("fonts\\softfont.txt", &size, false);
  if (!data) {
    DebugPrintf("BuildBuiltinSoftFont: fonts\\softfont.txt is missing\n");
    // The font stays usable for measuring, with blank glyphs 5 wide.
    return;
  }
  // The file is read as text, line by line (up to 127 characters each, carriage returns
  // dropped).
  size_t at = 0;
  // Keeps the line feed in the result, so a blank line differs from the missing row that the
  // caller marks with '\0'. At most 127 characters, a feed and a terminator fit in the 130 bytes.
  auto nextLine = [&](char* line) -> bool {
    if (at >= size) return false;
    int n = 0;
    while (at < size && data[at] != '\n') {
      if (data[at] != '\r' && n < 127) line[n++] = char(data[at]);
      ++at;
    }
    const bool hadFeed = at < size;
    if (hadFeed) ++at;
    line[n] = hadFeed ? '\n' : '\0';
    line[n + (hadFeed ? 1 : 0)] = '\0';
    return true;
  };
  char line[130];
  int offset = 0;
  for (int g = 0; g < kGlyphs; ++g) {
    bool have = nextLine(line);
    while (have && (std::strstr(line, "//") || line[0] == '\n')) have = nextLine(line);
    // Glyphs the file does not reach keep their preset width and offset.
    if (!have) break;
    int width = 0;
    for (int r = 0; r < kSize; ++r) {
      if (r > 0 && !nextLine(line)) line[0] = '\0';
      int col = 0;
      bool ended = false;
      for (int k = 0; k < kSize; ++k) {
        // Once the line has ended nothing more is read from it, and the rest of the row stays 0.
        const char ch = ended ? '.' : line[k];
        if (ch == '\n' || ch == '\0') ended = true;
        if (ended || ch == '.') continue;
        // The first row sets the width: "*-*.." counts 3, as dots neither count nor advance col,
        // and writes 255, 0, 255. Later rows are cut at that width.
        if (r == 0) ++width;
        if (col < font->widths[g] && col < kSize && offset + col < font->stride)
          font->pixels[size_t(r) * font->stride + offset + col] = ch == '*' ? 255 : 0;
        ++col;
      }
      if (r == 0) {
        font->widths[g] = width;
        font->offsets[g] = offset;
      }
    }
    // Glyphs are packed without gaps. As none is wider than 5, the sum stays within the stride of
    // 625.
    offset += width;
  }
  MemFree(data);
}
