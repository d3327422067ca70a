/*
 * Keeps the shared soft-text state (pen, colours, clip, current and default font) and builds the
 * tables that blend text colours toward a highlight. The setters only change what SoftText()
 * returns, and later drawing uses it, so colour, clip and font must be set before the text is
 * drawn. SelectSoftFont installs the default font and prepares the shared effects and glyph
 * textures; FreeSoftFont releases the font and effects. The current font is a borrowed pointer
 * that may be the default font or one owned elsewhere.
 */
#include "ui/soft_text.h"

#include <cstdio>

#include "app/display/display.h"
#include "app/memory/memory.h"
#include "render/backend.h"
#include "ui/shell_globals.h"
#include "render/soft_font.h"
#include "render/soft_text_state.h"

// Only the low byte is kept, so 261 becomes palette index 5.
void SetSoftTextColour(int colour) { SoftText().textColour = colour & 0xff; }
int GetSoftTextColour() { return SoftText().textColour; }
void SetSoftTextBackColour(int colour) { SoftText().backColour = colour & 0xff; }
void SetSoftTextTransparent(int transparent) { SoftText().transparent = transparent; }

void SetSoftTextClip(int left, int top, int right, int bottom) {
  SoftTextState& st = SoftText();
  st.clipLeft = left;
  st.clipTop = top;
  st.clipRight = right;
  st.clipBottom = bottom;
  // Setting a rectangle also turns clipping on; EnableSoftTextClip(0) turns it off and keeps the
  // rectangle.
  st.clipOn = 1;
}

int EnableSoftTextClip(int on) {
  // The old state comes back as 0 or 1, ready to be passed in again to restore it.
  const int was = SoftText().clipOn ? 1 : 0;
  SoftText().clipOn = on;
  return was;
}

void SetSoftTextPos(int x, int y) {
  SoftText().penX = x;
  SoftText().penY = y;
}

void MoveSoftTextPos(int dx, int dy) {
  SoftText().penX += dx;
  SoftText().penY += dy;
}

SoftFont* SetCurrentSoftFont(SoftFont* font) {
  // Returned so that a caller can switch fonts briefly and put the old one back; nothing is freed
  // here.
  SoftFont* previous = SoftText().current;
  SoftText().current = font;
  return previous;
}

void ResetCurrentSoftFont() { SoftText().current = SoftText().defaultFont; }
SoftFont* GetDefaultSoftFont() { return SoftText().defaultFont; }

int GetSoftFontHeight(const SoftFont* font) {
  if (!font) font = SoftText().current;
  return font ? font->height : 0;
}

void DrawSoftTextAt(int x, int y, const char* text) {
  SetSoftTextPos(x, y);
  DrawSoftText(text);
}

int FormatSoftText(char* out, size_t outSize, const char* format, va_list args) {
  if (!out || outSize == 0) return 0;
  if (!format) {
    out[0] = '\0';
    return 0;
  }
  const int n = std::vsnprintf(out, outSize, format, args);
  if (n < 0) {
    out[0] = '\0';
    return 0;
  }
  // vsnprintf reports the length the full text would have had. For 300 characters in a 256-byte
  // buffer this returns 255, the number actually stored.
  return size_t(n) < outSize ? n : int(outSize - 1);
}

void PrintSoftText(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  FormatSoftText(text, sizeof text, format, args);
  va_end(args);
  DrawSoftText(text);
}

