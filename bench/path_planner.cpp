// The path planner on the demo terrain: one full request, as a unit makes it (a search started
// and continued up to 20 calls), across the river through the ford and along the bank where
// the search has to work round the water.

#include <benchmark/benchmark.h>

#include <vector>

#include "render/terrain_grid.h"
#include "tools/datakit/demo_terrain.h"
#include "units/path_planner.h"

namespace {

// The demo cells as the game reads them, and the walkability grid built from them.
void LoadDemoCells(std::vector<TerrainCell>* cells) {
  const datakit::DemoTerrain& demo = datakit::DemoTerrainData();
  cells->assign(kTerrainCellCount, TerrainCell{});
  for (int i = 0; i < kTerrainCellCount; ++i) {
    const int file = int16_t((demo.heights[size_t(i)] * 125 + 63) / 64);
    (*cells)[size_t(i)].height = int16_t(float(file) * 0.512f);
    (*cells)[size_t(i)].flags = demo.flags[size_t(i)];
  }
  gTerrainGrid = cells->data();
  AllocatePathPools(1000, 2000);
  gPathPlanner.Reset();
  gPathPlanner.BuildWalkabilityMap();
}

void Request(benchmark::State& state, float goalX, float goalZ, float startX, float startZ) {
  std::vector<TerrainCell> cells;
  LoadDemoCells(&cells);
  Path result;
  for (auto _ : state) {
    int32_t search = gPathPlanner.StartSearch(goalX, goalZ, startX, startZ, &result, -1.0f);
    for (int calls = 1; search && calls < 20; ++calls) search = gPathPlanner.ContinueSearch(search, &result);
    gPathPlanner.Abandon(search);
    benchmark::DoNotOptimize(result.m_remaining);
  }
  result.ReleaseChunks();
  gPathPlanner.Reset();
  gTerrainGrid = nullptr;
}

// Bank to bank through the ford (cells 36 to 52 on the road's row).
void BM_PathThroughTheFord(benchmark::State& state) {
  Request(state, 36 * 512.0f, 200 * 512.0f, 52 * 512.0f, 200 * 512.0f);
}
BENCHMARK(BM_PathThroughTheFord);

// From the west bank 20 rows north of the ford to the east bank 10 rows south: the search
// goes round the river's bend to the ford.
void BM_PathRoundTheBend(benchmark::State& state) {
  Request(state, 36 * 512.0f, 220 * 512.0f, 52 * 512.0f, 190 * 512.0f);
}
BENCHMARK(BM_PathRoundTheBend);

// Across the river far from the ford: the whole window is searched and the best partial path
// comes back (the most work a request does).
void BM_PathWithoutACrossing(benchmark::State& state) {
  Request(state, 40 * 512.0f, 100 * 512.0f, 90 * 512.0f, 100 * 512.0f);
}
BENCHMARK(BM_PathWithoutACrossing);

}  // namespace
