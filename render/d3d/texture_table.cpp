// The texture table of a level and the texture loaders: 4096 records made at the level start
// and handed out in order, each loaded from a texture's cached ".bfx" form into a managed
// texture in the device's own texel format.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/files/cln_archive.h"
#include "app/files/image_bmp.h"
#include "app/memory/memory.h"
#include "platform/d3d/texture.h"
#include "platform/display/surface.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/d3d/bfx.h"
#include "render/d3d/d3d_backend.h"
#include "render/d3d/tex_record.h"
#include "render/d3d/texels.h"

namespace {

// Records are handed out by address, so the array must not move or grow while a level holds
// textures. gNextFree is both the number given out and the index of the next.
TexRecord* gTable = nullptr;
int gNextFree = 0;

// Loose files larger than this are not texture files.
constexpr long kMaxBfxFileBytes = 16L << 20;

// The name with its last three characters replaced by "bfx" (names of 3 or fewer stay).
std::string BfxName(const char* name) {
  std::string s = name;
  // Assumes a three-letter extension: "wall.bmp" becomes "wall.bfx".
  if (s.size() > 3) s.replace(s.size() - 3, 3, "bfx");
  return s;
}

// The caller's image record: the size, and the record in the pixel pointer's place.
void FillImage(ImageRecord* out, TexRecord* r) {
  if (!out) return;
  out->width = r->width;
  out->height = r->height;
  // The pointer is a TexRecord in disguise: it must not be read as texels or freed.
  // LoadSpotTexture gets the record back with ImageTexture.
  out->pixels = reinterpret_cast<uint8_t*>(r);
}

void MakeTexture(TexRecord* r, PaletteImage& image, uint32_t trans) {
  // A transparency request wins over an alpha plane in the image; without either the texture is of
  // the standard type. If creation fails, r->texture stays null and nothing is filled.
  const int type = trans ? kTexTypeAlphaB : !image.alpha.empty() ? kTexTypeAlphaA
                                                                 : kTexTypeStandard;
  r->texture = CreateD3DTexture(r->width, r->height, &r->surface, type);
  if (r->texture)
    FillTexture(r->surface, image.indices.data(), image.palette, image.alpha.empty() ? nullptr : image.alpha.data(),
                128, r->width, r->height, trans ? 1 : 0);
}

}  // namespace

// The buffer belongs to the caller, who gives it to MemFree; size is written only on success. An
// empty file, a failed seek or a short read gives null.
uint8_t* ReadBfxFile(const char* name, std::size_t* size) {
  FILE* f = fs::Open(name, "rb");
  if (!f) return nullptr;
  uint8_t* data = nullptr;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length > 0 && length <= kMaxBfxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
    data = static_cast<uint8_t*>(MemAlloc(std::size_t(length)));
    if (data && std::fread(data, 1, std::size_t(length), f) != std::size_t(length)) {
      MemFree(data);
      data = nullptr;
    }
  }
  std::fclose(f);
  if (data) *size = std::size_t(length);
  return data;
}

// Hands out the next record, cleared. There is no way to give one back, so a load that fails later
// still uses up its place until the table is freed.
TexRecord* NextTexRecord() {
  if (!gTable || gNextFree >= kTextureTableSize) return nullptr;
  TexRecord* r = &gTable[gNextFree++];
  *r = TexRecord{};
  return r;
}

int TexRecordsInUse() { return gNextFree; }

int InitTextureManager() {
  FreeTextureManager();
  // If this allocation fails, gTable stays null and NextTexRecord answers null.
  gTable = new (std::nothrow) TexRecord[kTextureTableSize]();
  gNextFree = 0;
  return 1;
}

