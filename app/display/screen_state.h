#pragma once
// The screen-state helpers a level releases at its end: the flash palettes, the fog tables,
// the 16-bit screen buffer and the fonts' glyph textures; and the font of a resolution.

// Frees the four palettes of each of the two flash sets.
void FreeFlashPalettes();
// Frees the buffer or the tables when present and forgets them.
void FreeFogTables();
void FreeScreenBuffer16();
// Frees the glyph textures of the default soft font and of the shell fonts.
void FreeFontTextures();
// The soft font of the resolution row (the built-in one from font number 3 on).
void SelectResolutionFont(int mode);
