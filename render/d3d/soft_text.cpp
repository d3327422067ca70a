// Soft-font text on the 3D display: a texture per glyph (amber texels, alpha from the glyph's
// coverage) drawn as quads at the soft-text pen while the glyph texture gives colour and
// coverage.

#include "render/d3d/soft_text.h"

#include <cstring>
#include <new>
#include <vector>

#include "app/memory/memory.h"
#include "platform/d3d/texture.h"
#include "platform/display/surface.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"
#include "render/d3d/tex_record.h"
#include "render/d3d/texels.h"
#include "render/soft_font.h"
#include "render/soft_text_state.h"

using namespace d3d;

namespace {

// Turns a soft font into one small texture per glyph and draws strings with them.
// BuildSoftFontTextures frees the former set, chooses one cell size for the whole font and fills
// each cell from GlyphAlphaPlane; RenderSoftText then finds the records through GlyphTexture and
// draws a quad for each. The font itself holds the three allocated blocks, and a null
// glyphTextureInfo means there is nothing to draw. The textures must therefore be built before
// text appears, and freed while the font's count is still the one they were built with.
TexRecord* GlyphRecords(const SoftFont* font) { return static_cast<TexRecord*>(font->glyphTextureInfo); }

bool ValidGlyph(const SoftFont* font, int glyph) { return glyph >= 0 && glyph < font->count; }

// Depth testing is off so that text covers the scene whatever its depth. Both stage operations
// select the texture argument, so the vertex colour does not tint a textured glyph. The states
// stay set afterwards.
void TextState(Device* dev) {
  dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  SetSourceAlphaBlend(dev);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
}

}  // namespace

void GlyphAlphaPlane(const SoftFont& font, int glyph, int cellWidth, int cellHeight, uint8_t* out) {
  // Cleared before the checks, so an unknown glyph or an incomplete font still gives a fully
  // transparent cell.
  std::memset(out, 0, std::size_t(cellWidth) * std::size_t(cellHeight));
  if (!ValidGlyph(&font, glyph) || !font.pixels || !font.widths || !font.offsets) return;
  const int rows = font.height < cellHeight ? font.height : cellHeight;
  const int width = font.widths[glyph];
  const int offset = font.offsets[glyph];
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width && c < cellWidth; ++c) {
      // The glyphs lie side by side in one strip of stride columns; the offset is the glyph's
      // first column.
      const int column = offset + c;
      if (column < 0 || column >= font.stride) continue;  // only the font's own pixel block
      const int p = font.pixels[std::size_t(r) * std::size_t(font.stride) + std::size_t(column)];
      // Full coverage is a case of its own because 64 * 4 = 256 would wrap to 0 in a byte; 63
      // gives 252 and 32 gives 128.
      out[r * cellWidth + c] = p == 64 ? 255 : uint8_t(p * 4);
    }
}

TexRecord* GlyphTexture(const SoftFont* font, int glyph) {
  if (!font || !font->glyphTextureInfo || !ValidGlyph(font, glyph)) return nullptr;
  return &GlyphRecords(font)[glyph];
}

void FreeSoftFontTextures(SoftFont* font) {
  if (!font) return;
  if (font->glyphRecord) MemFree(font->glyphRecord);
  if (TexRecord* records = GlyphRecords(font)) {
    // The interfaces are released before the block that holds their pointers is freed.
    for (int i = 0; i < font->count; ++i) {
      if (records[i].texture) records[i].texture->Release();
      if (records[i].surface) records[i].surface->Release();
    }
    MemFree(records);
  }
  if (font->glyphTextures) MemFree(font->glyphTextures);
  // Nulled so that a second call, or the one at the start of a rebuild, finds nothing left to
  // free.
  font->glyphRecord = nullptr;
  font->glyphTextureInfo = nullptr;
  font->glyphTextures = nullptr;
}

