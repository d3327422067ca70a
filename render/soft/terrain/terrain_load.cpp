// The software builds' terrain loading and release: the tile sets of the surface cache, the
// light block, and the surface cache's per-level storage.

#include "render/terrain_load.h"

#include "render/soft/glow_masks.h"
#include "render/soft/soft_terrain_load.h"
#include "render/soft/surface_cache.h"
#include "render/soft/terrain_marks.h"
#include "render/soft/tile_builders.h"

int LoadTerrainGrid(FILE* startFile) { return LoadSoftTerrainGrid(startFile); }

void FreeTerrainGrid() { FreeSoftTerrainGrid(); }

void FreeRasterTerrainBuffers() {
  FreeTileBuilderTables();
  FreeSurfaceCache();
  FreeMarkStore();
  // The level's sequences are gone by now; their glow masks go with the level.
  FreeGlowMaskCache();
}
