// The surface cache (pool sizes, lookups and reuse, mesh flags) and its tile builders (the shade
// remap tables, dithering, quarter turns, borders, the four variants).

#include <gtest/gtest.h>

#include <vector>

#include "app/core/detail_settings.h"
#include "soft_terrain_fixture.h"
#include "world/level_file.h"

namespace {

using namespace soft_terrain;

// Exercises the surface cache from pool sizing through lookup to the composed texels. A test loads
// a flat terrain, sets corner lights or tile words on its cells, fetches a block's tile with
// FindCacheTile, builds the cells named in a mask and reads the bytes of the texture record. The
// tile's staleCells mask links these steps: a build composes just the cells that are both
// requested and stale, so a test that changes lights or tile words marks the tile stale before it
// builds again. The view distance and detail option are globals, saved in SetUp and put back in
// TearDown.
class SoftTerrainCache : public SoftTerrainTest {
 protected:
  void SetUp() override {
    SoftTerrainTest::SetUp();
    savedDistance_ = *GetViewDistance();
    savedDetail_ = GetDetailOption(2);
    *GetViewDistance() = 17000;
    SetDetailOption(2, 0);
    gLevelVars.ditherOn = 1;
    gLevelVars.randdcOn = 0;
  }
  void TearDown() override {
    *GetViewDistance() = savedDistance_;
    SetDetailOption(2, savedDetail_);
    SoftTerrainTest::TearDown();
  }
  // A flat 256 x 256 grid of tile 0 (8 x 8 texels of set 3: value 8 r + c) and the cache.
  void LoadFlatWithTiles(int detail = 0) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.ok());
    // The loader flips and mirrors the picture, so the formula counts from the bottom right
    // corner. Set 1 then holds 4 x 4 squares of one value, and two halvings leave the value 8 r +
    // c in set 3, from 0 to 63.
    WriteTileImage("tiles1/a.bmp", 32, [](int x, int y) { return ((31 - y) / 4) * 8 + (31 - x) / 4; });
    TerrainSection s;
    s.names = {"a.bmp"};
    ASSERT_EQ(Load(s), 1);
    // The option goes in before InitTerrainRenderer, because the side of pool 0 depends on it: 256
    // with detail, 128 without.
    SetDetailOption(2, detail);
    ASSERT_EQ(InitTerrainRenderer(), 1);
  }
  // Sets the light the tile builders read; baseLight keeps its loaded value.
  static void SetLight(int column, int row, int light) { CellAt(column, row).shownLight = uint8_t(light); }
  int savedDistance_ = 0, savedDetail_ = 0;
};

TEST_F(SoftTerrainCache, PoolCountsGrowWithTheViewDistanceAndTheFieldOfView) {
  struct Case {
    int distance;
    float halfFov;
    int counts[4];
  };
  for (const Case& c : {Case{17000, 30.0f, {10, 75, 125, 140}}, Case{22000, 30.0f, {10, 75, 125, 311}},
                        Case{17000, 45.0f, {22, 168, 281, 315}}, Case{15000, 20.0f, {10, 75, 125, 125}}}) {
    int counts[4];
    SurfaceCachePoolCounts(c.distance, c.halfFov, counts);
    // From 30 to 45 degrees the counts grow by (45 / 30)² = 2.25, cut to whole tiles: 75 becomes
    // 168. At 20 degrees the first three stay at 10, 75 and 125, and a longer view distance raises
    // the last pool alone.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(counts[i], c.counts[i]) << c.distance << " " << c.halfFov << " pool " << i;
  }
}

TEST_F(SoftTerrainCache, MeshFlagsFollowTheRaisedVerticesAndTheirForcedNeighbours) {
  LoadFlat();
  for (int t : {0, 20, 150, 200}) EXPECT_EQ(ComputeTileMeshFlags(8, 8, t), 0u) << t;
  CellAt(9, 8).height = 100;  // vertex (0, 1) of the block at cells (8, 8)
  // 0x10 is the raised vertex itself; the other bits are the vertices it forces in, so that the
  // mesh around it has no gaps.
  EXPECT_EQ(ComputeTileMeshFlags(8, 8, 20), 0x10u | 0x200004u | 0x2u | 0x80000u | 0x1u);
  EXPECT_EQ(ComputeTileMeshFlags(8, 8, 100), 0u);  // strictly above the threshold
  CellAt(9, 8).height = 0;
  // Means shift arithmetically: -3 and 0 have the mean -2.
  CellAt(8, 8).height = -3;
  CellAt(9, 8).height = -2;
  EXPECT_EQ(ComputeTileMeshFlags(8, 8, 0) & 0x10u, 0u);
  CellAt(9, 8).height = -1;
  // The shift gives -3 >> 1 = -2, so a height of -1 is one above the mean and passes the threshold
  // 0. Division would round the mean to -1 and leave no difference.
  EXPECT_NE(ComputeTileMeshFlags(8, 8, 0) & 0x10u, 0u);
  // The last block column reads its last vertex column from cell column 0.
  CellAt(0, 10).height = 100;  // vertex (2, 4) of the block at cells (252, 8)
  // Column 252 + 4 is 256, which wraps to 0.
  EXPECT_EQ(ComputeTileMeshFlags(252, 8, 20) & 0x81u, 0x81u);
}

