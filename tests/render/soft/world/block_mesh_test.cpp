// The software builds' terrain block mesh: the triangles of a block for its vertex mask (two
// or up to 32, each with the cells it covers), their order by the camera's side, their winding,
// the straight rule on shared edges, the wrap at the grid's edge and the waves.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "app/core/detail_settings.h"
#include "render/soft/block_mesh.h"
#include "render/wave_tables.h"
#include "render/soft/terrain/soft_terrain_fixture.h"
#include "world/sim_ticks.h"

namespace {

using namespace soft_terrain;

class SoftWorldBlockMesh : public SoftTerrainTest {
 protected:
  void SetUp() override {
    SoftTerrainTest::SetUp();
    saved_ = *GetViewDistance();
    *GetViewDistance() = 17000;
    SetDetailOption(2, 0);
    LoadFlat();
    ASSERT_EQ(InitTerrainRenderer(), 1);
    vertices_.resize(4500);
    pointers_.resize(18000);
    uvs_.resize(6 * 6000);
    polys_.resize(6000);
    pools_.vertices = vertices_.data();
    pools_.vertexCount = int(vertices_.size());
    pools_.pointers = pointers_.data();
    pools_.pointerCount = int(pointers_.size());
    pools_.uvs = uvs_.data();
    // Counts triangles, each with six floats, so the vector is six times as long.
    pools_.uvCount = 6000;
    pools_.polys = polys_.data();
    pools_.polyCount = int(polys_.size());
  }
  void TearDown() override {
    *GetViewDistance() = saved_;
    SoftTerrainTest::TearDown();
  }
  // The block's triangles with the mask forced into its tile at level 1, as the first block of
  // its row.
  std::vector<RenderPoly*> Build(int column, int row, uint32_t mask, float dx = 0.0f, float dz = -3000.0f,
                                 RenderVertex* const* top = nullptr) {
    // The grid starts empty for each build, but the pools' used counts run on through a test, so
    // polygons and vertices of earlier builds stay valid beside the new ones.
    grid_ = BlockGrid{};
    FindCacheTile(4 * (column & 63), 4 * (row & 63), 1)->meshFlags = mask;
    RenderPoly* tail = nullptr;
    RenderPoly* list = BuildBlockMesh(&pools_, &grid_, top, nullptr, 1, column, row, dx, dz, false, false, bottom_, &tail);
    std::vector<RenderPoly*> out;
    for (RenderPoly* p = list; p; p = p == tail ? nullptr : p->next) out.push_back(p);
    return out;
  }
  // The shade table pointer carries a plain number here, with bit x + 4 z set for each cell the
  // triangle covers. 0x137f is 4, 3, 2 and 1 cells in rows 0 to 3; the other half, 0xfec8, also
  // counts the four cells on the shared diagonal.
  static uint32_t Cells(const RenderPoly* p) { return uint32_t(reinterpret_cast<uintptr_t>(p->shadeTable)); }
  // The region (0 A, 1 B, 2 D, 3 C) a triangle of block (column, row) lies in, by its centroid.
  static int RegionOf(const RenderPoly* p, int column, int row) {
    float x = 0, z = 0;
    for (int k = 0; k < 3; ++k) {
      x += p->vertices[k]->x / 3.0f;
      z += p->vertices[k]->z / 3.0f;
    }
    // Offsets from the block's centre. The comparisons are strict, so this suits triangles that
    // keep to one region, as with the full mask; with the corners alone the centroids fall on a
    // diagonal.
    const float cx = x - (column * 2048.0f + 1024.0f), cz = z - (row * 2048.0f + 1024.0f);
    if (-cz > std::fabs(cx)) return 0;
    if (cx > std::fabs(cz)) return 1;
    if (cz > std::fabs(cx)) return 2;
    return 3;
  }
  BlockMeshPools pools_;
  BlockGrid grid_;
  RenderVertex* bottom_[5] = {};
  std::vector<RenderVertex> vertices_;
  std::vector<RenderVertex*> pointers_;
  std::vector<float> uvs_;
  std::vector<RenderPoly> polys_;
  int saved_ = 0;
};

TEST_F(SoftWorldBlockMesh, TheCornersAloneGiveTwoTrianglesAndEveryVertexThirtyTwo) {
  const auto two = Build(5, 7, 0);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(Cells(two[0]), 0x137fu);
  EXPECT_EQ(Cells(two[1]), 0xfec8u);
  EXPECT_EQ(two[0]->flags, 0x40000005u);
  EXPECT_EQ(two[0]->colourTable, reinterpret_cast<const uint8_t*>(FindCacheTile(20, 28, 1)));
  const auto all = Build(6, 7, 0x1FFFFFF);
  ASSERT_EQ(all.size(), 32u);
  uint32_t covered = 0;
  for (const RenderPoly* p : all) covered |= Cells(p);
  EXPECT_EQ(covered, 0xFFFFu);
  // Region A alone covers 0x006f.
  uint32_t regionA = 0;
  for (const RenderPoly* p : all)
    if (RegionOf(p, 6, 7) == 0) regionA |= Cells(p);
  // The four cells of row 0 and the middle two of row 1: a triangle from the block's low-z edge to
  // its centre.
  EXPECT_EQ(regionA, 0x006fu);
}

TEST_F(SoftWorldBlockMesh, EveryTriangleTurnsTheSameWayAndItsCoordinatesSpanTheTile) {
  for (uint32_t mask : {0u, 0x1FFFFFFu, 0x3u, 0x80u | 0x1u, 0x2000u | 0x4000u | 0x200u | 0x1u}) {
    for (const RenderPoly* p : Build(3, 3, mask, 500.0f, 200.0f)) {
      const RenderVertex &a = *p->vertices[0], &b = *p->vertices[1], &c = *p->vertices[2];
      // The cross product in the x, z plane. The strict comparison fails a triangle without area
      // as well as one turned the other way.
      EXPECT_LT((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x), 0.0f) << std::hex << mask;
      for (int k = 0; k < 6; ++k) {
        EXPECT_GE(p->vertexData[k], 0.15f);
        EXPECT_LE(p->vertexData[k], gCachePools[1].extent);
      }
    }
  }
}

TEST_F(SoftWorldBlockMesh, RegionsComeInTheCameraOrderDiagonalIncluded) {
  struct Case {
    float dx, dz;
    int order[4];
  };
  // The region on the side (dx, dz) points to comes first and the opposite one last. At (2000,
  // 2000) neither axis is larger, and the order is that of (3000, 0).
  for (const Case& c : {Case{0, -3000, {0, 1, 3, 2}}, Case{3000, 0, {1, 0, 2, 3}}, Case{-3000, 0, {3, 0, 2, 1}},
                        Case{0, 3000, {2, 1, 3, 0}}, Case{2000, 2000, {1, 0, 2, 3}}}) {
    const auto tris = Build(9, 9, 0x1FFFFFF, c.dx, c.dz);
    std::vector<int> seen;
    for (const RenderPoly* p : tris) {
      const int r = RegionOf(p, 9, 9);
      // Runs of one region fold into one entry, so a region whose triangles are split by another
      // shows up twice and breaks the match.
      if (seen.empty() || seen.back() != r) seen.push_back(r);
    }
    EXPECT_EQ(seen, std::vector<int>(c.order, c.order + 4)) << c.dx << " " << c.dz;
  }
}

TEST_F(SoftWorldBlockMesh, AnEdgeVertexOnlyTheUpperBlockUsesGoesOnTheStraightLine) {
  CellAt(4 * 4 + 2, 4 * 5 + 4).height = 300;  // vertex (4, 2) of block (4, 5)
  CellAt(4 * 4 + 4, 4 * 5 + 4).height = 100;  // its right corner
  Build(4, 5, 0x1FFFFFF);
  RenderVertex* top[5];
  for (int j = 0; j < 5; ++j) top[j] = bottom_[j];
  ASSERT_NE(top[2], nullptr);
  EXPECT_FLOAT_EQ(top[2]->y, 300.0f);
  // Mask 0 gives the lower block a straight edge from 0 to 100, which is 50 halfway. top holds
  // pointers, so the vertex moves for the upper block's triangles too; left at 300 it would open a
  // gap between the blocks.
  Build(4, 6, 0, 0.0f, -3000.0f, top);
  EXPECT_FLOAT_EQ(top[2]->y, 50.0f);  // the mean of the corners 0 and 100
}

TEST_F(SoftWorldBlockMesh, TheLastColumnWrapsToCellColumnZeroAndWaterRidesTheWaves) {
  for (int r = 0; r < 8; ++r) CellAt(0, r).height = 77;
  // Block 63 ends at cell column 256, which for the height is column 0 again, while x runs on to
  // 131072 so that the block isn't stretched back across the world.
  Build(63, 0, 0);
  EXPECT_FLOAT_EQ(bottom_[4]->y, 77.0f);
  EXPECT_FLOAT_EQ(bottom_[4]->x, 64.0f * 2048.0f);
  BuildWaveTables();
  for (int c = 40; c <= 44; ++c)
    for (int r = 40; r <= 44; ++r) CellAt(c, r).flags = kCellWater;
  std::set<float> heights;
  for (int tick : {0, 7, 16}) {
    gGameTick = tick;
    Build(10, 10, 0);
    heights.insert(bottom_[4]->y);
  }
  gGameTick = 0;
  EXPECT_GE(heights.size(), 2u);
}

TEST_F(SoftWorldBlockMesh, MasksThatBreakTheRulesAreRepairedAndFullPoolsDropTheBlock) {
  EXPECT_EQ(RepairBlockMask(1u << 4), kBlockCorners | kBlockCentre | (1u << 4) | (1u << 2) | (1u << 1) | (1u << 21) | (1u << 19));
  const auto tris = Build(12, 12, 1u << 4);  // a base quarter alone
  for (const RenderPoly* p : tris)
    for (int k = 0; k < 3; ++k) ASSERT_NE(p->vertices[k], nullptr);
  // Ten polygons are left for a block that needs 32, so it is dropped whole. bottom_, filled by
  // the build before, must come back null, or the row below would join on to vertices that aren't
  // this block's.
  pools_.polyUsed = pools_.polyCount - 10;
  EXPECT_TRUE(Build(13, 12, 0x1FFFFFF).empty());
  EXPECT_EQ(pools_.dropped, 1);
  for (RenderVertex* v : bottom_) EXPECT_EQ(v, nullptr);
}

}  // namespace
