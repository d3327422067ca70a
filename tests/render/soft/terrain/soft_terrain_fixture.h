#pragma once
// The software terrain tests' fixture: a terrain section with the light block the software
// builds read, tile images written into a scratch game folder, and every terrain global of the
// software builds back to its state before a level after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "render/soft/glow_masks.h"
#include "render/soft/soft_terrain_load.h"
#include "render/soft/surface_cache.h"
#include "render/soft/terrain_marks.h"
#include "render/soft/tile_builders.h"
#include "render/terrain_fixture.h"
#include "app/files/texture_images.h"
#include "tools/datakit/bmp_writer.h"

namespace soft_terrain {

// The section's bytes followed by its light block (rows x (columns + 1) bytes; 255 when empty,
// so every light is 0).
inline std::vector<uint8_t> SectionBytes(const TerrainSection& s, const std::vector<uint8_t>& light = {},
                                         std::size_t cut = 0) {
  std::vector<uint8_t> out = s.Bytes();
  const std::size_t n = static_cast<std::size_t>(s.rows) * (s.columns + 1);
  for (std::size_t i = 0; i < n; ++i) out.push_back(i < light.size() ? light[i] : 255);
  if (cut) out.resize(out.size() - cut);
  return out;
}

inline int Load(const TerrainSection& s, const std::vector<uint8_t>& light = {}, std::size_t cut = 0) {
  FILE* f = OpenBytes(SectionBytes(s, light, cut));
  const int result = LoadTerrainGrid(f);
  std::fclose(f);
  return result;
}

// A side x side tile image, texel (x, y) of the picture (top row first) given by the function.
template <typename F>
void WriteTileImage(const std::string& path, int side, F texel) {
  std::vector<uint8_t> rows(std::size_t(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) rows[std::size_t(side - 1 - y) * side + x] = uint8_t(texel(x, y));
  std::vector<uint8_t> palette(1024, 0);
  const std::vector<uint8_t> bmp = datakit::EncodeBmp(side, side, rows.data(), palette.data());
  if (std::filesystem::path(path).has_parent_path())
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const uint8_t* Texels(int set, int tile) {
  return reinterpret_cast<const uint8_t*>(gSoftTiles.set[set][tile].record);
}

class SoftTerrainTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    gUseTilePacks = 1;
    gWriteTilePacks = 0;
    // As the level start leaves it: loaded images come top first for the textures.
    gTextureImages = 1;
  }
  // A loaded 256 x 256 flat terrain of height 0 and light 0 (placeholder tiles).
  void LoadFlat() { ASSERT_EQ(Load(TerrainSection{}), 1); }
  void TearDown() override {
    FreeRasterTerrainBuffers();
    TerrainTest::TearDown();
    gUseTilePacks = 1;
    gWriteTilePacks = 0;
    gTextureImages = 0;
  }
};

}  // namespace soft_terrain
