// Soft text drawn glyph row by glyph row into the locked 8-bit back buffer, with the inline
// style codes; while the 3D display is open the back-end draws it instead.

#include "render/soft_text_draw.h"

#include "app/display/display.h"
#include "render/backend.h"
#include "render/soft_font.h"
#include "render/soft_text_state.h"

namespace {

// How a set glyph pixel gets its colour. Codes in the text switch the style along a row, and every
// row starts again from the initial one.
enum class Style { kPlain,
                   kBlend,
                   kRowRamp,
                   kRandom,
                   kRowRandom,
                   kCoverage,
                   kPulse };

// The locked surface. Rows lie pitch bytes apart, and At checks nothing, so Inside has to be asked
// first.
struct Target {
  uint8_t* pixels;
  int pitch, width, height;
  // Pixels outside the locked surface are never written, whatever the clip says.
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t& At(int x, int y) const { return pixels[size_t(y) * size_t(pitch) + size_t(x)]; }
};

// The index of a coverage value into a blend row (built-in pixels, 255, take the last).
int CoverageLevel(int pixel) {
  // Levels 1 to 64 fall into sixteen groups of four: 4 gives 0, 5 gives 1 and 64 gives 15. A pixel
  // of 255 gives 63 and is held to 15.
  const int level = (pixel - 1) >> 2;
  return level < 0 ? 0 : level > 15 ? 15
                                    : level;
}

}  // namespace

void DrawSoftText(const char* text) {
  if (!text || !*text) return;
  SoftTextState& st = SoftText();
  SoftFont* font = st.current;
  if (g3DDisplayOpen) {
    if (font && font->glyphTextures) RenderSoftText(text);
    else RenderSoftTextLfb(text);
    return;
  }
  if (!gLockedPixels || !font || !font->pixels || !font->widths || !font->offsets || font->height <= 0) return;
  const Target target{gLockedPixels, gLockedPitch, gLockedWidth, gLockedHeight};
  // Lines of the default font lie one pixel further apart than the glyphs are high: 6 for a height
  // of 5.
  const int advance = font->height + (font == st.defaultFont ? 1 : 0);
  ++st.drawCounter;
  // Runs on through all glyphs and rows, so neighbouring pixels take different random colours;
  // starting at the shimmer phase moves the pattern as the phase changes.
  int counter = st.shimmerPhase;
  const SoftTextEffects* fx = font->effects ? font->effects : st.sharedEffects;
  const bool hasBlend = fx && fx->blend;
  const Style initial = hasBlend ? Style::kBlend : Style::kPlain;
  const bool codes = SoftTextHasStyleCodes(text) != 0;
  const bool clip = st.clipOn != 0;
  // Rises from 0 to 15 and falls back over 32 drawings: a counter of 5 gives 5, and 21 gives 15 -
  // 5 = 10.
  const int pulse = (st.drawCounter & 16) ? 15 - (st.drawCounter & 15) : (st.drawCounter & 15);

  // The whole text is walked once per glyph row, so style, colour, transparency and position must
  // be set afresh here, and the codes are obeyed again in each row.
  for (int r = 0; r < font->height; ++r) {
    const int firstY = st.penY + r;
    if (clip && firstY < st.clipTop) continue;
    if (clip && firstY >= st.clipBottom) break;
    Style style = initial;
    int colour = st.textColour;
    bool transparent = st.transparent != 0;
    int x = st.penX, y = firstY;
    for (const char* p = text; *p; ++p) {
      const char c = *p;
      if (codes && IsSoftTextStyleCode(c)) {
        // A break inside the switch leaves the switch alone, so this flag carries the wish to end
        // the row out to the character loop.
        bool endRow = false;
        switch (c) {
          case '\b':
            style = Style::kPlain;
            colour = st.textColour;
            transparent = st.transparent != 0;
            break;
          case '\t':
            transparent = !transparent;
            break;
          case '\n':
            y += advance;
            x = st.penX;
            if (clip && y >= st.clipBottom) endRow = true;
            break;
          case '\v':
            style = Style::kRowRamp;
            break;
          // Peer chat and player names can hold these codes: without the table they read,
          // the text stays in the plain style.
          case '\r':
            style = fx && fx->random && fx->count > 0 ? Style::kRandom : Style::kPlain;
            break;
          case '\f':
            style = fx && fx->perRow && r < fx->rows && fx->perRow[r] ? Style::kRowRandom : Style::kPlain;
            break;
          case '}':
            style = Style::kCoverage;
            break;
          case '~':
            style = hasBlend ? Style::kPulse : Style::kPlain;
            break;
          default:
            break;
        }
        if (endRow) break;
        continue;
      }
      // Without the cast, a character code above 127 could index the map with a negative number
      // where char is signed.
      const int glyph = font->map[uint8_t(c)];
      if (glyph >= font->count) {
        x += 1;
        continue;
      }
      const int width = font->widths[glyph];
      const int offset = font->offsets[glyph];
      const bool last = p[1] == '\0';
      for (int i = 0; i < width; ++i) {
        // Counted before the clip test, so clipping the text does not shift the random colours of
        // what remains.
        ++counter;
        const int px = x + i;
        if (clip && (px < st.clipLeft || px >= st.clipRight)) continue;
        const int col = offset + i;
        const int pixel = col >= 0 && col < font->stride ? font->pixels[size_t(r) * font->stride + col] : 0;
        if (pixel == 0) {
          if (!transparent && target.Inside(px, y)) target.At(px, y) = uint8_t(st.backColour);
          continue;
        }
        if (target.Inside(px, y)) {
          uint8_t& out = target.At(px, y);
          switch (style) {
            case Style::kPlain:
              out = uint8_t(colour);
              break;
            case Style::kBlend:
              // The pixel already in the buffer chooses the table, and the coverage chooses one of
              // its 16 entries.
              out = fx->blend[out] ? fx->blend[out][CoverageLevel(pixel)] : uint8_t(colour);
              break;
            case Style::kRowRamp: {
              // rowStep is 16.16 fixed point: with 160 colours and 5 rows it is 32 << 16, so row 2
              // gives 64. The product is taken in 64 bits to keep it from overflowing.
              const int64_t ramp = (int64_t(fx ? fx->rowStep : 0) * r) >> 16;
              out = uint8_t(((ramp + st.shimmerPhase) & (fx ? fx->mask : 0)) + (fx ? fx->base : 0));
              break;
            }
            case Style::kRandom:
              // The modulo keeps the index below count whatever the mask is, and this style is
              // entered only with count above zero.
              out = fx->random[unsigned(counter & fx->mask) % unsigned(fx->count)];
              break;
            case Style::kRowRandom:
              out = fx->perRow[r][i & 255];
              break;
            case Style::kCoverage:
              out = uint8_t((fx ? fx->base : 0) + ((pixel - 1) >> 2));
              break;
            case Style::kPulse:
              out = fx->blend[out] ? fx->blend[out][pulse] : uint8_t(colour);
              break;
          }
        }
        // Opaque text also fills the pixel to the right of a set one, which covers the gap after
        // the glyph. Within a glyph the next column is then drawn over the back colour, and blends
        // with that instead of the old image.
        if (!transparent && !last) {
          const int nx = px + 1;
          if ((!clip || (nx >= st.clipLeft && nx < st.clipRight)) && target.Inside(nx, y))
            target.At(nx, y) = uint8_t(st.backColour);
        }
      }
      x += width + 1;
    }
  }
}
