#pragma once
// Textures of the software back-end: a texture is its 8-bit texels, rows top first, width
// texels per row; the TexRecord pointer the game passes around is the texel pointer. The back-end
// keeps the size of each one it made and frees the texels it owns with the texture manager.

#include <cstdint>

struct TexRecord;

// The texels of an 8-bit BMP of the name (".bmp" in place of any other extension); null when
// it does not load. Width and height go to the out parameters.
TexRecord* LoadSoftTexture(const char* path, int* width, int* height);
// A texture of the caller's pixels (kept: ownCopy false) or of a copy of them.
TexRecord* MakeSoftTexture(uint8_t* pixels, int width, int height, bool ownCopy);
// Size of a texture made here; false for any other pointer.
bool SoftTextureSize(const TexRecord* texture, int* width, int* height);
// Frees every texture made here.
void FreeSoftTextures();
int SoftTextureCount();
