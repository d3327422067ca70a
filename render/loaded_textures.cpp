/*
 * Keeps a growing table of loaded textures, searched by path, and a list of pixel blocks to free
 * later. A load first looks for the exact path, then reads the image and appends an entry; plain
 * bitmaps also go on the pixel list. Entries sit in blocks of fixed size behind a pointer array,
 * so growth moves the array but not the handles callers hold. At level end the names and pixels
 * are freed, and the clears reset the counts for the next level.
 */
#include "render/loaded_textures.h"

#include <cstdio>
#include <cstring>

#include "app/files/image_bmp.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/backend_effects.h"
#include "render/model_arrays.h"
#include "render/texture_handle.h"

namespace {

// The handles live in blocks of kModelTextureSlots that never move, so that faces can point
// at them; the first block is static, further ones are allocated when a level needs them.
struct TextureEntry {
  TextureHandle handle;
  char* path;
};

TextureEntry gFirstBlock[kModelTextureSlots];
TextureEntry** gBlocks = nullptr;  // gBlocks[0] is gFirstBlock
int gBlockCount = 0;
int gBlockCapacity = 0;
int gTextureCount = 0;

TextureEntry* EntryAt(int index) {
  if (index < 0 || index >= gTextureCount) return nullptr;
  return &gBlocks[index / kModelTextureSlots][index % kModelTextureSlots];
}

// Makes sure the block for index exists. Indices arrive in order, so at most one block is missing:
// index 0 installs the static block, index 512 allocates block 1.
bool EnsureBlockFor(int index) {
  const int block = index / kModelTextureSlots;
  if (block < gBlockCount) return true;
  if (block >= gBlockCapacity) {
    const int capacity = gBlockCapacity ? 2 * gBlockCapacity : 4;
    auto** blocks = static_cast<TextureEntry**>(MemAlloc(sizeof(TextureEntry*) * capacity));
    if (!blocks) return false;
    // Only the block pointers are copied; the entries they lead to stay put, which keeps handles
    // given out earlier valid.
    for (int i = 0; i < gBlockCount; ++i) blocks[i] = gBlocks[i];
    MemFree(gBlocks);
    gBlocks = blocks;
    gBlockCapacity = capacity;
  }
  if (gBlockCount == 0) {
    gBlocks[gBlockCount++] = gFirstBlock;
    if (block < gBlockCount) return true;
  }
  auto* entries = static_cast<TextureEntry*>(MemAlloc(sizeof(TextureEntry) * kModelTextureSlots));
  if (!entries) return false;
  for (int i = 0; i < kModelTextureSlots; ++i) entries[i] = TextureEntry{TextureHandle{}, nullptr};
  gBlocks[gBlockCount++] = entries;
  return true;
}

uint8_t** gBitmaps = nullptr;
int gBitmapCount = 0;
int gBitmapCapacity = 0;

}  // namespace

void ClearModelTextureNames() {
  for (int i = 0; i < gTextureCount; ++i) {
    TextureEntry* e = EntryAt(i);
    MemFree(e->path);
    *e = TextureEntry{TextureHandle{}, nullptr};
  }
  // Starts at 1 because block 0 is static memory; the pointer array itself is kept for reuse.
  for (int b = 1; b < gBlockCount; ++b) MemFree(gBlocks[b]);
  if (gBlockCount > 1) gBlockCount = 1;
  gTextureCount = 0;
}

void FreeModelTextureNames() {
  for (int i = 0; i < gTextureCount; ++i) {
    TextureEntry* e = EntryAt(i);
    MemFree(e->path);
    // Null keeps ClearModelTextureNames from freeing the name a second time and makes
    // FindModelTexture skip the entry.
    e->path = nullptr;
  }
}

