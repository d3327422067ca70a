// Bitmaps and Targa files from untrusted bytes; the first byte chooses the reader.
#include <cstddef>
#include <cstdint>

#include "app/files/image_bmp.h"
#include "app/files/image_tga.h"
#include "app/memory/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int w = 0, h = 0;
  uint8_t* pixels = nullptr;
  // Try both readers on every input: a file of one kind must fail cleanly in the other.
  if (DecodeBmp(data, size, &w, &h, &pixels)) {
    FlipImageRows(pixels, (w + 3) & ~3, h);
    MemFree(pixels);
  }
  pixels = nullptr;
  if (DecodeTga(data, size, &w, &h, &pixels)) MemFree(pixels);
  return 0;
}
