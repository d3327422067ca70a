// The software terrain walk: the edges of the view outline, the level of detail and fog of a
// block, the block order of both walk axes with the objects spliced in, and whole walks over a
// flat level (an object on a block the walk does not visit is not drawn; fewer than two edges
// draw nothing).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "render/soft/block_buckets.h"
#include "render/soft/surface_cache.h"
#include "render/soft/terrain_walk.h"
#include "render/soft/terrain/soft_terrain_fixture.h"
#include "render/terrain_load.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "render/view_pyramid.h"

namespace {

using namespace soft_terrain;

TEST(SoftWorldWalkEdges, SameRowGivesNoEdgeAndLeavesTheRecord) {
  BlockEdge e;
  e.startZ = 7.0f;
  e.endRow = 9;
  EXPECT_EQ(BlockEdgeSetup(&e, Vector3{100, 0, 2100}, Vector3{9000, 0, 4000}), 0);
  EXPECT_EQ(e.startZ, 7.0f);
  EXPECT_EQ(e.endRow, 9);
}

TEST(SoftWorldWalkEdges, RunsFromTheSmallerZ) {
  BlockEdge e;
  ASSERT_EQ(BlockEdgeSetup(&e, Vector3{4096, 0, 8192}, Vector3{0, 0, 1024}), 1);
  EXPECT_FLOAT_EQ(e.startZ, 0.5f);
  EXPECT_EQ(e.endRow, 4);
  EXPECT_FLOAT_EQ(e.x, 0.0f);
  EXPECT_FLOAT_EQ(e.endX, 2.0f);
  EXPECT_FLOAT_EQ(e.slope, 2.0f / 3.5f);
}

struct LodCase {
  float cx, cz;
  int level;
  int fog;
};

class SoftWorldWalkLod : public ::testing::TestWithParam<LodCase> {};

// Block (0, 0), centre (1024, 1024); range radius 20500. The corner (2048, 2048) lies (8400,
// 18700) from the first camera: exactly 20500.
TEST_P(SoftWorldWalkLod, LevelAndFogOfBlockZero) {
  const LodCase c = GetParam();
  int32_t fog = -1;
  EXPECT_EQ(BlockLod(&fog, 0, 0, c.cx, c.cz, 20500.0f * 20500.0f), c.level);
  EXPECT_EQ(fog, c.fog);
}

INSTANTIATE_TEST_SUITE_P(SoftWorldWalkLod, SoftWorldWalkLod,
                         ::testing::Values(LodCase{1024 + 3071, 1024, 0, 0}, LodCase{1024 + 3072, 1024, 1, 0},
                                           LodCase{1024, 1024 - 6143, 1, 0}, LodCase{1024, 1024 - 6144, 2, 0},
                                           LodCase{1024 + 12288, 1024, 3, 0}, LodCase{-6352, -16652, 3, 0},
                                           LodCase{-6353, -16652, 3, 1}),
                         [](const ::testing::TestParamInfo<LodCase>& info) { return "Case" + std::to_string(info.index); });

// Block lists of one dummy polygon each, joined; objects hung through the real buckets.
class SoftWorldWalkOrder : public ::testing::Test {
 protected:
  std::vector<int16_t> heights = std::vector<int16_t>(64 * 64, -30000);
  int16_t* savedHeights = gTerrainBlockMax;
  Matrix34 savedCamera = gCameraToWorld;
  int savedFlag = gViewAxisFlag;
  std::vector<TerrainBlockRecord> records;
  std::vector<RenderPoly> terrain = std::vector<RenderPoly>(64);
  WalkRowTable rows;
  RenderPoly object;

