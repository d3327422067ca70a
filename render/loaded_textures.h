#pragma once
// The loaded-texture table: every model texture of the level, found by the exact path it was
// loaded under, so that every face naming the same bitmap shares one TextureHandle. Entries
// are appended and never removed during a level; their handles stay where they are until the
// next level clears the table. The model bitmap list keeps the pixel blocks of the images
// loaded as plain bitmaps (no 3D textures), freed at level end.

#include <cstdint>

#include "app/files/image_bmp.h"

struct TextureHandle;

// Table slots a level has room for before the table grows (the data keeps within them).
constexpr int kModelTextureSlots = 512;
constexpr int kModelBitmapSlots = 8000;

// Level start: the table is empty (its names already freed by FreeModelTextureNames).
void ClearModelTextureNames();
// Level end: frees the names of the loaded entries; the count stays until the next clear.
void FreeModelTextureNames();

// Appends an entry for a loaded image: the path copied, the width and height (low 16 bits of
// the record's) and the record's pixel slot, which the back-end loaders fill with the
// TexRecord. The new entry's index, or -1 when no memory is left for it.
int AddModelTexture(const ImageRecord& image, const char* path);
// The handle of an entry (null for an index outside the table).
TextureHandle* GetModelTexture(int index);
// The handle of the entry loaded under exactly that path (case counts), or null.
TextureHandle* FindModelTexture(const char* path);
int ModelTextureCount();
// The path of an entry (null outside the table or once the names are freed).
const char* ModelTexturePath(int index);

// folder followed by name, from the table when it was loaded before; else loaded (through the
// back-end while gTextureImages is set, names holding "trans" or "Trans" as translucent
// textures; else as a plain bitmap) and added. Null when it cannot be loaded.
TextureHandle* LoadModelTexture(const char* folder, const char* name);

// The model bitmap list.
void TrackModelBitmap(uint8_t* pixels);
// Model and sprite bitmaps loaded as plain images (no 3D textures): LoadBitmapImage, then the
// pixel block handed to the model bitmap list, which frees it at level end. 1 or 0.
int LoadBitmapTexture(ImageRecord* image, const char* path);
void ClearModelBitmaps();
// Frees every listed block with MemFree; the list is then empty.
void FreeModelBitmaps();
int ModelBitmapCount();
