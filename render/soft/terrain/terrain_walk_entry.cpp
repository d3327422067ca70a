// The software builds' terrain entries under the rendering core's names: the walk's pools in
// place of the generic terrain's, and the walk in place of the generic cell emission.

#include "platform/os/debug.h"
#include "render/render_pools.h"
#include "render/soft/terrain_walk.h"
#include "render/terrain_footprint.h"
#include "render/terrain_mesh.h"
#include "render/view_pyramid.h"

int AllocTerrainMeshPools() { return AllocSoftTerrainPools(); }

void FreeTerrainMeshPools() { FreeSoftTerrainPools(); }

// The ground meshes the frame put on the terrain list stay in front of the walk's list; objects
// never go on the main list here (they hang on the blocks).
void BuildTerrainMesh(const ViewPyramid& pyramid, const Matrix34& worldToCamera) {
  RewindSoftTerrainPools();
  BlockEdge edges[kMaxGridEdges];
  const int count = ViewPolygonToGrid(edges, pyramid);
  RenderPoly* list = ScanTerrainCells(worldToCamera, edges, count, pyramid.points[0].x, pyramid.points[0].z);
  if (gTerrainWalkStats.stoppedRows || gTerrainWalkStats.droppedMeshes)
    DebugPrintf("Terrain walk: %d rows, %d blocks, stopped %d, %d meshes dropped\n", gTerrainWalkStats.rows,
                gTerrainWalkStats.blocks, gTerrainWalkStats.stoppedRows, gTerrainWalkStats.droppedMeshes);
  if (gTerrainPolyList) {
    RenderPoly* last = gTerrainPolyList;
    while (last->next) last = last->next;
    last->next = list;
  } else {
    gTerrainPolyList = list;
  }
  gMainPolyList = nullptr;
}