  void SetUp() override {
    gTerrainBlockMax = heights.data();
    gCameraToWorld = Matrix34{};
    ResetBlockPolys();
  }
  void TearDown() override {
    gTerrainBlockMax = savedHeights;
    gCameraToWorld = savedCamera;
    gViewAxisFlag = savedFlag;
    ResetBlockPolys();
  }
  // One row table entry per row j0 … jl with the given columns, slots as the walk fills them.
  void Rows(int j0, int jl, int first, int last, int cbx) {
    rows.firstRow = j0;
    rows.count = 0;
    records.clear();
    records.reserve(64);
    for (int j = j0; j <= jl; ++j) {
      const int slot0 = int(records.size()), n = last - first + 1;
      records.resize(records.size() + std::size_t(n));
      int low = slot0, high = slot0 + n - 1;
      for (int k = first; k <= last; ++k) {
        TerrainBlockRecord& b = records[std::size_t(k < cbx ? low++ : high--)];
        b.column = k;
        b.row = j;
      }
      rows.firstSlot[rows.count] = slot0;
      rows.lastSlot[rows.count++] = slot0 + n - 1;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
      terrain[i] = RenderPoly{};
      terrain[i].spare = int32_t(i);
      records[i].head = records[i].tail = &terrain[i];
    }
  }
  // The joined list as (column, row) of each terrain polygon; an object polygon as (-1, -1).
  std::vector<std::pair<int, int>> Join(int cbx, int cbz, bool byRows, int xl, int xr) {
    RenderPoly* list = JoinTerrainBlocks(records.data(), int(records.size()), rows, xl, xr, cbx, cbz, byRows);
    std::vector<std::pair<int, int>> out;
    for (RenderPoly* p = list; p && out.size() < 100; p = p->next) {
      if (p == &object) {
        out.emplace_back(-1, -1);
      } else {
        const TerrainBlockRecord& b = records[std::size_t(p->spare)];
        out.emplace_back(b.column, b.row);
      }
    }
    return out;
  }
};

TEST_F(SoftWorldWalkOrder, RowsJoinFarToNearAndTheObjectGoesWithTheCamerasRow) {
  gViewAxisFlag = 1;
  Rows(5, 14, 0, 0, 0);
  object.next = nullptr;
  // On the line between rows 9 and 10.
  AttachPolysToBlocks(Vector3{1024, 0, 10 * 2048.0f}, 100.0f, &object, &object);
  const auto got = Join(0, 10, true, 0, 0);
  const std::vector<std::pair<int, int>> want = {{0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 14}, {0, 13}, {0, 12}, {0, 11}, {0, 10}, {-1, -1}};
  EXPECT_EQ(got, want);
}

TEST_F(SoftWorldWalkOrder, ARowJoinsFromItsEndsTowardTheCamerasColumn) {
  Rows(4, 4, 3, 9, 6);
  const auto got = Join(6, 0, true, 3, 9);
  const std::vector<std::pair<int, int>> want = {{3, 4}, {4, 4}, {5, 4}, {9, 4}, {8, 4}, {7, 4}, {6, 4}};
  EXPECT_EQ(got, want);
}

TEST_F(SoftWorldWalkOrder, ColumnsJoinFarToNear) {
  gViewAxisFlag = 0;
  Rows(2, 4, 3, 5, 4);
  const auto got = Join(4, 3, false, 3, 5);
  // Columns 3, then 5, 4; each column the rows beyond the camera's first (farthest inwards), then
  // the rows up to it, the camera's row last.
  const std::vector<std::pair<int, int>> want = {{3, 4}, {3, 2}, {3, 3}, {5, 4}, {5, 2}, {5, 3}, {4, 4}, {4, 2}, {4, 3}};
  EXPECT_EQ(got, want);
}

TEST_F(SoftWorldWalkOrder, ABlockWithoutTerrainTakesItsObjectsAsItsList) {
  Rows(0, 0, 0, 1, 0);
  records[0].head = records[0].tail = nullptr;
  object.next = nullptr;
  // Slot 0 holds column 1 (the camera's column 0 takes the last slot).
  AttachPolysToBlocks(Vector3{3072, 0, 1024}, 10.0f, &object, &object);
  const auto got = Join(0, 0, true, 0, 1);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{-1, -1}, {0, 0}}));
}

