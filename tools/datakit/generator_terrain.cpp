// The demo level's terrain files, loose in the game folder (the image loaders read loose files
// when the archives lack them): the terrain section for its start file (grids\demo.trn,
// embedded by the start-file writer), the tile images as single files (in the folders tilesA
// for the tile pack builder and tiles1 for the last fallback; tiles2 for a few tiles), the packs in
// grids\packs (demo_01.pfx of 32-byte texture records and texels, demo_01.pak of raw 32 x 32
// tiles, demo_02.pak and demo_03.pak of 16 x 16 and 8 x 8 tiles for the software builds), the
// water-depth map grids\depths\demo.dph and the crater image data\pockmark.bmp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/byte_writer.h"
#include "tools/datakit/demo_terrain.h"
#include "tools/datakit/generator.h"

namespace {

using datakit::Put16;
using datakit::Put32;

constexpr int kSide = 32;

// Rows top first into the bitmap's bottom-first order.
std::vector<uint8_t> BottomFirst(const std::vector<uint8_t>& top, int width, int height) {
  std::vector<uint8_t> rows(top.size());
  for (int y = 0; y < height; ++y) {
    std::copy(top.begin() + y * width, top.begin() + (y + 1) * width, rows.begin() + (height - 1 - y) * width);
  }
  return rows;
}

// The tile pack: int32 blob size, one 32-byte texture record per tile (flags 4: the texels
// belong to the pack; LODs 3 and 3, aspect 3 for 32 x 32, format 5 palette 8-bit), then the
// texels of every tile, bottom row first as the pack builder leaves them.
std::vector<uint8_t> TilePack(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> out;
  Put32(out, static_cast<uint32_t>(images.size() * kSide * kSide));
  for (std::size_t i = 0; i < images.size(); ++i) {
    Put32(out, 4);                        // flags
    Put32(out, 0);                        // lastUsed
    Put32(out, 0);                        // address
    Put32(out, kSide * kSide);            // size
    out.insert(out.end(), {3, 3, 3, 5});  // smallLod, largeLod, aspect, format
    Put32(out, 0);                        // data
    Put32(out, 0);                        // nccTable
    Put32(out, 0);                        // next
  }
  for (const auto& image : images) {
    const std::vector<uint8_t> rows = BottomFirst(image, kSide, kSide);
    out.insert(out.end(), rows.begin(), rows.end());
  }
  return out;
}

// The raw pack: int16 width, int16 height, then each tile mirrored left to right (the loader
// mirrors it back) and bottom row first.
std::vector<uint8_t> RawPack(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> out;
  Put16(out, kSide);
  Put16(out, kSide);
  for (const auto& image : images) {
    std::vector<uint8_t> rows = BottomFirst(image, kSide, kSide);
    for (int y = 0; y < kSide; ++y) std::reverse(rows.begin() + y * kSide, rows.begin() + (y + 1) * kSide);
    out.insert(out.end(), rows.begin(), rows.end());
  }
  return out;
}

// The software builds' smaller tile sizes: tiles2 images (16 x 16, top row first) for the first
// few tiles, drawn from the odd texels so that they differ from a reduction.
constexpr int kTiles2Images = 3;
std::vector<uint8_t> Tiles2Image(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> out(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) out[y * 16 + x] = image[(2 * y + 1) * kSide + 2 * x + 1];
  return out;
}

// A tile of side texels top row first in the packs' order: bottom row first, each row mirrored.
std::vector<uint8_t> PackOrder(const std::vector<uint8_t>& top, int side) {
  std::vector<uint8_t> rows = BottomFirst(top, side, side);
  for (int y = 0; y < side; ++y) std::reverse(rows.begin() + y * side, rows.begin() + (y + 1) * side);
  return rows;
}

// The software builds' packs of 16 x 16 (_02) and 8 x 8 (_03) tiles, as their loader makes them
// from the single images: a tiles2 image where there is one, else every second texel of every
// second row of the next larger tile in pack order.
std::vector<uint8_t> SmallPack(const std::vector<std::vector<uint8_t>>& images, int side) {
  std::vector<uint8_t> out;
  Put16(out, static_cast<uint16_t>(side));
  Put16(out, static_cast<uint16_t>(side));
  for (std::size_t i = 0; i < images.size(); ++i) {
    std::vector<uint8_t> tile = i < std::size_t(kTiles2Images) ? PackOrder(Tiles2Image(images[i]), 16)
                                                               : PackOrder(images[i], kSide);
    for (int from = i < std::size_t(kTiles2Images) ? 16 : kSide; from > side; from /= 2) {
      std::vector<uint8_t> half(std::size_t(from / 2) * (from / 2));
      for (int r = 0; r < from / 2; ++r)
        for (int c = 0; c < from / 2; ++c) half[r * (from / 2) + c] = tile[2 * r * from + 2 * c];
      tile.swap(half);
    }
    out.insert(out.end(), tile.begin(), tile.end());
  }
  return out;
}

// The water-depth map: 512 x 512 cells of 256 units, each its distance in steps from the
// nearest dry cell (1 to 14, 15 further), 0 on dry land; blocks of 16 x 16 cells, dry blocks
// left out.
std::vector<uint8_t> DepthMap(const datakit::DemoTerrain& t) {
  constexpr int M = 512;
  constexpr int kFar = 15;
  std::vector<int> ring(M * M, 0);
  std::deque<std::pair<int, int>> open;
  for (int x = 0; x < M; ++x) {
    for (int z = 0; z < M; ++z) {
      const uint8_t flags = t.flags[(z >> 1) * datakit::kDemoTerrainSize + (x >> 1)];
      const bool water = flags & (datakit::kDemoWater | datakit::kDemoSwell);
      ring[x * M + z] = water ? -1 : 0;
      if (!water) open.emplace_back(x, z);
    }
  }
  while (!open.empty()) {
    const auto [x, z] = open.front();
    open.pop_front();
    const int next = ring[x * M + z] + 1;
    for (const auto& d : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
      const int nx = x + d.first, nz = z + d.second;
      if (nx < 0 || nx >= M || nz < 0 || nz >= M || ring[nx * M + nz] != -1) continue;
      ring[nx * M + nz] = next;
      open.emplace_back(nx, nz);
    }
  }
  std::vector<uint8_t> words, blocks;
  for (int bx = 0; bx < 32; ++bx) {
    for (int bz = 0; bz < 32; ++bz) {
      std::vector<uint8_t> block(128, 0);
      bool wet = false;
      for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
          int v = ring[(bx * 16 + i) * M + bz * 16 + j];
          if (v < 0 || v > kFar) v = kFar;
          if (v == 0) continue;
          wet = true;
          block[i * 8 + j / 2] |= static_cast<uint8_t>(j & 1 ? v << 4 : v);
        }
      }
      Put32(words, wet ? 1 : 0);
      if (wet) blocks.insert(blocks.end(), block.begin(), block.end());
    }
  }
  words.insert(words.end(), blocks.begin(), blocks.end());
  return words;
}

