#pragma once
// The bitmap ("soft") fonts drawn by the 3D back-end: a row block of glyph pixels with a
// character map. The record's layout is what the renderer back-ends read; the glyph texture
// fields are the back-end's own (BuildSoftFontTextures and FreeSoftFontTextures fill and empty
// them).

#include <cstdint>

struct TexRecord;

// The effect tables of the jitter and blend styles.
struct SoftTextEffects {
  int32_t count = 160;         // length of the random colour table
  int32_t mask = 0;            // count - 1
  int32_t base = 16;           // base palette index of the ramps
  int32_t rowStep = 0;         // (count << 16) / rows
  int32_t target = 0;          // palette index the blend tables blend toward
  int32_t rows = 0;            // per-row tables (the font height)
  uint8_t* random = nullptr;   // count random colours
  uint8_t** perRow = nullptr;  // rows tables of 256 colours
  uint8_t** blend = nullptr;   // 256 tables of 16 palette indices
};

// One glyph's texture cell (the back-end's): cellWidth x cellHeight alpha bytes.
struct SoftGlyphCell {
  int16_t width = 0;
  int16_t height = 0;
  uint8_t* alpha = nullptr;
};

class SoftFont {
 public:
  // Gives the font its own effect tables (replacing any) and fills their random colour tables:
  // `colourCount` colours from `colourBase` on, and one table per glyph row.
  void BuildEffectTables(int colourBase, int colourCount);
  // Reads a .cst font (stride, height, count, the 256-byte map, the widths, the offsets and
  // height x stride pixels, little-endian). A missing or malformed file leaves the empty font
  // and answers false.
  bool Load(const char* file);
  // The advance of the text's first character: glyph width + 1; 0 for '\a', '\b' and '\n'.
  int CharWidth(const char* text) const;
  // The widest line of the text and the height of its lines.
  void MeasureText(const char* text, int& width, int& height) const;
  // Frees what the font owns (arrays, effect tables, glyph textures); the empty font remains.
  void Release();

  int32_t stride = 0;     // total pixel width of the glyph block (row length of the pixels)
  int32_t height = 0;     // glyph height
  int32_t count = 0;      // glyphs
  uint8_t map[256] = {};  // glyph index of every character code
  int32_t* widths = nullptr;
  int32_t* offsets = nullptr;          // x of each glyph in the block
  uint8_t* pixels = nullptr;           // height x stride: 0 empty, else a coverage level
  SoftTextEffects* effects = nullptr;  // the font's own, or null for the shared ones

  // The renderer back-end's glyph textures: null when the font has none.
  SoftGlyphCell* glyphTextures = nullptr;
  TexRecord* glyphRecord = nullptr;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  void* glyphTextureInfo = nullptr;
};

// A font record in MemAlloc memory (the empty font), and its destruction with all it owns.
SoftFont* NewSoftFont();
void DeleteSoftFont(SoftFont* font);
// A font's effect tables and their destruction.
SoftTextEffects* NewSoftTextEffects();
void DeleteSoftTextEffects(SoftTextEffects* effects);

// The built-in 5 x 5 font from fonts\softfont.txt into the font (its glyphs stay empty when
// the file is missing).
void BuildBuiltinSoftFont(SoftFont* font);

// Loads a soft font (the built-in 5 x 5 font for null) and makes it the default and
// current font; builds the shared effect tables and its glyph textures. Null when a named
// font cannot be read (there is then no default font).
SoftFont* SelectSoftFont(const char* fontFile);
SoftFont* GetDefaultSoftFont();
// Frees the default soft font and the shared effect tables (shutdown); safe to repeat.
void FreeSoftFont();
