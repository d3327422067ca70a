// Soft-font text on the 3D display: glyph textures (one 8-bit alpha cell per glyph, all drawn
// through one shared texture record) drawn as quads in a fixed colour, or the glyph pixels
// written with every style straight into the back buffer.

#include <cstring>

#include "app/memory/memory.h"
#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/glide/display3d.h"
#include "render/glide/draw_common.h"
#include "render/glide/renderer_palette.h"
#include "render/glide/tex_record.h"
#include "render/glide/texture_manager.h"
#include "render/soft_font.h"
#include "render/soft_text_state.h"

namespace {

constexpr uint32_t kTextColour = 0xff30a9f6u;  // red 246, green 169, blue 48, opaque

// The default font gets one extra row between lines. Both renderers take their line step from
// here, so text breaks at the same height in either.
int LineHeight(const SoftFont* font) { return font->height + (font == SoftText().defaultFont ? 1 : 0); }

// The glyph's width as its texture cell holds it.
int CellGlyphWidth(const SoftFont* font, int glyph) {
  // Limited to 0 up to the cell width: a glyph 20 wide in a 16 wide cell counts as 16, so the quad
  // never reaches beyond the texels that were copied.
  const int w = font->widths ? font->widths[glyph] : 0;
  return w < 0 ? 0 : w > font->cellWidth ? font->cellWidth
                                         : w;
}

// The font's character map can yield a number without a glyph; both renderers then skip the
// character without moving the pen.
bool ValidGlyph(const SoftFont* font, int glyph) { return glyph >= 0 && glyph < font->count; }

}  // namespace

// Accepts null and partly built fonts, since each part is tested. The font's count must still be
// the one used for building, because it bounds the loop over the cells.
void FreeSoftFontTextures(SoftFont* font) {
  if (!font) return;
  if (font->glyphRecord) {
    // The record may hold a block of texture memory: the block must not keep pointing at it.
    DetachTextureFromBlocks(font->glyphRecord);
    // The record was constructed in place inside MemAlloc memory, so its destructor has to be run
    // by hand before the memory is returned.
    font->glyphRecord->~TexRecord();
    MemFree(font->glyphRecord);
  }
  if (font->glyphTextureInfo) MemFree(font->glyphTextureInfo);
  if (font->glyphTextures) {
    for (int i = 0; i < font->count; ++i)
      if (font->glyphTextures[i].alpha) MemFree(font->glyphTextures[i].alpha);
    MemFree(font->glyphTextures);
  }
  // Cleared so that a second call does nothing and RenderSoftText sees a font without textures.
  font->glyphRecord = nullptr;
  font->glyphTextureInfo = nullptr;
  font->glyphTextures = nullptr;
}

