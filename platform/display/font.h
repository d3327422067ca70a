#pragma once
// GDI-style fonts drawn with FreeType. The faces the game names are not here; free faces
// stand in for them (DejaVu; the folder can be moved with SARNHOLD_FONT_DIR). Glyphs are
// rendered as two-level masks, as GDI draws text on palette-indexed surfaces.

#include <cstdint>

namespace dd {

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

struct LogFont {
  int32_t height = 0;  // < 0: character height in pixels; > 0: cell height; 0: default
  int32_t width = 0;
  int32_t escapement = 0, orientation = 0;
  int32_t weight = FW_NORMAL;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
  uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
  char faceName[32] = {};
};

struct TextMetric {
  int32_t height = 0, ascent = 0, descent = 0;
  int32_t internalLeading = 0, externalLeading = 0;
  int32_t aveCharWidth = 0, maxCharWidth = 0;
};

// One rendered glyph: a mask of width × height bytes (0 or 1), placed `left` pixels right of
// the pen and `top` pixels above the baseline.
struct Glyph {
  int width = 0, height = 0, left = 0, top = 0, advance = 0;
  const uint8_t* mask = nullptr;
};

class Font;

// Null when no stand-in face can be loaded.
Font* CreateFontIndirect(const LogFont& logFont);
void DeleteFont(Font* font);
// The font that device contexts use when none is selected (never null while a face exists).
Font* DefaultFont();

bool GetFontMetrics(Font* font, TextMetric* metrics);
// The glyph of a byte of text (Windows-1252); false when the font has none for it.
bool GetGlyph(Font* font, uint8_t ch, Glyph* glyph);
bool FontUnderlined(Font* font);
bool FontStruckOut(Font* font);

// The stand-in face file for a face name and weight (for diagnostics and tests).
const char* StandInFaceFile(const char* faceName, int32_t weight, bool italic);

}  // namespace dd
