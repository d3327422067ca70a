#pragma once
// The colour table (256 BGRX entries) of the game palette data\bg.bmp, for pictures that are
// drawn with the game's colours.
#include <cstdint>
#include <vector>

namespace datakit {
std::vector<uint8_t> GamePaletteTable();
}  // namespace datakit