TEST_F(SoftTerrainCache, LookupsReuseTheLeastRecentlyUsedTileOfThePool) {
  LoadFlatWithTiles();
  CacheTile* a = FindCacheTile(0, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->key, 0);
  EXPECT_EQ(a->staleCells, 0xFFFFFFFFu);
  a->staleCells = 0;
  EXPECT_EQ(FindCacheTile(0, 0, 0), a);
  // A hit moves the tile to the tail, the most recently used end, which protects it from being the
  // next one reused.
  EXPECT_EQ(gCachePools[0].tail, a);
  EXPECT_EQ(a->staleCells, 0u);  // a hit keeps what is composed
  const int count = gCachePools[0].count;
  // Fills the rest of the pool with other blocks, which leaves the first tile as the least
  // recently used.
  for (int i = 1; i < count; ++i) ASSERT_NE(FindCacheTile(4 * i, 4, 0), a);
  CacheTile* reused = FindCacheTile(4, 200, 0);  // count + 1 blocks: the first one's tile
  EXPECT_EQ(reused, a);
  // The key is made of block numbers, four cells to a block: cell (4, 200) is block (1, 50).
  EXPECT_EQ(a->key, CacheKey(1, 50));
  EXPECT_EQ(a->staleCells, 0xFFFFFFFFu);
  // Block (0, 0) lost its tile to the reuse, so it now takes the next oldest one and not the tile
  // just handed out.
  EXPECT_NE(FindCacheTile(0, 0, 0), a);
  EXPECT_EQ(gCachePools[0].side, 128);
  EXPECT_EQ(gCachePools[3].side, 32);
  EXPECT_FLOAT_EQ(gCachePools[1].extent, 63.5f);
}

TEST_F(SoftTerrainCache, RemapTablesShadeDownTheRampsAndLeaveTheFixedColours) {
  ASSERT_TRUE(BuildTileBuilderTables());
  struct Case {
    int row, index, a, b;
  };
  for (const Case& c : {Case{1, 0x36, 0x36, 0x36}, Case{16, 0x36, 0x31, 0x30}, Case{16, 0x3F, 0x30, 0x30},
                        Case{4, 0x36, 0x33, 0x33}, Case{16, 0x90, 0x90, 0x90}, Case{16, 0xAF, 0xAF, 0xAF},
                        Case{16, 0xF7, 0xF7, 0xF7}, Case{17, 0x36, 0x31, 0x30}, Case{0, 0x12, 0x12, 0x12}}) {
    // Row r steps r - 1 colours down and stops at the bottom of the ramp: row 4 turns 0x36 into
    // 0x33. Row 17 repeats row 16, because dithering can raise the darkest row by one. At row 16
    // the tables differ for 0x36, which lets the light test below tell which one a build used.
    EXPECT_EQ(gRemapTableA[c.row * 256 + c.index], c.a) << c.row << " " << c.index;
    EXPECT_EQ(gRemapTableB[c.row * 256 + c.index], c.b) << c.row << " " << c.index;
  }
  for (int i = 0; i < kNoiseTableSize; ++i) ASSERT_EQ(gNoiseTable[i] & 15, 0);
  std::vector<uint8_t> first(gNoiseTable, gNoiseTable + kNoiseTableSize);
  ASSERT_TRUE(BuildTileBuilderTables());
  EXPECT_EQ(std::vector<uint8_t>(gNoiseTable, gNoiseTable + kNoiseTableSize), first);  // a fixed seed
}