namespace {

const SoftTextEffects* EffectsInUse() {
  const SoftTextState& st = SoftText();
  // Tables belonging to the current font take precedence over the shared ones.
  if (st.current && st.current->effects) return st.current->effects;
  return st.sharedEffects;
}

SoftTextEffects* SharedEffects() {
  SoftTextState& st = SoftText();
  if (!st.sharedEffects) st.sharedEffects = NewSoftTextEffects();  // count 160, mask 0, base 16
  return st.sharedEffects;
}

// blend[c][i]: the palette index nearest to colour c moved (i + 1)/16 of the way to the
// target; 253 is never chosen, and 0 is taken when nothing lies within a distance of 65536.
void FillBlendTables(SoftTextEffects* fx, const dd::PaletteEntry* pal, int target) {
  // The tables are allocated once and refilled on later calls. A row that could not be allocated
  // stays null and is skipped below.
  if (!fx->blend) {
    fx->blend = static_cast<uint8_t**>(MemAlloc(sizeof(uint8_t*) * 256));
    if (!fx->blend) return;
    for (int c = 0; c < 256; ++c) fx->blend[c] = static_cast<uint8_t*>(MemAlloc(16));
  }
  target &= 0xff;
  fx->target = target;
  const dd::PaletteEntry& t = pal[target];
  for (int c = 0; c < 256; ++c) {
    if (!fx->blend[c]) continue;
    for (int i = 0; i < 16; ++i) {
      // k runs from 0.0625 to 1.0, so the last step is the target colour itself. For red 0 moving
      // to 160, i = 3 gives k = 0.25 and red 40.
      const double k = (i + 1) * 0.0625;
      const double r = k * t.red + (1.0 - k) * pal[c].red;
      const double g = k * t.green + (1.0 - k) * pal[c].green;
      const double b = k * t.blue + (1.0 - k) * pal[c].blue;
      int best = 0;
      double bestDistance = 65536.0;
      for (int e = 0; e < 256; ++e) {
        if (e == 253) continue;
        const double dr = pal[e].red - r, dg = pal[e].green - g, db = pal[e].blue - b;
        const double d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win when two entries are equally near.
        if (d < bestDistance) {
          bestDistance = d;
          best = e;
        }
      }
      fx->blend[c][i] = uint8_t(best);
    }
  }
}

}  // namespace

void BuildSoftTextBlendTables(int, int targetColour, int, int) {
  SoftTextEffects* fx = SharedEffects();
  // Without a screen palette, or when reading it fails, the existing tables stay unchanged.
  if (!fx || !gScreenPaletteObject) return;
  dd::PaletteEntry entries[256];
  if (gScreenPaletteObject->GetEntries(0, 0, 256, entries) != dd::DD_OK) return;
  FillBlendTables(fx, entries, targetColour);
}

SoftFont* SelectSoftFont(const char* fontFile) {
  SoftTextState& st = SoftText();
  // The old default goes before the new one is loaded, so a failed load leaves no default font.
  // The current pointer is cleared first if it refers to the font being deleted.
  if (st.defaultFont) {
    if (st.current == st.defaultFont) st.current = nullptr;
    DeleteSoftFont(st.defaultFont);
    st.defaultFont = nullptr;
  }
  SoftFont* font = NewSoftFont();
  if (!font) return nullptr;
  if (!fontFile) {
    BuildBuiltinSoftFont(font);
  } else if (!font->Load(fontFile)) {
    DeleteSoftFont(font);
    return nullptr;
  }
  st.defaultFont = font;
  st.current = font;
  SharedEffects();
  BuildSoftTextBlendTables(256, gShellHighlightColour, 0, 0);
  BuildSoftFontTextures(font);
  st.styleCodes = 8;
  return font;
}

void FreeSoftFont() {
  SoftTextState& st = SoftText();
  // A current font other than the default is left selected, since it is not owned here.
  if (st.current == st.defaultFont) st.current = nullptr;
  DeleteSoftFont(st.defaultFont);
  st.defaultFont = nullptr;
  DeleteSoftTextEffects(st.sharedEffects);
  st.sharedEffects = nullptr;
}

void StepSoftTextShimmer() {
  SoftTextState& st = SoftText();
  st.shimmerPhase += st.shimmerDirection;
  const SoftTextEffects* fx = EffectsInUse();
  // The phase swings between 0 and mask: with mask 3 it runs 0, 1, 2, 3, 2, 1, 0. The lower test
  // comes second so that it wins when mask is 0, where the phase alternates between 0 and 1.
  if (fx && st.shimmerPhase >= fx->mask) st.shimmerDirection = -1;
  if (st.shimmerPhase < 1 || st.shimmerDirection == 0) st.shimmerDirection = 1;
}
