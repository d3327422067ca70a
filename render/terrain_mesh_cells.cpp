/*
 * Turns rows of terrain cells into triangles taken from the frame's pools and links them into the
 * two polygon lists. EmitRow gathers the grid points of a row's two lines, reusing the line shared
 * with the row before, and passes four corners at a time to EmitCell, which fills two polygons
 * with texture coordinates, light layers and a texture. Vertex shades are read from shownLight, so
 * the frame's ground lighting has to be in place before the first row.
 */
#include "render/terrain_mesh_cells.h"

#include "render/terrain_grid.h"
#include "render/terrain_tiles.h"

namespace {

enum Corner { k00,
              k10,
              k01,
              k11 };
constexpr int kCorners = 4;

// Texture corner of each cell corner by rotation: {u from b1 (else b0), v from a1 (else a0)}.
constexpr bool kRotationUV[4][4][2] = {
    {{true, false}, {false, false}, {true, true}, {false, true}},
    {{false, false}, {false, true}, {true, false}, {true, true}},
    {{false, true}, {true, true}, {false, false}, {true, false}},
    {{true, true}, {true, false}, {false, true}, {false, false}},
};

// The two triangles of a cell by parity; odd cells split from (c + 1, r) to (c, r + 1).
constexpr int kOddTriangles[2][3] = {{k00, k01, k10}, {k10, k01, k11}};
// These two triangles and the two above wind the same way round in (column, row); swapping two
// corners of an entry would turn that triangle over.
constexpr int kEvenTriangles[2][3] = {{k00, k11, k10}, {k00, k01, k11}};

// Counted twice because a cell is two triangles.
void DropCell() {
  CountDroppedPoly("terrain pools full");
  CountDroppedPoly("terrain pools full");
}

}  // namespace

const int* TerrainTriangleCorners(int column, int row, int triangle) {
  return ((column + row) & 1) ? kOddTriangles[triangle & 1] : kEvenTriangles[triangle & 1];
}

void TerrainCornerUVs(uint16_t tileWord, float uv[4][2]) {
  const int tile = tileWord & kTileIndexMask;
  float a0 = 0.125f, b0 = 0.125f, a1 = 31.875f, b1 = 31.875f;
  if (gTerrainAtlasMode) {
    // Tile 6 as an example: 6 & 3 = 2 gives b0 = 64.0 and b1 = 95.75, and 6 >> 2 = 1 gives a0 =
    // 32.25 and a1 = 64.0.
    b0 = static_cast<float>(tile & 3) * 31.75f + 0.5f;
    a0 = static_cast<float>((tile >> 2) & 3) * 31.75f + 0.5f;
    b1 = b0 + 31.75f;
    a1 = a0 + 31.75f;
  }
  const int rotation = tileWord >> kTileRotationShift;
  for (int c = 0; c < kCorners; ++c) {
    uv[c][0] = kRotationUV[rotation][c][0] ? b1 : b0;
    uv[c][1] = kRotationUV[rotation][c][1] ? a1 : a0;
  }
}

// The lights are counted once, here, so they must be listed before the builder is made; with none,
// EmitCell skips the search for them.
TerrainRowBuilder::TerrainRowBuilder() : lights_(PointLightCount() > 0) {}

RenderVertex* TerrainRowBuilder::MakePoint(int column, int line) {
  RenderVertex* v = gTerrainMeshPools.vertices.Take(1);
  if (!v) return nullptr;
  const TerrainCell& cell = gTerrainGrid[TerrainCellIndex(column, line)];
  const float x = static_cast<float>(column * kTerrainCellSize);
  const float z = static_cast<float>(line * kTerrainCellSize);
  float y = cell.height;
  if (cell.flags & kCellWater) {
    y += WaterWaveHeight(x, z);
  } else if (cell.flags & kCellSwell) {
    y += SwellWaveHeight(x, z);
  }
  *v = RenderVertex{x, y, z, static_cast<float>(cell.shownLight)};
  return v;
}

