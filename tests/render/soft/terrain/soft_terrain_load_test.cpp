// The software builds' terrain loader: the cells and their light block, the tile sets from the
// three packs or from the single images (with the reductions), the pack switches, and damaged
// sections.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/os/debug.h"
#include "soft_terrain_fixture.h"

namespace {

using namespace soft_terrain;
using SoftTerrainLoad = SoftTerrainTest;

// Two 4 x 4 cells' worth of section naming the tiles a and b, with the start file "lvl.slk".
TerrainSection SmallSection() {
  TerrainSection s;
  s.columns = s.rows = 4;
  s.names = {"a.bmp", "b.bmp"};
  // The loader names the packs after this global, cut at the dot, so the files become lvl_01.pak
  // to lvl_03.pak. It has to be set before Load.
  std::snprintf(gTerrainLevelSettings.startFileName, sizeof gTerrainLevelSettings.startFileName, "lvl.slk");
  return s;
}

// The two tile images and the game folder's packs folder.
void WriteTiles1() {
  std::filesystem::create_directories("grids/packs");
  // Image a stays below 0x80 and image b at or above it, so a texel shows which tile it came from.
  WriteTileImage("tiles1/a.bmp", 32, [](int x, int y) { return (x + 7 * y) & 0x7F; });
  WriteTileImage("tiles1/b.bmp", 32, [](int x, int y) { return 0x80 | ((3 * x + y) & 0x7F); });
}

TEST_F(SoftTerrainLoad, CellsLightsAndFlagsAreReadFromTheSectionAndItsLightBlock) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteTiles1();
  TerrainSection s = SmallSection();
  s.heights.assign(25, 0);
  s.heights[0] = 1000;
  s.heights[1] = -1000;
  s.flags.assign(16, 0);
  s.flags[0] = 0x10;
  s.flags[1] = 0x04;
  // Flags 0x10 and 0x40 each gain 0x20 on loading, while 0x04 is stored as it is.
  s.flags[2] = 0x40;
  s.tiles.assign(16, 1);
  s.tiles[3] = 0xFFFF;
  std::vector<uint8_t> light(4 * 5, 255);
  light[0] = 255;
  light[1] = 0;
  // A light byte is stored as (255 - byte) / 2, so 255 gives 0, 0 gives 127 and 100 gives 77.
  light[2] = 100;
  light[4] = 7;  // each row's last byte is skipped
  ASSERT_EQ(Load(s, light), 1);
  struct Want {
    int column, height, flags, light;
  };
  for (const Want& w : {Want{0, 512, 0x30, 0}, Want{1, -512, 0x04, 127}, Want{2, 0, 0x60, 77}}) {
    SCOPED_TRACE(w.column);
    EXPECT_EQ(CellAt(w.column, 0).height, w.height);
    EXPECT_EQ(CellAt(w.column, 0).flags, w.flags);
    EXPECT_EQ(CellAt(w.column, 0).shownLight, w.light);
    EXPECT_EQ(CellAt(w.column, 0).baseLight, w.light);
  }
  // The light block has five bytes per row for four cells. If the fifth were not skipped, this
  // cell would read the 7 and get light 124.
  EXPECT_EQ(CellAt(0, 1).shownLight, 0);  // the next row's first byte, not the skipped one
  EXPECT_EQ(CellAt(3, 0).tile, 0);        // a word of 0xFFFF reads as tile 0
  EXPECT_EQ(CellAt(2, 0).tile, 1);
  // The grid is larger than the 4 x 4 section, and cells beyond it are marked as having no tile.
  EXPECT_EQ(CellAt(4, 0).tile, kNoTile);  // outside the section
  EXPECT_EQ(CellAt(1, 1).budget, kInitialCellBudget);
  EXPECT_EQ(CellAt(0, 0).budget, 0);
}

