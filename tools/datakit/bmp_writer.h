#pragma once
// 8-bit Windows bitmaps as the game reads them: 14-byte file header, 40-byte info header,
// 256-entry colour table (blue, green, red, reserved), rows of (width + 3) & ~3 bytes.

#include <cstdint>
#include <vector>

namespace datakit {

// rows are given bottom row first, rowBytes each; topDown writes a negative height and the
// rows top row first. colorsUsed goes into the header as it is. Empty on bad arguments.
std::vector<uint8_t> EncodeBmp(int width, int height, const uint8_t* pixels,
                               const uint8_t* palette1024, bool topDown = false,
                               uint32_t colorsUsed = 256);

}  // namespace datakit