void TerrainRowBuilder::EmitRow(int row, int left, int right) {
  if (right - left + 1 > kMaxMeshRowCells) {
    for (int c = left + kMaxMeshRowCells; c <= right; ++c) DropCell();
    right = left + kMaxMeshRowCells - 1;
  }
  const int points = right - left + 2;
  // Has to run before upper_ is refilled, while it still holds the previous row's far line. If
  // that row began at column 10 and this one at 8, i = 3 gives k = 1 and column 11 reuses
  // upper_[1], while columns 8 and 9 get new points. The test compares columns, not rows, so a gap
  // between rows needs SkipRow first.
  for (int i = 0; i < points; ++i) {
    const int k = left + i - previousLeft_;
    lower_[i] = (k >= 0 && k < previousPoints_) ? upper_[k] : MakePoint(left + i, row);
  }
  for (int i = 0; i < points; ++i) upper_[i] = MakePoint(left + i, row + 1);
  previousLeft_ = left;
  previousPoints_ = points;

  RenderPoly* plainHead = nullptr;
  RenderPoly* plainTail = nullptr;
  RenderPoly* layeredHead = nullptr;
  RenderPoly* layeredTail = nullptr;
  for (int i = 0; i + 1 < points; ++i) {
    RenderVertex* const corners[4] = {lower_[i], lower_[i + 1], upper_[i], upper_[i + 1]};
    // A point the vertex pool could not supply is null; it costs the cells around it, including
    // those of the next row when that row reuses it.
    if (!corners[0] || !corners[1] || !corners[2] || !corners[3]) {
      DropCell();
      continue;
    }
    RenderPoly* head = nullptr;
    RenderPoly* tail = nullptr;
    bool layered = false;
    EmitCell(left + i, row, corners, &head, &tail, &layered);
    if (!head) continue;
    RenderPoly*& chainHead = layered ? layeredHead : plainHead;
    RenderPoly*& chainTail = layered ? layeredTail : plainTail;
    if (chainTail) {
      chainTail->next = head;
    } else {
      chainHead = head;
    }
    chainTail = tail;
  }
  if (plainHead) {
    plainTail->next = gTerrainPolyList;
    gTerrainPolyList = plainHead;
  }
  if (layeredHead) {
    layeredTail->next = gMainPolyList;
    gMainPolyList = layeredHead;
  }
}

void TerrainRowBuilder::EmitCell(int column, int row, RenderVertex* const corners[4],
                                 RenderPoly** head, RenderPoly** tail, bool* layered) {
  TerrainMeshPools& p = gTerrainMeshPools;
  const TerrainCell& cell = gTerrainGrid[TerrainCellIndex(column, row)];

  const PointLight* lights[kMaxCellLightLayers];
  int layers = lights_ ? CellLightLayers(column, row, lights) : 0;
  uint8_t* kinds = nullptr;
  if (layers > 0) {
    kinds = p.layerTextures.Take(static_cast<std::size_t>(layers));
    if (!kinds) layers = 0;  // the cell is still drawn, without its light spots
  }
  const int sets = 1 + layers;
  RenderPoly* polys = p.polys.Take(2);
  RenderVertex** pointers = polys ? p.vertexPointers.Take(6) : nullptr;
  float* uv = pointers ? p.uvs.Take(static_cast<std::size_t>(12 * sets)) : nullptr;
  // A failed take leaves the later pointers null, so uv alone tells whether the takes succeeded.
  // Stepping the pools back returns what was taken, which works because these were the last
  // elements taken from them.
  if (!uv) {
    if (pointers) p.vertexPointers.current -= 6;
    if (polys) p.polys.current -= 2;
    if (kinds) p.layerTextures.current -= layers;
    DropCell();
    return;
  }

  float cornerUV[kCorners][2];
  TerrainCornerUVs(cell.tile, cornerUV);
  const float cornerX[4] = {static_cast<float>(column * kTerrainCellSize),
                            static_cast<float>((column + 1) * kTerrainCellSize),
                            static_cast<float>(column * kTerrainCellSize),
                            static_cast<float>((column + 1) * kTerrainCellSize)};
  const float cornerZ[4] = {static_cast<float>(row * kTerrainCellSize),
                            static_cast<float>(row * kTerrainCellSize),
                            static_cast<float>((row + 1) * kTerrainCellSize),
                            static_cast<float>((row + 1) * kTerrainCellSize)};
  for (int k = 0; k < layers; ++k) kinds[k] = static_cast<uint8_t>(lights[k]->kind);

  TextureHandle* texture = TileTexture(cell.tile);
  for (int t = 0; t < 2; ++t) {
    RenderPoly& poly = polys[t];
    RenderVertex** v = pointers + 3 * t;
    // A triangle's block holds three base pairs, then three pairs per light layer. With two layers
    // sets is 3, so the second triangle starts 18 floats on, and point 2 of layer 1 lands at data
    // + 16.
    float* data = uv + 6 * sets * t;
    const int* triangle = TerrainTriangleCorners(column, row, t);
    for (int i = 0; i < 3; ++i) {
      const int c = triangle[i];
      v[i] = corners[c];
      data[2 * i] = cornerUV[c][0];
      data[2 * i + 1] = cornerUV[c][1];
      for (int k = 0; k < layers; ++k) {
        float* pair = data + 2 * (3 * k + 3 + i);
        LightLayerUV(*lights[k], cornerX[c], cornerZ[c], &pair[0], &pair[1]);
      }
    }
    poly = RenderPoly{};
    poly.vertexCount = 3;
    poly.vertices = v;
    poly.flags = kTerrainPolyFlags | (layers > 0 ? kPolyDecalLayers : 0u);
    poly.vertexData = data;
    poly.texture = texture;
    // Both triangles share the kind bytes, which follow the order of the layers' coordinate pairs.
    poly.colourTable = kinds;
    poly.layerCount = static_cast<uint32_t>(layers);
  }
  polys[0].next = &polys[1];
  polys[1].next = nullptr;
  *head = &polys[0];
  *tail = &polys[1];
  *layered = layers > 0;
}
