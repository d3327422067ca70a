/*
 * Turns a font request into a FreeType face and serves its characters as byte masks. The requested
 * name is matched by substring to a font file, which is opened through one shared library handle;
 * size and metrics are then fixed for the life of the font. Glyphs are rendered on first request
 * into a 256-slot cache inside the font, so a returned mask pointer stays valid until that font is
 * deleted.
 */
#include "platform/display/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/debug.h"

namespace dd {

namespace {

FT_Library gLibrary = nullptr;

// Starts FreeType on first use. After a failure the handle stays null, so the next call tries
// again.
bool Library() {
  if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
    gLibrary = nullptr;
    DebugPrintf("display: FreeType did not start\n");
  }
  return gLibrary != nullptr;
}

// Windows-1252 bytes 0x80 … 0x9F; the rest map to the same Unicode value.
const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Ignores case. The casts to unsigned char matter because tolower is undefined for negative char
// values.
bool Contains(const char* haystack, const char* needle) {
  std::string h(haystack), n(needle);
  for (auto& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return h.find(n) != std::string::npos;
}

// A variable that is set but empty counts as unset.
std::string FontDir() {
  const char* env = std::getenv("SARNHOLD_FONT_DIR");
  return env && *env ? env : "/usr/share/fonts/truetype/dejavu";
}

}  // namespace

// Owns the FreeType face and every mask rendered from it; the size must not change once the cache
// has entries.
class Font {
 public:
  FT_Face face = nullptr;
  bool underline = false, strikeOut = false, italic = false;
  TextMetric metrics;
  struct Cached {
    // `done` records the attempt and `present` its success, so a character that failed is not
    // tried again.
    bool done = false, present = false;
    Glyph glyph;
    std::vector<uint8_t> mask;
  };
  Cached cache[256];
  ~Font() {
    if (face) FT_Done_Face(face);
  }
};

// The first matching family wins, in the order tested. The index adds 1 for bold and 2 for italic:
// "Courier New" at weight 700 in italics gives entry 3, the bold oblique mono file.
const char* StandInFaceFile(const char* faceName, int32_t weight, bool italic) {
  const bool bold = weight >= 600;
  const char* name = faceName ? faceName : "";
  if (Contains(name, "courier") || Contains(name, "mono") || Contains(name, "fixed") ||
      Contains(name, "console")) {
    static const char* mono[4] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                  "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"};
    return mono[(bold ? 1 : 0) + (italic ? 2 : 0)];
  }
  if (Contains(name, "times") || Contains(name, "serif") || Contains(name, "roman") ||
      Contains(name, "georgia")) {
    static const char* serif[4] = {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
                                   "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"};
    return serif[(bold ? 1 : 0) + (italic ? 2 : 0)];
  }
  if (Contains(name, "linear") || Contains(name, "narrow") || Contains(name, "condensed")) {
    static const char* cond[4] = {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf",
                                  "DejaVuSansCondensed-Oblique.ttf",
                                  "DejaVuSansCondensed-BoldOblique.ttf"};
    return cond[(bold ? 1 : 0) + (italic ? 2 : 0)];
  }
  static const char* sans[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                "DejaVuSans-BoldOblique.ttf"};
  return sans[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

Font* CreateFontIndirect(const LogFont& lf) {
  if (!Library()) return nullptr;
  char face[33] = {};
  // The name may fill all 32 bytes without a terminator; the zeroed 33rd byte supplies one.
  std::memcpy(face, lf.faceName, 32);
  // Oblique faces exist for every family, so italics come from the file itself.
  std::string path = FontDir() + "/" + StandInFaceFile(face, lf.weight, lf.italic != 0);
  // Held by a smart pointer so that the early returns below free the font and its face.
  auto font = std::make_unique<Font>();
  if (FT_New_Face(gLibrary, path.c_str(), 0, &font->face) != 0) {
    font->face = nullptr;
    DebugPrintf("display: no font file %s for \"%s\"\n", path.c_str(), face);
    return nullptr;
  }
  FT_Face f = font->face;
  int height = lf.height;
  if (height == 0) height = -12;
  FT_UInt em;
  if (height < 0) {
    em = static_cast<FT_UInt>(-height);
  } else {
    // A positive height is the whole cell: ascent plus descent.
    int cell = f->ascender - f->descender;
    // Scales the cell height to an em size, rounded to nearest after a 64-bit product. With 2048
    // units per em, a cell of 2400 units and height 20, (40960 + 1200) / 2400 gives 17.
    em = static_cast<FT_UInt>((static_cast<int64_t>(height) * f->units_per_EM + cell / 2) / cell);
    if (em == 0) em = 1;
  }
  if (em > 1000) em = 1000;
  if (FT_Set_Pixel_Sizes(f, 0, em) != 0) {
    DebugPrintf("display: font size %u refused for \"%s\"\n", em, face);
    return nullptr;
  }
  font->underline = lf.underline != 0;
  font->strikeOut = lf.strikeOut != 0;
  font->italic = lf.italic != 0;
  TextMetric& m = font->metrics;
  // FreeType sizes count 64ths of a pixel, and adding 63 rounds up: 641 becomes 11. The descender
  // is negative below the baseline, hence the sign change.
  m.ascent = static_cast<int32_t>((f->size->metrics.ascender + 63) >> 6);
  m.descent = static_cast<int32_t>((-f->size->metrics.descender + 63) >> 6);
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - static_cast<int32_t>(em);
  if (m.internalLeading < 0) m.internalLeading = 0;
  m.maxCharWidth = static_cast<int32_t>((f->size->metrics.max_advance + 63) >> 6);
  Glyph x;
  // Must come after the size is set, since this call already fills the cache slot for 'x'.
  m.aveCharWidth = GetGlyph(font.get(), 'x', &x) ? x.advance : static_cast<int32_t>(em / 2);
  return font.release();
}

void DeleteFont(Font* font) { delete font; }

// Creates the shared font once and returns the same pointer from then on, so it must not be passed
// to DeleteFont. A failed first attempt is final: later calls return null too.
Font* DefaultFont() {
  static Font* font = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    LogFont lf;
    lf.height = -12;
    lf.weight = FW_BOLD;
    std::strcpy(lf.faceName, "System");
    font = CreateFontIndirect(lf);
  }
  return font;
}

bool GetFontMetrics(Font* font, TextMetric* metrics) {
  if (!font || !metrics) return false;
  *metrics = font->metrics;
  return true;
}

bool FontUnderlined(Font* font) { return font && font->underline; }
bool FontStruckOut(Font* font) { return font && font->strikeOut; }

bool GetGlyph(Font* font, uint8_t ch, Glyph* glyph) {
  if (!font || !glyph) return false;
  Font::Cached& c = font->cache[ch];
  if (!c.done) {
    c.done = true;
    // Only 0x80 to 0x9F need the table; byte 0x80 becomes U+20AC, while 0xE9 stays as it is.
    FT_ULong code = ch >= 0x80 && ch < 0xA0 ? kCp1252High[ch - 0x80] : ch;
    FT_UInt index = FT_Get_Char_Index(font->face, code);
    // Index 0 is the face's missing-character glyph; it is reported as absent instead of being
    // drawn as a box.
    if (index != 0 &&
        FT_Load_Glyph(font->face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0 &&
        FT_Render_Glyph(font->face->glyph, FT_RENDER_MODE_MONO) == 0) {
      FT_GlyphSlot slot = font->face->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      c.glyph.width = static_cast<int>(bm.width);
      c.glyph.height = static_cast<int>(bm.rows);
      c.glyph.left = slot->bitmap_left;
      c.glyph.top = slot->bitmap_top;
      // Rounds to the nearest pixel: 608 / 64 is 9.5 and becomes 10.
      c.glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      c.mask.assign(static_cast<size_t>(c.glyph.width) * c.glyph.height, 0);
      for (int y = 0; y < c.glyph.height; ++y) {
        const uint8_t* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < c.glyph.width; ++x) {
          // One-bit rows keep the leftmost pixel in the highest bit: x = 10 reads byte 1 shifted
          // right by 5.
          bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1)
                                                        : row[x] >= 128;
          c.mask[static_cast<size_t>(y) * c.glyph.width + x] = on ? 1 : 0;
        }
      }
      c.present = true;
    }
  }
  if (!c.present) return false;
  *glyph = c.glyph;
  // The font keeps ownership of the mask. A blank such as a space has an empty mask but still
  // succeeds, so its advance counts.
  glyph->mask = c.mask.data();
  return true;
}

}  // namespace dd
