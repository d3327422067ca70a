#include "tools/datakit/demo_terrain.h"

#include <algorithm>
#include <cmath>

namespace datakit {
namespace {

constexpr int N = kDemoTerrainSize;
constexpr double kTwoPi = 6.283185307179586;

// clang-format off
enum Tile {
  kGrass1, kGrass2, kGrass3, kForest, kDirt, kMud, kSand, kRock1,
  kRock2, kSnow, kWater1, kWater2, kDeepWater, kRoad, kShore, kScree, kTileCount
};
// clang-format on
const char* const kTileNames[kTileCount] = {
    "grass1.bmp", "grass2.bmp", "grass3.bmp", "forest.bmp", "dirt.bmp", "mud.bmp",
    "sand.bmp", "rock1.bmp", "rock2.bmp", "snow.bmp", "water1.bmp", "water2.bmp",
    "deep.bmp", "road.bmp", "shore.bmp", "scree.bmp"};

uint32_t Hash(uint32_t a, uint32_t b, uint32_t seed) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

double Unit(uint32_t h) { return (h & 0xFFFFFF) / 16777216.0; }

double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise in [0, 1) of lattice spacing `spacing`, repeating every `period` (a multiple of
// the spacing), at (x, y).
double Noise(double x, double y, int spacing, int period, uint32_t seed) {
  const int n = period / spacing;
  const double u = x / spacing, v = y / spacing;
  const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
  const double fu = Smooth(u - i), fv = Smooth(v - j);
  auto at = [&](int a, int b) {
    return Unit(Hash(static_cast<uint32_t>(((a % n) + n) % n), static_cast<uint32_t>(((b % n) + n) % n), seed));
  };
  const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * fu;
  const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fu;
  return top + (bottom - top) * fv;
}

// The river's middle (a column) at a row: it winds along z and meets itself across the edge.
double RiverColumn(int row) {
  return 64.0 + 20.0 * std::sin(kTwoPi * row / N) + 7.0 * std::sin(kTwoPi * 3.0 * row / N + 1.0);
}

constexpr double kLakeColumn = 176.0, kLakeRow = 150.0, kLakeRadius = 14.0, kSwellRadius = 7.0;
constexpr int kRoadRow = 200;

// The start lane of the first start slot: level ground at the slot's own height along its
// heading, 2 cells either side, from 15 cells behind to 30 ahead, so that the tank runs drive
// and fire along it (and the forward outpost is in sight of a level gun). It blends into the
// land around over a few cells.
constexpr double kLaneColumn = 200.0, kLaneRow = 60.0, kLaneYawDegrees = 310.0;
constexpr double kLaneBehind = 15.0, kLaneAhead = 30.0, kLaneHalfWidth = 2.5, kLaneBlend = 4.0;

void LevelStartLane(std::vector<int16_t>& heights) {
  const double a = kLaneYawDegrees * kTwoPi / 360.0;
  const double sa = std::sin(a), ca = std::cos(a);
  const double level = heights[static_cast<std::size_t>(int(kLaneRow) * N + int(kLaneColumn))];
  const int reach = int(kLaneAhead + kLaneBlend) + 1;
  for (int r = int(kLaneRow) - reach; r <= int(kLaneRow) + reach; ++r) {
    for (int c = int(kLaneColumn) - reach; c <= int(kLaneColumn) + reach; ++c) {
      if (r < 0 || r >= N || c < 0 || c >= N) continue;
      const double dx = c - kLaneColumn, dz = r - kLaneRow;
      const double along = dx * sa + dz * ca, lateral = dx * ca - dz * sa;
      const double outAlong = std::max({0.0, -kLaneBehind - along, along - kLaneAhead});
      const double outSide = std::max(0.0, std::fabs(lateral) - kLaneHalfWidth);
      const double w = 1.0 - std::min(1.0, std::max(outAlong, outSide) / kLaneBlend);
      if (w <= 0.0) continue;
      int16_t& h = heights[static_cast<std::size_t>(r * N + c)];
      h = static_cast<int16_t>(std::lround(h + (level - h) * Smooth(w)));
    }
  }
}

DemoTerrain Make() {
  DemoTerrain t;
  t.heights.resize(N * N);
  t.tiles.resize(N * N);
  t.flags.resize(N * N);
  for (const char* name : kTileNames) t.tileNames.push_back(name);

  std::vector<double> river(N * N), lake(N * N);
  for (int r = 0; r < N; ++r) {
    for (int c = 0; c < N; ++c) {
      const int i = r * N + c;
      double h = 2000.0 * Noise(c, r, 64, N, 1) + 1000.0 * Noise(c, r, 32, N, 2) +
                 450.0 * Noise(c, r, 16, N, 3) + 180.0 * Noise(c, r, 8, N, 4) +
                 70.0 * Noise(c, r, 4, N, 5);
      h -= 1000.0;
      if (h > 0.0) h *= 1.0 + h / 2500.0;  // steeper towards the tops
      river[i] = std::fabs(c - RiverColumn(r));
      lake[i] = std::hypot(c - kLakeColumn, r - kLakeRow);
      // Valleys: the ground sinks towards the river and the lake.
      const double valley = std::min(river[i] / 14.0, (lake[i] - kLakeRadius) / 12.0);
      if (valley < 1.0) {
        const double floor = kDemoWaterLevel + 40.0;
        h = floor + (std::max(h, floor) - floor) * Smooth(std::max(0.0, valley));
      }
      t.heights[i] = static_cast<int16_t>(std::clamp(h, 0.0, 4000.0));
    }
  }
  LevelStartLane(t.heights);

  for (int r = 0; r < N; ++r) {
    for (int c = 0; c < N; ++c) {
      const int i = r * N + c;
      uint8_t flags = 0;
      int tile;
      const uint32_t h = Hash(static_cast<uint32_t>(c), static_cast<uint32_t>(r), 99);
      if (river[i] < 2.0 || lake[i] < kLakeRadius) {
        flags = lake[i] < kSwellRadius ? kDemoSwell : kDemoWater;
        t.heights[i] = static_cast<int16_t>(kDemoWaterLevel);
        tile = lake[i] < kSwellRadius ? kDeepWater : (h & 1 ? kWater1 : kWater2);
        if (river[i] >= 1.5 && lake[i] >= kLakeRadius - 1.0) tile = kShore;
      } else if (river[i] < 3.0 || lake[i] < kLakeRadius + 1.5) {
        // Where the road meets the river its banks are firm: the ford, the one place where
        // ground units cross.
        flags = IsDemoRoadRow(r) && river[i] < 3.0 ? 0 : kDemoSlow;
        tile = kMud;
      } else if (IsDemoRoadRow(r)) {
        flags = kDemoNoDeform;
        tile = kRoad;
      } else {
        const int height = t.heights[i];
        int slope = 0;
        for (const auto& d : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int n = ((r + d.second + N) % N) * N + (c + d.first + N) % N;
          slope = std::max(slope, std::abs(height - t.heights[n]));
        }
        const double patch = Noise(c, r, 8, N, 7);
        if (height > 3000) {
          tile = kSnow;
        } else if (slope > 240) {
          tile = (h >> 1) & 1 ? kRock1 : kRock2;
        } else if (height > 2200) {
          tile = kScree;
        } else if (height < 260) {
          tile = kSand;
        } else if (patch > 0.68) {
          tile = kForest;
        } else if (patch < 0.2) {
          tile = kDirt;
        } else {
          tile = kGrass1 + static_cast<int>((h >> 2) % 3);
        }
      }
      // Roads keep their stripes along x; everything else takes any quarter turn.
      const uint32_t turns = tile == kRoad ? ((h >> 8) & 1) * 2 : (h >> 8) & 3;
      t.tiles[i] = static_cast<uint16_t>(tile | turns << 14);
      t.flags[i] = flags;
    }
  }
  return t;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// A 32 x 32 tile from a palette row: `low` to `high` entries of it, mixed by periodic noise,
// with an optional second row for streaks.
std::vector<uint8_t> TileImage(int tile) {
  struct Look {
    int row, low, high, accentRow, accentEntry;
    double accent;  // share of texels in the accent colour
  };
  // clang-format off
  static const Look kLooks[kTileCount] = {
      {3, 5, 11, 14, 4, 0.05},  {3, 6, 12, 14, 6, 0.08}, {3, 4, 10, 7, 9, 0.04},   {14, 2, 8, 1, 3, 0.10},
      {1, 5, 10, 2, 6, 0.08},   {1, 2, 6, 4, 3, 0.06},   {1, 10, 14, 7, 12, 0.05}, {2, 5, 11, 0, 4, 0.06},
      {2, 3, 9, 1, 5, 0.10},    {0, 12, 15, 13, 13, 0.15}, {4, 6, 10, 4, 13, 0.06}, {4, 5, 9, 4, 12, 0.05},
      {4, 2, 6, 4, 8, 0.04},    {0, 5, 7, 7, 13, 0.0},   {1, 9, 13, 4, 9, 0.20},   {2, 6, 12, 0, 9, 0.12},
  };
  // clang-format on
  const Look& look = kLooks[tile];
  std::vector<uint8_t> pixels(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      double v = 0.6 * Noise(x, y, 8, 32, 100 + tile) + 0.4 * Noise(x, y, 2, 32, 200 + tile);
      if (tile == kWater1 || tile == kWater2) v = 0.5 * v + 0.5 * (0.5 + 0.5 * std::sin(kTwoPi * (y + 3 * v) / 16));
      int entry = look.low + static_cast<int>(v * (look.high - look.low + 1));
      entry = std::clamp(entry, look.low, look.high);
      int index = look.row * 16 + entry;
      if (Unit(Hash(x, y, 300 + tile)) < look.accent) index = look.accentRow * 16 + look.accentEntry;
      if (tile == kRoad && (y == 15 || y == 16) && (x / 4) % 2 == 0) index = 0 * 16 + 13;  // centre line
      pixels[y * 32 + x] = static_cast<uint8_t>(index);
    }
  }
  return pixels;
}

// The slope light of a cell (0 full light, 255 darkest): the sunlight on the four quarter
// normals around its grid point, sun (0, 1, -1) / sqrt(2), scaled for light level 2.0.
int SlopeLight(const DemoTerrain& t, int c, int r) {
  auto h = [&t](int cc, int rr) { return static_cast<float>(t.heights[((rr + N) % N) * N + (cc + N) % N]); };
  auto sun = [](float nx, float nz) {
    const float ny = 262144.0f;
    const float d = (ny * 0.70710678f + nz * -0.70710678f) / std::sqrt(nx * nx + ny * ny + nz * nz);
    return d > 0.0f ? d : 0.0f;
  };
  const float e = h(c, r);
  const float east = h(c + 1, r) - e, west = h(c - 1, r) - e, north = h(c, r + 1) - e, south = h(c, r - 1) - e;
  float mean = (sun(-512.0f * east, -512.0f * north) + sun(-512.0f * east, 512.0f * south) +
                sun(512.0f * west, 512.0f * south) + sun(512.0f * west, -512.0f * north)) /
               4.0f;
  if (mean > 1.0f) mean = 1.0f;
  const float v = mean * 428.0f - 256.0f;
  return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<int>(v));
}

}  // namespace

bool IsDemoRoadRow(int row) { return row == kRoadRow || row == kRoadRow + 1; }

const DemoTerrain& DemoTerrainData() {
  static const DemoTerrain terrain = Make();
  return terrain;
}

std::vector<uint8_t> DemoTerrainSection() {
  const DemoTerrain& t = DemoTerrainData();
  std::string text = std::to_string(N) + " " + std::to_string(N) + " " + std::to_string(t.tileNames.size()) + "\n";
  for (const std::string& name : t.tileNames) text += name + "\n";
  std::vector<uint8_t> out(text.begin(), text.end());
  for (uint16_t word : t.tiles) Put16(out, word);
  out.insert(out.end(), t.flags.begin(), t.flags.end());
  // The file holds one more row and column (the grid repeats, so they are row 0 and column
  // 0 again); a cell's height is trunc(value * 0.512).
  for (int r = 0; r <= N; ++r) {
    for (int c = 0; c <= N; ++c) {
      const int h = t.heights[(r % N) * N + c % N];
      Put16(out, static_cast<uint16_t>(static_cast<int16_t>((h * 125 + 63) / 64)));
    }
  }
  // The light block the software builds read (the others find the next section by its offset):
  // per cell 255 minus its slope light (0 lit, larger darker), as the game computes it for the
  // level's light level 2.0 without noise; each row holds one more byte (column 0 again).
  for (int r = 0; r < N; ++r) {
    for (int c = 0; c <= N; ++c) out.push_back(static_cast<uint8_t>(255 - SlopeLight(t, c % N, r)));
  }
  return out;
}

std::vector<std::vector<uint8_t>> DemoTileImages() {
  std::vector<std::vector<uint8_t>> images;
  for (int tile = 0; tile < kTileCount; ++tile) images.push_back(TileImage(tile));
  return images;
}

}  // namespace datakit
