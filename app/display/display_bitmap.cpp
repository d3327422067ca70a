/*
 * Loads Windows bitmaps into DirectDraw surfaces and finds the pixel values for their transparent
 * colours. ReadGameFile fetches the bytes, ParseBmp checks them and describes them as a BmpView,
 * and CopyInto moves the picture to the surface. The view points into the file's bytes, so the
 * loaders free those only after the copy. LoadBitmapSurface makes a new surface, while
 * ReloadBitmapSurface refills an existing one.
 */
#include "app/display/display_bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/display/gdi.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

int gTextureImages = 0;

namespace {

// Put together byte by byte, lowest first, so p needs no alignment. The cast on p[3] keeps the
// shift out of the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Bitmap rows are padded to a multiple of 4 bytes. A width of 5 at 8 bits gives (40 + 31) / 32 * 4
// = 8.
size_t RowBytes(int width, int bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

}  // namespace

// Writes out only on success, and out then points into data, which must outlive it. The 54 bytes
// are the 14-byte file header and the 40-byte info header.
bool ParseBmp(const uint8_t* data, size_t size, BmpView* out, bool needPixels) {
  if (!data || size < 54) {
    DebugPrintf("bitmap: %zu bytes are not a bitmap\n", size);
    return false;
  }
  BmpView v{};
  v.info.headerSize = U32(data + 14);
  v.info.width = static_cast<int32_t>(U32(data + 18));
  v.info.height = static_cast<int32_t>(U32(data + 22));
  v.info.bitsPerPixel = U16(data + 28);
  v.info.colorsUsed = U32(data + 46);
  if (v.info.headerSize >= 40 && v.info.bitsPerPixel <= 8) {
    // A zero count means the full table for the depth. At 4 bits that is 16 entries, so the file
    // must hold at least 54 + 64 = 118 bytes.
    uint32_t n = v.info.colorsUsed ? v.info.colorsUsed : (1u << v.info.bitsPerPixel);
    if (n > 256) n = 256;
    if (size < 54 + 4 * static_cast<size_t>(n)) {
      DebugPrintf("bitmap: colour table of %u entries cut short\n", n);
      return false;
    }
    v.colorCount = static_cast<int>(n);
  }
  v.colorTable = data + 54;
  // This early return skips the checks on size and depth, so a caller without pixels gets the
  // header's values unchecked.
  if (!needPixels) {
    *out = v;
    return true;
  }
  // A negative height marks rows stored from the top down. It is widened before the negation
  // because the lowest 32-bit value has no positive counterpart.
  const int64_t height = v.info.height < 0 ? -static_cast<int64_t>(v.info.height) : v.info.height;
  const int bits = v.info.bitsPerPixel;
  // The limits also bound the product below: 16384 x 16384 at 32 bits is 2^30 bytes, which fits a
  // 32-bit size.
  if (v.info.width <= 0 || height <= 0 || v.info.width > 16384 || height > 16384 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
    DebugPrintf("bitmap: unusable size %dx%lld at %d bits\n", v.info.width,
                static_cast<long long>(height), bits);
    return false;
  }
  const size_t offset = U32(data + 10);
  const size_t need = RowBytes(v.info.width, bits) * static_cast<size_t>(height);
  // The offset is tested first so that size - offset cannot wrap around.
  if (offset > size || size - offset < need) {
    DebugPrintf("bitmap: pixel rows cut short\n");
    return false;
  }
  v.pixels = data + offset;
  v.pixelBytes = need;
  *out = v;
  return true;
}

// Tries the archives first, then a loose file unless archivesOnly is set. The caller frees the
// result with MemFree; on null the size is 0.
uint8_t* ReadGameFile(const char* name, size_t* size, bool archivesOnly) {
  *size = 0;
  int archived = 0;
  if (void* data = ReadArchiveEntry(name, &archived, nullptr)) {
    *size = archived > 0 ? static_cast<size_t>(archived) : 0;
    return static_cast<uint8_t*>(data);
  }
  if (archivesOnly) return nullptr;
  FILE* f = fs::Open(name, "rb");
  if (!f) return nullptr;
  uint8_t* data = nullptr;
  // Stays -1 when the seek fails, so that case and an empty file both end in a null result.
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    data = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length)));
    if (data && std::fread(data, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
      MemFree(data);
      data = nullptr;
    }
  }
  std::fclose(f);
  if (data) *size = static_cast<size_t>(length);
  return data;
}

