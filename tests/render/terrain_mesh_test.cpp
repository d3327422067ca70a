/*
 * Checks the ground mesh from its tables up to the finished polygon lists. The first cases take
 * the parts one by one: wave tables, the split and texture corners of a cell, and the rows and
 * columns of the grid that a view covers. The TerrainMesh cases then load a varied level, set the
 * view with View and call Build, which fills the terrain and main polygon lists from the shared
 * mesh pools. View has to come before Build, because both the view pyramid and the camera matrix
 * are read from globals. Game tick, lights, pools and lists are shared state, so the cases set or
 * restore what they change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "render/terrain_fixture.h"
#include "render/terrain_footprint.h"
#include "render/terrain_mesh.h"
#include "render/terrain_mesh_cells.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "render/view_pyramid.h"
#include "world/sim_ticks.h"

namespace {

// A polygon standing for the frame's meshes.
struct TestPolyHolder {
  RenderVertex corners[3] = {};
  // These pointers refer to the object's own corners, so a holder must not be copied: the copy
  // would still point into the original.
  RenderVertex* pointers[3] = {&corners[0], &corners[1], &corners[2]};
  RenderPoly poly;
  TestPolyHolder() {
    poly.vertexCount = 3;
    poly.vertices = pointers;
  }
};

std::vector<RenderPoly*> ListOf(RenderPoly* list) {
  std::vector<RenderPoly*> out;
  // The count limit ends the walk if a faulty link has turned the list into a ring, so that the
  // test fails instead of hanging.
  for (RenderPoly* p = list; p && out.size() < 1000000; p = p->next) out.push_back(p);
  return out;
}

// The table holds offset + amplitude * sine, truncated. With 15 and 15, entry 4 is 15 + 5.74 = 20,
// and the peak at 16 is 29 and not 30, as the sum stays just below it.
TEST(WaveTables, QuarterSinesTruncateJustBelowTheirPeaks) {
  int16_t t[64];
  BuildQuarterSineTable(t, 64, 15.0f, 15.0f);
  const int16_t first[17] = {15, 16, 17, 19, 20, 22, 23, 24, 25, 26, 27, 28, 28, 29, 29, 29, 29};
  for (int k = 0; k <= 16; ++k) EXPECT_EQ(t[k], first[k]) << k;
  EXPECT_EQ(t[32], 15);
  EXPECT_EQ(t[48], 1);
  for (int k = 1; k < 16; ++k) EXPECT_EQ(t[16 + k], t[16 - k]) << k;
  // The second half is the first one reflected about the offset using the stored whole numbers,
  // not truncated afresh. That is why entry 48 is 30 - 29 = 1; truncating 0.01 would have given 0.
  for (int k = 0; k < 32; ++k) EXPECT_EQ(t[32 + k], 30 - t[k]) << k;
  BuildQuarterSineTable(t, 64, 40.0f, 0.0f);
  const int16_t swell[17] = {0, 3, 7, 11, 15, 18, 22, 25, 28, 30, 33, 35, 36, 38, 39, 39, 39};
  for (int k = 0; k <= 16; ++k) EXPECT_EQ(t[k], swell[k]) << k;
  EXPECT_EQ(*std::min_element(t, t + 64), -39);
}

// Moving one grid point, 512 units, along x has the same effect as waiting four ticks, so the wave
// travels 128 units per tick. Heights are sampled over two periods to show that tick 64 starts the
// same cycle again.
TEST(WaveTables, WaterMovesWithAPeriodOf64TicksAndFourStepsPerGridPoint) {
  BuildWaveTables();
  const int32_t saved = gGameTick;
  std::vector<int16_t> now, later, shifted;
  for (int tick = 0; tick < 64; ++tick) {
    gGameTick = tick;
    now.push_back(WaterWaveHeight(5120, 7168));
    shifted.push_back(WaterWaveHeight(5120 + 512, 7168));
    gGameTick = tick + 64;
    later.push_back(WaterWaveHeight(5120, 7168));
  }
  EXPECT_EQ(now, later);
  // The loop stops four short of the end because only 64 samples were kept; tick 60 would need
  // sample 64.
  for (int tick = 0; tick + 4 < 64; ++tick) EXPECT_EQ(shifted[tick], now[tick + 4]) << tick;
  EXPECT_EQ(*std::max_element(now.begin(), now.end()), 29);
  gGameTick = 7;
  EXPECT_EQ(SwellWaveHeight(0, 0), gSwellWaveTable[7]);
  gGameTick = saved;
}

// A cell is cut along one diagonal or the other depending on parity, so columns 10 and 11 of the
// same row try both. The drawn triangles must use the same cut as GroundHeight, or objects would
// float above or sink into the visible ground.
TEST(TerrainCells, BothTrianglesOfACellFollowTheGroundsSplit) {
  // For each parity, the ground's height inside each triangle is the plane of its corners.
  FreeTerrainGrid();
  ASSERT_EQ(LoadSection(TerrainSection{}), 1);
  // The four heights do not lie in one plane: the middle of one diagonal is at (100 + 40) / 2 =
  // 70, that of the other at (-300 + 250) / 2 = -25. A wrong split therefore gives a clearly
  // different height.
  const int heights[4] = {100, -300, 250, 40};  // c00, c10, c01, c11
  for (int column : {10, 11}) {
    const int row = 20;
    const int dc[4] = {0, 1, 0, 1}, dr[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) CellAt(column + dc[k], row + dr[k]).height = static_cast<int16_t>(heights[k]);
    for (int t = 0; t < 2; ++t) {
      // The result points at three corner numbers, where 0 to 3 stand for c00, c10, c01 and c11,
      // the order used by dc and dr.
      const int* c = TerrainTriangleCorners(column, row, t);
      // A point inside the triangle: the mean of its corners.
      float x = 0, z = 0, y = 0;
      for (int i = 0; i < 3; ++i) {
        x += (column + dc[c[i]]) * 512.0f / 3;
        z += (row + dr[c[i]]) * 512.0f / 3;
        y += heights[c[i]] / 3.0f;
      }
      EXPECT_NEAR(GroundHeight(x, z), y, 0.01f) << column << " triangle " << t;
    }
    // The next column shares two of these corners, so they are set back to 0 before it is tried.
    for (int k = 0; k < 4; ++k) CellAt(column + dc[k], row + dr[k]).height = 0;
  }
  FreeTerrainGrid();
}

TEST(TerrainCells, RotationsTurnTheTileAQuarterAtATime) {
  // The texture's corners in turning order and the cell's corners in the same order.
  const float b0 = 0.125f, b1 = 31.875f;
  // The corners lie an eighth of a texel inside the 32-texel tile. Both values are exact as
  // floats, so they can be compared with ==.
  const float texture[4][2] = {{b0, b0}, {b1, b0}, {b1, b1}, {b0, b1}};
  const int cellOrder[4] = {0, 1, 3, 2};  // (c, r), (c + 1, r), (c + 1, r + 1), (c, r + 1)
  auto place = [&](uint16_t word, int k) {
    float uv[4][2];
    TerrainCornerUVs(word, uv);
    for (int i = 0; i < 4; ++i) {
      if (uv[cellOrder[k]][0] == texture[i][0] && uv[cellOrder[k]][1] == texture[i][1]) return i;
    }
    return -1;
  };
  for (int rotation = 0; rotation < 4; ++rotation) {
    for (int k = 0; k < 4; ++k) {
      // Each quarter turn moves every cell corner back by one texture corner, modulo 4. Unrotated,
      // c00 has texture corner 1; one turn gives 0 and two turns give (1 - 2 + 4) % 4 = 3. Adding
      // 4 keeps the remainder from going negative.
      EXPECT_EQ(place(static_cast<uint16_t>(5 | rotation << 14), k), (place(5, k) - rotation + 4) % 4)
          << rotation << " " << k;
    }
  }
  float uv[4][2];
  TerrainCornerUVs(0, uv);
  EXPECT_EQ(uv[0][0], b1);  // rotation 0: c00 at (b1, a0)
  EXPECT_EQ(uv[0][1], b0);
}

// The convex hull of the footprint points (x-z), counter-clockwise.
std::vector<std::pair<double, double>> Hull(const ViewPyramid& p) {
  // Builds the hull in two passes over the points sorted by x and then z: the lower side from left
  // to right, the upper side on the way back. Points inside the outline or on a straight edge are
  // dropped.
  std::vector<std::pair<double, double>> pts;
  for (const Vector3& v : p.points) pts.push_back({v.x, v.z});
  std::sort(pts.begin(), pts.end());
  std::vector<std::pair<double, double>> h(2 * pts.size());
  auto cross = [](auto o, auto a, auto b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The limit t keeps this pass from removing corners that belong to the finished lower side.
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The way back ends on the starting point, which is then in the array twice; the last copy is
  // removed.
  h.resize(k - 1);
  return h;
}

// The row spans may be wider than the view but never narrower, since a cell left out would be a
// hole in the ground. The 34 yaws, 7 pitches and 3 rolls make 714 views, each compared with points
// spread over its outline.
TEST(TerrainFootprint, EveryCellTheViewsOutlineTouchesIsCovered) {
  BuildTrigTables();
  ResetDetailSettings();
  int checked = 0;
  for (int yaw = 0; yaw < 2048; yaw += 61) {
    for (int pitch : {-500, -200, 30, 100, 250, 400, 511}) {
      for (int roll : {0, 90, -300}) {
        ViewPyramid pyramid;
        BuildViewPyramid(&pyramid, Vector3{60000, 2000, 70000}, static_cast<int16_t>(roll),
                         static_cast<int16_t>(pitch), static_cast<int16_t>(yaw), 22000);
        GridEdge edges[kGridEdgeTableSize];
        const int count = ViewPolygonToGrid(edges, pyramid);
        ASSERT_GE(count, 2);
        ASSERT_LE(count, kMaxGridEdges);
        // The edges have to come sorted by their first row.
        for (int i = 0; i + 1 < count; ++i) ASSERT_LE(edges[i].firstRow, edges[i + 1].firstRow);
        // Points spread over the hull's triangles from its first corner.
        const auto hull = Hull(pyramid);
        for (std::size_t t = 1; t + 1 < hull.size(); ++t) {
          // Steps of an eighth with a + b <= 1 give 45 points per triangle, borders included.
          for (double a = 0.0; a <= 1.0; a += 0.125) {
            for (double b = 0.0; a + b <= 1.0; b += 0.125) {
              const double x = hull[0].first + a * (hull[t].first - hull[0].first) + b * (hull[t + 1].first - hull[0].first);
              const double z = hull[0].second + a * (hull[t].second - hull[0].second) + b * (hull[t + 1].second - hull[0].second);
              // Points on a cell boundary may be counted in either cell: left out.
              const double cx = x / 512.0, cz = z / 512.0;
              if (std::fabs(cx - std::round(cx)) < 1e-4 || std::fabs(cz - std::round(cz)) < 1e-4) continue;
              const int column = static_cast<int>(std::floor(cx));
              const int row = static_cast<int>(std::floor(cz));
              int left = 0, right = 0;
              ASSERT_TRUE(TerrainRowSpan(edges, count, row, &left, &right)) << yaw << " " << pitch;
              EXPECT_LE(left, column) << yaw << " " << pitch << " " << roll;
              EXPECT_GE(right, column) << yaw << " " << pitch << " " << roll;
              ++checked;
            }
          }
        }
      }
    }
  }
  // Points near cell boundaries are skipped, so this makes sure that enough were left for the test
  // to mean anything.
  EXPECT_GT(checked, 10000);
}

// A level-sized terrain of varied heights, tiles and turns, with a river of water and a lake
// of swell, the render pools and the main view of a 640 x 480 screen.
class TerrainMesh : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    BuildTrigTables();
    BuildWaveTables();
    ResetDetailSettings();
    ASSERT_EQ(CreateLightPool(), 1);
    ASSERT_EQ(AllocTerrainMeshPools(), 1);
    ResetDroppedPolyCount();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    gMeshPolyList = nullptr;
    gGameTick = 5;
    TerrainSection s;
    s.names = {"a", "b", "c", "d", "e"};
    for (int r = 0; r < 256; ++r) {
      for (int c = 0; c < 256; ++c) {
        // The low bits choose one of five tiles and the top two bits a turn, so neighbouring cells
        // differ. Cell (1, 2) gets tile 13 % 5 = 3 and turn 5 % 4 = 1, which makes 0x4003.
        s.tiles.push_back(static_cast<uint16_t>((c * 7 + r * 3) % 5 | ((c + 2 * r) % 4) << 14));
        uint8_t flags = 0;
        if (c >= 120 && c <= 123) flags = kCellWater;
        if (c >= 130 && c <= 140 && r >= 150 && r <= 160) flags = kCellSwell;
        s.flags.push_back(flags);
      }
    }
    for (int r = 0; r <= 256; ++r) {
      for (int c = 0; c <= 256; ++c) {
        // The values run from 0 to at most 399 + 508 = 907 and are scaled by 0.512 on loading, so
        // the ground rises to about 464.
        s.heights.push_back(static_cast<int16_t>(((c * 37 + r * 91) % 400) + ((c * c + 3 * r) % 128) * 4));
      }
    }
    // Loading adds random noise to the light, and the light ends up in the vertices. Without the
    // seed right before the load, the golden hash would change from run to run.
    os::Srand(1);
    ASSERT_EQ(LoadSection(s), 1);
  }
  void TearDown() override {
    FreeTerrainMeshPools();
    // The lists point into the pools that have just been freed, so they are cleared before another
    // test can follow them.
    gMeshPolyList = gMainPolyList = gTerrainPolyList = nullptr;
    gGameTick = 0;
    TerrainTest::TearDown();
  }

  // The main view from a point above the ground.
  void View(float x, float above, float z, int pitch, int yaw, int roll = 0) {
    // The height is measured from the ground at this spot, so terrain has to be loaded first. The
    // pyramid and the matrices get the same eye and angles; if they differed, the cells chosen
    // would not be the ones the camera sees.
    const Vector3 eye{x, GroundHeight(x, z) + above, z};
    BuildViewPyramid(&gViewPyramid, eye, static_cast<int16_t>(roll), static_cast<int16_t>(pitch),
                     static_cast<int16_t>(yaw), static_cast<float>(*GetViewDistance()));
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, eye, static_cast<int16_t>(roll),
                        static_cast<int16_t>(pitch), static_cast<int16_t>(yaw));
  }
  void Build() { BuildTerrainMesh(gViewPyramid, gWorldToCamera); }

  // This is the 64-bit FNV-1a step. Returning the running value lets several pieces, and then both
  // lists, be chained into one hash.
  static uint64_t Mix(uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
  }
  static uint64_t HashList(uint64_t h, RenderPoly* list) {
    for (RenderPoly* p : ListOf(list)) {
      // The tile's index is hashed instead of its address, which may differ from run to run; -1
      // stands for no texture.
      const int32_t texture = p->texture ? static_cast<int32_t>(p->texture - gTileTable) : -1;
      h = Mix(h, &p->vertexCount, 4);
      h = Mix(h, &p->flags, 4);
      h = Mix(h, &p->layerCount, 4);
      h = Mix(h, &texture, 4);
      // Whole vertices are hashed as raw bytes, so a change to the layout of RenderVertex also
      // changes the golden value, even if the picture stays the same.
      for (int i = 0; i < p->vertexCount; ++i) h = Mix(h, p->vertices[i], sizeof(RenderVertex));
      const std::size_t floats = 2 * PolyUVSets(*p) * static_cast<std::size_t>(p->vertexCount);
      h = Mix(h, p->vertexData, floats * sizeof(float));
      if (p->flags & kPolyDecalLayers) h = Mix(h, p->colourTable, p->layerCount);
    }
    return h;
  }
};

// The scene mixes two plain lights of different size with one of kind 2 that has its own matrix,
// so that the hash covers lit cells as well as plain ones. The check on layered makes sure the
// lights really reached some cells.
TEST_F(TerrainMesh, AFixedCameraGivesTheSamePolygonListsEveryTime) {
  gTerrainLevelSettings.lightLevel = 0.6f;  // dark: the lights brighten the ground
  View(60000, 900, 50000, 120, 200);
  const Vector3 ahead{60000 + 1200, 0, 50000 + 1700};
  AddPointLight(Vector3{ahead.x, GroundHeight(ahead.x, ahead.z) + 100, ahead.z}, 900, 3.0f, 0, nullptr);
  AddPointLight(Vector3{ahead.x + 700, GroundHeight(ahead.x + 700, ahead.z) + 50, ahead.z + 300}, 300, 1.0f, 0, nullptr);
  Matrix34 spot = IdentityMatrix34();
  AddPointLight(Vector3{ahead.x - 500, GroundHeight(ahead.x - 500, ahead.z + 900) + 400, ahead.z + 900}, 600, 1.0f, 2, &spot);
  Build();
  const auto terrain = ListOf(gTerrainPolyList);
  const auto main = ListOf(gMainPolyList);
  uint64_t hash = HashList(HashList(14695981039346656037ull, gTerrainPolyList), gMainPolyList);
  std::size_t layered = 0;
  for (RenderPoly* p : main) layered += (p->flags & kPolyDecalLayers) ? 1 : 0;
  EXPECT_GT(layered, 0u);
  // Golden values of this code: a change here means the ground is drawn differently.
  EXPECT_EQ(terrain.size(), 1478u);
  EXPECT_EQ(main.size(), 377u);
  EXPECT_EQ(hash, 0xeb2428b768f4adbfull) << std::hex << hash;
  EXPECT_EQ(DroppedPolyCount(), 0u);
}


// Every grid point emitted, read back from the vertex pool through the identity camera: with
// world space as camera space the projection can be undone.
struct GridPoint {
  int column, line;
  float y, shade;
};
std::vector<GridPoint> PoolGridPoints() {
  std::vector<GridPoint> out;
  const ViewProjection& v = gViewProjection;
  for (RenderVertex* p = gTerrainMeshPools.vertices.start; p != gTerrainMeshPools.vertices.current; ++p) {
    // A vertex keeps 1 / z in its z field. Inverting it gives the depth, and the depth then undoes
    // the division in x and y. The screen axes run against the world's, hence centre minus
    // position.
    const float z = 1.0f / p->z;
    const float x = (v.centreX - p->x) * z / v.scale;
    const float y = (v.centreY - p->y) * z / (v.scale * v.aspect);
    const float column = x / 512.0f, line = z / 512.0f;
    // Each vertex must lie on a whole grid point; anything else means the camera was not the
    // identity or the point was made wrongly.
    EXPECT_NEAR(column, std::round(column), 1e-3) << x;
    EXPECT_NEAR(line, std::round(line), 1e-3) << z;
    out.push_back(GridPoint{static_cast<int>(std::lround(column)), static_cast<int>(std::lround(line)), y, p->shade});
  }
  return out;
}

// Neighbouring cells share their corners, so each grid point should be in the vertex pool once and
// be pointed to by several polygons. The set finds a point made twice. Water is tested before
// swell, and the wave is added to the stored height only when drawing.
TEST_F(TerrainMesh, EachGridPointIsMadeOnceWithItsHeightWaveAndLight) {
  for (int c = 38; c <= 42; ++c) {
    for (int r = 0; r < 256; ++r) CellAt(c, r).flags = kCellWater | kCellNoDeform;
  }
  CellAt(45, 12).flags = kCellSwell | kCellNoDeform;
  // A light value unlike its surroundings shows that the shade is read from this very grid point.
  CellAt(44, 13).shownLight = 201;
  ViewPyramid pyramid;
  BuildViewPyramid(&pyramid, Vector3{20000, 3000, 2000}, 0, 100, 0, 8000);
  BuildTerrainMesh(pyramid, IdentityMatrix34());
  const std::vector<GridPoint> points = PoolGridPoints();
  ASSERT_GT(points.size(), 100u);
  std::set<std::pair<int, int>> seen;
  bool water = false, swell = false;
  for (const GridPoint& p : points) {
    EXPECT_TRUE(seen.insert({p.column, p.line}).second) << p.column << "," << p.line << " made twice";
    const TerrainCell& cell = CellAt(p.column, p.line);
    float wave = 0;
    if (cell.flags & kCellWater) {
      wave = WaterWaveHeight(p.column * 512.0f, p.line * 512.0f);
      water = true;
    } else if (cell.flags & kCellSwell) {
      wave = SwellWaveHeight(p.column * 512.0f, p.line * 512.0f);
      swell = true;
    }
    EXPECT_NEAR(p.y, cell.height + wave, 0.05f) << p.column << "," << p.line;
    EXPECT_EQ(p.shade, cell.shownLight);
  }
  EXPECT_TRUE(water);
  EXPECT_TRUE(swell);
  EXPECT_TRUE(seen.count({44, 13}));
  EXPECT_EQ(DroppedPolyCount(), 0u);
}

// Cells that need no blending go to the terrain list, while fogged ones go to the main list ahead
// of the frame's meshes. The mesh polygon must therefore be the last one of the main list, joined
// on and not lost.
TEST_F(TerrainMesh, PlainCellsGoToTheTerrainListAndTheMeshListFollowsTheMainList) {
  View(60000, 900, 50000, 120, 200);
  TestPolyHolder mesh;
  gMeshPolyList = &mesh.poly;
  Build();
  const auto main = ListOf(gMainPolyList);
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(main.back(), &mesh.poly);
  for (std::size_t i = 0; i + 1 < main.size(); ++i) {
    EXPECT_NE(main[i]->flags & kPolyFogged, 0u) << "without lights only cells beyond the fog distance";
    EXPECT_EQ(main[i]->flags & kPolyTerrain, kPolyTerrain);
  }
  const auto terrain = ListOf(gTerrainPolyList);
  ASSERT_GT(terrain.size(), 500u);
  for (RenderPoly* p : terrain) {
    EXPECT_EQ(p->flags, kTerrainPolyFlags);
    ASSERT_NE(p->texture, nullptr);
    EXPECT_LT(p->texture - gTileTable, gTileCount);
    EXPECT_GE(p->vertexCount, 3);
  }
}

TEST_F(TerrainMesh, WithoutTwoEdgesOrVisibleGroundTheMainListIsTheMeshList) {
  TestPolyHolder mesh;
  gMeshPolyList = &mesh.poly;
  gTerrainPolyList = &mesh.poly;  // last frame's lists are never kept
  GridEdge edges[kGridEdgeTableSize] = {};
  // One edge cannot enclose a row, so nothing is drawn. Even on this early way out both lists have
  // to be set, or the renderer would go on with last frame's polygons.
  EmitTerrainPolys(IdentityMatrix34(), edges, 1);
  EXPECT_EQ(gMainPolyList, &mesh.poly);
  EXPECT_EQ(gTerrainPolyList, nullptr);
  View(60000, 30000, 50000, -500, 0);  // high up, looking at the sky
  Build();
  EXPECT_EQ(gMainPolyList, &mesh.poly);
  EXPECT_EQ(gTerrainPolyList, nullptr);
}

TEST_F(TerrainMesh, TilesBeyondTheTableAreDrawnWithoutTexture) {
  // 0x3FFF is the highest tile index with no turn, far beyond the five tiles loaded. Such cells
  // are still drawn, only without a texture.
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].tile = 0x3FFF;
  View(60000, 900, 50000, 120, 200);
  Build();
  ASSERT_NE(gTerrainPolyList, nullptr);
  for (RenderPoly* p : ListOf(gTerrainPolyList)) EXPECT_EQ(p->texture, nullptr);
}

// Each case lowers the limit of one pool, so that it runs full in the middle of the ground. Cells
// that do not fit have to be dropped whole and counted: a polygon in the lists must still have at
// least three valid vertices.
TEST_F(TerrainMesh, FullPoolsDropAndCountCellsAndNeverWritePastTheirEnd) {
  gTerrainLevelSettings.lightLevel = 0.6f;
  View(60000, 900, 50000, 120, 200);
  const Vector3 ahead{61200, 0, 51700};
  for (int i = 0; i < 5; ++i) {
    AddPointLight(Vector3{ahead.x + 200 * i, GroundHeight(ahead.x + 200 * i, ahead.z), ahead.z}, 700, 2, 0, nullptr);
  }
  struct Case {
    const char* pool;
    std::size_t limit;
  } cases[] = {{"polys", 101}, {"vertices", 57}, {"pointers", 200}, {"uvs", 301}, {"layers", 3}, {"layers", 0}};
  TerrainMeshPools& p = gTerrainMeshPools;
  const TerrainMeshPools full = p;
  for (const Case& c : cases) {
    // Restores the limits that the previous case lowered, so just one pool is short at a time.
    p = full;
    const std::string pool = c.pool;
    if (pool == "polys") p.polys.limit = p.polys.start + c.limit;
    if (pool == "vertices") p.vertices.limit = p.vertices.start + c.limit;
    if (pool == "pointers") p.vertexPointers.limit = p.vertexPointers.start + c.limit;
    if (pool == "uvs") p.uvs.limit = p.uvs.start + c.limit;
    if (pool == "layers") p.layerTextures.limit = p.layerTextures.start + c.limit;
    ResetDroppedPolyCount();
    Build();
    EXPECT_LE(p.polys.current, p.polys.limit);
    EXPECT_LE(p.vertices.current, p.vertices.limit);
    EXPECT_LE(p.vertexPointers.current, p.vertexPointers.limit);
    EXPECT_LE(p.uvs.current, p.uvs.limit);
    EXPECT_LE(p.layerTextures.current, p.layerTextures.limit);
    // Running out of layer space costs a cell its light spots but not its polygon, so no drop is
    // expected there.
    if (pool != "layers") {
      EXPECT_GT(DroppedPolyCount(), 0u) << pool;
    }
    std::size_t layers = 0;
    for (RenderPoly* list : {gTerrainPolyList, gMainPolyList}) {
      for (RenderPoly* poly : ListOf(list)) {
        ASSERT_GE(poly->vertexCount, 3) << pool;
        for (int i = 0; i < poly->vertexCount; ++i) ASSERT_NE(poly->vertices[i], nullptr);
        if (poly->flags & kPolyDecalLayers) {
          layers += poly->layerCount;
          EXPECT_GE(poly->colourTable, p.layerTextures.start);
          EXPECT_LT(poly->colourTable, p.layerTextures.limit);
        }
      }
    }
    if (pool == "layers" && c.limit == 0) {
      EXPECT_EQ(layers, 0u) << "cells are drawn without their spots";
    }
  }
  // Gives the pools their full limits back before TearDown frees them.
  p = full;
}

TEST_F(TerrainMesh, DarkLevelsBrightenTheGroundAroundLargeLightsOnly) {
  View(60000, 900, 50000, 120, 200);
  const int lc = 125, lr = 104;  // well inside the view (cells behind the eye are not restored)
  const Vector3 at{lc * 512.0f, static_cast<float>(CellAt(lc, lr).height), lr * 512.0f};
  // The value 7 marks cells that the light pass has not touched. On the bright level it must still
  // be there after Build; on the dark level it is replaced by a value worked out from baseLight.
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i].shownLight = 7;

  gTerrainLevelSettings.lightLevel = 2.0f;
  AddPointLight(at, 600, 3.0f, 0, nullptr);
  Build();
  EXPECT_EQ(CellAt(lc, lr).shownLight, 7) << "bright levels skip the light pass";

  gTerrainLevelSettings.lightLevel = 0.6f;
  Build();
  const float reach = 1200.0f;
  for (int r = lr - 4; r <= lr + 4; ++r) {
    for (int c = lc - 4; c <= lc + 4; ++c) {
      const float dx = (c - lc) * 512.0f, dz = (r - lr) * 512.0f;
      const float s = dx * dx + dz * dz;
      int expected = CellAt(c, r).baseLight;
      // The amount taken off falls with the squared distance, from 30 at the light to 0 at the
      // reach of 1200. One cell away it is (1 - 262144 / 1440000) * 30 = 24.5, so 24; two cells
      // away in a straight line it is 8. The result is held at 0 or above.
      if (s < reach * reach) expected = std::max(0, expected - static_cast<int>((1 - s / (reach * reach)) * 30.0f));
      EXPECT_EQ(CellAt(c, r).shownLight, expected) << c << "," << r;
    }
  }

  ClearLights();
  AddPointLight(at, 512, 3.0f, 0, nullptr);  // effective radius 512: no brightening
  Build();
  // This cell had 30 taken off in the build before. Getting its base value back shows that each
  // pass starts from baseLight and does not add up over frames.
  EXPECT_EQ(CellAt(lc, lr).shownLight, CellAt(lc, lr).baseLight);
  bool layered = false;
  for (RenderPoly* p : ListOf(gMainPolyList)) layered = layered || (p->flags & kPolyDecalLayers);
  EXPECT_TRUE(layered) << "but it still lays its spot";
}

// Eight lights of radius 60 stand 64 apart, from 30 to 478 units into one cell, so all of them
// touch it and one has to be left out. Since 60 + 60 is less than 128, a light overlaps only its
// direct neighbours.
TEST_F(TerrainMesh, ACellTakesAtMostSevenLightLayersOneByteOfKindEach) {
  View(60000, 900, 50000, 120, 200);
  const int lc = 120, lr = 100;
  for (int k = 0; k < 8; ++k) {
    const float x = lc * 512.0f + 30.0f + 64.0f * k;
    AddPointLight(Vector3{x, GroundHeight(x, lr * 512.0f + 256), lr * 512.0f + 256}, 60, 1.0f, 0, nullptr);
  }
  for (int k = 0; k < 8; ++k) ASSERT_TRUE(PointLightAt(k)->IsLinked()) << "no light overlaps more than six";
  Build();
  uint32_t most = 0;
  for (RenderPoly* p : ListOf(gMainPolyList)) {
    if (!(p->flags & kPolyDecalLayers)) continue;
    most = std::max(most, p->layerCount);
    for (uint32_t k = 0; k < p->layerCount; ++k) EXPECT_EQ(p->colourTable[k], 0) << "plain lights";
  }
  EXPECT_EQ(most, 7u);
}

// A plain spot maps the distance from its centre onto a 256-wide texture: 128 plus distance *
// 127.5 / radius. At the left rim that is 128 - 127.5 = 0.5, and half a radius out in z it is 128
// + 63.75.
TEST(TerrainLightLayers, PlainSpotsScaleByTheRadiusAndOwnKindsUseTheirTransform) {
  PointLight light;
  light.position = Vector3{1000, 0, 2000};
  light.effectiveRadius = 400;
  // The light is filled in by hand here, so the inverse has to be kept in step with the radius.
  light.inverseEffectiveRadius = 1.0f / 400;
  float u = 0, v = 0;
  LightLayerUV(light, 600, 2000, &u, &v);
  EXPECT_FLOAT_EQ(u, 0.5f);
  EXPECT_FLOAT_EQ(v, 128.0f);
  LightLayerUV(light, 1000, 2200, &u, &v);
  EXPECT_FLOAT_EQ(u, 128.0f);
  EXPECT_FLOAT_EQ(v, 128.0f + 63.75f);
  light.kind = 2;
  const float t[4] = {0.5f, 0.25f, -1.0f, 2.0f};
  std::copy(t, t + 4, light.direction);
  // Lights of this kind measure from the point to the light, the opposite direction to plain
  // spots: 1000 - 900 = 100 and 2000 - 1990 = 10. The four numbers act as a 2 x 2 matrix, giving u
  // = 50 + 2.5 + 128 = 180.5 and v = -100 + 20 + 128 = 48.
  LightLayerUV(light, 900, 1990, &u, &v);  // dx 100, dz 10
  EXPECT_FLOAT_EQ(u, 50.0f + 2.5f + 128.0f);
  EXPECT_FLOAT_EQ(v, -100.0f + 20.0f + 128.0f);
}

}  // namespace