// Drops earlier textures, picks one cell size for the whole font and converts every glyph to 8-bit
// alpha. When the font lacks its tables or memory runs out, it is left without textures and
// RenderSoftText draws nothing.
void BuildSoftFontTextures(SoftFont* font) {
  if (!font) return;
  FreeSoftFontTextures(font);
  if (font->count <= 0 || font->height <= 0 || !font->widths || !font->offsets || !font->pixels) return;
  int widest = 0;
  for (int i = 0; i < font->count; ++i)
    if (font->widths[i] > widest) widest = font->widths[i];
  // Cells are 8 or 16 on a side. A widest glyph of 9 already needs 16, and anything beyond 16 is
  // cut off.
  font->cellWidth = widest <= 8 ? 8 : 16;
  font->cellHeight = font->height <= 8 ? 8 : 16;
  const int cw = font->cellWidth, ch = font->cellHeight;

  auto* record = static_cast<TexRecord*>(MemAlloc(sizeof(TexRecord)));
  auto* info = static_cast<GrTexInfo*>(MemAlloc(sizeof(GrTexInfo)));
  auto* cells = static_cast<SoftGlyphCell*>(MemAlloc(sizeof(SoftGlyphCell) * std::size_t(font->count)));
  // All three blocks are checked before the font receives any of them, so a failure leaves no
  // half-built set behind.
  if (!record || !info || !cells) {
    if (record) MemFree(record);
    if (info) MemFree(info);
    if (cells) MemFree(cells);
    return;
  }
  new (record) TexRecord();
  // Glide names the level by the longer side and the shape by the aspect. A cell 8 wide and 16
  // high becomes GR_LOD_16 with GR_ASPECT_1x2 and takes 128 bytes.
  const int lod = (cw > ch ? cw : ch) == 16 ? GR_LOD_16 : GR_LOD_8;
  record->smallLod = record->largeLod = uint8_t(lod);
  record->aspect = uint8_t(cw == ch ? GR_ASPECT_1x1 : cw > ch ? GR_ASPECT_2x1
                                                              : GR_ASPECT_1x2);
  record->format = GR_TEXFMT_ALPHA_8;
  record->size = uint32_t(cw * ch);
  // The texels belong to the glyph cells, and the record borrows one cell's at a time; the flag
  // marks them as not the record's to free.
  record->flags = kTexForeignData;
  *info = TexInfoOf(*record);
  font->glyphRecord = record;
  font->glyphTextureInfo = info;
  font->glyphTextures = cells;
  const int rows = font->height < ch ? font->height : ch;
  for (int g = 0; g < font->count; ++g) {
    SoftGlyphCell& cell = cells[g];
    cell = SoftGlyphCell();
    cell.width = int16_t(cw);
    cell.height = int16_t(ch);
    cell.alpha = static_cast<uint8_t*>(MemAlloc(std::size_t(cw) * ch));
    // A glyph that gets no memory keeps a null pointer and is passed over when drawing, while the
    // others remain usable.
    if (!cell.alpha) continue;
    // Clears the margin around glyphs smaller than the cell, which would otherwise show as noise.
    std::memset(cell.alpha, 0, std::size_t(cw) * ch);
    // Only what lies inside the cell and inside the font's pixel block is copied.
    const int offset = font->offsets[g];
    int cols = CellGlyphWidth(font, g);
    if (offset < 0 || offset >= font->stride) cols = 0;
    else if (offset + cols > font->stride) cols = font->stride - offset;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const uint8_t v = font->pixels[std::size_t(r) * font->stride + offset + c];
        // Scales coverage of up to 64 to a byte: 32 becomes 128. 64 times 4 is 256, which would
        // wrap to 0 and punch holes in solid strokes, so it is mapped to 248.
        cell.alpha[r * cw + c] = v == 64 ? 248 : uint8_t(v * 4);
      }
  }
}

