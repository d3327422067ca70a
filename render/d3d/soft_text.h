#pragma once
// The Direct3D back-end's glyph textures (internal, read by its tests): one amber texture of
// format A per glyph, its alpha from the font's coverage.

#include <cstdint>

class SoftFont;
struct TexRecord;

// The colour of every glyph texel and the colour the quads are drawn with.
constexpr uint32_t kGlyphColour = 0xFFF6C304u;
constexpr uint32_t kGlyphDiffuse = 0xFFF6A930u;

// The alpha plane of one glyph in a cell of cellWidth x cellHeight: coverage p (0 ... 63)
// gives 4 p, full coverage (64) 255; outside the glyph, its height or the font's pixel block 0.
void GlyphAlphaPlane(const SoftFont& font, int glyph, int cellWidth, int cellHeight, uint8_t* out);
// The texture record of a glyph (null when the font has no glyph textures or no such glyph).
TexRecord* GlyphTexture(const SoftFont* font, int glyph);
