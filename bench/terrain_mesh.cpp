// The terrain mesh built for one frame at the default view distance (22000): footprint, cells,
// grid points, near-plane clip, projection, cull and viewport clip, for a camera a little above
// hilly ground at several headings; and the same in a dark level with explosion lights.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "platform/os/crand.h"
#include "render/point_lights.h"
#include "render/render_pools.h"
#include "render/terrain_grid.h"
#include "render/terrain_level.h"
#include "render/terrain_load.h"
#include "render/terrain_mesh.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "render/view_pyramid.h"

namespace {

// A 256 x 256 section of varied heights, two tiles and a river of water.
std::vector<uint8_t> Section() {
  // The layout is a text header, 256 x 256 little-endian cell words, 256 x 256 flag bytes, then
  // 257 x 257 little-endian heights. The order has to match what LoadTerrainGrid reads.
  std::vector<uint8_t> out;
  const char header[] = "256 256 2\ngrass.bmp\nrock.bmp\n";
  // The - 1 leaves out the string's terminating zero, so the cell words follow the last newline
  // directly.
  out.insert(out.end(), header, header + sizeof header - 1);
  for (int r = 0; r < 256; ++r) {
    for (int c = 0; c < 256; ++c) {
      // Bit 0 alternates the two tiles like a chessboard and bits 14 and 15 vary from cell to
      // cell. For c = 1, r = 0 the word is 1 | 3 << 14 = 0xC001, stored as 0x01, 0xC0.
      const uint16_t word = static_cast<uint16_t>(((c + r) & 1) | ((c * 3 + r) & 3) << 14);
      out.push_back(static_cast<uint8_t>(word));
      out.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  for (int r = 0; r < 256; ++r) {
    for (int c = 0; c < 256; ++c) out.push_back(c >= 120 && c < 124 ? 0x10 : 0);
  }
  // Heights belong to cell corners, so there is one more per side than there are cells. The
  // largest possible value is 399 + 127 * 4 = 907.
  for (int r = 0; r <= 256; ++r) {
    for (int c = 0; c <= 256; ++c) {
      const auto h = static_cast<uint16_t>(((c * 37 + r * 91) % 400) + ((c * c + 3 * r) % 128) * 4);
      out.push_back(static_cast<uint8_t>(h));
      out.push_back(static_cast<uint8_t>(h >> 8));
    }
  }
  return out;
}

// Runs the set-up once for all benchmarks of the process. The flag is set only after a successful
// load, so a failed attempt is repeated by the next caller.
bool SetUpWorld() {
  static bool ready = false;
  if (ready) return true;
  BuildTrigTables();
  BuildWaveTables();
  ResetDetailSettings();
  if (!AllocTerrainMeshPools() || !AllocRenderPools() || !CreateLightPool()) return false;
  SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
  const std::vector<uint8_t> bytes = Section();
  FILE* f = std::tmpfile();
  if (!f) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Writing leaves the position at the end of the file; without the rewind the loader would find
  // nothing to read.
  std::rewind(f);
  os::Srand(1);
  ready = LoadTerrainGrid(f) == 1;
  std::fclose(f);
  return ready;
}

void Frame(benchmark::State& state, bool dark) {
  if (!SetUpWorld()) {
    state.SkipWithError("terrain set-up failed");
    return;
  }
  // Set on each run because the benchmarks share one world and would otherwise inherit the level
  // of the one before.
  gTerrainLevelSettings.lightLevel = dark ? 0.6f : 2.0f;
  const int16_t yaw = static_cast<int16_t>(state.range(0));
  const float x = 60000, z = 60000;
  const Vector3 eye{x, GroundHeight(x, z) + 600, z};
  BuildViewPyramid(&gViewPyramid, eye, 0, 60, yaw, static_cast<float>(*GetViewDistance()));
  BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, eye, 0, 60, yaw);
  std::size_t polys = 0;
  for (auto _ : state) {
    // Pools and lights are emptied inside the timed loop, so each iteration starts from the same
    // state instead of adding to the last one.
    ResetRenderPools();
    ClearLights();
    if (dark) {
      for (int i = 0; i < 12; ++i) {
        // Four columns 800 apart and three rows 900 apart; i / 4 is an integer division on
        // purpose. Light 5 is column 1, row 1: lx = 59600, lz = 61400.
        const float lx = x + 800.0f * (i % 4) - 1200, lz = z + 900.0f * (i / 4) + 500;
        AddPointLight(Vector3{lx, GroundHeight(lx, lz) + 80, lz}, 700, 2.0f, 0, nullptr);
      }
    }
    BuildTerrainMesh(gViewPyramid, gWorldToCamera);
    polys = gTerrainMeshPools.polys.Used();
    benchmark::DoNotOptimize(gMainPolyList);
    benchmark::DoNotOptimize(gTerrainPolyList);
  }
  // Two polygons are counted as one cell, and the figure is that of the last iteration.
  state.counters["cells"] = static_cast<double>(polys / 2);
  state.counters["vertices"] = static_cast<double>(gTerrainMeshPools.vertices.Used());
}

void BM_TerrainMesh(benchmark::State& state) { Frame(state, false); }
void BM_TerrainMeshDarkWithLights(benchmark::State& state) { Frame(state, true); }

BENCHMARK(BM_TerrainMesh)->Arg(0)->Arg(300)->Arg(1100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainMeshDarkWithLights)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
