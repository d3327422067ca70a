#pragma once
// The demo level's terrain, made procedurally: a 256 x 256 height field of hills and valleys
// that repeats across the world's edges, a river that winds along z, a lake of open water with
// a swell in its middle, a road that craters leave alone, muddy banks (firm where the road
// fords the river), and the tiles that cover it all. Every value follows from fixed seeds, so each run of the kit writes the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

constexpr int kDemoTerrainSize = 256;
// The level's name: its start file is "grids\demo.slk", its packs "grids\packs\demo_01.*",
// its water-depth map "grids\depths\demo.dph".
constexpr const char* kDemoLevelName = "demo";
// The network demo level on the same terrain: grids\mpdemo.slk, its packs and depth map.
constexpr const char* kMpDemoLevelName = "mpdemo";
// The height of every water cell (the surface the waves ride on).
constexpr int kDemoWaterLevel = 128;

// Cell kind bits the game reads.
constexpr uint8_t kDemoSlow = 0x04;
constexpr uint8_t kDemoWater = 0x10;
constexpr uint8_t kDemoNoDeform = 0x20;
constexpr uint8_t kDemoSwell = 0x40;

struct DemoTerrain {
  std::vector<int16_t> heights;  // 256 x 256 cell heights in world units, row-major
  std::vector<uint16_t> tiles;   // tile words: index in bits 0-13, quarter turns in 14-15
  std::vector<uint8_t> flags;
  std::vector<std::string> tileNames;  // one per tile, "<name>.bmp"
};

const DemoTerrain& DemoTerrainData();

// The road's rows: it runs along x from edge to edge on these two rows, crossing the river at
// the ford (the overhead map draws it from the same rows).
bool IsDemoRoadRow(int row);

// The terrain section of the demo level's start file (header, tile names, tile words, flags
// and the 257 x 257 file heights, then the software builds' light block of 256 x 257 bytes): the start-file writer places it at the offset its header
// line "terrain %d" names.
std::vector<uint8_t> DemoTerrainSection();

// The tile images, 32 x 32 palette indices each, top row first, in tile order.
std::vector<std::vector<uint8_t>> DemoTileImages();

}  // namespace datakit