TEST_F(SoftTerrainLoad, SingleImagesAreMirroredReducedAndWrittenAsPacksThatReloadTheSame) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteTiles1();
  ASSERT_EQ(Load(SmallSection()), 1);
  EXPECT_EQ(gSoftTileSource, SoftTileSource::kSingleImages);
  // Falling back to the images turns pack reading off and pack writing on. Later loads in the same
  // run inherit both switches, which is why tests set them again before a load that should read
  // packs.
  EXPECT_EQ(gUseTilePacks, 0);
  EXPECT_EQ(gWriteTilePacks, 1);
  // Set 1 holds the bitmap's rows bottom first, each mirrored.
  EXPECT_EQ(Texels(0, 0)[0], (31 + 7 * 31) & 0x7F);
  EXPECT_EQ(Texels(0, 1)[32 * 31 + 31], 0x80);
  for (int t = 0; t < 2; ++t)
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        // The reduction keeps every second texel of every second row and does not average: texel
        // (3, 5) of the half size tile is texel (6, 10) of the full one.
        ASSERT_EQ(Texels(1, t)[r * 16 + c], Texels(0, t)[2 * r * 32 + 2 * c]);
        if (r < 8 && c < 8) {
          ASSERT_EQ(Texels(2, t)[r * 8 + c], Texels(1, t)[2 * r * 16 + 2 * c]);
        }
      }
  // Copies, because the second load below replaces the tile sets.
  const std::vector<std::vector<uint8_t>> sets = {
      std::vector<uint8_t>(Texels(0, 0), Texels(0, 0) + 2 * 1024),
      std::vector<uint8_t>(Texels(1, 0), Texels(1, 0) + 2 * 256),
      std::vector<uint8_t>(Texels(2, 0), Texels(2, 0) + 2 * 64)};
  // A pack is a 4 byte header followed by the tiles' texels, so two tiles make 2052, 516 and 132
  // bytes.
  const std::size_t sizes[3] = {4 + 2 * 1024, 4 + 2 * 256, 4 + 2 * 64};
  for (int k = 0; k < 3; ++k) {
    const std::vector<uint8_t> pack = FileBytes("grids/packs/lvl_0" + std::to_string(k + 1) + ".pak");
    EXPECT_EQ(pack.size(), sizes[k]) << k;
  }
  // No temporary file stays behind once the pack is written.
  EXPECT_FALSE(std::filesystem::exists("grids/packs/lvl_01.pak.tmp"));

  // The next level of a run that wrote packs reads the single images again; a new run reads
  // the packs, which give the same sets.
  std::filesystem::remove_all("tiles1");
  // With the images gone, the second load can get these texels from the packs alone.
  gUseTilePacks = 1;
  gWriteTilePacks = 0;
  ASSERT_EQ(Load(SmallSection()), 1);
  EXPECT_EQ(gSoftTileSource, SoftTileSource::kPacks);
  EXPECT_EQ(gWriteTilePacks, 0);
  EXPECT_EQ(0, std::memcmp(Texels(0, 0), sets[0].data(), sets[0].size()));
  EXPECT_EQ(0, std::memcmp(Texels(1, 0), sets[1].data(), sets[1].size()));
  EXPECT_EQ(0, std::memcmp(Texels(2, 0), sets[2].data(), sets[2].size()));
}

TEST_F(SoftTerrainLoad, ATiles2ImageStandsInPlaceOfTheReduction) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteTiles1();
  // One texel differs from the rest, which shows where the flip and the mirroring put the
  // picture's corner. The values lie above those of image a, so they cannot come from its
  // reduction.
  WriteTileImage("tiles2/a.bmp", 16, [](int x, int y) { return 200 + (x == 0 && y == 0); });
  ASSERT_EQ(Load(SmallSection()), 1);
  // The picture's top left texel ends in the last row (rows bottom first), last column (mirrored).
  EXPECT_EQ(Texels(1, 0)[15 * 16 + 15], 201);
  EXPECT_EQ(Texels(1, 0)[0], 200);
  EXPECT_EQ(Texels(2, 0)[0], 200);  // set 3 reduces the tiles2 image
}