// Whole walks over the flat level, camera 300 units above it looking along +z.
class SoftWorldWalk : public SoftTerrainTest {
 protected:
  void SetUp() override {
    SoftTerrainTest::SetUp();
    saved_ = *GetViewDistance();
    *GetViewDistance() = 17000;
    savedFlag_ = gViewAxisFlag;
    savedProjection_ = gViewProjection;
    SetDetailOption(2, 0);
    LoadFlat();
    ASSERT_EQ(InitTerrainRenderer(), 1);
    ASSERT_EQ(AllocSoftTerrainPools(), 1);
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    ResetBlockPolys();
  }
  void TearDown() override {
    FreeSoftTerrainPools();
    *GetViewDistance() = saved_;
    gViewAxisFlag = savedFlag_;
    gViewProjection = savedProjection_;
    ResetBlockPolys();
    SoftTerrainTest::TearDown();
  }
  // The view from (x, 300, z), yaw 0 (along +z), slightly down.
  RenderPoly* Walk(float x, float z, int* edgeCount = nullptr) {
    const Vector3 eye{x, 300.0f, z};
    // A square pyramid of 90 degrees, 17000 deep, looking along +z.
    ViewPyramid pyramid;
    pyramid.points[0] = eye;
    const float d = 17000.0f;
    pyramid.points[1] = Vector3{x + d, 300.0f + d, z + d};
    pyramid.points[2] = Vector3{x - d, 300.0f + d, z + d};
    pyramid.points[3] = Vector3{x - d, 300.0f - d, z + d};
    pyramid.points[4] = Vector3{x + d, 300.0f - d, z + d};
    Matrix34 view{};
    view.m[0][0] = 1;
    view.m[1][1] = 1;
    view.m[2][2] = 1;
    view.m[0][3] = -x;
    view.m[1][3] = -300.0f;
    view.m[2][3] = -z;
    gViewAxisFlag = 1;
    RewindSoftTerrainPools();
    BlockEdge edges[8];
    const int count = ViewPolygonToGrid(edges, pyramid);
    if (edgeCount) *edgeCount = count;
    return ScanTerrainCells(view, edges, count, x, z);
  }
  int saved_ = 0, savedFlag_ = 0;
  ViewProjection savedProjection_;
};

TEST_F(SoftWorldWalk, DrawsTheGroundAheadFarToNearWithoutDrops) {
  int edges = 0;
  RenderPoly* list = Walk(60000, 30000, &edges);
  ASSERT_GE(edges, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(gTerrainWalkStats.stoppedRows, 0);
  EXPECT_EQ(gTerrainWalkStats.droppedMeshes, 0);
  EXPECT_GT(gTerrainWalkStats.blocks, 10);
  // Each terrain polygon's tile is its block's; the rows never come nearer and then go farther
  // again beyond the camera's row (which is joined last).
  int count = 0, lastRow = 1 << 30;
  bool nearer = true;
  for (RenderPoly* p = list; p; p = p->next, ++count) {
    ASSERT_TRUE(p->flags & kPolyTerrain);
    const auto* tile = reinterpret_cast<const CacheTile*>(p->colourTable);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->staleCells & uint32_t(reinterpret_cast<uintptr_t>(p->shadeTable)), 0u) << "cells composed";
    const int row = tile->key & 0xFFFF;
    if (row > lastRow) nearer = false;
    lastRow = row;
    for (int k = 0; k < p->vertexCount; ++k) {
      EXPECT_GE(p->vertices[k]->x, -0.5f);
      EXPECT_LE(p->vertices[k]->x, 639.0f);
    }
  }
  EXPECT_TRUE(nearer);
  EXPECT_GT(count, 50);
}

TEST_F(SoftWorldWalk, AnObjectOnABlockTheWalkDoesNotVisitIsNotDrawn) {
  RenderPoly behind;
  behind.next = nullptr;
  // Far behind the camera.
  AttachPolysToBlocks(Vector3{60000, 0, 30000 - 8000}, 10.0f, &behind, &behind);
  RenderPoly ahead;
  ahead.next = nullptr;
  AttachPolysToBlocks(Vector3{60000, 0, 30000 + 6000}, 10.0f, &ahead, &ahead);
  bool sawAhead = false, sawBehind = false;
  for (RenderPoly* p = Walk(60000, 30000); p; p = p->next) {
    sawAhead |= p == &ahead;
    sawBehind |= p == &behind;
  }
  EXPECT_TRUE(sawAhead);
  EXPECT_FALSE(sawBehind);
}

TEST_F(SoftWorldWalk, FewerThanTwoEdgesDrawNothing) {
  BlockEdge edges[8];
  ASSERT_EQ(BlockEdgeSetup(&edges[0], Vector3{0, 0, 0}, Vector3{0, 0, 9000}), 1);
  Matrix34 view{};
  EXPECT_EQ(ScanTerrainCells(view, edges, 1, 0, 0), nullptr);
  EXPECT_EQ(ScanTerrainCells(view, edges, 0, 0, 0), nullptr);
}

TEST_F(SoftWorldWalk, CameraBeyondTheIntRangeIsHeld) {
  RenderPoly* list = Walk(3.0e12f, -3.0e12f);
  (void)list;
  EXPECT_EQ(gTerrainWalkStats.droppedMeshes, 0);
}

}  // namespace
