#pragma once
// The renderer back-end operations that the effects, sprites, sequences and weather call
// (besides the loaders of render/backend.h): more texture loaders, the screen triangle draw
// lists, and the few device-level operations of the effect batches.

#include <cstdint>

#include "app/image_bmp.h"
#include "render/backend.h"

class PooledList;
struct RenderPoly;
struct ScreenVertex;
struct TexRecord;

// Texture record flag bits that the game ORs into a record.
constexpr uint32_t kTexDepthBias = 0x1;
constexpr uint32_t kTexPointSampled = 0x2;
constexpr uint32_t kTexNoDepthWrites = 0x10;

// Every back-end keeps a record's flag word as its first 32-bit field; the game may OR the
// bits above into it.
inline void OrTextureFlags(TexRecord* texture, uint32_t flags) {
  if (texture) *reinterpret_cast<uint32_t*>(texture) |= flags;
}

// The record a loader left in an image record's pixel slot.
inline TexRecord* ImageTexture(const ImageRecord& image) { return reinterpret_cast<TexRecord*>(image.pixels); }

// (As render/backend.h declares them.) Any supported texture file into the image record,
// flags ORed into the record; a texture of 8-bit pixels (flag 4: the pixels stay the
// caller's; 0x10 an alpha texture, with 8 from brightness, with 0x20 from darkness).
int LoadSpriteTexture(ImageRecord* out, const char* path, int flags);
int MakeTextureFromPixels(ImageRecord* out, uint8_t* pixels, int width, int height, int flags);

// Any supported texture file under the path; null when nothing loads or the table is full.
TexRecord* LoadTexture(const char* path);
// Sequence frames and "trans" textures: 8-bit images become alpha textures (mode 0 alpha from
// brightness, 1 from transparent neighbours; -1 as the file says).
TexRecord* LoadTextureTrans(const char* path, int alphaMode);
// LoadSpriteTexture for textures whose path holds "trans" or "Trans".
int LoadSpriteTextureTrans(ImageRecord* out, const char* path, int flags);
// Width and height in texels.
void GetTextureSize(TexRecord* texture, int16_t out[2]);
// Places the texture in texture memory (the effect batches bind their own record).
void MakeTextureResident(TexRecord* texture);
// Triangulates and draws a convex polygon of device vertices (4 or more).
void DrawConvexPoly(int count, ScreenVertex* vertices);

// The screen triangle draw lists (flat, line, textured): every node is drawn front to back,
// unlinked and given back to the list's pool; the list is empty afterwards.
void DrawParticleTris(PooledList* drawList);
void DrawParticleLines(PooledList* drawList);
void DrawParticleSprites(PooledList* drawList);
// Glide builds: makes the texture resident when it is not and sources it on texture unit 0.
TexRecord* BindTexture(TexRecord* texture);
// Draws a polygon list at once (screen sprites, HUD quads).
void DrawPolyList(RenderPoly* list);
