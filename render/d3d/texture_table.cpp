// The texture table of a level: 4096 records made at the level start and handed out in
// order. Until the textures' files are decoded the loaders hand out records without texels,
// as they do for a file that is missing; drawing then uses no texture.

#include <cstring>
#include <new>
#include <string>

#include "platform/d3d/texture.h"
#include "platform/display/surface.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/d3d/tex_record.h"

namespace {

TexRecord* gTable = nullptr;
int gNextFree = 0;

// The name with its last three characters replaced by "bfx" (names of 3 or fewer stay).
std::string BfxName(const char* name) {
  std::string s = name;
  if (s.size() > 3) s.replace(s.size() - 3, 3, "bfx");
  return s;
}

// The caller's image record: the size, and the record in the pixel pointer's place.
void FillImage(ImageRecord* out, TexRecord* r) {
  if (!out) return;
  out->width = r->width;
  out->height = r->height;
  out->pixels = reinterpret_cast<uint8_t*>(r);
}

}  // namespace

TexRecord* NextTexRecord() {
  if (!gTable || gNextFree >= kTextureTableSize) return nullptr;
  TexRecord* r = &gTable[gNextFree++];
  *r = TexRecord{};
  return r;
}

int TexRecordsInUse() { return gNextFree; }

int InitTextureManager() {
  FreeTextureManager();
  gTable = new (std::nothrow) TexRecord[kTextureTableSize]();
  gNextFree = 0;
  return 1;
}

void FreeTextureManager() {
  if (!gTable) return;
  for (int i = 0; i < gNextFree; ++i) {
    TexRecord& r = gTable[i];
    if (r.texture) r.texture->Release();
    if (r.surface) r.surface->Release();
    r.texture = nullptr;
    r.surface = nullptr;
  }
  delete[] gTable;
  gTable = nullptr;
  gNextFree = 0;
}

TexRecord* LoadTexture(const char* path) {
  if (!path) return nullptr;
  TexRecord* r = NextTexRecord();
  if (!r) {
    DebugPrintf("LoadTexture: the texture table is full (%s)\n", path);
    return nullptr;
  }
  DebugPrintf("LoadTexture: %s has no texels yet\n", BfxName(path).c_str());
  return r;
}

TexRecord* LoadTextureTrans(const char* path, int) {
  if (!path) return nullptr;
  return LoadTexture(BfxName(path).c_str());
}

void GetTextureSize(TexRecord* texture, int16_t out[2]) {
  out[0] = texture ? int16_t(texture->width) : 0;
  out[1] = texture ? int16_t(texture->height) : 0;
}

int LoadSpriteTexture(ImageRecord* out, const char* path, int flags) {
  TexRecord* r = LoadTexture(path);
  if (!r) return 0;
  r->flags |= uint32_t(flags);
  FillImage(out, r);
  return 1;
}

int LoadSpriteTextureTrans(ImageRecord* out, const char* path, int flags) {
  TexRecord* r = LoadTexture(path);
  if (!r) return 0;
  r->flags |= uint32_t(flags) | kTexTransFlag;
  FillImage(out, r);
  return 1;
}

int MakeTextureFromPixels(ImageRecord* out, uint8_t*, int width, int height, int flags) {
  TexRecord* r = NextTexRecord();
  if (!r) return 0;
  r->width = width;
  r->height = height;
  r->uScale = width > 0 ? 1.f / float(width) : 0.f;
  r->flags = uint32_t(flags);
  FillImage(out, r);
  return 1;
}