TEST_F(SoftTerrainCache, LightsZeroCopyTheSourceAndLights255ShadeSixteenSteps) {
  LoadFlatWithTiles();
  for (bool dithered : {false, true}) {
    for (bool tableA : {false, true}) {
      SCOPED_TRACE(dithered * 2 + tableA);
      CacheTile* t = FindCacheTile(40, 40, 3);  // 8 x 8 texels per cell, set 3
      // A lookup that hits returns the tile with its composed cells, so without this the later
      // rounds would build nothing.
      t->staleCells = 0xFFFFFFFFu;
      for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) SetLight(40 + c, 40 + r, 0);
      EXPECT_EQ(BuildCacheTileVariant(t, 0x1, dithered, tableA), 0x1u);
      const uint8_t* texels = reinterpret_cast<const uint8_t*>(t->texture.record);
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) ASSERT_EQ(texels[i * 32 + j], i * 8 + j);
      for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c) SetLight(40 + c, 40 + r, 255);
      t->staleCells = 0xFFFFFFFFu;
      BuildCacheTileVariant(t, 0x1, dithered, tableA);
      // Source 0x36 is texel (6, 6): row 16 of the table.
      EXPECT_EQ(texels[6 * 32 + 6], dithered && tableA ? 0x31 : 0x30);
    }
  }
}

TEST_F(SoftTerrainCache, DitherRaisesAShareOfTexelsThatGrowsWithTheFraction) {
  LoadFlatWithTiles();
  CacheTile* t = FindCacheTile(40, 40, 3);
  SetLight(40, 40, 0);
  SetLight(41, 40, 0);
  // 16 units of light make one table row. From 0 at the top edge to 16 at the bottom, the fraction
  // grows down the cell without reaching the next row, so any change comes from the dither.
  SetLight(40, 41, 16);
  SetLight(41, 41, 16);
  BuildCacheTileVariant(t, 0x1, true, false);
  const uint8_t* texels = reinterpret_cast<const uint8_t*>(t->texture.record);
  int raised[8] = {};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) raised[i] += texels[i * 32 + j] != i * 8 + j;  // row 2: one step down
  EXPECT_EQ(raised[0], 0);
  EXPECT_GT(raised[7], raised[1]);
  EXPECT_GT(raised[6] + raised[7], raised[1] + raised[2]);
  // Undithered, the fraction never raises the row.
  t->staleCells = 0xFFFFFFFFu;
  BuildCacheTileVariant(t, 0x1, false, false);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) ASSERT_EQ(texels[i * 32 + j], i * 8 + j);
}

TEST_F(SoftTerrainCache, QuarterTurnsFollowTheTileWord) {
  LoadFlatWithTiles();
  const uint8_t* src = Texels(2, 0);
  for (int turn = 0; turn < 4; ++turn) {
    SCOPED_TRACE(turn);
    // The top two bits of the tile word count the quarter turns; the low bits stay 0 for tile 0.
    CellAt(40, 40).tile = uint16_t(turn << 14);
    CacheTile* t = FindCacheTile(40, 40, 3);
    t->staleCells = 0xFFFFFFFFu;
    BuildCacheTileVariant(t, 0x1, false, false);
    const uint8_t* out = reinterpret_cast<const uint8_t*>(t->texture.record);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        // Source row and column for each turn. With one turn, output texel (0, 1) reads source (1,
        // 7), which holds 15.
        const int sr[4] = {i, j, 7 - i, 7 - j}, sc[4] = {j, 7 - i, 7 - j, i};
        ASSERT_EQ(out[i * 32 + j], src[sr[turn] * 8 + sc[turn]]) << i << " " << j;
      }
  }
  // One quarter turn: output row 0 is the source's last column read downward.
  CellAt(40, 40).tile = 0x4000;
  CacheTile* t = FindCacheTile(40, 40, 3);
  t->staleCells = 0xFFFFFFFFu;
  BuildCacheTileVariant(t, 0x1, false, false);
  for (int j = 0; j < 8; ++j) EXPECT_EQ(reinterpret_cast<const uint8_t*>(t->texture.record)[j], src[j * 8 + 7]);
}