// The two switches before the load, whether packs exist by then, and the expected source.
// packsAfter tells whether the load under test wrote the packs, not whether they exist.
struct SwitchCase {
  const char* name;
  int use, write;
  bool packsBefore;
  SoftTileSource source;
  bool packsAfter;
};

class SoftTerrainPackSwitches : public SoftTerrainTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoftTerrainPackSwitches, DecideTheSourceAndWhetherPacksAreWritten) {
  const SwitchCase& c = GetParam();
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteTiles1();
  if (c.packsBefore) {
    // This load finds no packs and so writes them. It also turns gUseTilePacks off, so the switch
    // goes back on before the next load.
    ASSERT_EQ(Load(SmallSection()), 1);  // writes them
    ASSERT_TRUE(std::filesystem::exists("grids/packs/lvl_03.pak"));
    std::filesystem::remove("grids/packs/lvl_03.pak");
    gUseTilePacks = 1;
    ASSERT_EQ(Load(SmallSection()), 1);  // one missing: all from the images, written again
    ASSERT_TRUE(std::filesystem::exists("grids/packs/lvl_03.pak"));
    // An artificial file time marks the pack as old, so that a rewrite shows even when it produces
    // the same bytes.
    std::filesystem::last_write_time("grids/packs/lvl_01.pak", std::filesystem::file_time_type{});
  }
  gUseTilePacks = c.use;
  gWriteTilePacks = c.write;
  ASSERT_EQ(Load(SmallSection()), 1);
  EXPECT_EQ(gSoftTileSource, c.source);
  // The pack counts as written when it exists and no longer carries the artificial time. Where no
  // packs existed before, its presence is enough.
  const bool rewritten = std::filesystem::exists("grids/packs/lvl_01.pak") &&
                         std::filesystem::last_write_time("grids/packs/lvl_01.pak") != std::filesystem::file_time_type{};
  EXPECT_EQ(rewritten, c.packsAfter);
}

// The first case reads existing packs and leaves them alone. With reading off, the write switch
// decides whether the packs are renewed, and with reading on but no packs there, the load writes
// them although the write switch is 0.
INSTANTIATE_TEST_SUITE_P(
    SoftTerrainPackSwitches, SoftTerrainPackSwitches,
    ::testing::Values(SwitchCase{"packs", 1, 0, true, SoftTileSource::kPacks, false},
                      SwitchCase{"generatebinary", 0, 1, true, SoftTileSource::kSingleImages, true},
                      SwitchCase{"dontusebinary", 0, 0, true, SoftTileSource::kSingleImages, false},
                      SwitchCase{"no_packs_yet", 1, 0, false, SoftTileSource::kSingleImages, true}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(SoftTerrainLoad, APackOfAnotherTileSideOrCutShortLoadsTheSingleImages) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteTiles1();
  ASSERT_EQ(Load(SmallSection()), 1);
  for (const char* damage : {"side", "short"}) {
    SCOPED_TRACE(damage);
    std::vector<uint8_t> pack = FileBytes("grids/packs/lvl_02.pak");
    // The header starts with the tile side, low byte first. This pack holds 16 texel tiles, so 32
    // contradicts the set it is loaded for.
    if (std::string(damage) == "side") pack[0] = 32;
    else pack.resize(pack.size() - 1);
    std::ofstream("grids/packs/lvl_02.pak", std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
    // The previous load left reading off, and without this the damaged pack would not be opened at
    // all. Each load also writes the pack whole again, so the second round starts from an
    // undamaged file.
    gUseTilePacks = 1;
    gWriteTilePacks = 0;
    ASSERT_EQ(Load(SmallSection()), 1);
    EXPECT_EQ(gSoftTileSource, SoftTileSource::kSingleImages);
    EXPECT_EQ(FileBytes("grids/packs/lvl_02.pak").size(), 4u + 2 * 256);  // written whole again
  }
}

TEST_F(SoftTerrainLoad, MissingOrUnsafeTileNamesGetThePlaceholderAndNoTilesWriteNoPack) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteTiles1();
  std::filesystem::create_directories("tiles1/sub");
  // Real images with the values 99 and 98 lie where the names with a folder part would lead, so a
  // loader that followed such a name would give itself away by the texel.
  WriteTileImage("tiles1/sub/c.bmp", 32, [](int, int) { return 99; });
  WriteTileImage("c.bmp", 32, [](int, int) { return 98; });
  TerrainSection s = SmallSection();
  s.names = {"a.bmp", "missing.bmp", "sub\\c.bmp", "../c.bmp", "sub/c.bmp", ""};
  std::string log;
  os::SetDebugCapture(&log);
  ASSERT_EQ(Load(s), 1);
  os::SetDebugCapture(nullptr);
  for (int t = 1; t < 6; ++t) {
    SCOPED_TRACE(t);
    // Tile 1 names a missing file and serves as the reference for the placeholder.
    EXPECT_EQ(0, std::memcmp(Texels(0, t), Texels(0, 1), 1024));  // all the same placeholder
    EXPECT_NE(Texels(0, t)[0], 98);
    EXPECT_NE(Texels(0, t)[0], 99);
  }
  EXPECT_NE(log.find("missing.bmp"), std::string::npos) << log;
  EXPECT_NE(log.find("names no file"), std::string::npos) << log;

  // Clears the packs of the first load, so that the check below sees just what the load without
  // tiles does. That load inherits pack writing turned on and still writes none.
  std::filesystem::remove_all("grids");
  std::filesystem::create_directories("grids/packs");
  s.names.clear();
  ASSERT_EQ(Load(s), 1);
  EXPECT_EQ(gSoftTiles.count, 0);
  EXPECT_FALSE(std::filesystem::exists("grids/packs/lvl_01.pak"));
}

TEST_F(SoftTerrainLoad, APackNameWithoutADotIsTheWholeStartFileName) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  WriteTiles1();
  TerrainSection s = SmallSection();
  std::snprintf(gTerrainLevelSettings.startFileName, sizeof gTerrainLevelSettings.startFileName, "plain");
  // With no dot to cut at, the whole name is used, giving plain_01.pak to plain_03.pak.
  ASSERT_EQ(Load(s), 1);
  EXPECT_TRUE(std::filesystem::exists("grids/packs/plain_03.pak"));
}