// A dark scorched disc fading out at its rim; the transparent index around it.
std::vector<uint8_t> Pockmark(const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> pixels(kSide * kSide, 254);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5) / 15.5;
      if (d >= 1.0) continue;
      pixels[y * kSide + x] = static_cast<uint8_t>(16 + static_cast<int>(d * d * 6));  // dark earth
    }
  }
  return datakit::EncodeBmp(kSide, kSide, pixels.data(), palette.data());
}

void MakeTerrain(datakit::KitOutput& out) {
  const datakit::DemoTerrain& terrain = datakit::DemoTerrainData();
  const std::string name = datakit::kDemoLevelName;
  out.Add("loose", "grids\\" + name + ".trn", datakit::DemoTerrainSection());

  const std::vector<uint8_t> palette = datakit::GamePaletteTable(out);
  const std::vector<std::vector<uint8_t>> images = datakit::DemoTileImages();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::vector<uint8_t> rows = BottomFirst(images[i], kSide, kSide);
    const std::vector<uint8_t> bmp = datakit::EncodeBmp(kSide, kSide, rows.data(), palette.data());
    out.Add("loose", "tilesA\\" + terrain.tileNames[i], bmp);
    out.Add("loose", "tiles1\\" + terrain.tileNames[i], bmp);
    if (i < std::size_t(kTiles2Images)) {
      const std::vector<uint8_t> small = BottomFirst(Tiles2Image(images[i]), 16, 16);
      out.Add("loose", "tiles2\\" + terrain.tileNames[i], datakit::EncodeBmp(16, 16, small.data(), palette.data()));
    }
  }
  // The network demo level (mpdemo) plays on the same terrain under its own name.
  for (const std::string& level : {name, std::string(datakit::kMpDemoLevelName)}) {
    out.Add("loose", "grids\\packs\\" + level + "_01.pfx", TilePack(images));
    out.Add("loose", "grids\\packs\\" + level + "_01.pak", RawPack(images));
    out.Add("loose", "grids\\packs\\" + level + "_02.pak", SmallPack(images, 16));
    out.Add("loose", "grids\\packs\\" + level + "_03.pak", SmallPack(images, 8));
    out.Add("loose", "grids\\depths\\" + level + ".dph", DepthMap(terrain));
  }
  out.Add("loose", "data\\pockmark.bmp", Pockmark(palette));
}

}  // namespace

DATAKIT_GENERATOR(terrain, MakeTerrain);