// Copies the palette indices as they are, without looking at the colour table. Returns 0 when
// nothing was copied: another depth, no pixels, or a picture wholly outside the surface.
int CopyBitmapToSurface(const dd::SurfaceDesc& locked, int x, int y, const BmpView& bmp) {
  if (bmp.info.bitsPerPixel != 8 || !locked.pixels) return 0;
  const int width = bmp.info.width;
  const bool topDown = bmp.info.height < 0;
  const int height = topDown ? -bmp.info.height : bmp.info.height;
  const size_t stride = RowBytes(width, 8);
  // The bitmap placed at (x, y), cut to the surface.
  const int left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
  // With x = -10, a picture 100 wide and a surface 64 wide, left is 0 and right is min(90, 64) =
  // 64, so each row copies 64 bytes from picture column 10.
  const int right = std::min(x + width, static_cast<int>(locked.width));
  const int bottom = std::min(y + height, static_cast<int>(locked.height));
  if (right <= left || bottom <= top) return 0;
  uint8_t* pixels = static_cast<uint8_t*>(locked.pixels);
  for (int sy = top; sy < bottom; ++sy) {
    const int imageRow = sy - y;  // counted from the top of the picture
    // Bottom-up files store the lowest row first: in a picture 100 high, row 0 is stored row 99.
    const int stored = topDown ? imageRow : height - 1 - imageRow;
    std::memcpy(pixels + static_cast<std::ptrdiff_t>(sy) * locked.pitch + left,
                bmp.pixels + stride * stored + (left - x), static_cast<size_t>(right - left));
  }
  return 1;
}

namespace {

// The direct copy when both are 8-bit, else the GDI copy of the bitmap.
dd::Result CopyInto(dd::Surface* surface, const BmpView& bmp) {
  dd::SurfaceDesc desc;
  dd::Result r = surface->Lock(nullptr, &desc, dd::DDLOCK_WAIT);
  if (r != dd::DD_OK) return r;
  const bool copied = desc.pixelFormat.bitCount == 8 && CopyBitmapToSurface(desc, 0, 0, bmp);
  // Unlocked on both paths, since a device context cannot be had from a locked surface.
  surface->Unlock(nullptr);
  if (copied) return dd::DD_OK;
  dd::Dc* dc = nullptr;
  if ((r = surface->GetDC(&dc)) != dd::DD_OK) return r;
  const bool topDown = bmp.info.height < 0;
  const int height = topDown ? -bmp.info.height : bmp.info.height;
  bool ok = dc->SetDIBitsToDevice(0, 0, bmp.info.width, height, bmp.pixels, bmp.pixelBytes,
                                  bmp.info.bitsPerPixel, bmp.colorTable, bmp.colorCount, topDown);
  surface->ReleaseDC(dc);
  return ok ? dd::DD_OK : dd::DDERR_GENERIC;
}

}  // namespace

// The two unnamed sizes are ignored; the surface takes the bitmap's own size. The caller owns the
// result. A failed copy is only logged, and the surface is still returned.
dd::Surface* LoadBitmapSurface(dd::DirectDraw* ddraw, const char* name, int, int, int32_t colorKey) {
  if (!ddraw || !name) return nullptr;
  size_t size = 0;
  uint8_t* file = ReadGameFile(name, &size, false);
  if (!file) {
    DebugPrintf("LoadBitmapSurface: no %s\n", name);
    return nullptr;
  }
  BmpView bmp;
  dd::Surface* surface = nullptr;
  if (ParseBmp(file, size, &bmp)) {
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT;
    desc.width = bmp.info.width;
    desc.height = bmp.info.height < 0 ? -bmp.info.height : bmp.info.height;
    const uint32_t first = gTextureImages ? dd::DDSCAPS_SYSTEMMEMORY
                                          : dd::DDSCAPS_VIDEOMEMORY | dd::DDSCAPS_LOCALVIDMEM;
    const uint32_t tries[3] = {first, dd::DDSCAPS_SYSTEMMEMORY,
                               dd::DDSCAPS_VIDEOMEMORY | dd::DDSCAPS_SYSTEMMEMORY};
    // Stops at the first kind of memory that works. With gTextureImages nonzero, system memory
    // comes first and video memory alone is not tried.
    for (uint32_t memory : tries) {
      desc.caps = dd::DDSCAPS_OFFSCREENPLAIN | memory;
      if (ddraw->CreateSurface(desc, &surface) == dd::DD_OK) break;
      surface = nullptr;
    }
    if (surface && CopyInto(surface, bmp) != dd::DD_OK)
      DebugPrintf("LoadBitmapSurface: %s could not be copied\n", name);
  } else {
    DebugPrintf("LoadBitmapSurface: %s is not a usable bitmap\n", name);
  }
  MemFree(file);
  // A colorKey of -1 means no transparent colour. Other values go to the surface as raw pixel
  // values, unlike the RGB that SetSurfaceColorKey takes.
  if (surface && colorKey != -1) {
    dd::ColorKey key{static_cast<uint32_t>(colorKey), static_cast<uint32_t>(colorKey)};
    surface->SetColorKey(dd::DDCKEY_SRCBLT, &key);
  }
  return surface;
}

