// The 256-colour palette through which the game names the colours of 2D drawing.

#include <cstring>

#include "app/files/image_bmp.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"

uint8_t gD3dPalette[1024];
uint8_t gD3dLevelPalette[1024];

uint32_t PaletteArgb(int index) {
  const uint8_t* e = gD3dPalette + 4 * (index & 0xFF);
  return 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
}

int LoadBasePalette(const char* bmpPath) { return LoadBmpPalette(bmpPath, gD3dPalette) ? 1 : 0; }

int LoadPalette(const char* basePath, const char* levelPath) {
  if (!LoadBmpPalette(basePath, gD3dPalette)) return 0;
  if (!LoadBmpPalette(levelPath, gD3dLevelPalette)) return 1;
  // The level's own rows: 4, 13 and 14 of 16 colours (blue, green and red bytes).
  for (int row : {4, 13, 14})
    for (int i = row * 16; i < row * 16 + 16; ++i) std::memcpy(gD3dPalette + 4 * i, gD3dLevelPalette + 4 * i, 3);
  return 1;
}