// The header text given to the section, and the number of bytes cut from the end of the data,
// light block included.
struct DamageCase {
  const char* name;
  std::string header;
  std::size_t cut;
};

class SoftTerrainMalformed : public SoftTerrainTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SoftTerrainMalformed, SectionsFailWithADiagnosticAndNothingLoaded) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  TerrainSection s = SmallSection();
  // Without tile names the load needs no images, so a failure comes from the section itself.
  s.names = {};
  s.header = GetParam().header;
  std::string log;
  os::SetDebugCapture(&log);
  EXPECT_EQ(Load(s, {}, GetParam().cut), 0);
  // The capture points at the local string, so it is detached before the string goes out of scope.
  // The load is checked with EXPECT, which lets a failing case reach this line.
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("LoadTerrainGrid"), std::string::npos);
  // A failed load leaves neither a grid nor tile sets behind.
  EXPECT_EQ(gTerrainGrid, nullptr);
  EXPECT_EQ(gSoftTiles.set[0], nullptr);
}

// The grid takes at most 256 cells a side, so 257 and 300 are refused. The light block of a 4 x 4
// section is 4 * 5 = 20 bytes: a cut of 1 shortens it, 20 removes it, and 21 reaches into the data
// before it.
INSTANTIATE_TEST_SUITE_P(SoftTerrainMalformed, SoftTerrainMalformed,
                         ::testing::Values(DamageCase{"wide", "257 4 0", 0}, DamageCase{"deep", "4 300 0", 0},
                                           DamageCase{"empty", "0 4 0", 0}, DamageCase{"no_header", "x", 0},
                                           DamageCase{"names_missing", "4 4 3", 0},
                                           DamageCase{"light_block_short", "", 1},
                                           DamageCase{"no_light_block", "", 20},
                                           DamageCase{"heights_short", "", 21}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