// Draws one quad per glyph from the pen position, in the fixed colour. Style codes are skipped
// rather than applied; RenderSoftTextLfb is the one that honours them. The stored pen position is
// not moved.
void RenderSoftText(const char* text) {
  SoftTextState& st = SoftText();
  SoftFont* font = st.current;
  if (!text || !font || !font->glyphTextures || !font->glyphRecord) return;
  const int screenW = ScreenWidth3D(), screenH = ScreenHeight3D();
  if (st.clipOn) {
    // grClipWindow takes unsigned values, so a negative edge has to become 0 first; cast directly,
    // it would turn into a huge number.
    auto clampTo = [](int v, int hi) { return uint32_t(v < 0 ? 0 : v > hi ? hi
                                                                          : v); };
    grClipWindow(clampTo(st.clipLeft, screenW), clampTo(st.clipTop, screenH), clampTo(st.clipRight, screenW),
                 clampTo(st.clipBottom, screenH));
  }
  grConstantColorValue(kTextColour);
  SetAlphaBlend();
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  SetTmu0Local();
  // Colour comes from the constant and alpha from the glyph texture, which is why the quads below
  // can be passed an empty vertex.
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_NONE, false);
  grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grDepthMask(false);
  grDitherMode(GR_DITHER_DISABLE);
  grFogMode(GR_FOG_DISABLE);

  float x = float(st.penX), y = float(st.penY);
  const float line = float(LineHeight(font));
  const float su = 256.0f / float(font->cellWidth), sv = 256.0f / float(font->cellHeight);
  const float glyphHeight = float(font->height < font->cellHeight ? font->height : font->cellHeight);
  TexRecord* record = font->glyphRecord;
  auto* info = static_cast<GrTexInfo*>(font->glyphTextureInfo);
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    // Has to come before the style code test, because a newline counts as a style code as well and
    // would be skipped there.
    if (c == '\n') {
      x = float(st.penX);
      y += line;
      continue;
    }
    if (IsSoftTextStyleCode(c)) continue;
    const int glyph = font->map[uint8_t(c)];
    if (!ValidGlyph(font, glyph) || !font->glyphTextures[glyph].alpha) continue;
    const float w = float(CellGlyphWidth(font, glyph));
    // All glyphs take turns in one record, so its texels are switched before each quad.
    record->data = font->glyphTextures[glyph].alpha;
    info->data = record->data;
    // Once the record has a place in texture memory, the new glyph overwrites the previous one
    // there. Without a place, MakeTextureResident finds one first.
    if (record->flags & kTexResident) grTexDownloadMipMap(GR_TMU0, record->address, GR_MIPMAPLEVELMASK_BOTH, info);
    else MakeTextureResident(record);
    grTexSource(GR_TMU0, record->address, GR_MIPMAPLEVELMASK_BOTH, info);
    DrawTexturedRect(x, y, x + w, y + glyphHeight, 0.0f, w * su, 0.0f, glyphHeight * sv, 0.5f, GrVertex{});
    // One empty pixel separates glyphs, the same gap that RenderSoftTextLfb leaves.
    x += w + 1.0f;
  }
  // The clip window is global Glide state; left narrowed, it would cut off whatever is drawn next.
  if (st.clipOn) grClipWindow(0, 0, uint32_t(screenW), uint32_t(screenH));
}

