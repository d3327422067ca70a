#pragma once
// The terrain mesh built each frame from the view's footprint: every cell the footprint
// covers becomes two textured triangles sharing their grid points with the neighbouring
// cells; water and swell cells ride their waves; in dark levels the frame's point lights
// brighten the ground and lay light spots over the cells they touch. The triangles run
// through the polygon pipeline onto gTerrainPolyList (plain cells) and gMainPolyList (cells
// with light layers and cells beyond the fog distance), followed there by gMeshPolyList.
//
// Everything a frame makes comes from the terrain's own five pools. A cell that does not fit
// is dropped and counted (CountDroppedPoly), never written past a pool.

#include <cstddef>
#include <cstdint>

#include "app/core/orientation.h"
#include "render/render_pools.h"
#include "render/view_pyramid.h"
#include "render/wave_tables.h"

struct GridEdge;

struct TerrainMeshPools {
  RenderPool<RenderVertex> vertices;
  RenderPool<RenderVertex*> vertexPointers;
  RenderPool<float> uvs;  // texture pairs, two floats each
  RenderPool<RenderPoly> polys;
  RenderPool<uint8_t> layerTextures;  // one light kind byte per light layer
};
extern TerrainMeshPools gTerrainMeshPools;

// Capacities in elements; the larger ones at memory level 2.
struct TerrainPoolSizes {
  std::size_t vertices, vertexPointers, uvPairs, polys, layerTextures;
};
constexpr TerrainPoolSizes kTerrainPoolSizes = {10000, 45000, 45000, 7500, 8192};
constexpr TerrainPoolSizes kTerrainPoolSizesLarge = {40000, 180000, 180000, 30000, 32768};

// Allocates the pools with the sizes of gMemoryLevel; 1, or 0 when an allocation fails.
int AllocTerrainMeshPools();
// Frees each pool and clears its pointers; safe to repeat.
void FreeTerrainMeshPools();

// A cell takes at most this many light layers.
constexpr int kMaxCellLightLayers = 7;
// Cells one row of the mesh may cover; wider rows are cut to this and the rest counted.
constexpr int kMaxMeshRowCells = 1024;

// The polygon flags of every terrain triangle (terrain, depth write, perspective, textured).
constexpr uint32_t kTerrainPolyFlags =
    kPolyTerrain | kPolyDepthWrite | kPolyPerspective | kPolyTextured;

// Rewinds the pools and emits the cells of the pyramid's footprint (the frame's last step of
// the world render, after every object).
void BuildTerrainMesh(const ViewPyramid& pyramid, const Matrix34& worldToCamera);

// Emits the cells covered by the edge table. With fewer than two edges nothing is emitted:
// the terrain list is then empty and the main list holds what the frame's meshes left there.
void EmitTerrainPolys(const Matrix34& worldToCamera, const GridEdge edges[], int edgeCount);
