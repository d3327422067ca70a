/*
 * Feeds terrain sections to LoadTerrainGrid and compares what it leaves in the global grid, tile
 * table, light map, block maxima and tile source with values worked out by hand. The small cases
 * fill a TerrainSection, turn it into bytes and load it; the last one reads a real level from the
 * game folder. Level settings such as the light level or start file name have to be in place
 * before the load, because lighting and tile lookup run inside it. Where a case edits heights
 * afterwards, it calls ComputeTerrainLighting again. The results are globals, so each case depends
 * on its fixture or its own closing lines to reset them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/files/image_bmp.h"
#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/terrain_fixture.h"

namespace {

using TerrainLoad = TerrainTest;

// The section stores 256 x 256 tiles and flags but 257 x 257 heights, so the same cell has a
// different index in each array: cell (5, 3) is 3 * 256 + 5 in the first two and 3 * 257 + 5 in
// the heights. Using one stride for both would shift each following row by a further value.
TEST_F(TerrainLoad, AFullSectionIsReadToTheByteAfterTheHeights) {
  TerrainSection s;
  s.tiles.assign(256 * 256, 0);
  s.flags.assign(256 * 256, 0);
  s.heights.assign(257 * 257, 0);
  s.tiles[3 * 256 + 5] = 0x4001;  // tile 1, one quarter turn
  s.flags[3 * 256 + 5] = 0x08;
  s.heights[3 * 257 + 5] = 1000;
  s.heights[3 * 257 + 256] = 30000;  // each row's last value is dropped
  s.heights[256 * 257 + 5] = 30000;  // as is the last row
  std::vector<uint8_t> bytes = s.Bytes();
  const std::size_t end = bytes.size();
  bytes.push_back('X');  // what follows the section in the start file
  FILE* f = OpenBytes(bytes);
  ASSERT_EQ(LoadTerrainGrid(f), 1);
  // The caller goes on reading the start file from here, so the loader has to stop exactly before
  // the 'X', with no byte left over or taken too many.
  EXPECT_EQ(static_cast<std::size_t>(std::ftell(f)), end);
  std::fclose(f);
  EXPECT_EQ(CellAt(5, 3).tile, 0x4001);
  EXPECT_EQ(CellAt(5, 3).flags, 0x08);
  EXPECT_EQ(CellAt(5, 3).height, 512);
  EXPECT_EQ(CellAt(255, 3).height, 0);
  // Row 0 is where row 256 would land if the loader wrapped it round instead of dropping it.
  EXPECT_EQ(CellAt(5, 0).height, 0);
  EXPECT_EQ(gTileCount, 2);
}

// Scaling truncates towards zero: 999 * 0.512 = 511.49 is stored as 511, and -1000 becomes -512.
// Water and swell cells gain kCellNoDeform and a budget of 0, while a slow cell keeps its flags
// and gets the full initial budget.
TEST_F(TerrainLoad, HeightsAreScaledByPoint512AndWaterCellsBecomeNotDeformable) {
  TerrainSection s;
  s.columns = s.rows = 4;
  // A 4 x 4 section carries 5 x 5 heights, one more per row and column than it has cells.
  s.heights.assign(25, 0);
  s.flags.assign(16, 0);
  s.heights[0] = 1000;
  s.heights[1] = -1000;
  s.heights[2] = 999;
  s.flags[0] = kCellWater;
  s.flags[1] = kCellSwell;
  s.flags[2] = kCellSlow;
  ASSERT_EQ(LoadSection(s), 1);
  EXPECT_EQ(CellAt(0, 0).height, 512);
  EXPECT_EQ(CellAt(1, 0).height, -512);
  EXPECT_EQ(CellAt(2, 0).height, 511);
  EXPECT_EQ(CellAt(0, 0).flags, kCellWater | kCellNoDeform);
  EXPECT_EQ(CellAt(1, 0).flags, kCellSwell | kCellNoDeform);
  EXPECT_EQ(CellAt(2, 0).flags, kCellSlow);
  EXPECT_EQ(CellAt(0, 0).budget, 0);
  EXPECT_EQ(CellAt(2, 0).budget, kInitialCellBudget);
  // Cells outside a smaller section keep the empty cell.
  EXPECT_EQ(CellAt(4, 0).tile, kNoTile);
  EXPECT_EQ(CellAt(0, 4).flags, 0);
}

// Each failure has to undo what was already allocated, which is why the three global pointers are
// checked after every case and not just the return value. The cases cover sizes over 256, zero and
// negative numbers, a missing count, a count too large for 32 bits, and data that ends early.
TEST_F(TerrainLoad, BadHeadersAndShortSectionsFailAndLeaveNothingLoaded) {
  std::string log;
  os::SetDebugCapture(&log);
  struct Case {
    const char* header;
    int rows, columns;
    std::size_t cut;  // bytes cut off the end
  } cases[] = {
      {"257 256 2", 256, 256, 0}, {"256 257 2", 256, 256, 0}, {"0 4 2", 4, 4, 0}, {"4 -1 2", 4, 4, 0}, {"4 4 -3", 4, 4, 0}, {"4 4", 4, 4, 0}, {"4 4 99999999999", 4, 4, 0}, {"", 4, 4, 1}, {"", 4, 4, 50}, {"4 4 40", 4, 4, 0},  // more tiles than name lines: the names run into the cell data
  };
  for (const Case& c : cases) {
    TerrainSection s;
    s.header = c.header;
    s.rows = c.rows;
    s.columns = c.columns;
    std::vector<uint8_t> bytes = s.Bytes();
    bytes.resize(bytes.size() - c.cut);
    // This case loses another 60 bytes, so that after forty name lines have been looked for there
    // is too little data left to fill the cells.
    if (std::string(c.header) == "4 4 40") bytes.resize(bytes.size() - 60);
    FILE* f = OpenBytes(bytes);
    EXPECT_EQ(LoadTerrainGrid(f), 0) << c.header << " cut " << c.cut;
    std::fclose(f);
    EXPECT_EQ(gTerrainGrid, nullptr);
    EXPECT_EQ(gTileTable, nullptr);
    EXPECT_EQ(gTerrainLight, nullptr);
  }
  // The capture points at the local string, so it is switched off before the log is read and
  // before the string goes out of scope.
  os::SetDebugCapture(nullptr);
  EXPECT_NE(log.find("LoadTerrainGrid"), std::string::npos);
  EXPECT_EQ(LoadTerrainGrid(nullptr), 0);
}

TEST_F(TerrainLoad, AHeaderOf256By256IsTheLargestAccepted) {
  TerrainSection s;
  s.header = "256 256 2";
  EXPECT_EQ(LoadSection(s), 1);
}

// The section's table holds two tiles, so index 2 is the first one outside it. The low 14 bits are
// the index and the top two the rotation: 0xC001 is tile 1 turned three times, and as the fifth
// entry of a four-column section it sits in cell (0, 1).
TEST_F(TerrainLoad, ATileIndexBeyondTheTableHasNoTexture) {
  TerrainSection s;
  s.columns = s.rows = 4;
  s.tiles = {0, 1, 2, 0x3FFF, 0xC001};
  ASSERT_EQ(LoadSection(s), 1);
  EXPECT_EQ(TileTexture(CellAt(0, 0).tile), &gTileTable[0]);
  EXPECT_EQ(TileTexture(CellAt(1, 0).tile), &gTileTable[1]);
  EXPECT_EQ(TileTexture(CellAt(2, 0).tile), nullptr);
  EXPECT_EQ(TileTexture(CellAt(3, 0).tile), nullptr);
  EXPECT_EQ(TileTexture(CellAt(0, 1).tile), &gTileTable[1]) << "rotation bits are not the index";
  EXPECT_EQ(TileTexture(kNoTile), nullptr);
}

// Blocks start every 4 cells but span 5, so neighbours share their border cells: block 0 covers
// cells 0 to 4 and block 1 cells 4 to 8. Block 63 covers 252 to 256, and 256 wraps to 0. The
// maxima are of scaled heights, so 2000 shows up as 1024 and 1000 as 512.
TEST_F(TerrainLoad, BlockMaximaCoverFiveByFiveCellsAndWrap) {
  TerrainSection s;
  s.heights.assign(257 * 257, 0);
  s.heights[4 * 257 + 4] = 2000;  // cell (4, 4): blocks (0, 0) and (1, 1) and between
  s.heights[0 * 257 + 0] = 1000;  // cell (0, 0): block (0, 0) and, wrapping, block (63, 63)
  ASSERT_EQ(LoadSection(s), 1);
  const auto block = [](int bc, int br) { return gTerrainBlockMax[br * kTerrainBlocksPerSide + bc]; };
  EXPECT_EQ(block(0, 0), 1024);
  EXPECT_EQ(block(1, 1), 1024);
  EXPECT_EQ(block(1, 0), 1024);
  EXPECT_EQ(block(2, 2), 0);
  EXPECT_EQ(block(63, 63), 512);
}

// Level ground meets the lighting vector at 45 degrees, hence the factor 0.7071 before scale and
// offset. With bumpiness 0 every cell must get the same value, so two arbitrary cells and the
// average are enough to check.
TEST_F(TerrainLoad, FlatGroundTakesTheLightOfItsLevel) {
  struct Case {
    float level;
    int light;
  } cases[] = {{2.0f, 46}, {1.0f, 166}, {0.5f, 214}};
  for (const Case& c : cases) {
    gTerrainLevelSettings.lightLevel = c.level;
    gTerrainLevelSettings.lightBumpiness = 0.0f;
    ASSERT_EQ(LoadSection(TerrainSection{}), 1);
    EXPECT_EQ(gTerrainLight[0], c.light) << c.level;
    EXPECT_EQ(gTerrainLight[12345], c.light);
    EXPECT_NEAR(gTerrainAverageLight, 0.70710678f * TerrainLightScale() + TerrainLightOffset(), 1e-3);
    // The offset is applied to the whole-number light, not to the unrounded one: 46 - 0.11 =
    // 45.89, which is stored as 45.
    EXPECT_EQ(CellAt(7, 9).baseLight, c.light - 1) << "no noise: only the -1/9 offset, truncated";
    EXPECT_EQ(CellAt(7, 9).shownLight, CellAt(7, 9).baseLight);
  }
}

// Light values grow with the ground's turn towards the lighting vector (0, 1, -1).
TEST_F(TerrainLoad, TheLightFollowsTheSlopeAgainstTheLightingVector) {
  gTerrainLevelSettings.lightBumpiness = 0.0f;
  LoadFlat();
  // A ridge along x at row 100: the sun (0, 1, -1) shines from -z.
  for (int c = 0; c < 256; ++c) CellAt(c, 100).height = 400;
  // The ridge was written after loading, so the light map still describes flat ground until it is
  // computed again.
  ComputeTerrainLighting(256, 256);
  const int flat = gTerrainLight[TerrainCellIndex(5, 50)];
  const int facing = gTerrainLight[TerrainCellIndex(5, 99)];  // rising towards +z: faces -z
  const int away = gTerrainLight[TerrainCellIndex(5, 101)];
  // Grid point (5, 99) has flat ground on one side and the slope up to row 100 on the other, so
  // its light is the mean of the two: 0.8498 * 428 - 256 is about 107.7. Row 101 has the falling
  // slope on one side; its mean comes out negative and is held at 0.
  EXPECT_NEAR(CellLight(5, 99, gTerrainSun), (0.70710678f + 0.99247f) / 2 * 428 - 256, 0.05f);
  EXPECT_GT(facing, flat);
  EXPECT_EQ(away, 0) << "below 0 counts as 0";
}

// Turning lighting off clears the light map and its average but not the noise, so baseLight is the
// noise alone. The lower bound of 30 makes sure that noise was really added; it can be expected to
// hold because the largest value of the whole grid is taken.
TEST_F(TerrainLoad, WithLightingOffOnlyTheNoiseRemains) {
  gTerrainLevelSettings.lightingOn = 0;
  LoadFlat();
  int most = 0;
  for (int i = 0; i < kTerrainCellCount; ++i) {
    EXPECT_EQ(gTerrainLight[i], 0);
    most = std::max<int>(most, gTerrainGrid[i].baseLight);
  }
  EXPECT_EQ(gTerrainAverageLight, 0.0f);
  // Noise up to 0.222 * bumpiness * scale: 0.222 * 0.5 * 428 = 47.
  EXPECT_GT(most, 30);
  EXPECT_LE(most, 48);
}

// Cells up to the average light get the full noise; above it the noise shrinks in a straight line
// to nothing at 255. With an average of 47, a cell of 151 gets (255 - 151) / (255 - 47) = half.
TEST_F(TerrainLoad, NoiseIsFullOnDarkCellsAndLessOnBrightOnes) {
  gTerrainLevelSettings.lightBumpiness = 1.0f;
  LoadFlat();
  for (int c = 0; c < 256; ++c) CellAt(c, 40).height = 3000;  // a steep wall: bright and dark
  // A fixed seed gives the same noise on each run.
  os::Srand(7);
  ComputeTerrainLighting(256, 256);
  for (int i = 0; i < kTerrainCellCount; ++i) {
    const int v = gTerrainLight[i];
    const int noise = gTerrainGrid[i].baseLight - v;
    // The noise may reach -1 because of the small negative offset and the truncation that follows
    // it.
    EXPECT_GE(noise, -1) << i;
    const float f = v > gTerrainAverageLight ? (255.0f - v) / (255.0f - gTerrainAverageLight) : 1.0f;
    EXPECT_LE(noise, 0.2222f * TerrainLightScale() * f + 1) << i;
  }
}

TEST(TerrainTiles, FlipsMirrorRowsOrTurnTheTileUpsideDown) {
  uint8_t tile[32 * 32];
  // The i / 32 term keeps the rows distinct. With i * 7 alone each row starts 224 further on,
  // modulo 256, and the pattern would repeat every 8 rows, hiding a row moved to the wrong place.
  for (int i = 0; i < 32 * 32; ++i) tile[i] = static_cast<uint8_t>(i * 7 + i / 32);
  uint8_t flipped[32 * 32];
  std::copy(tile, tile + 1024, flipped);
  FlipTileVertical(flipped, 32);
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) ASSERT_EQ(flipped[r * 32 + c], tile[(31 - r) * 32 + c]);
  }
  // Flipping twice must give back the original, which also sets up the buffer for the horizontal
  // flip.
  FlipTileVertical(flipped, 32);
  EXPECT_TRUE(std::equal(tile, tile + 1024, flipped));
  FlipTileHorizontal(flipped, 32);
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) ASSERT_EQ(flipped[r * 32 + c], tile[r * 32 + 31 - c]);
  }
  // With an odd size the middle row has no partner and stays where it is.
  uint8_t odd[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  FlipTileVertical(odd, 3);
  EXPECT_EQ(std::vector<uint8_t>(odd, odd + 9), (std::vector<uint8_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

// The tile sources of a level named "demo.slk" in a game folder of its own.
class TerrainTileSources : public TerrainTest {
 protected:
  // The paths used here are relative, so the scratch folder has to exist before the pack folder is
  // created in it. The start file name is what leads the loader to the packs for "demo".
  void SetUp() override {
    TerrainTest::SetUp();
    folder_ = std::make_unique<ScratchFolder>();
    ASSERT_TRUE(folder_->ok());
    std::filesystem::create_directories("grids/packs");
    std::snprintf(gTerrainLevelSettings.startFileName, kTerrainNameSize, "demo.slk");
  }
  void TearDown() override {
    TerrainTest::TearDown();
    folder_.reset();
  }
  // Writes a 4-byte header and then the tiles one after another; cut shortens the last tile only.
  // The file name is in capitals although the level's is not, and the loader is expected to find
  // it all the same.
  void WriteRawPack(int tiles, int cut = 0) {
    std::ofstream pack("grids/packs/DEMO_01.pak", std::ios::binary);
    const uint8_t header[4] = {32, 0, 32, 0};
    pack.write(reinterpret_cast<const char*>(header), 4);
    for (int t = 0; t < tiles; ++t) {
      for (int i = 0; i < kTileBytes - (t == tiles - 1 ? cut : 0); ++i) {
        pack.put(static_cast<char>(t * 16 + i % 32));  // each row 0..31 plus the tile's base
      }
    }
  }
  std::unique_ptr<ScratchFolder> folder_;
};

TEST_F(TerrainTileSources, TheRawPackIsReadWholeAndItsTilesMirrored) {
  WriteRawPack(2);
  TerrainSection s;
  s.columns = s.rows = 4;
  s.tiles = {1};
  ASSERT_EQ(LoadSection(s), 1);
  EXPECT_EQ(gTerrainTileSource, TileSource::kRawPack);
  // The name lines stand before the cell data in the section. If the pack path read one too few or
  // too many, the cells would be read from the wrong place and this tile would not be 1.
  EXPECT_EQ(CellAt(0, 0).tile, 1) << "the name lines were read in step with the tiles";
  // Without a texture manager the tiles have no texture; the level still loads.
  EXPECT_EQ(gTileTable[1].record, nullptr);
  EXPECT_EQ(gTileTable[1].width, 0);
}

// The pack is one byte short of its second tile. The loader has to notice this before it uses up
// the name lines, since the tile files need those same lines and the cell data follows them.
TEST_F(TerrainTileSources, AShortRawPackMovesOnToTheTileFiles) {
  WriteRawPack(2, 1);
  std::string log;
  os::SetDebugCapture(&log);
  TerrainSection s;
  s.columns = s.rows = 4;
  s.tiles = {1};
  ASSERT_EQ(LoadSection(s), 1);
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(gTerrainTileSource, TileSource::kTileFiles);
  EXPECT_EQ(CellAt(0, 0).tile, 1);
  EXPECT_NE(log.find("fewer than 2 tiles"), std::string::npos);
}

TEST_F(TerrainTileSources, WithoutPacksEveryTileNameLineIsReadOnce) {
  TerrainSection s;
  s.columns = s.rows = 4;
  // These lines try the ways reading by line can slip: extra words, a line of 400 characters and
  // an empty line. If the long one were taken in pieces, each piece would count as a name and
  // later names would be read as cell data.
  s.names = {"grass.bmp extra words", std::string(400, 'n'), "", "rock.bmp"};
  s.tiles = {3};
  ASSERT_EQ(LoadSection(s), 1) << "a long name line is skipped whole";
  EXPECT_EQ(gTerrainTileSource, TileSource::kTileFiles);
  EXPECT_EQ(gTileCount, 4);
  EXPECT_EQ(CellAt(0, 0).tile, 3);
}

}  // namespace

namespace {

TEST(DemoLevelTerrain, TheRawPackOfTheGameFolderServesEveryTile) {
  // The loader uses paths relative to the game folder, so the working directory is changed for
  // this test and put back at the end. There is no fixture here, so the settings and the grid are
  // also reset by hand.
  char previous[4096];
  ASSERT_EQ(::getcwd(previous, sizeof previous), previous);
  ASSERT_EQ(::chdir(SARNHOLD_GAME_DIR), 0);
  gTerrainLevelSettings = TerrainLevelSettings{};
  std::snprintf(gTerrainLevelSettings.startFileName, kTerrainNameSize, "demo.slk");
  FILE* f = std::fopen("grids/demo.trn", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(LoadTerrainGrid(f), 1);
  std::fclose(f);
  EXPECT_EQ(gTerrainTileSource, TileSource::kRawPack) << "no back-end pack loader yet";
  EXPECT_EQ(gTileCount, 16);
  int water = 0, road = 0;
  for (int i = 0; i < kTerrainCellCount; ++i) {
    water += (gTerrainGrid[i].flags & (kCellWater | kCellSwell)) != 0;
    // The comparison is with the whole flag byte, because water and swell cells carry
    // kCellNoDeform too and would otherwise be counted as road.
    road += gTerrainGrid[i].flags == kCellNoDeform;
    EXPECT_LT(gTerrainGrid[i].tile & kTileIndexMask, 16);
  }
  EXPECT_GT(water, 1000);

  // The three forms of each tile hold the same texels: the single file (rows bottom first as
  // the bitmap stores them), the tile pack (bottom first) and the raw pack (mirrored).
  std::ifstream pfxFile("grids/packs/demo_01.pfx", std::ios::binary), pakFile("grids/packs/demo_01.pak", std::ios::binary);
  const std::vector<uint8_t> pfx((std::istreambuf_iterator<char>(pfxFile)), std::istreambuf_iterator<char>());
  const std::vector<uint8_t> pak((std::istreambuf_iterator<char>(pakFile)), std::istreambuf_iterator<char>());
  // Both files have a 4-byte header and 1024 bytes per tile; the .pfx also has 16 blocks of 32
  // bytes before its texels. Tile 7 therefore starts at 4 + 7 * 1024 = 7172 in the .pak and at
  // 7684 in the .pfx.
  ASSERT_EQ(pfx.size(), 4u + 16 * 32 + 16 * 1024u);
  ASSERT_EQ(pak.size(), 4u + 16 * 1024u);
  EXPECT_EQ(pfx[4 + 19], 5) << "palette 8-bit format";
  const char* names[] = {"grass1.bmp", "rock1.bmp", "deep.bmp", "scree.bmp"};
  const int indices[] = {0, 7, 12, 15};
  for (int k = 0; k < 4; ++k) {
    ImageRecord image{};
    ASSERT_EQ(LoadBitmapImage(&image, (std::string("tilesA\\") + names[k]).c_str()), 1) << names[k];
    ASSERT_EQ(image.width, 32);
    std::vector<uint8_t> raw(pak.begin() + 4 + 1024 * indices[k], pak.begin() + 4 + 1024 * (indices[k] + 1));
    // Mirroring the rows of the raw tile undoes the mirroring in the pack, after which it can be
    // compared byte for byte with the bitmap.
    FlipTileHorizontal(raw.data(), 32);
    const std::vector<uint8_t> bmp(image.pixels, image.pixels + 1024);
    EXPECT_EQ(bmp, raw) << names[k];
    EXPECT_TRUE(std::equal(bmp.begin(), bmp.end(), pfx.begin() + 4 + 16 * 32 + 1024 * indices[k])) << names[k];
    // LoadBitmapImage hands its pixels over to the caller, who has to free them.
    MemFree(image.pixels);
  }
  EXPECT_GT(road, 2 * 256 - 20) << "two rows of road, but where the river and its banks cross";
  EXPECT_LT(road, 2 * 256);
  FreeTerrainGrid();
  gTerrainLevelSettings = TerrainLevelSettings{};
  ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
