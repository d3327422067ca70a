// The terrain tile pack: built from the single tile files when missing (written to a temporary
// name and renamed), read back with every record and size checked.

#include <sys/stat.h>

#include "backend_fixture.h"
#include "render/terrain_tiles.h"

namespace glide_backend_test {
namespace {

// Takes a pack of three 32 x 32 palette tiles through being built, read back and refused by
// LoadTilePack. The grid file supplies the tile names, and a successful load fills gTileTable with
// records from the texture manager's pool. A refused load returns 0, and the tests then look for
// side effects: records still in use, or a grid file that has moved from its start. Tests that
// read a pack first let the loader build one, then restart the texture manager so that the record
// counts belong to the second load alone.
constexpr const char* kPack = "grids\\packs\\demo_01.pfx";

class TilePackTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    gTextureImages = 1;
    // Three entries, matching the count of 3 that the tests pass to LoadTilePack.
    ASSERT_TRUE(AllocTileTable(3));
    ::mkdir("grids", 0755);
    ::mkdir("grids/packs", 0755);
  }
  void TearDown() override {
    if (grid_) std::fclose(grid_);
    FreeTextureManager();
    FreeTerrainTiles();
    BackendTest::TearDown();
  }
  // Tile i is a 32 x 32 picture whose pixel (x, y), top row first, is (i * 40 + y) % 250.
  void WriteTiles(int count, const char* folder = "tilesA") {
    // With three tiles the values run 0 to 31, 40 to 71 and 80 to 111, so a single texel tells
    // both which tile and which row it came from.
    for (int i = 0; i < count; ++i)
      WriteFile(std::string(folder) + "\\t" + std::to_string(i) + ".bmp",
                Bitmap(32, 32, [i](int, int y) { return (i * 40 + y) % 250; }));
  }
  // The fixture owns the returned file: the next call or TearDown closes it, so a pointer from an
  // earlier call must not be used after that.
  FILE* Grid(const char* text) {
    if (grid_) std::fclose(grid_);
    grid_ = std::tmpfile();
    std::fputs(text, grid_);
    std::rewind(grid_);
    return grid_;
  }
  // A file that cannot be opened gives an empty vector, the same as an empty file, so callers
  // check the size before indexing.
  static std::vector<uint8_t> ReadAll(const char* path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path, "rb");
    if (!f) return out;
    // An int, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
    std::fclose(f);
    return out;
  }
  FILE* grid_ = nullptr;
};

TEST_F(TilePackTest, AMissingPackIsBuiltFromTheTileFilesAndWritten) {
  WriteTiles(3);
  // The second name ends in CR LF, and its tile is found only if the loader strips both
  // characters.
  FILE* grid = Grid("t0.bmp\nt1.bmp\r\nt2.bmp\nnext line\n");
  ASSERT_EQ(LoadTilePack(kPack, 3, grid), 1);
  // The grid file stands after the three names.
  char rest[32];
  ASSERT_NE(std::fgets(rest, sizeof rest, grid), nullptr);
  EXPECT_STREQ(rest, "next line\n");
  const std::vector<uint8_t> file = ReadAll("grids/packs/demo_01.pfx");
  // A 4-byte blob size, three records of 32 bytes, then three tiles of 1024 texels: 3172 bytes in
  // all.
  ASSERT_EQ(file.size(), 4u + 3 * 32 + 3 * 1024);
  EXPECT_EQ(file[0] | file[1] << 8 | file[2] << 16 | file[3] << 24, 3072);
  for (int i = 0; i < 3; ++i) {
    const TexRecord rec = ReadTexRecordBytes(file.data() + 4 + 32 * i);
    // The records in the file carry the foreign-data flag although the ones in memory do not,
    // since after a read the texels sit in one shared blob.
    EXPECT_EQ(rec.flags, kTexForeignData) << i;
    EXPECT_EQ(rec.size, 1024u);
    EXPECT_EQ(rec.largeLod, GR_LOD_32);
    EXPECT_EQ(rec.format, GR_TEXFMT_P_8);
    // Bottom row first in the pack.
    EXPECT_EQ(file[4 + 96 + 1024 * i], (i * 40 + 31) % 250) << i;
  }
  EXPECT_FALSE(fs::Exists("grids\\packs\\demo_01.pfx.tmp"));
  // In memory the tiles are loaded, turned upside down like the pack, and own their texels.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(gTileTable[i].record, nullptr);
    EXPECT_EQ(gTileTable[i].width, 32);
    EXPECT_EQ(gTileTable[i].record->data[0], (i * 40 + 31) % 250);
    EXPECT_FALSE(gTileTable[i].record->flags & kTexForeignData);
  }
}

TEST_F(TilePackTest, APackIsReadBackIntoTheTileTable) {
  WriteTiles(3);
  ASSERT_EQ(LoadTilePack(kPack, 3, Grid("t0.bmp\nt1.bmp\nt2.bmp\n")), 1);
  // Drops the records of the building load, so that the count of 3 below comes from reading the
  // pack.
  FreeTextureManager();
  ASSERT_EQ(InitTextureManager(), 1);
  ASSERT_TRUE(AllocTileTable(3));
  ::unlink("tilesA/t1.bmp");  // the pack is what is read now
  FILE* grid = Grid("t0.bmp\nt1.bmp\nt2.bmp\nafter\n");
  ASSERT_EQ(LoadTilePack(kPack, 3, grid), 1);
  EXPECT_EQ(TexRecordsInUse(), 3);
  for (int i = 0; i < 3; ++i) {
    const TexRecord* tex = gTileTable[i].record;
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(gTileTable[i].width, 32);
    EXPECT_EQ(gTileTable[i].height, 32);
    EXPECT_TRUE(tex->flags & kTexForeignData);  // texels in the pack's blob
    EXPECT_FALSE(tex->flags & kTexResident);
    EXPECT_EQ(tex->data[0], (i * 40 + 31) % 250);
    // The loader copies texel 995 over texel 993.
    EXPECT_EQ(tex->data[993], tex->data[995]);
  }
  // Tiles lie back to back in a single blob, 1024 bytes apart.
  EXPECT_EQ(gTileTable[1].record->data, gTileTable[0].record->data + 1024);
  char rest[16];
  ASSERT_NE(std::fgets(rest, sizeof rest, grid), nullptr);
  EXPECT_STREQ(rest, "after\n");
}

