// Crater marks in the surface cache: the mark records and their ring, painting them into tiles
// (whole, per cell, colour-keyed), scorches, and the pockmark entry's cell test.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "app/core/detail_settings.h"
#include "render/pockmarks.h"
#include "render/terrain_deform.h"
#include "render/soft/scan_convert.h"
#include "render/soft/scan_tables.h"
#include "soft_terrain_fixture.h"
#include "world/level_file.h"

namespace {

using namespace soft_terrain;

// A 16 x 16 crater image: index 254 (transparent) in its left half, 0xE0 + row in the right.
struct Crater {
  std::vector<uint8_t> texels = std::vector<uint8_t>(16 * 16);
  TextureHandle handle;
  Crater() {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) texels[y * 16 + x] = x < 8 ? 254 : uint8_t(0xE0 + y);
    // The handle points into texels and holds no copy, so the Crater must outlive its use, and a
    // copied Crater would still show the first one's bytes.
    handle = TextureHandle{16, 16, reinterpret_cast<TexRecord*>(texels.data())};
  }
};

// The tests count in these units: a cell is 512 wide, a block is 4 x 4 cells or 2048, and the
// world is 64 blocks or 131072, after which the columns start again at 0. So x = 5000 lies in
// block 5000 >> 11 = 2 and in cell 9.
class SoftTerrainMarks : public SoftTerrainTest {
 protected:
  void SetUp() override {
    SoftTerrainTest::SetUp();
    saved_ = *GetViewDistance();
    *GetViewDistance() = 17000;
    SetDetailOption(2, 0);
    gLevelVars.ditherOn = 0;
    LoadFlat();
    ASSERT_EQ(InitTerrainRenderer(), 1);
    SetScanTargetSize(640, 480);
    ASSERT_EQ(InitScanTables(), 1);
    BuildColourKeyTable();
  }
  void TearDown() override {
    FreeScanTables();
    *GetViewDistance() = saved_;
    SoftTerrainTest::TearDown();
  }
  // Collects the records of one block. The lists are circular, with the gMarkLists entries as
  // heads, and blocks four apart share one: (2, 2) and (6, 2) both use entry 10. Comparing the
  // keys keeps such blocks apart, and the walk ends on coming back to the head.
  static std::vector<const MarkRecord*> List(int bx, int bz) {
    std::vector<const MarkRecord*> out;
    MarkRecord* head = &gMarkLists[(bx & 3) + 4 * (bz & 3)];
    for (MarkRecord* r = head->listNext; r != head; r = r->listNext)
      if (r->key == CacheKey(bx, bz)) out.push_back(r);
    return out;
  }
  int saved_ = 0;
};

TEST_F(SoftTerrainMarks, AMarkInsideOneBlockMakesOneRecordOverTheWholeImage) {
  Crater crater;
  StampPockmark(5000.0f, 5100.0f, 300.0f, 300.0f, crater.handle);
  const auto list = List(2, 2);
  ASSERT_EQ(list.size(), 1u);
  const MarkRecord& r = *list[0];
  EXPECT_EQ(r.key, CacheKey(2, 2));
  EXPECT_GT(r.xMin, 0.0f);
  EXPECT_LT(r.xMax, 1.0f);
  EXPECT_GT(r.zMin, 0.0f);
  EXPECT_LT(r.zMax, 1.0f);
  EXPECT_FLOAT_EQ(r.uStart, 0.0f);
  EXPECT_NEAR(r.uEnd, 16.0f, 1e-3f);
  EXPECT_NEAR(r.vEnd, 16.0f, 1e-3f);
}

