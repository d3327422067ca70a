/*
 * Builds the frame's ground polygons and takes them to screen space. BuildTerrainMesh empties the
 * shared pools and turns the view pyramid into an edge table; EmitTerrainPolys walks its rows,
 * then transforms, clips, projects and culls the result. Polygons end up in gMainPolyList, with
 * the mesh polygons linked behind them, and in gTerrainPolyList. The pools are reused by each
 * build, so both lists hold only until the next one.
 */
#include "render/terrain_mesh.h"

#include <algorithm>

#include "app/core/app_globals.h"
#include "app/core/detail_settings.h"
#include "app/memory/memory.h"
#include "render/clip_polys_z.h"
#include "render/terrain_footprint.h"
#include "render/terrain_grid.h"
#include "render/terrain_level.h"
#include "render/terrain_mesh_cells.h"
#include "render/vertex_pipeline.h"
#include "render/view_projection.h"

TerrainMeshPools gTerrainMeshPools;

namespace {

ClipPools TerrainClipPools() {
  TerrainMeshPools& p = gTerrainMeshPools;
  return ClipPools{&p.polys, &p.vertices, &p.vertexPointers, &p.uvs, nullptr, nullptr};
}

}  // namespace

// Stops at the first pool that fails and leaves the earlier ones allocated; FreeTerrainMeshPools
// releases them.
int AllocTerrainMeshPools() {
  const TerrainPoolSizes& s = gMemoryLevel == 2 ? kTerrainPoolSizesLarge : kTerrainPoolSizes;
  TerrainMeshPools& p = gTerrainMeshPools;
  const bool ok = p.vertices.Allocate(s.vertices, "terrain vertices") &&
                  p.vertexPointers.Allocate(s.vertexPointers, "terrain vertex pointers") &&
                  p.uvs.Allocate(2 * s.uvPairs, "terrain texture pairs") &&
                  p.polys.Allocate(s.polys, "terrain polygons") &&
                  p.layerTextures.Allocate(s.layerTextures, "terrain light layers");
  return ok ? 1 : 0;
}

void FreeTerrainMeshPools() {
  TerrainMeshPools& p = gTerrainMeshPools;
  p.vertices.Free();
  p.vertexPointers.Free();
  p.uvs.Free();
  p.polys.Free();
  p.layerTextures.Free();
}

void BuildTerrainMesh(const ViewPyramid& pyramid, const Matrix34& worldToCamera) {
  TerrainMeshPools& p = gTerrainMeshPools;
  p.vertices.Rewind();
  p.vertexPointers.Rewind();
  p.uvs.Rewind();
  p.polys.Rewind();
  p.layerTextures.Rewind();
  GridEdge edges[kGridEdgeTableSize];
  const int count = ViewPolygonToGrid(edges, pyramid);
  EmitTerrainPolys(worldToCamera, edges, count);
}

// Does not rewind the pools itself, so a direct caller has to do that first. gMeshPolyList must be
// complete by then, because its current head is what gets linked.
void EmitTerrainPolys(const Matrix34& worldToCamera, const GridEdge edges[], int edgeCount) {
  gMainPolyList = nullptr;
  gTerrainPolyList = nullptr;
  if (edgeCount < 2 || !gTerrainGrid) {
    // With no ground to draw, the mesh polygons must still reach the main list.
    gMainPolyList = gMeshPolyList;
    return;
  }
  int firstRow = edges[0].firstRow;
  int lastRow = edges[0].lastRow;
  for (int i = 1; i < edgeCount; ++i) {
    firstRow = std::min(firstRow, edges[i].firstRow);
    lastRow = std::max(lastRow, edges[i].lastRow);
  }

  if (gTerrainLevelSettings.lightLevel < kDarkLevelLight) LightGroundForFrame(edges, edgeCount);

  TerrainRowBuilder builder;
  for (int row = firstRow; row <= lastRow; ++row) {
    int left = 0, right = 0;
    if (!TerrainRowSpan(edges, edgeCount, row, &left, &right)) {
      builder.SkipRow();
      continue;
    }
    builder.EmitRow(row, left, right);
  }

  // Into camera space, near-plane clip (plain cells beyond the fog distance join the main
  // list), onto the screen.
  TerrainMeshPools& p = gTerrainMeshPools;
  const ClipPools pools = TerrainClipPools();
  // Transforms in place and therefore exactly once, before clipping, which works on camera-space
  // depth and may append vertices that are already in that space.
  TransformVertices(worldToCamera, p.vertices.start, p.vertices.current, p.vertices.start);
  // Stops one cell short of the view distance: 10240 gives 9728.
  const float far = static_cast<float>(*GetViewDistance()) - 512.0f;
  // The main list goes first, so cells that the second call moves into it are not clipped twice.
  gMainPolyList = ClipTerrainPolysZ(gMainPolyList, kNearPlaneZ, far, pools, nullptr);
  gTerrainPolyList = ClipTerrainPolysZ(gTerrainPolyList, kNearPlaneZ, far, pools, &gMainPolyList);
  const ViewProjection& view = gViewProjection;
  // Runs once for both lists, after both clips; the end of the pool is read again here so that
  // vertices added by clipping are included.
  ProjectPoints(p.vertices.start, p.vertices.current, view.centreX, view.centreY, view.scale,
                view.aspect);

  ScaleUVsByW(gMainPolyList);
  gMainPolyList = CullBackFacesScreen(gMainPolyList);
  RenderPoly* last = nullptr;
  ClipPolysToViewport(&gMainPolyList, &last, view.left, view.top, view.right, view.bottom, pools);
  // The mesh polygons are attached only after the ground has been culled and clipped, so these
  // steps do not touch them. A null tail means no ground polygon survived, and the mesh list
  // becomes the whole main list.
  if (last) {
    last->next = gMeshPolyList;
  } else {
    gMainPolyList = gMeshPolyList;
  }

  ScaleUVsByW(gTerrainPolyList);
  gTerrainPolyList = CullBackFacesScreen(gTerrainPolyList);
  RenderPoly* terrainLast = nullptr;
  ClipPolysToViewport(&gTerrainPolyList, &terrainLast, view.left, view.top, view.right,
                      view.bottom, pools);
}