int AddModelTexture(const ImageRecord& image, const char* path) {
  const int index = gTextureCount;
  if (!EnsureBlockFor(index)) return -1;
  // Copied before the entry is touched, so a failed copy leaves the table's entries and count as
  // they were.
  char* copy = CopyModelText(path ? path : "");
  if (!copy) return -1;
  TextureEntry& e = gBlocks[index / kModelTextureSlots][index % kModelTextureSlots];
  e.path = copy;
  e.handle.width = static_cast<int16_t>(image.width);
  e.handle.height = static_cast<int16_t>(image.height);
  e.handle.record = TextureOfImage(image);
  ++gTextureCount;
  // True only for the 513th entry, so the message appears once per filling of the table; the entry
  // is still added.
  if (index == kModelTextureSlots) {
    DebugPrintf("The level has more than %d model textures\n", kModelTextureSlots);
  }
  return index;
}

TextureHandle* GetModelTexture(int index) {
  TextureEntry* e = EntryAt(index);
  return e ? &e->handle : nullptr;
}

TextureHandle* FindModelTexture(const char* path) {
  if (!path) return nullptr;
  for (int i = 0; i < gTextureCount; ++i) {
    TextureEntry* e = EntryAt(i);
    if (e->path && std::strcmp(e->path, path) == 0) return &e->handle;
  }
  return nullptr;
}

int ModelTextureCount() { return gTextureCount; }

const char* ModelTexturePath(int index) {
  TextureEntry* e = EntryAt(index);
  return e ? e->path : nullptr;
}

TextureHandle* LoadModelTexture(const char* folder, const char* name) {
  char path[512];
  const int n = std::snprintf(path, sizeof path, "%s%s", folder ? folder : "", name ? name : "");
  // A length of 512 or more means the path was cut, and a cut path could match the wrong entry.
  if (n < 0 || n >= static_cast<int>(sizeof path)) return nullptr;
  if (TextureHandle* found = FindModelTexture(path)) return found;
  ImageRecord image{};
  int loaded;
  if (gTextureImages) {
    const bool translucent = name && (std::strstr(name, "trans") || std::strstr(name, "Trans"));
    loaded = translucent ? LoadSpriteTextureTrans(&image, path, 0) : LoadSpriteTexture(&image, path, 0);
  } else {
    loaded = LoadBitmapTexture(&image, path);
  }
  if (!loaded) return nullptr;
  // A failed add gives -1, which GetModelTexture turns into null.
  return GetModelTexture(AddModelTexture(image, path));
}

int LoadBitmapTexture(ImageRecord* image, const char* path) {
  if (!LoadBitmapImage(image, path)) return 0;
  TrackModelBitmap(image->pixels);
  return 1;
}

// The list frees the block later, so the caller must not free it as well.
void TrackModelBitmap(uint8_t* pixels) {
  if (!pixels) return;
  if (gBitmapCount == gBitmapCapacity) {
    const int capacity = gBitmapCapacity ? 2 * gBitmapCapacity : 256;
    auto** list = static_cast<uint8_t**>(MemAlloc(sizeof(uint8_t*) * capacity));
    if (!list) {
      // Better to keep the block for the level than to free pixels a texture may show.
      DebugPrintf("No room to list model bitmap %d\n", gBitmapCount);
      return;
    }
    for (int i = 0; i < gBitmapCount; ++i) list[i] = gBitmaps[i];
    MemFree(gBitmaps);
    gBitmaps = list;
    gBitmapCapacity = capacity;
  }
  if (gBitmapCount == kModelBitmapSlots) {
    DebugPrintf("The level has more than %d model bitmaps\n", kModelBitmapSlots);
  }
  gBitmaps[gBitmapCount++] = pixels;
}

// Drops the blocks without freeing them; FreeModelBitmaps has to run first for their memory to be
// released.
void ClearModelBitmaps() { gBitmapCount = 0; }

void FreeModelBitmaps() {
  for (int i = 0; i < gBitmapCount; ++i) MemFree(gBitmaps[i]);
  gBitmapCount = 0;
}

int ModelBitmapCount() { return gBitmapCount; }
