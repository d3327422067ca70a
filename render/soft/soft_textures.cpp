/*
 * Keeps a list of the 8-bit textures made here and hands out their texel addresses as TexRecord
 * pointers. A bare address carries no size, so Keep records size and ownership, and
 * SoftTextureSize finds them again by comparing pointers. The back-end's loaders are thin wrappers
 * over LoadSoftTexture and MakeSoftTexture. FreeSoftTextures ends the life of the whole list at
 * once, after which no pointer to an owned texture may be used.
 */
#include "render/soft/soft_textures.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/files/image_bmp.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "render/backend.h"

namespace {

struct SoftTexture {
  uint8_t* texels;
  int width, height;
  // True when the texels came from MemAlloc or the bitmap loader and must be freed here; false for
  // pixels that stay the caller's.
  bool owned;
};
std::vector<SoftTexture> gTextures;

TexRecord* Keep(uint8_t* texels, int width, int height, bool owned) {
  gTextures.push_back({texels, width, height, owned});
  return reinterpret_cast<TexRecord*>(texels);
}

// The image record a loader leaves: the size and, in the pixels' place, the texture.
int FillImage(ImageRecord* out, TexRecord* texture, int width, int height) {
  // On failure the record is left untouched.
  if (!texture || !out) return 0;
  out->width = width;
  out->height = height;
  out->rowBytes = width;
  out->pixels = reinterpret_cast<uint8_t*>(texture);
  return 1;
}

}  // namespace

TexRecord* LoadSoftTexture(const char* path, int* width, int* height) {
  if (!path) return nullptr;
  char name[260];
  std::snprintf(name, sizeof name, "%s", path);
  char* dot = std::strrchr(name, '.');
  char* slash = std::strrchr(name, '\\');
  // Only a dot after the last backslash starts an extension: "a.b\c" becomes "a.b\c.bmp", not
  // "a.bmp".
  if (dot && (!slash || dot > slash)) *dot = '\0';
  // The four characters of ".bmp" and the terminator must fit, so a name may have at most 255
  // characters here.
  if (std::strlen(name) + 4 >= sizeof name) return nullptr;
  std::strcat(name, ".bmp");
  ImageRecord image{};
  const int saved = gTextureImages;
  gTextureImages = 1;  // rows top first, width = row length
  const int ok = LoadBitmapImage(&image, name);
  gTextureImages = saved;
  // Sides above 0x7FFF are refused because GetTextureSize reports them as int16. An image that
  // loaded but is unusable is freed before returning.
  if (!ok || !image.pixels || image.width <= 0 || image.height <= 0 || image.width > 0x7FFF || image.height > 0x7FFF) {
    if (ok) MemFree(image.pixels);
    return nullptr;
  }
  if (width) *width = image.width;
  if (height) *height = image.height;
  return Keep(image.pixels, image.width, image.height, true);
}

TexRecord* MakeSoftTexture(uint8_t* pixels, int width, int height, bool ownCopy) {
  if (!pixels || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
  // Without a copy, the caller must keep the pixels alive as long as the texture is in use.
  if (!ownCopy) return Keep(pixels, width, height, false);
  auto* copy = static_cast<uint8_t*>(MemAlloc(size_t(width) * size_t(height)));
  if (!copy) return nullptr;
  std::memcpy(copy, pixels, size_t(width) * size_t(height));
  return Keep(copy, width, height, true);
}

bool SoftTextureSize(const TexRecord* texture, int* width, int* height) {
  for (const SoftTexture& t : gTextures) {
    if (reinterpret_cast<const TexRecord*>(t.texels) == texture) {
      *width = t.width;
      *height = t.height;
      return true;
    }
  }
  return false;
}

void FreeSoftTextures() {
  for (SoftTexture& t : gTextures)
    if (t.owned) MemFree(t.texels);
  gTextures.clear();
}

int SoftTextureCount() { return int(gTextures.size()); }

// --- The loaders of render/backend.h ----------------------------------------------------------

TexRecord* LoadTexture(const char* path) { return LoadSoftTexture(path, nullptr, nullptr); }
TexRecord* LoadTextureTrans(const char* path, int) { return LoadSoftTexture(path, nullptr, nullptr); }

int LoadSpriteTexture(ImageRecord* out, const char* path, int) {
  int w = 0, h = 0;
  TexRecord* t = LoadSoftTexture(path, &w, &h);
  return FillImage(out, t, w, h);
}

int LoadSpriteTextureTrans(ImageRecord* out, const char* path, int flags) { return LoadSpriteTexture(out, path, flags); }

int MakeTextureFromPixels(ImageRecord* out, uint8_t* pixels, int width, int height, int flags) {
  // Bit 4 of flags keeps the caller's pixels; without it they are copied.
  return FillImage(out, MakeSoftTexture(pixels, width, height, (flags & 4) == 0), width, height);
}

void GetTextureSize(TexRecord* texture, int16_t out[2]) {
  int w = 0, h = 0;
  // An unknown pointer reports 0 x 0.
  if (!SoftTextureSize(texture, &w, &h)) w = h = 0;
  out[0] = int16_t(w);
  out[1] = int16_t(h);
}

int LoadTilePack(const char*, int, FILE*) { return 0; }
int LoadTrueColorTilePack(const char*, int, FILE*) { return 0; }
void MakeTextureResident(TexRecord*) {}
TexRecord* BindTexture(TexRecord* texture) { return texture; }
void DrawConvexPoly(int, ScreenVertex*) {}
int InitTextureManager() { return 1; }
void FreeTextureManager() { FreeSoftTextures(); }
