// The demo level's overhead map picture as the kit's HUD generator writes it: the road the
// terrain lays down shows on it (no land, as the water), the land around it stays land, and the
// lake is water to its middle; the game palette gives the map's land and the local player's
// arrow colours that stand apart.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/datakit/demo_terrain.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/kit_output.h"

namespace {

constexpr int N = datakit::kDemoTerrainSize;

datakit::KitOutput HudData() {
  datakit::KitOutput out;
  for (const datakit::Generator& g : datakit::Generators()) {
    const std::string name = g.name;
    if (name == "palettes" || name == "whud_art") g.function(out);
  }
  return out;
}

// The picture's value of a terrain cell (column, row): the TGA's rows run from z = 0 up and its
// columns with x growing to the left.
struct Topo {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t Cell(int column, int row) const { return pixels[std::size_t(row) * width + (width - 1 - column)]; }
};

Topo ReadTopo(const datakit::KitOutput& out, const std::string& path) {
  Topo topo;
  const auto& loose = out.files().at("loose");
  const auto f = loose.find(path);
  if (f == loose.end()) return topo;
  const std::vector<uint8_t>& b = f->second.second.bytes;
  if (b.size() < 18 || b[1] != 1 || b[2] != 1 || b[16] != 8) return topo;
  const std::size_t map = std::size_t(b[5] | b[6] << 8) * (b[7] / 8);
  const std::size_t start = 18 + b[0] + map;
  topo.width = b[12] | b[13] << 8;
  topo.height = b[14] | b[15] << 8;
  if (b.size() < start + std::size_t(topo.width) * topo.height) return Topo{};
  topo.pixels.assign(b.begin() + long(start), b.begin() + long(start) + long(topo.width) * topo.height);
  return topo;
}

bool IsLand(uint8_t v) { return v > 32; }

int RoadTile(const datakit::DemoTerrain& t) {
  for (std::size_t i = 0; i < t.tileNames.size(); ++i)
    if (t.tileNames[i] == "road.bmp") return int(i);
  return -1;
}

class TopoMap : public ::testing::TestWithParam<const char*> {};

TEST_P(TopoMap, TheRoadShowsAcrossTheLandAndTheLandAroundItStays) {
  const datakit::KitOutput out = HudData();
  const Topo topo = ReadTopo(out, GetParam());
  ASSERT_EQ(topo.width, N);
  ASSERT_EQ(topo.height, N);
  const datakit::DemoTerrain& t = datakit::DemoTerrainData();
  const int road = RoadTile(t);
  ASSERT_GE(road, 0);
  int roadCells = 0;
  for (int row = 0; row < N; ++row) {
    for (int column = 0; column < N; ++column) {
      const std::size_t cell = std::size_t(row) * N + column;
      const bool water = t.flags[cell] & (datakit::kDemoWater | datakit::kDemoSwell);
      const bool roadTile = (t.tiles[cell] & 0x3FFF) == road;
      if (roadTile) {
        ++roadCells;
        EXPECT_FALSE(IsLand(topo.Cell(column, row))) << "the road at cell " << column << ", " << row;
      } else if (water) {
        EXPECT_FALSE(IsLand(topo.Cell(column, row))) << "water at cell " << column << ", " << row;
      }
    }
  }
  // The road runs from edge to edge but for the river.
  EXPECT_GT(roadCells, 2 * (N - 16));
  // Two cells off the road, north and south, it is land again wherever there is no water.
  for (int row = 2; row < N - 2; ++row) {
    for (int column = 0; column < N; ++column) {
      if ((t.tiles[std::size_t(row) * N + column] & 0x3FFF) != road) continue;
      for (int r : {row - 2, row + 2}) {
        const std::size_t cell = std::size_t(r) * N + column;
        if ((t.tiles[cell] & 0x3FFF) == road || (t.flags[cell] & (datakit::kDemoWater | datakit::kDemoSwell))) continue;
        EXPECT_TRUE(IsLand(topo.Cell(column, r))) << "cell " << column << ", " << r;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DemoLevels, TopoMap,
                         ::testing::Values("grids\\gohs\\demo_topo.tga", "grids\\gohs\\mpdemo_topo.tga"));

// Red, green, blue of a game palette entry.
struct Rgb {
  int r, g, b;
};
Rgb Entry(const std::vector<uint8_t>& palette, int i) {
  return {palette[std::size_t(i) * 4 + 2], palette[std::size_t(i) * 4 + 1], palette[std::size_t(i) * 4]};
}
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(TopoMapColours, TheLocalPlayersArrowStandsOutFromTheMapsLand) {
  const datakit::KitOutput out = HudData();
  const std::vector<uint8_t> palette = datakit::GamePaletteTable(out);
  const Rgb land = Entry(palette, 211);
  // The first start slot's two colours: the arrow's sides and its back.
  for (int colour : {243, 244}) EXPECT_GE(Distance(Entry(palette, colour), land), 150) << colour;
  EXPECT_GE(Distance(Entry(palette, 243), Entry(palette, 244)), 60) << "the arrow's tip cannot be told from its back";
}

}  // namespace
