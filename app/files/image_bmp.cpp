/*
 * Turns 8-bit bitmap files into pixel blocks and colour tables. ReadBmpFile fetches the whole file
 * with ReadWhole, and DecodeBmp checks the header against the size and copies the rows out;
 * LoadBitmapImage puts the result into a record and rearranges it when gTextureImages is set.
 * LoadBmpPalette has its own read path and uses just the headers and the colour table. On success
 * the caller owns the pixel block.
 */
#include "app/files/image_bmp.h"

#include <cstdio>
#include <cstring>

#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kColorTableOffset = kFileHeaderSize + kInfoHeaderSize;  // 54
constexpr std::size_t kColorTableSize = 1024;
constexpr int kMaxSide = 32768;

// The casts come before the shifts so that a high byte of 128 or more is not shifted into the sign
// bit of an int.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }


// The whole file: the archive entry, else the loose file. A MemAlloc block or null.
uint8_t* ReadWhole(const char* path, std::size_t* size) {
  int n = 0;
  // An archive entry that is absent and one that cannot be read both lead to the loose file.
  if (auto* data = static_cast<uint8_t*>(ReadArchiveEntry(path, &n, nullptr))) {
    *size = static_cast<std::size_t>(n);
    return data;
  }
  FILE* f = fs::Open(path, "rb");
  if (!f) return nullptr;
  uint8_t* data = nullptr;
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    // The extra byte keeps the request above zero for an empty file.
    data = static_cast<uint8_t*>(MemAlloc(static_cast<std::size_t>(length) + 1));
    if (data && std::fread(data, 1, static_cast<std::size_t>(length), f) != static_cast<std::size_t>(length)) {
      MemFree(data);
      data = nullptr;
    }
  }
  std::fclose(f);
  if (data) *size = static_cast<std::size_t>(length);
  return data;
}

}  // namespace

int DecodeBmp(const uint8_t* data, std::size_t size, int* width, int* height, uint8_t** pixels) {
  if (!data || size < kColorTableOffset || data[0] != 'B' || data[1] != 'M') return 0;
  uint32_t offset = U32(data + 10);
  int32_t w = static_cast<int32_t>(U32(data + 18));
  int32_t h = static_cast<int32_t>(U32(data + 22));
  uint16_t bits = U16(data + 28);
  // Bounding h before it is negated keeps -h in range, and the side limit holds rowBytes * rows to
  // 2^30 at most.
  if (bits != 8 || w <= 0 || w > kMaxSide || h == 0 || h < -kMaxSide || h > kMaxSide) return 0;
  int rowBytes = (w + 3) & ~3;
  int rows = h < 0 ? -h : h;
  std::size_t bytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(rows);
  // The offset is tested first so that the subtraction cannot wrap.
  if (offset > size || bytes > size - offset) return 0;
  auto* out = static_cast<uint8_t*>(MemAlloc(bytes));
  if (!out) return 0;
  std::memcpy(out, data + offset, bytes);
  // A negative height marks rows stored from the top, so they are turned to the bottom-first order
  // promised to callers.
  if (h < 0) FlipImageRows(out, rowBytes, rows);
  *width = w;
  *height = rows;
  *pixels = out;
  return 1;
}

int ReadBmpFile(int* width, int* height, uint8_t** pixels, const char* path) {
  std::size_t size = 0;
  uint8_t* data = ReadWhole(path, &size);
  if (!data) return 0;
  int ok = DecodeBmp(data, size, width, height, pixels);
  if (!ok) DebugPrintf("Bitmap %s is not a whole 8-bit bitmap\n", path);
  MemFree(data);
  return ok;
}

void FlipImageRows(uint8_t* pixels, int rowBytes, int rows) {
  if (!pixels || rowBytes <= 0) return;
  // Of 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays.
  for (int i = 0; i < rows / 2; ++i) {
    uint8_t* a = pixels + static_cast<std::size_t>(i) * rowBytes;
    uint8_t* b = pixels + static_cast<std::size_t>(rows - 1 - i) * rowBytes;
    for (int x = 0; x < rowBytes; ++x) {
      uint8_t t = a[x];
      a[x] = b[x];
      b[x] = t;
    }
  }
}

int LoadBitmapImage(ImageRecord* image, const char* path) {
  int w = 0, h = 0;
  uint8_t* pixels = nullptr;
  if (!ReadBmpFile(&w, &h, &pixels, path)) return 0;
  image->width = w;
  image->height = h;
  image->rowBytes = (w + 3) & ~3;
  image->pixels = pixels;
  // For width 5 a row has 8 bytes: bytes 5 to 7 get kTransparentIndex and the width becomes 8. The
  // block keeps its size.
  if (gTextureImages) {
    FlipImageRows(pixels, image->rowBytes, h);
    for (int y = 0; y < h; ++y)
      std::memset(pixels + static_cast<std::size_t>(y) * image->rowBytes + w, kTransparentIndex,
                  static_cast<std::size_t>(image->rowBytes - w));
    image->width = image->rowBytes;
  }
  return 1;
}

int LoadBmpPalette(const char* path, uint8_t* table1024) {
  uint8_t head[kColorTableOffset] = {};
  uint8_t table[kColorTableSize];
  std::size_t tableBytes = 0;
  if (ClnFileEntry* entry = FindArchiveEntry(path)) {
    auto* data = static_cast<uint8_t*>(ReadArchiveEntryData(entry, nullptr));
    // An unreadable archive entry fails at once here, without the try of the loose file that
    // ReadWhole makes.
    if (!data) return 0;
    std::size_t size = entry->unpackedSize;
    if (size < kColorTableOffset) {
      MemFree(data);
      return 0;
    }
    std::memcpy(head, data, kColorTableOffset);
    // A short file gives a partial table: 500 bytes leave 446 for it, which is 111 whole entries
    // and 2 bytes of the next.
    tableBytes = size - kColorTableOffset < kColorTableSize ? size - kColorTableOffset : kColorTableSize;
    std::memcpy(table, data + kColorTableOffset, tableBytes);
    MemFree(data);
  } else {
    FILE* f = fs::Open(path, "rb");
    if (!f) return 0;
    bool ok = std::fread(head, 1, kColorTableOffset, f) == kColorTableOffset;
    if (ok) tableBytes = std::fread(table, 1, kColorTableSize, f);
    std::fclose(f);
    if (!ok) return 0;
  }
  // The rest of the caller's table keeps its old contents, apart from entry 255. The copy comes
  // before the colour count is judged, so a result of 0 can still come with a changed table.
  std::memcpy(table1024, table, tableBytes);
  table1024[255 * 4 + 0] = 255;
  table1024[255 * 4 + 1] = 255;
  table1024[255 * 4 + 2] = 255;
  uint32_t headerSize = U32(head + 14);
  uint16_t bits = U16(head + 28);
  uint32_t declared = 0;
  if (headerSize == kInfoHeaderSize && bits <= 8) {
    declared = U32(head + 46);
    // Zero stands for the full number of the bit depth: 8 bits give 256 and a result of 1, 4 bits
    // give 16 and a result of 0.
    if (declared == 0) declared = 1u << bits;
  }
  return declared == 256 ? 1 : 0;
}
