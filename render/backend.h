#pragma once
// The renderer back-end: one flat set of operations that every game build implements once
// (Glide, Direct3D or the software renderer). Declared so far: the program start and exit
// operations and the texture loaders the terrain uses.

#include <cstdint>
#include <cstdio>

#include "app/image_bmp.h"

struct TexRecord;

// Starts the 3D hardware; 0 when it cannot be used (the caller reports and stops).
int Init3D();
// Closes the 3D hardware; safe to call when it is closed already. Returns 1.
int Shutdown3D();
// Releases the 3D device while a level holds the display. Returns 1.
int Release3DDevice();

// 1 while a level holds the 3D display.
extern int g3DDisplayOpen;

// --- Textures ------------------------------------------------------------------------------
// The loaders fill the caller's image record: the width and the height in texels, and in the
// pixel pointer's place the back-end's TexRecord. Each returns 0 (or null) on failure; the
// caller then skips or substitutes the texture.

inline TexRecord* TextureOfImage(const ImageRecord& image) {
  return reinterpret_cast<TexRecord*>(image.pixels);
}

// Any supported texture file under the path; flags are ORed into the record (0, or 2 for
// point sampling).
int LoadSpriteTexture(ImageRecord* out, const char* path, int flags);

// A texture of width x height 8-bit palette pixels (powers of two up to 256). Flag 4: the
// pixels stay the caller's (they must live as long as the texture); 0x10 makes an alpha
// texture (with 8 alpha from brightness, with 0x20 from darkness, else from transparent
// neighbours). The flags also go into the record.
int MakeTextureFromPixels(ImageRecord* out, uint8_t* pixels, int width, int height, int flags);

// The level's terrain tiles from the back-end's tile pack into the terrain tile table
// (render/terrain_tiles.h): tileCount entries, reading and dropping one name line of
// gridFile per tile. 0 sends the terrain loader to its next source (with gridFile back where
// it was). A pack blob the tiles point into goes to AdoptTerrainTileBlock.
int LoadTilePack(const char* packPath, int tileCount, FILE* gridFile);
// The same from a true-colour pack of 4 x 4 tiles per texture; may always return 0.
int LoadTrueColorTilePack(const char* packPath, int tileCount, FILE* gridFile);