void BuildSoftFontTextures(SoftFont* font) {
  if (!font) return;
  // The old set goes even when the checks below refuse a new one; the font then has no glyph
  // textures.
  FreeSoftFontTextures(font);
  if (!g3DDisplayOpen || font->count <= 0 || font->height <= 0 || !font->widths) return;
  int widest = 0;
  for (int i = 0; i < font->count; ++i)
    if (font->widths[i] > widest) widest = font->widths[i];
  // All glyphs share one cell size: a widest glyph of 9 and a height of 8 give cells of 16 x 8.
  // Whatever does not fit the cell is cut off by GlyphAlphaPlane.
  const int cw = widest <= 8 ? 8 : 16, ch = font->height <= 8 ? 8 : 16;
  auto* cell = static_cast<TexRecord*>(MemAlloc(sizeof(TexRecord)));
  auto* cells = static_cast<SoftGlyphCell*>(MemAlloc(sizeof(SoftGlyphCell) * std::size_t(font->count)));
  auto* records = static_cast<TexRecord*>(MemAlloc(sizeof(TexRecord) * std::size_t(font->count)));
  // All three blocks or none: the font's pointers are set only once each allocation has succeeded.
  if (!cell || !cells || !records) {
    if (cell) MemFree(cell);
    if (cells) MemFree(cells);
    if (records) MemFree(records);
    return;
  }
  // The block is raw memory, so the constructor has to run to give the record its null pointers.
  new (cell) TexRecord();
  cell->width = cw;
  cell->height = ch;
  cell->uScale = 1.0f / float(cw);
  font->cellWidth = cw;
  font->cellHeight = ch;
  font->glyphRecord = cell;
  font->glyphTextures = cells;
  font->glyphTextureInfo = records;
  // The indices stay 0, so each texel takes palette entry 0 and only the alpha shapes the glyph.
  std::vector<uint8_t> indices(std::size_t(cw) * ch, 0), alpha(std::size_t(cw) * ch);
  for (int g = 0; g < font->count; ++g) {
    new (&cells[g]) SoftGlyphCell();
    cells[g].width = int16_t(cw);
    cells[g].height = int16_t(ch);
    TexRecord& r = *new (&records[g]) TexRecord();
    r.width = cw;
    r.height = ch;
    r.uScale = cell->uScale;
    GlyphAlphaPlane(*font, g, cw, ch, alpha.data());
    // Made anew for each glyph because FillTexture converts the palette in place; a shared one
    // would be packed a second time on 16-bit formats.
    uint32_t palette[256] = {kGlyphColour};
    // A glyph whose texture cannot be made keeps none (it is then drawn untextured).
    r.texture = CreateD3DTexture(cw, ch, &r.surface, kTexTypeAlphaA);
    if (r.texture) FillTexture(r.surface, indices.data(), palette, alpha.data(), 128, cw, ch, 0);
  }
}

void RenderSoftText(const char* text) {
  SoftTextState& st = SoftText();
  SoftFont* font = st.current;
  Device* dev = D3dDevice();
  if (!text || !font || !dev || !font->glyphTextureInfo || !font->widths || font->cellWidth <= 0 ||
      font->cellHeight <= 0)
    return;
  TextState(dev);
  // The default font gets one extra pixel between lines; the quads keep the plain height.
  const float line = float(font->height + (font == st.defaultFont ? 1 : 0));
  const float h = float(font->height);
  float x = float(st.penX), y = float(st.penY);
  static const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c == '\n') {
      // The pen itself is only read, so a new line starts again at its x, and the next call starts
      // from the same place.
      x = float(st.penX);
      y += line;
      continue;
    }
    // Style codes draw nothing and take no room.
    if (IsSoftTextStyleCode(c)) continue;
    // Without the cast, characters above 127 would index the map negatively where char is signed.
    const int glyph = font->map[uint8_t(c)];
    if (!ValidGlyph(font, glyph)) continue;
    const int width = font->widths[glyph] > 0 ? font->widths[glyph] : 0;
    const float w = float(width);
    if (TexRecord* r = GlyphTexture(font, glyph)) {
      // A glyph whose texture could not be made is drawn with no texture bound.
      dev->SetTexture(0, r->texture);
      // Only the used part of the cell is mapped: a width of 5 in a cell of 8 gives u 0.625, a
      // height of 12 in 16 gives v 0.75.
      const float u = w / float(font->cellWidth), v = h / float(font->cellHeight);
      const float corners[4][4] = {{x, y, 0, 0}, {x + w, y, u, 0}, {x + w, y + h, u, v}, {x, y + h, 0, v}};
      for (int k = 0; k < 4; ++k)
        gVertexScratch[k] = TLVertex{corners[k][0], corners[k][1], 1.0f, 1.0f, kGlyphDiffuse, corners[k][2], corners[k][3]};
      DrawScratch(D3DPT_TRIANGLELIST, 4, kQuad, 6);
    }
    // One empty pixel separates the glyphs, even after one of width 0.
    x += w + 1.0f;
  }
}