TEST_F(SoftTerrainMarks, AMarkOnABlockCornerMakesFourRecordsAndTheRingReusesTheOldest) {
  Crater crater;
  // The centre is a corner of four blocks, with 150 of the 300 units on each side. In u that is 0
  // to 8 for column 1 and 8 to 16 for column 2.
  StampPockmark(4096.0f, 4096.0f, 300.0f, 300.0f, crater.handle);
  const MarkRecord* first = List(1, 1).at(0);
  const MarkRecord* second = List(2, 1).at(0);
  EXPECT_EQ(List(1, 2).size(), 1u);
  EXPECT_EQ(List(2, 2).size(), 1u);
  EXPECT_FLOAT_EQ(second->uStart, first->uEnd);  // the second column goes on with the image
  EXPECT_NEAR(second->uEnd, 16.0f, 1e-3f);
  // 36 more single-block marks fill the ring; the 41st piece takes the first record.
  for (int i = 0; i < 37; ++i) StampPockmark(20000.0f + 2048.0f * (i % 8), 30000.0f + 2048.0f * (i / 8), 100, 100, crater.handle);
  // Block (1, 1) had this one record. Records are reused in place, so first can still be read and
  // now describes the last mark, i = 36: x = 28192 gives block 13 and z = 38192 gives block 18.
  EXPECT_EQ(List(1, 1).size(), 0u);
  EXPECT_EQ(first->key, CacheKey((20000 + 2048 * 4) >> 11, (30000 + 2048 * 4) >> 11));
}

TEST_F(SoftTerrainMarks, AMarkAcrossTheWorldEdgeContinuesOnTheFarSide) {
  Crater crater;
  // The mark spans 130772 to 131172, 300 units before the edge and 100 past it, so the image is
  // cut at u = 12 and its last quarter lands in block column 0.
  StampPockmark(131072.0f - 100.0f, 50000.0f, 400.0f, 100.0f, crater.handle);
  const MarkRecord* left = List(63, 24).at(0);
  const MarkRecord* right = List(0, 24).at(0);
  EXPECT_EQ(left->key, CacheKey(63, 24));
  EXPECT_EQ(right->key, CacheKey(0, 24));
  EXPECT_FLOAT_EQ(right->uStart, left->uEnd);
  EXPECT_FLOAT_EQ(right->xMin, 0.0f);
}

TEST_F(SoftTerrainMarks, DecalsPaintWholeOrPerCellAndLeaveTransparentTexels) {
  Crater crater;
  StampPockmark(4096.0f + 1024.0f, 4096.0f + 1024.0f, 1500.0f, 1500.0f, crater.handle);
  CacheTile* tile = FindCacheTile(8, 8, 3);
  auto* texels = reinterpret_cast<uint8_t*>(tile->texture.record);
  const std::size_t n = 32 * 32;
  std::fill(texels, texels + n, uint8_t(7));
  DrawTerrainDecal(tile, 0);
  EXPECT_EQ(std::count(texels, texels + n, 7), long(n));  // mask 0 paints nothing
  DrawTerrainDecal(tile, kAllCells);
  const std::vector<uint8_t> whole(texels, texels + n);
  const long painted = long(n) - std::count(texels, texels + n, 7);
  EXPECT_GT(painted, 100);
  EXPECT_EQ(std::count(texels, texels + n, 254), 0);  // the image's transparent texels stay out
  // A texel of this tile is 64 units wide. Column 5 begins at 4096 + 320 = 4416, 46 units into a
  // mark that starts at 5120 - 750 = 4370, so it falls in the image's first column.
  EXPECT_EQ(texels[16 * 32 + 5], 7);                  // its left half is transparent
  std::fill(texels, texels + n, uint8_t(7));
  DrawTerrainDecal(tile, 0x0001);  // another mask: the same image in clipped quads
  long same = 0;
  for (std::size_t i = 0; i < n; ++i) same += texels[i] == whole[i];
  EXPECT_GE(same, long(n) - 40);
}

TEST_F(SoftTerrainMarks, NewMarksArePaintedIntoEveryCachedTileOfTheirBlock) {
  Crater crater;
  CacheTile* near = FindCacheTile(8, 8, 0);
  CacheTile* far = FindCacheTile(8, 8, 3);
  for (CacheTile* t : {near, far}) {
    auto* texels = reinterpret_cast<uint8_t*>(t->texture.record);
    std::fill(texels, texels + t->texture.width * t->texture.height, uint8_t(7));
  }
  StampPockmark(5120.0f, 5120.0f, 400.0f, 400.0f, crater.handle);
  DrawNewMarkIntoTiles(4920.0f, 4920.0f, 5320.0f, 5320.0f);
  for (CacheTile* t : {near, far}) {
    const auto* texels = reinterpret_cast<const uint8_t*>(t->texture.record);
    const int size = t->texture.width * t->texture.height;
    EXPECT_LT(std::count(texels, texels + size, 7), size) << t->texture.width;
  }
}

