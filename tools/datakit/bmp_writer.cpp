/*
 * Builds a complete BMP file with 8-bit pixels in memory: 54 bytes of headers, 1024 of palette,
 * then the rows. Sizes of zero or less and null pointers give an empty vector.
 */
#include "tools/datakit/bmp_writer.h"

#include "tools/datakit/byte_writer.h"

namespace datakit {
namespace {
constexpr uint32_t kHeaders = 14 + 40;
constexpr uint32_t kColorTable = 1024;
}  // namespace

std::vector<uint8_t> EncodeBmp(int width, int height, const uint8_t* pixels,
                               const uint8_t* palette1024, bool topDown, uint32_t colorsUsed) {
  std::vector<uint8_t> out;
  if (width <= 0 || height <= 0 || !pixels || !palette1024) return out;
  // Rows are padded to a multiple of 4, so a width of 5 takes 8 bytes; the source rows must be
  // padded the same way.
  uint32_t rowBytes = static_cast<uint32_t>((width + 3) & ~3);
  uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
  uint32_t offset = kHeaders + kColorTable;
  out.reserve(offset + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageBytes);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(topDown ? -height : height));
  Put16(out, 1);  // planes
  Put16(out, 8);  // bits per pixel
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, colorsUsed);
  Put32(out, 0);
  out.insert(out.end(), palette1024, palette1024 + kColorTable);
  for (int y = 0; y < height; ++y) {
    // The source holds its bottom row first; a top-down file reverses it, and its negative height
    // tells readers so.
    int row = topDown ? height - 1 - y : y;
    const uint8_t* src = pixels + static_cast<std::size_t>(row) * rowBytes;
    out.insert(out.end(), src, src + rowBytes);
  }
  return out;
}

}  // namespace datakit