TEST_F(SoftTerrainCache, CellFiveAloneCopiesItsBordersIntoItsStaleNeighbours) {
  LoadFlatWithTiles();
  CacheTile* t = FindCacheTile(40, 40, 3);
  auto* out = reinterpret_cast<uint8_t*>(t->texture.record);
  // 0xEE lies above the source values of 0 to 63, so a byte still holding it was not written.
  std::fill(out, out + 32 * 32, uint8_t(0xEE));
  CellAt(41, 41).tile = 0x8000;  // cell 5 turned twice, so its borders differ from the others'
  EXPECT_EQ(BuildCacheTileVariant(t, 0x20, false, false), 0x20u);
  // The neighbours receive border texels but stay stale, so they are still composed in full when
  // their turn comes. The copies keep their edges from showing old texels until then.
  EXPECT_EQ(t->staleCells, 0xFFFFFFFFu & ~0x20u);
  EXPECT_EQ(BuildCacheTileVariant(t, 0x20, false, false), 0u);  // nothing stale left to build
  EXPECT_EQ(BuildCacheTileVariant(t, 0, false, false), 0u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(out[7 * 32 + 8 + k], out[8 * 32 + 8 + k]);        // cell 1's last row
    EXPECT_EQ(out[16 * 32 + 8 + k], out[15 * 32 + 8 + k]);      // cell 9's first row
    EXPECT_EQ(out[(8 + k) * 32 + 16], out[(8 + k) * 32 + 15]);  // cell 6's first column
    EXPECT_EQ(out[(8 + k) * 32 + 7], out[(8 + k) * 32 + 8]);    // cell 4's last column
  }
  EXPECT_EQ(out[0], 0xEE);  // cell 0 untouched
  // The corner belongs to cell 0, a diagonal neighbour, and the border copy leaves it alone.
  EXPECT_EQ(out[7 * 32 + 7], 0xEE);
}

TEST_F(SoftTerrainCache, TheLastBlockColumnTakesItsRightCornersFromColumnZero) {
  LoadFlatWithTiles();
  for (int r = 0; r < 256; ++r) SetLight(0, r, 255);
  CacheTile* t = FindCacheTile(252, 40, 3);
  BuildCacheTileVariant(t, 0x8, false, false);  // cell (0, 3): columns 255 and 0
  const uint8_t* out = reinterpret_cast<const uint8_t*>(t->texture.record);
  EXPECT_EQ(out[24], 0);  // source 0 at the unshaded left
  // If the right corners had kept light 0, this texel would still be 7.
  EXPECT_LT(out[31], 7);  // source 7 shaded toward the dark right edge
}

struct Variant {
  const char* name;
  int detail, dither;
  int side0;
};

// Runs the cache fixture once for each pairing of detail and dither.
class SoftTerrainCacheVariants : public SoftTerrainCache, public ::testing::WithParamInterface<Variant> {};

TEST_P(SoftTerrainCacheVariants, EachComposesItsPoolSizes) {
  const Variant& v = GetParam();
  LoadFlatWithTiles(v.detail);
  // BuildCacheTile takes no variant argument and picks the builder from the level's settings, so
  // the switch is set before the build.
  gLevelVars.ditherOn = v.dither;
  EXPECT_EQ(gCachePools[0].side, v.side0);
  for (int pool = 0; pool < 4; ++pool) {
    for (int r = 0; r <= 4; ++r)
      for (int c = 0; c <= 4; ++c) SetLight(c, r, 100);
    CacheTile* t = FindCacheTile(0, 0, pool);
    EXPECT_EQ(BuildCacheTile(t, kAllCells), kAllCells);
    const int side = gCachePools[pool].side, n = side / 4;
    const uint8_t* out = reinterpret_cast<const uint8_t*>(t->texture.record);
    // Light 100 is six steps down every ramp (row 7, fraction 64: sometimes 8 when dithered).
    const int src = n == 64 ? Texels(0, 0)[0] : Texels(n == 32 ? 0 : (n == 16 ? 1 : 2), 0)[0];
    const int base = src & 0xF0;
    // A step that would leave the ramp stops at its base: a source of 0x25 less 6 would be 0x1F
    // and becomes 0x20.
    EXPECT_TRUE(out[0] == (src - 6 < base ? base : src - 6) || (v.dither && out[0] == (src - 7 < base ? base : src - 7)))
        << pool << " " << int(out[0]) << " from " << src;
    if (n == 64) {
      // Both texels come from one source texel, but the dither may shade them a row apart, so the
      // ramp alone is compared.
      EXPECT_EQ(out[1] & 0xF0, out[0] & 0xF0);  // doubled texels
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SoftTerrainCacheVariants, SoftTerrainCacheVariants,
                         ::testing::Values(Variant{"detail_dither", 1, 1, 256}, Variant{"detail_plain", 1, 0, 256},
                                           Variant{"dither", 0, 1, 128}, Variant{"plain", 0, 0, 128}),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

}  // namespace