TEST_F(TilePackTest, AMissingTileSendsTheLoaderOnWithNothingTaken) {
  WriteTiles(2);
  FILE* grid = Grid("t0.bmp\nt1.bmp\nt9.bmp\n");
  EXPECT_EQ(LoadTilePack(kPack, 3, grid), 0);
  // At the start again, so another loader can read the same names; the two tiles that were found
  // have given their records back.
  EXPECT_EQ(std::ftell(grid), 0);
  EXPECT_EQ(TexRecordsInUse(), 0);
  EXPECT_FALSE(fs::Exists(kPack));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gTileTable[i].record, nullptr);
}

TEST_F(TilePackTest, TilesAreFoundInAnyOfTheFourFolders) {
  WriteTiles(1, "tilesA");
  WriteFile("tilesC\\t1.bmp", Bitmap(32, 32, [](int, int) { return 7; }));
  WriteFile("tilesD\\t2.bmp", Bitmap(32, 32, [](int, int) { return 8; }));
  ASSERT_EQ(LoadTilePack(kPack, 3, Grid("t0.bmp\nt1.bmp\nt2.bmp\n")), 1);
  EXPECT_EQ(gTileTable[1].record->data[0], 7);
  EXPECT_EQ(gTileTable[2].record->data[0], 8);
}

TEST_F(TilePackTest, APackThatCannotBeWrittenLeavesTheTilesLoaded) {
  WriteTiles(3);
  ::rmdir("grids/packs");
  // Building still counts as success, because the tiles were already loaded from their own files;
  // only the log tells of the failed write.
  ASSERT_EQ(LoadTilePack(kPack, 3, Grid("t0.bmp\nt1.bmp\nt2.bmp\n")), 1);
  EXPECT_NE(log.find("could not write"), std::string::npos) << log;
  EXPECT_NE(gTileTable[2].record, nullptr);
  EXPECT_FALSE(fs::Exists(kPack));
}

TEST_F(TilePackTest, DamagedPacksAreRefused) {
  WriteTiles(3);
  ASSERT_EQ(LoadTilePack(kPack, 3, Grid("t0.bmp\nt1.bmp\nt2.bmp\n")), 1);
  const std::vector<uint8_t> good = ReadAll("grids/packs/demo_01.pfx");
  // Each case damages one spot of a good pack. Records start at byte 4 and are 32 bytes long, so 4
  // + 32 + 12 is byte 12 of the second record: its size goes from 1024 to 1025. Cutting at 2100
  // leaves the first tile whole and 976 bytes of the second.
  struct Case {
    const char* what;
    std::size_t offset;  // byte to change (or the new size when cutting)
    int value;           // -1: cut the file at offset
  } cases[] = {
      {"blob size against the records", 0, 0x01},
      {"a record's size", 4 + 32 + 12, 0x01},
      {"a record's LOD", 4 + 16 + 1, 9},
      {"a record's aspect", 4 + 64 + 18, 7},
      {"a record's format", 4 + 19, 6},
      {"an NCC flag on a palette tile", 4 + 3, 0x40},
      {"the blob cut short", 4 + 96 + 2000, -1},
      {"the records cut short", 50, -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.value < 0) bad.resize(c.offset);
    else bad[c.offset] = uint8_t(c.value);
    WriteFile(kPack, bad);
    FreeTextureManager();
    ASSERT_EQ(InitTextureManager(), 1);
    FILE* grid = Grid("t0.bmp\nt1.bmp\nt2.bmp\n");
    // The single tile files are still in place, yet a damaged pack is refused and not rebuilt from
    // them.
    EXPECT_EQ(LoadTilePack(kPack, 3, grid), 0) << c.what;
    EXPECT_EQ(TexRecordsInUse(), 0) << c.what;
    EXPECT_EQ(std::ftell(grid), 0) << c.what;
  }
}

TEST_F(TilePackTest, APackWithMoreTilesThanRecordsLeftIsRefused) {
  WriteTiles(3);
  ASSERT_EQ(LoadTilePack(kPack, 3, Grid("t0.bmp\nt1.bmp\nt2.bmp\n")), 1);
  FreeTextureManager();
  ASSERT_EQ(InitTextureManager(), 1);
  while (TexRecordsLeft() > 2) ASSERT_NE(AllocTexRecord(), nullptr);
  // Three tiles against two free records: the load is refused as a whole, and the two records stay
  // free.
  EXPECT_EQ(LoadTilePack(kPack, 3, Grid("t0.bmp\nt1.bmp\nt2.bmp\n")), 0);
  EXPECT_EQ(TexRecordsLeft(), 2);
}

TEST_F(TilePackTest, TheTrueColourPackIsNotOffered) {
  EXPECT_EQ(LoadTrueColorTilePack("grids\\packs\\demo.pD3", 3, Grid("t0.bmp\n")), 0);
}

}  // namespace
}  // namespace glide_backend_test
