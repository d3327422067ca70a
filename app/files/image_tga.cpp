/*
 * Writes and reads 8-bit colour-mapped Targa images and picks unused numbered file names. WriteTga
 * takes the colours of the primary surface and passes them to WriteTgaWithPalette, which writes
 * header, colour map and pixels in that order. ReadTga loads just the bytes the header calls for
 * and hands them to DecodeTga, which skips the colour map and returns the pixels in a MemAlloc
 * block the caller owns.
 */
#include "app/files/image_tga.h"

#include <cstdio>
#include <cstring>

#include "app/display/display.h"
#include "app/memory/memory.h"
#include "platform/display/palette.h"
#include "platform/display/surface.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

namespace {

constexpr int kMaxSide = 32768;
// Starts each written header and must match in full on reading, so a change here also shuts out
// files already written.
const uint8_t kTgaSignature[12] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0};

}  // namespace

int WriteTgaWithPalette(int width, int height, const uint8_t* pixels, const uint8_t* palette1024,
                        const char* path) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || !pixels || !palette1024)
    return 0;
  FILE* f = fs::Open(path, "wb");
  if (!f) return 0;
  uint8_t header[kTgaHeaderSize];
  std::memcpy(header, kTgaSignature, sizeof kTgaSignature);
  header[3] = 0;  // first colour map entry
  header[4] = 0;
  header[5] = 0;  // 256 entries
  header[6] = 1;
  // Low byte first: a width of 640 becomes 128 and 2, since 2 * 256 + 128 = 640. Two bytes per
  // side are the reason for the 0xFFFF limit above.
  header[12] = static_cast<uint8_t>(width);
  header[13] = static_cast<uint8_t>(width >> 8);
  header[14] = static_cast<uint8_t>(height);
  header[15] = static_cast<uint8_t>(height >> 8);
  header[16] = 8;
  header[17] = 0;  // bottom-left origin
  uint8_t map[kTgaColorMapSize];
  for (int i = 0; i < 256; ++i) {
    // Three bytes per entry in the same colour order; the fourth palette byte is dropped.
    map[i * 3 + 0] = palette1024[i * 4 + 0];
    map[i * 3 + 1] = palette1024[i * 4 + 1];
    map[i * 3 + 2] = palette1024[i * 4 + 2];
  }
  std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
            std::fwrite(map, 1, sizeof map, f) == sizeof map &&
            std::fwrite(pixels, 1, bytes, f) == bytes;
  // fclose stands first so that the file is closed even after a failed write, and an error while
  // flushing counts as failure too. The partial file is then removed.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) fs::Remove(path);
  return ok ? 1 : 0;
}

int WriteTga(int width, int height, const uint8_t* pixels, const char* path) {
  if (!gPrimarySurface) return 0;
  dd::Palette* palette = nullptr;
  if (gPrimarySurface->GetPalette(&palette) != 0 || !palette) return 0;
  dd::PaletteEntry entries[256];
  bool read = palette->GetEntries(0, 0, 256, entries) == 0;
  // Released before the result is examined, so the reference from GetPalette is given back on both
  // paths.
  palette->Release();
  if (!read) return 0;
  uint8_t table[1024];
  for (int i = 0; i < 256; ++i) {
    // Reorders to blue, green, red, the layout WriteTgaWithPalette copies from.
    table[i * 4 + 0] = entries[i].blue;
    table[i * 4 + 1] = entries[i].green;
    table[i * 4 + 2] = entries[i].red;
    table[i * 4 + 3] = 0;
  }
  return WriteTgaWithPalette(width, height, pixels, table, path);
}

int DecodeTga(const uint8_t* data, std::size_t size, int* width, int* height, uint8_t** pixels) {
  if (!data || size < kTgaHeaderSize + kTgaColorMapSize) return 0;
  if (std::memcmp(data, kTgaSignature, sizeof kTgaSignature) != 0) return 0;
  int w = data[12] | data[13] << 8;
  int h = data[14] | data[15] << 8;
  if (data[16] != 8 || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return 0;
  uint8_t descriptor = data[17];
  std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::size_t start = kTgaHeaderSize + kTgaColorMapSize;
  // The size test at the top keeps this subtraction from wrapping. Bytes after the pixels are
  // ignored.
  if (bytes > size - start) return 0;
  auto* out = static_cast<uint8_t*>(MemAlloc(bytes));
  if (!out) return 0;
  std::memcpy(out, data + start, bytes);
  // A nonzero descriptor has the indices inverted: 0 becomes 255 and 10 becomes 245. Files from
  // WriteTgaWithPalette carry 0 and come back unchanged.
  if (descriptor != 0)
    for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(~out[i]);
  *width = w;
  *height = h;
  *pixels = out;
  return 1;
}

int ReadTga(int* width, int* height, uint8_t** pixels, const char* path) {
  FILE* f = fs::Open(path, "rb");
  if (!f) return 0;
  uint8_t head[kTgaHeaderSize + kTgaColorMapSize];
  int ok = 0;
  if (std::fread(head, 1, sizeof head, f) == sizeof head) {
    // The header alone tells how many pixel bytes must follow; read just those.
    int w = head[12] | head[13] << 8;
    int h = head[14] | head[15] << 8;
    std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Asked before allocating, so a file of another kind costs no pixel block.
    if (std::memcmp(head, kTgaSignature, sizeof kTgaSignature) == 0 && head[16] == 8 && bytes > 0) {
      auto* data = static_cast<uint8_t*>(MemAlloc(sizeof head + bytes));
      if (data) {
        std::memcpy(data, head, sizeof head);
        std::size_t got = std::fread(data + sizeof head, 1, bytes, f);
        // After a short read the size passed is smaller than the header demands, and DecodeTga
        // refuses it.
        ok = DecodeTga(data, sizeof head + got, width, height, pixels);
        MemFree(data);
      }
    }
  }
  std::fclose(f);
  if (!ok) DebugPrintf("Targa file %s cannot be read\n", path);
  return ok;
}

// format must take one int. With shot%04d.tga and shot0000.tga present, the result is
// shot0001.tga. Nothing is created, so a second call before that file is written gives the same
// name.
bool NextFreeNumberedName(const char* format, char* out, std::size_t outSize) {
  for (int n = 0; n <= 9999; ++n) {
    int len = std::snprintf(out, outSize, format, n);
    // A cut-off name would test the wrong file, so it ends the search.
    if (len < 0 || static_cast<std::size_t>(len) >= outSize) return false;
    if (!fs::Exists(out)) return true;
  }
  return false;
}