void FreeTextureManager() {
  if (!gTable) return;
  // Records past gNextFree were never handed out and hold nothing to release. Texture and surface
  // are released separately, and every TexRecord pointer is dead afterwards.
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

// Null means no path or a full table. When the data is missing or can't be decoded the record
// still comes back, with a null texture, so callers test r->texture before using it.
TexRecord* LoadTextureFlagged(const char* path, uint32_t trans) {
  if (!path) return nullptr;
  TexRecord* r = NextTexRecord();
  if (!r) {
    DebugPrintf("LoadTexture: the texture table is full (%s)\n", path);
    return nullptr;
  }
  const std::string name = BfxName(path);
  int archiveSize = 0;
  std::size_t size = 0;
  // The archive is asked first and a loose file second; either buffer ends in the one MemFree
  // below.
  auto* data = static_cast<uint8_t*>(ReadArchiveEntry(name.c_str(), &archiveSize, nullptr));
  if (data) size = archiveSize > 0 ? std::size_t(archiveSize) : 0;
  else data = ReadBfxFile(name.c_str(), &size);
  if (!data) return r;
  BfxSource source;
  if (ParseBfx(data, size, name.c_str(), &source)) {
    r->width = source.header.width;
    r->height = source.header.height;
    r->uScale = 1.f / float(r->width);
    PaletteImage image;
    bool decoded = true;
    switch (source.header.format) {
      case kBfxFormatNcc:
      case kBfxFormatAlphaNcc:
        DecodeNccTexture(source, &image, source.header.format == kBfxFormatAlphaNcc);
        break;
      // An alpha-only texture has one byte per texel: the bytes become the alpha plane and every
      // texel gets palette index 0.
      case kBfxFormatAlpha: {
        const std::size_t n = std::size_t(r->width) * std::size_t(r->height);
        image.width = r->width;
        image.height = r->height;
        image.indices.assign(n, 0);
        image.alpha.assign(source.texels, source.texels + n);
        break;
      }
      default:
        DebugPrintf("LoadTexture: %s has texel format %d, which this back-end does not decode\n", name.c_str(),
                    source.header.format);
        decoded = false;
    }
    if (decoded) MakeTexture(r, image, trans);
  }
  // Freed after the decoding, since source.texels is a bare pointer to the file's texels.
  MemFree(data);
  return r;
}

TexRecord* LoadTexture(const char* path) { return LoadTextureFlagged(path, 0); }

TexRecord* LoadTextureTrans(const char* path, int) {
  if (!path) return nullptr;
  // LoadTextureFlagged applies BfxName again, which leaves a name already ending in "bfx"
  // unchanged.
  return LoadTextureFlagged(BfxName(path).c_str(), 0);
}

void GetTextureSize(TexRecord* texture, int16_t out[2]) {
  out[0] = texture ? int16_t(texture->width) : 0;
  out[1] = texture ? int16_t(texture->height) : 0;
}

int LoadSpriteTexture(ImageRecord* out, const char* path, int flags) {
  // Of the flags, kTexTransFlag alone steers the load; the whole set is then kept in the record.
  TexRecord* r = LoadTextureFlagged(path, uint32_t(flags) & kTexTransFlag);
  if (!r) return 0;
  r->flags |= uint32_t(flags);
  FillImage(out, r);
  return 1;
}

int LoadSpriteTextureTrans(ImageRecord* out, const char* path, int flags) {
  // Loading with kTexTransFlag makes the texture kTexTypeAlphaB, the type whose alpha mask is used
  // on its texels below.
  TexRecord* r = LoadTextureFlagged(path, kTexTransFlag);
  if (!r) return 0;
  r->flags |= uint32_t(flags) | kTexTransFlag;
  FillImage(out, r);
  // Texels whose picture pixel is the transparent index lose their alpha.
  ImageRecord picture{};
  if (!LoadBitmapImage(&picture, path)) return 0;
  if (r->surface && picture.pixels) {
    const uint32_t clear = ~TexelFormat(kTexTypeAlphaB).alphaMask;
    const int w = std::min(r->width, picture.width), h = std::min(r->height, picture.height);
    // Picture rows may be padded: with rowBytes 32 and width 30, pixel (1, 2) is byte 65.
    const std::size_t row = std::size_t(picture.rowBytes > 0 ? picture.rowBytes : picture.width);
    WriteTexels(r->surface, w, h, [&](int x, int y, uint32_t old) {
      return picture.pixels[std::size_t(y) * row + std::size_t(x)] == kTransparentIndex ? old & clear : old;
    });
  }
  MemFree(picture.pixels);
  return 1;
}

// Here pixels are palette indices, which stay the caller's. With kTexIndex254Clear the entry of
// kTransparentIndex becomes 0, alpha included, and the texture takes an alpha type to show it.
// Null pixels give a texture that is created but not filled.
int MakeTextureFromPixels(ImageRecord* out, uint8_t* pixels, int width, int height, int flags) {
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = PaletteArgb(i);
  const bool clear254 = (uint32_t(flags) & kTexIndex254Clear) != 0;
  if (clear254) palette[kTransparentIndex] = 0;
  TexRecord* r = NextTexRecord();
  if (!r) return 0;
  r->width = width;
  r->height = height;
  r->uScale = width > 0 ? 1.f / float(width) : 0.f;
  r->texture = CreateD3DTexture(width, height, &r->surface, clear254 ? kTexTypeAlphaB : kTexTypeStandard);
  if (r->texture && pixels) FillTexture(r->surface, pixels, palette, nullptr, 128, width, height, clear254 ? 1 : 0);
  r->flags = uint32_t(flags);
  FillImage(out, r);
  return 1;
}