// Works by pixel row: for row j of the font it walks the whole text and writes that row of every
// glyph, then starts over for the next. It needs the font's pixels, widths and offsets but not the
// textures from BuildSoftFontTextures.
void RenderSoftTextLfb(const char* text) {
  SoftTextState& st = SoftText();
  SoftFont* font = st.current;
  if (!text || !font || !font->pixels || !font->widths || !font->offsets || font->height <= 0) return;
  const int line = LineHeight(font);
  grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
  grDepthMask(false);
  grLfbConstantDepth(0xffff);
  // A font's own effect tables take precedence over the shared ones. Both may be absent, so the
  // styles below test for null and fall back to the plain colour.
  const SoftTextEffects* fx = font->effects ? font->effects : st.sharedEffects;
  const bool codes = SoftTextHasStyleCodes(text) != 0;
  GrLfbInfo_t info{};
  // Glide requires the size field to be filled in before the lock.
  info.size = sizeof info;
  if (grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, false, &info) &&
      info.lfbPtr) {
    auto* buffer = static_cast<uint16_t*>(info.lfbPtr);
    // The stride is given in bytes and can exceed the visible width, so rows are stepped by this
    // count of 16-bit pixels, not by the screen width.
    const int rowLength = int(info.strideInBytes / 2);
    const int screenW = ScreenWidth3D(), screenH = ScreenHeight3D();
    auto put = [&](int px, int py, int colour) {
      if (px < 0 || py < 0 || px >= screenW || py >= screenH) return;  // never outside the buffer
      if (st.clipOn && (px < st.clipLeft || px >= st.clipRight || py < st.clipTop || py >= st.clipBottom)) return;
      buffer[std::size_t(py) * rowLength + px] = Palette565(colour);
    };
    int skipped = 0;
    bool done = false;
    for (int j = 0; j < font->height && !done; ++j) {
      const int firstRow = st.penY + j;
      if (st.clipOn && firstRow < st.clipTop) {
        ++skipped;
        continue;
      }
      // Later lines lie lower still, so nothing below this row can show.
      if (st.clipOn && firstRow >= st.clipBottom) break;
      // Colour, style, position and counter start afresh in each row because the text is read
      // again from its beginning; a style carried over would colour the start of the next row
      // wrongly.
      int colour = st.textColour;
      bool transparent = st.transparent != 0;
      int style = 0;
      int offsetY = 0;
      int x = st.penX;
      int counter = st.shimmerPhase;
      for (const char* p = text; *p && !done; ++p) {
        const char c = *p;
        if (codes && IsSoftTextStyleCode(c)) {
          switch (c) {
            case '\b':
              // Returns to the plain look: no style, with the colour and transparency the text
              // began with.
              style = 0;
              colour = st.textColour;
              transparent = st.transparent != 0;
              break;
            case '\t':
              // Switches the filled background on or off for the characters that follow.
              transparent = !transparent;
              break;
            case '\n':
              // Moves down a full line within the same pass; the current style stays in force
              // across the break.
              offsetY += line;
              x = st.penX;
              if (st.clipOn && firstRow + offsetY >= st.clipBottom) done = true;
              break;
            case '\v':
              style = 1;
              break;
            case '\r':
              style = 2;
              break;
            case '\f':
              style = 3;
              break;
            default:  // '}' and '~'
              break;
          }
          continue;
        }
        // Character 7 is dropped only in text that contains style codes; otherwise it is looked up
        // like any other character.
        if (codes && c == 7) continue;
        const int glyph = font->map[uint8_t(c)];
        if (!ValidGlyph(font, glyph)) continue;
        const int width = font->widths[glyph] > 0 ? font->widths[glyph] : 0;
        const int offset = font->offsets[glyph];
        const int row = firstRow + offsetY;
        for (int i = 0; i < width; ++i) {
          // Counts glyph columns across the whole text instead of restarting at each glyph, so the
          // pattern of style 2 runs on from letter to letter.
          ++counter;
          const int px = x + i;
          const int col = offset + i;
          // Columns outside the font's pixel block read as 0 and so count as background.
          const uint8_t v = (col >= 0 && col < font->stride) ? font->pixels[std::size_t(j) * font->stride + col] : 0;
          // In fonts other than the default, the last column of a glyph is treated as background
          // whatever it holds.
          const bool background = v == 0 || (i == width - 1 && font != st.defaultFont);
          if (background) {
            if (!transparent) put(px, row, st.backColour);
            continue;
          }
          int out = colour;
          if (style == 1) {
            // The mask wraps the phase into 0 to 255 before the skipped rows are added: a phase of
            // 100 gives 4 and a phase of 50 gives 210.
            out = ((st.shimmerPhase - 96) & 255) + skipped;
          } else if (style == 2 && fx && fx->random && fx->count > 0) {
            // The remainder keeps the index inside the table when the mask is wider than it:
            // counter 500 with mask 255 and 100 entries gives 244, then 44.
            out = fx->random[(counter & fx->mask) % fx->count];
          } else if (style == 3 && fx && fx->perRow && j < fx->rows && fx->perRow[j]) {
            // Indexed by the column within the glyph, so each letter repeats the same pattern
            // wherever it stands.
            out = fx->perRow[j][i & 255];
          }
          put(px, row, out);
          // Fills the pixel to the right, which covers the gap between glyphs; the next column
          // overwrites it where the glyph goes on. It is left out after the final column of the
          // text.
          if (!transparent && (p[1] != 0 || i + 1 < width)) put(px + 1, row, st.backColour);
        }
        x += width + 1;
      }
    }
    grLfbUnlock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER);
  }
  // Runs even when the lock failed, since the depth state was changed before the attempt.
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LEQUAL);
  grDepthMask(true);
}