// At 4096 the centre is the corner where cell 8 begins, and the cells reached form a plus about
// (8, 8), not a square. Darkening raises shownLight to 255; starting from 10 shows which cells
// were left alone.
TEST_F(SoftTerrainMarks, AScorchDarkensTheFiveCellsNearestItsCentre) {
  for (int c = 6; c <= 10; ++c)
    for (int r = 6; r <= 10; ++r) CellAt(c, r).shownLight = 10;
  CacheTile* t = FindCacheTile(8, 8, 2);
  // Cleared so that a bit found afterwards comes from the scorch; one left set would mean cells
  // marked stale but not yet composed.
  t->staleCells = 0;
  AddPockmark(4096.0f, 4096.0f, 1024);
  for (int c = 6; c <= 10; ++c) {
    for (int r = 6; r <= 10; ++r) {
      const bool dark = (c == 8 && r >= 7 && r <= 9) || (r == 8 && c >= 7 && c <= 9);
      EXPECT_EQ(CellAt(c, r).shownLight, dark ? 255 : 10) << c << " " << r;
    }
  }
  EXPECT_EQ(CellAt(8, 8).baseLight, 0);      // the base light stays
  EXPECT_EQ(t->staleCells & kAllCells, 0u);  // composed anew at once
}

TEST_F(SoftTerrainMarks, GroundThatRefusesCratersTakesNoMarkAndTheTestWrapsAtTheEdge) {
  CellAt(0, 100).flags = kCellNoDeform;
  // The mark is centred in column 255 and spans 130304 to 131328, 256 units past the edge, so the
  // test has to look at column 0. One refusing cell turns the whole scorch down, which is why
  // column 255 keeps its light.
  AddPockmark(131072.0f - 256.0f, 100.0f * 512.0f + 256.0f, 1024);  // covers column 0 again
  EXPECT_EQ(CellAt(255, 100).shownLight, 0);
  Crater crater;
  CellAt(20, 20).flags = kCellNoDeform | kCellWater;
  AddPockmark(20.0f * 512.0f + 100.0f, 20.0f * 512.0f + 100.0f, 300);
  EXPECT_EQ(List(2, 2).size(), 0u);
  AddPockmark(30.0f * 512.0f + 100.0f, 30.0f * 512.0f + 100.0f, 0);
  EXPECT_EQ(CellAt(30, 30).shownLight, 0);
}

TEST_F(SoftTerrainMarks, HeightChangesRefreshTheMeshFlagsOfTheCachedTiles) {
  CacheTile* t = FindCacheTile(8, 8, 1);
  EXPECT_EQ(t->meshFlags, 0u);
  CellAt(9, 8).height = 100;
  // The rectangle ends at 4196, before cell 9 begins at 4608. The flags are worked out for the
  // whole tile it touches, so the raised vertex still counts.
  RefreshTileMeshFlagsInRect(4096.0f, 4096.0f, 4096.0f + 100.0f, 4096.0f + 100.0f);
  EXPECT_NE(t->meshFlags, 0u);
  DeformTerrainCrater(Vector3{20.0f * 512.0f, 0.0f, 20.0f * 512.0f}, 2.0f, 2);
  EXPECT_LT(CellAt(20, 20).height, 0);
}

TEST_F(SoftTerrainMarks, HugeAndNonFiniteCoordinatesStayWithinTheGrid) {
  Crater crater;
  // Converting such floats to int is undefined in C++, so they have to be bounded before they
  // become a cell or block index. Passing means that every call returned.
  for (float v : {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()}) {
    StampPockmark(v, v, 300.0f, 300.0f, crater.handle);
    ScorchTerrainCells(v, v, 1024.0f, 1024.0f);
    AddPockmark(v, v, 1024);
    AddPockmark(v, v, 300);
    RebuildCacheTilesInRect(v, v, -v, -v);
  }
  SUCCEED();
}

}  // namespace