dd::Result ReloadBitmapSurface(dd::Surface* surface, const char* name) {
  if (!surface || !name) return dd::DDERR_INVALIDPARAMS;
  size_t size = 0;
  uint8_t* file = ReadGameFile(name, &size, false);
  if (!file) return dd::DDERR_GENERIC;
  BmpView bmp;
  dd::Result r = dd::DDERR_GENERIC;
  if (ParseBmp(file, size, &bmp)) {
    // A lost surface must get its memory back before it can be locked; its old contents do not
    // return with it, hence the fresh copy.
    surface->Restore();
    r = CopyInto(surface, bmp);
  }
  MemFree(file);
  return r;
}

// Has GDI write the colour to the corner pixel and reads back what the surface stored, which gives
// the value in the surface's own format. An rgb of 0xFFFFFFFF skips the write and reads the pixel
// already there.
uint32_t MatchSurfaceColor(dd::Surface* surface, uint32_t rgb) {
  if (!surface) return 0;
  dd::SurfaceDesc desc;
  const int bytes = surface->Bits() / 8;
  uint8_t saved[2] = {};
  if (rgb != 0xFFFFFFFFu) {
    // Remember the corner pixel as it is, then let GDI set it to the colour.
    if (surface->Lock(nullptr, &desc, dd::DDLOCK_WAIT) != dd::DD_OK) return 0;
    std::memcpy(saved, desc.pixels, static_cast<size_t>(bytes));
    surface->Unlock(nullptr);
    dd::Dc* dc = nullptr;
    if (surface->GetDC(&dc) == dd::DD_OK) {
      dc->SetPixel(0, 0, rgb);
      surface->ReleaseDC(dc);
    }
  }
  // This starting value lets the loop run at least once. Only a busy surface is tried again, up to
  // 100 times; another error ends the loop.
  dd::Result r = dd::DDERR_WASSTILLDRAWING;
  for (int tries = 0; tries < 100 && r == dd::DDERR_WASSTILLDRAWING; ++tries)
    r = surface->Lock(nullptr, &desc, dd::DDLOCK_WAIT);
  if (r != dd::DD_OK) return 0;
  uint8_t* p = static_cast<uint8_t*>(desc.pixels);
  uint32_t word = p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);  // rows are ≥ 4 bytes
  // Keeps only the first pixel's bits: at 16 bits the mask is 0xFFFF. Depth 32 is handled apart
  // because shifting a 32-bit value by 32 is undefined.
  const uint32_t value = surface->Bits() >= 32 ? word : word & ((1u << surface->Bits()) - 1);
  if (rgb != 0xFFFFFFFFu) std::memcpy(p, saved, static_cast<size_t>(bytes));
  surface->Unlock(nullptr);
  return value;
}

void SetSurfaceColorKey(dd::Surface* surface, uint32_t rgb) {
  if (!surface) return;
  // With rgb 0xFFFFFFFF the picture's own top-left pixel supplies the transparent colour. Equal
  // low and high ends make the key a single value.
  const uint32_t value = MatchSurfaceColor(surface, rgb);
  dd::ColorKey key{value, value};
  surface->SetColorKey(dd::DDCKEY_SRCBLT, &key);
}
