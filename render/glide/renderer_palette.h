#pragma once
// The renderer palette: the texture palette of every 8-bit texture and the colour table of
// every 2D primitive. 256 entries of four bytes (blue, green, red, reserved), as a BMP colour
// table holds them. A scratch palette of the same form takes the level's palette file.

#include <cstdint>

extern uint8_t gRendererPalette[1024];
extern uint8_t gScratchPalette[1024];

// Red, green and blue of an entry (the index taken modulo 256).
inline int PaletteRed(int index) { return gRendererPalette[(index & 255) * 4 + 2]; }
inline int PaletteGreen(int index) { return gRendererPalette[(index & 255) * 4 + 1]; }
inline int PaletteBlue(int index) { return gRendererPalette[(index & 255) * 4 + 0]; }
// The device's palette word of an entry, 0x00RRGGBB.
inline uint32_t PaletteWord(const uint8_t* palette, int index) {
  const uint8_t* e = palette + (index & 255) * 4;
  return uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
}
// The 565 form of an entry: (red & 0xf8) << 8 | (green & 0xfc) << 3 | blue >> 3.
inline uint16_t Palette565(int index) {
  return uint16_t((PaletteRed(index) & 0xf8) << 8 | (PaletteGreen(index) & 0xfc) << 3 | PaletteBlue(index) >> 3);
}
// Sends a palette to the device as the texture palette of TMU 0.
void DownloadTexturePalette(const uint8_t* palette);
