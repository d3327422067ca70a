// The texture loaders: a .bfx entry of the resource archives, else a 3DF file, else an 8-bit
// BMP (archive or loose file); the alpha forms of 8-bit textures; textures from the caller's
// pixels.

#include <cstring>
#include <new>

#include "app/files/cln_archive.h"
#include "app/files/image_bmp.h"
#include "app/memory/memory.h"
#include "platform/glide/glide.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/glide/alpha_convert.h"
#include "render/glide/tex_record.h"
#include "render/glide/texture_manager.h"
#include "render/glide/texture_names.h"

namespace {

constexpr std::size_t kNameSize = 260;
// The buffer the "trans" loaders build the fx\ path in.
constexpr std::size_t kTransPathSize = 128;

// A texture that lives inside a .bfx archive entry: the record, its decoded NCC table and,
// after them, the entry's bytes.
struct BfxTexture {
  // First member, so the block handed to KeepArchiveTexture starts with the record, and the record
  // stays valid exactly as long as the block.
  TexRecord record;
  GuNccTable ncc;
};

// Shifts until nothing is left: 256 gives 8, 300 also 8, 1 gives 0. Zero and negative values give
// -1, which ConvertBitmapToTexture uses to reject a picture.
int Log2Floor(int v) {
  int l = -1;
  while (v > 0) {
    v >>= 1;
    ++l;
  }
  return l;
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// LODs and aspect of a picture of 2^lw x 2^lh texels (lw, lh at most 8, at most 3 apart).
void SetShape(TexRecord* tex, int lw, int lh) {
  // Aspect code 3 is square, and each step away from it doubles the ratio. 64 x 256 (lw 6, lh 8)
  // gives d = -2, aspect 5 and LOD 0; TextureDimensions turns these back into 64 x 256. Both LODs
  // are equal, so there is a single mip level.
  int d = lw - lh;
  if (d < -3) d = -3;
  if (d > 3) d = 3;
  tex->aspect = uint8_t(3 - d);
  tex->smallLod = tex->largeLod = uint8_t(8 - (lw > lh ? lw : lh));
}

TexRecord* LoadBfxTexture(const char* path) {
  char name[kNameSize];
  if (!MakeTextureNameBfx(path, name, sizeof name)) return nullptr;
  ClnFileEntry* entry = FindArchiveEntry(name);
  if (!entry) return nullptr;
  const uint32_t bytes = entry->unpackedSize;
  // The lower bound lets ReadTexRecordBytes read its 32 bytes; the upper one caps the allocation
  // at 16 MB plus the holder.
  if (bytes < kTexRecordFileBytes || bytes > 0x1000000) {
    DebugPrintf("LoadTexture: %s is not a texture entry (%u bytes)\n", name, unsigned(bytes));
    return nullptr;
  }
  void* block = MemAlloc(sizeof(BfxTexture) + bytes);
  if (!block) return nullptr;
  auto* holder = new (block) BfxTexture();
  uint8_t* raw = static_cast<uint8_t*>(block) + sizeof(BfxTexture);
  if (!ReadArchiveEntryData(entry, raw)) {
    MemFree(block);
    return nullptr;
  }
  TexRecord rec = ReadTexRecordBytes(raw);
  const bool ncc = (rec.flags & kTexHasNcc) != 0;
  // The codes are checked before the device library is asked for a size; 0 stands for codes that
  // failed.
  const uint32_t need = ValidTextureCodes(rec.smallLod, rec.largeLod, rec.aspect, rec.format)
                            ? grTexCalcMemRequired(rec.smallLod, rec.largeLod, rec.aspect, rec.format)
                            : 0;
  // Summed in 64 bits because rec.size comes from the file and could wrap 32 bits. 65536 bytes of
  // texels with an NCC table want 32 + 65536 + 112 = 65680.
  const uint64_t wanted = uint64_t(kTexRecordFileBytes) + rec.size + (ncc ? kNccTableBytes : 0);
  if (need == 0 || rec.size != need || wanted > bytes || ncc != IsNccFormat(rec.format)) {
    DebugPrintf("LoadTexture: %s holds a bad texture record (codes %d %d %d %d, size %u of %u bytes)\n",
                name, rec.smallLod, rec.largeLod, rec.aspect, rec.format, unsigned(rec.size), unsigned(bytes));
    MemFree(block);
    return nullptr;
  }
  rec.flags &= ~kTexResident;
  // The texels point into this block, so they must not be freed on their own; they go when the
  // archive list is freed.
  rec.flags |= kTexForeignData;
  rec.lastUsed = 0;
  rec.address = 0;
  rec.data = raw + kTexRecordFileBytes;
  if (ncc) {
    // The file's table is packed little-endian bytes, so it is decoded into the holder rather than
    // pointed at.
    ReadNccTableBytes(raw + kTexRecordFileBytes + rec.size, &holder->ncc);
    rec.nccTable = &holder->ncc;
  }
  holder->record = rec;
  KeepArchiveTexture(block);
  return &holder->record;
}

// A 3DF file; 0 when there is none, -1 when one is there but cannot be read.
int Load3dfTexture(TexRecord* tex, const char* path) {
  char name[kNameSize];
  if (!MakeTextureName3df(path, name, sizeof name)) return 0;
  Gu3dfInfo info;
  if (!gu3dfGetInfo(name, &info)) return 0;
  // Checked before narrowing to the record's 8-bit fields, where an out-of-range code could turn
  // into a valid one.
  if (!ValidTextureCodes(info.header.small_lod, info.header.large_lod, info.header.aspect_ratio,
                         info.header.format) ||
      info.mem_required == 0) {
    DebugPrintf("LoadTexture: %s has texture codes the device cannot hold\n", name);
    return -1;
  }
  info.data = MemAlloc(info.mem_required);
  if (!info.data || !gu3dfLoad(name, &info)) {
    if (info.data) MemFree(info.data);
    return -1;
  }
  tex->smallLod = uint8_t(info.header.small_lod);
  tex->largeLod = uint8_t(info.header.large_lod);
  tex->aspect = uint8_t(info.header.aspect_ratio);
  tex->format = uint8_t(info.header.format);
  tex->data = static_cast<uint8_t*>(info.data);
  // The table sits in the local info structure, so it needs a copy that outlives this call. The
  // copy belongs to the record and is freed with the pool.
  if (IsNccFormat(tex->format)) {
    auto* table = static_cast<GuNccTable*>(MemAlloc(sizeof(GuNccTable)));
    if (!table) {
      MemFree(info.data);
      tex->data = nullptr;
      return -1;
    }
    *table = info.table.nccTable;
    tex->nccTable = table;
    tex->flags |= kTexHasNcc;
  }
  return 1;
}

// An 8-bit bitmap: the top-left power-of-two part of the picture, in palette format.
bool ConvertBitmapToTexture(TexRecord* tex, const char* path) {
  ImageRecord image{};
  if (!LoadBitmapImage(&image, path)) return false;
  const int height = image.height < 0 ? -image.height : image.height;
  // Sides round down to powers of two and are then limited: 300 x 100 becomes 256 x 64, and 600 x
  // 20 becomes 128 x 16 after the 8 to 1 cut. Scaling plays no part; the excess is dropped.
  int lw = Log2Floor(image.width), lh = Log2Floor(height);
  if (lw < 0 || lh < 0 || !image.pixels) {
    if (image.pixels) MemFree(image.pixels);
    return false;
  }
  if (lw > 8) lw = 8;
  if (lh > 8) lh = 8;
  // The device's shapes are at most 8 to 1: the longer side is cut to fit.
  if (lw > lh + 3) lw = lh + 3;
  if (lh > lw + 3) lh = lw + 3;
  const int w = 1 << lw, h = 1 << lh;
  auto* texels = static_cast<uint8_t*>(MemAlloc(std::size_t(w) * h));
  if (!texels) {
    MemFree(image.pixels);
    return false;
  }
  const int stride = image.rowBytes > 0 ? image.rowBytes : image.width;
  // Source rows are stride bytes apart while the texture's rows are packed, so each row is copied
  // separately.
  for (int y = 0; y < h; ++y) std::memcpy(texels + y * w, image.pixels + std::size_t(y) * stride, w);
  MemFree(image.pixels);
  SetShape(tex, lw, lh);
  tex->format = GR_TEXFMT_P_8;
  tex->data = texels;
  return true;
}

// Steps after the file: the record's fields from the loaded texels.
void FinishRecord(TexRecord* tex) {
  tex->lastUsed = 0;
  tex->size = grTexCalcMemRequired(tex->smallLod, tex->largeLod, tex->aspect, tex->format);
}

// Fills a fresh pool record from the file; false leaves the record empty.
bool LoadTextureFile(TexRecord* tex, const char* path) {
  tex->flags = 0;
  const int tdf = Load3dfTexture(tex, path);
  // A 3DF file that is present but unusable ends the load; the bitmap is tried only when there was
  // none.
  if (tdf < 0) return false;
  if (tdf == 0 && !ConvertBitmapToTexture(tex, path)) return false;
  FinishRecord(tex);
  return true;
}

// An archive record lives in its own block, not in the pool. fromArchive tells the caller so,
// since FreeLastTexRecord would then give back some other texture's record.
TexRecord* LoadTextureRecord(const char* path, bool* fromArchive) {
  *fromArchive = false;
  if (!path) return nullptr;
  if (TexRecord* bfx = LoadBfxTexture(path)) {
    *fromArchive = true;
    return bfx;
  }
  TexRecord* tex = AllocTexRecord();
  if (!tex) {
    DebugPrintf("LoadTexture: all %d texture records are in use (%s)\n", kTexRecordCount, path);
    return nullptr;
  }
  if (!LoadTextureFile(tex, path)) {
    // Correct only while tex is still the newest pool record, so nothing may take another between
    // the two calls.
    FreeLastTexRecord();
    return nullptr;
  }
  return tex;
}

// The 8-bit texels of a record of the pool become alpha + index texels.
bool ConvertToAlpha(TexRecord* tex, int mode) {
  // Each 8-bit texel becomes two bytes: 16384 bytes of indices need a 32768-byte buffer.
  uint8_t* buffer = static_cast<uint8_t*>(MemAlloc(std::size_t(tex->size) * 2));
  if (!buffer) {
    // FreeLastTexRecord does not free texels, so they are released here before the caller gives
    // the record back.
    if (!(tex->flags & kTexForeignData)) MemFree(tex->data);
    tex->data = nullptr;
    return false;
  }
  if (mode == 0) AlphaFromBrightness(int(tex->size), buffer, tex->data);
  else SmoothAlphaFromTransparency(*tex, buffer);
  // The old texels are the conversion's source and can go only after it. The new buffer is the
  // record's own, hence the cleared foreign bit.
  if (!(tex->flags & kTexForeignData)) MemFree(tex->data);
  tex->data = buffer;
  tex->flags &= ~kTexForeignData;
  tex->format = GR_TEXFMT_AP_88;
  tex->size *= 2;
  return true;
}

void FillImage(ImageRecord* out, TexRecord* tex) {
  int16_t size[2];
  GetTextureSize(tex, size);
  out->width = size[0];
  out->height = size[1];
  out->rowBytes = size[0];
  // The pixels field carries the texture record itself, not texels; whoever reads it must cast it
  // back.
  out->pixels = reinterpret_cast<uint8_t*>(tex);
}

}  // namespace

TexRecord* LoadTexture(const char* path) {
  bool archive = false;
  return LoadTextureRecord(path, &archive);
}

TexRecord* LoadTextureTrans(const char* path, int alphaMode) {
  bool archive = false;
  TexRecord* tex = LoadTextureRecord(path, &archive);
  // Archive textures come back unconverted, as do NCC ones.
  if (!tex || archive || (tex->flags & kTexHasNcc)) return tex;
  // Only 8-bit palette texels have an alpha form; other modes keep the texture as it is.
  if (tex->format != GR_TEXFMT_P_8 || (alphaMode != 0 && alphaMode != 1)) return tex;
  if (!ConvertToAlpha(tex, alphaMode)) {
    DebugPrintf("LoadTextureTrans: no memory for the alpha form of %s\n", path);
    FreeLastTexRecord();
    return nullptr;
  }
  return tex;
}

int LoadSpriteTexture(ImageRecord* out, const char* path, int flags) {
  TexRecord* tex = LoadTexture(path);
  if (!tex) return 0;
  // The resident bit belongs to the texture manager. Set from outside, it would make BindTexture
  // skip placement and use an address that was never assigned.
  tex->flags |= uint32_t(flags) & ~kTexResident;
  if (out) FillImage(out, tex);
  return 1;
}

int LoadSpriteTextureTrans(ImageRecord* out, const char* path, int flags) {
  if (!path) return 0;
  // Bit 8 selects alpha from brightness (mode 0); without it alpha is smoothed from transparency
  // (mode 1).
  const int mode = (flags & 8) ? 0 : 1;
  TexRecord* tex = nullptr;
  if (std::strstr(path, "trans") || std::strstr(path, "Trans")) {
    char fx[kTransPathSize];
    if (InsertPathComponent(path, "fx\\", fx, sizeof fx)) tex = LoadTextureTrans(fx, mode);
  }
  if (!tex) tex = LoadTextureTrans(path, mode);
  if (!tex) return 0;
  tex->flags |= uint32_t(flags) & ~kTexResident;
  if (out) FillImage(out, tex);
  return 1;
}

int MakeTextureFromPixels(ImageRecord* out, uint8_t* pixels, int width, int height, int flags) {
  // On every return of 0 the pixels stay with the caller, unfreed.
  if (!pixels || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > 256 || height > 256) return 0;
  const int lw = Log2Floor(width), lh = Log2Floor(height);
  if (lw - lh > 3 || lh - lw > 3) return 0;
  TexRecord* tex = AllocTexRecord();
  if (!tex) return 0;
  uint32_t f = uint32_t(flags) & ~kTexResident;
  SetShape(tex, lw, lh);
  // The pixels are adopted, not copied. Unless flag 0x4 is set they become the record's and are
  // later released with MemFree, so they must come from MemAlloc.
  tex->data = pixels;
  tex->format = GR_TEXFMT_P_8;
  tex->size = grTexCalcMemRequired(tex->smallLod, tex->largeLod, tex->aspect, GR_TEXFMT_P_8);
  // 0x10 asks for an alpha form. Bit 8 wins over 0x20, and with neither set alpha is smoothed from
  // transparency, which reads the shape and texels already stored in the record.
  if (f & 0x10) {
    const uint32_t bytes = grTexCalcMemRequired(tex->smallLod, tex->largeLod, tex->aspect, GR_TEXFMT_AP_88);
    auto* buffer = static_cast<uint8_t*>(MemAlloc(bytes));
    if (!buffer) {
      FreeLastTexRecord();
      return 0;
    }
    if (f & 8) AlphaFromBrightness(int(tex->size), buffer, pixels);
    else if (f & 0x20) AlphaFromDarkness(int(tex->size), buffer, pixels);
    else SmoothAlphaFromTransparency(*tex, buffer);
    if (!(f & kTexForeignData)) MemFree(pixels);
    f &= ~kTexForeignData;
    tex->data = buffer;
    tex->format = GR_TEXFMT_AP_88;
    tex->size = bytes;
  }
  tex->flags = f;
  if (out) FillImage(out, tex);
  return 1;
}
