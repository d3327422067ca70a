// The texture manager: names and where files are looked for, the three texel formats, NCC
// decoding, the packings by green bits, sprite flags, the table bound, tile packs and
// damaged files.

#include <cstdio>
#include <cstring>

#include "app/files/cln_archive.h"
#include "bfx_files.h"
#include "d3d_backend_fixture.h"
#include "render/d3d/bfx.h"
#include "render/d3d/tex_record.h"
#include "render/d3d/texels.h"
#include "render/sprite_sequence.h"
#include "render/terrain_tiles.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/cln_writer.h"
#include "tools/datakit/sprite_pack.h"

namespace d3d_backend_test {
namespace {

// Reads one texel back through a surface lock, so the tests compare what the texture really holds.
// Values of 16 bits are zero-extended. The checks are EXPECT because a failed ASSERT cannot return
// from a function with a value.
uint32_t Texel(TexRecord* r, int x, int y) {
  dd::SurfaceDesc desc;
  EXPECT_EQ(r->surface->Lock(nullptr, &desc), dd::DD_OK);
  const uint8_t* p = static_cast<const uint8_t*>(desc.pixels) + std::size_t(y) * desc.pitch;
  uint32_t v = 0;
  if (desc.pixelFormat.bitCount > 16) std::memcpy(&v, p + 4 * x, 4);
  else {
    uint16_t s;
    std::memcpy(&s, p + 2 * x, 2);
    v = s;
  }
  r->surface->Unlock();
  return v;
}

class D3dBackendTextures : public D3dBackendTest {
 protected:
  void SetUp() override {
    D3dBackendTest::SetUp();
    ASSERT_EQ(Open3DDisplay(1), 1);
    ASSERT_EQ(InitTextureManager(), 1);
    ::mkdir("bitmaps", 0755);
  }
  // A device whose format A is 1555 (one alpha bit) instead of 4444.
  void UseOneBitAlpha() {
    // The device is taken down completely before its description is replaced, because Init3D below
    // starts again from what WriteInfo leaves, and textures loaded afterwards get their format
    // from it.
    Close3DDisplay(1);
    Release3DDevice();
    Shutdown3D();
    os::BuildInfo info = DeviceInfo();
    info.guts.pixelFormat[1] = os::PixelFormatArgb1555();
    WriteInfo(info);
    ASSERT_EQ(Init3D(), 1);
    ASSERT_EQ(Open3DDisplay(1), 1);
    ASSERT_EQ(InitTextureManager(), 1);
  }
};

TEST(D3dBackendNcc, PaletteAddsSignExtendedAdjustmentsAndClamps) {
  std::vector<uint8_t> t = NccTable();
  PutAdjust(t, 16 + 6 * 3 + 2, 200);        // I 3 green +200
  PutAdjust(t, 16 + 24 + 6 * 3 + 0, -200);  // Q 3 red -200
  uint32_t pal[256];
  DecodeNccPalette(pal, t.data());
  EXPECT_EQ(pal[0x00], 0x000000u);
  EXPECT_EQ(pal[0x54], 0x785050u);  // y 80, I 1 red +40
  EXPECT_EQ(pal[0x56], 0x785032u);  // and Q 2 blue -30
  EXPECT_EQ(pal[0x02], 0x000000u);  // blue 0 - 30 clamps to 0
  EXPECT_EQ(pal[0xFC], 0xF0FFF0u);  // green 240 + 200 clamps to 255
  EXPECT_EQ(pal[0x1F], 0x00D810u);  // red 16 - 200 clamps to 0, green +200
}

// One packing case. The green depth alone picks the layout: 4 is 4444, 5 is 1555, 6 is 565, and 8
// leaves the 32 bits unchanged.
struct Packing {
  int greenBits;
  uint32_t argb, texel;
};
class D3dBackendPacking : public ::testing::TestWithParam<Packing> {};
TEST_P(D3dBackendPacking, PacksByGreenBits) {
  EXPECT_EQ(PackArgbByGreenBits(GetParam().argb, GetParam().greenBits), GetParam().texel);
}
// 0xFF081C08 with 6 green bits loses its alpha and becomes 8 >> 3 = 1, 0x1C >> 2 = 7 and 1, which
// is 0x0800 + 0x00E0 + 1 = 0x08E1. The two cases with 5 bits sit on either side of the alpha
// limit: 0x80 sets the top bit, 0x7F leaves it clear.
INSTANTIATE_TEST_SUITE_P(D3dBackendPacking, D3dBackendPacking,
                         ::testing::Values(Packing{4, 0x8FF08010u, 0x8F81u}, Packing{6, 0x00FFFFFFu, 0xFFFFu},
                                           Packing{6, 0xFF081C08u, 0x08E1u}, Packing{8, 0x12345678u, 0x12345678u},
                                           Packing{5, 0x80FF0008u, 0xFC01u}, Packing{5, 0x7FFF0008u, 0x7C01u}));

struct NameCase {
  const char* asked;
  const char* file;  // where the .bfx is written, or null: nothing loads
};
class D3dBackendTextureNames : public D3dBackendTextures, public ::testing::WithParamInterface<NameCase> {};
// The ending is swapped in names longer than three characters; abc and ab are looked for as they
// stand. Backslashes in the asked name still lead into the bitmaps folder. A name that finds
// nothing yields a record all the same, with width 0 and no texture.
TEST_P(D3dBackendTextureNames, LastThreeCharactersBecomeBfx) {
  if (GetParam().file) WriteBytes(GetParam().file, Bfx(5, 3, 1, std::vector<uint8_t>(64, 0x33)));
  TexRecord* r = LoadTexture(GetParam().asked);
  ASSERT_NE(r, nullptr);
  // The longer side is 256 >> lod, so lod 5 gives 8. By the same rule lod 4 gives 16 and lod 8 a
  // single texel.
  EXPECT_EQ(r->width, GetParam().file ? 8 : 0);
  EXPECT_EQ(r->texture != nullptr, GetParam().file != nullptr);
}
INSTANTIATE_TEST_SUITE_P(D3dBackendTextureNames, D3dBackendTextureNames,
                         ::testing::Values(NameCase{"bitmaps\\haze.3df", "bitmaps/haze.bfx"},
                                           NameCase{"bitmaps\\haze.bmp", "bitmaps/haze.bfx"},
                                           NameCase{"abc", "abc"}, NameCase{"ab", "ab"},
                                           NameCase{"bitmaps\\only3df.3df", nullptr}));

TEST_F(D3dBackendTextures, ALoose3dfIsNeverReadAndTheArchiveComesFirst) {
  WriteBytes("bitmaps/haze.3df", Bfx(5, 3, 1, std::vector<uint8_t>(64, 0x33)));
  EXPECT_EQ(LoadTexture("bitmaps\\haze.3df")->texture, nullptr);
  // An 8 x 8 loose file and a 16 x 16 archive entry of the same name: the entry wins.
  WriteBytes("bitmaps/haze.bfx", Bfx(5, 3, 1, std::vector<uint8_t>(64, 0x33)));
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(datakit::BuildArchive({{"bitmaps\\haze.bfx", Bfx(4, 3, 1, std::vector<uint8_t>(256, 0x33))}}, &archive,
                                    &error))
      << error;
  // The stream reads straight from the vector's memory, so archive must stay alive and keep its
  // size until the archives are closed.
  FILE* mem = fmemopen(archive.data(), archive.size(), "rb");
  ASSERT_TRUE(AttachClnArchive(mem, 0));
  EXPECT_EQ(LoadTexture("bitmaps\\haze.3df")->width, 16);
  CloseClnArchives();
  EXPECT_EQ(LoadTexture("bitmaps\\haze.3df")->width, 8);
}

// A packed sequence read from the archives, bottom row first as the data kit packs it, becomes
// textures whose first row is the frame's top row.
TEST_F(D3dBackendTextures, APackedSequenceFromTheArchivesIsTurnedTopRowFirst) {
  datakit::Frame frame(8, 8, 3);
  for (int x = 0; x < 8; ++x) frame.At(x, 0) = 9;
  const std::vector<uint8_t> packed = datakit::PackSequence({frame});
  // 16 bytes precede the pixels here and 8 * 7 skips seven rows of eight, so the frame's row 0 is
  // packed last.
  ASSERT_EQ(packed[16 + 8 * 7], 9) << "the kit packs the bottom row first";
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(datakit::BuildArchive({{"sprites\\kit.sqc", packed}}, &archive, &error)) << error;
  FILE* mem = fmemopen(archive.data(), archive.size(), "rb");
  ASSERT_TRUE(AttachClnArchive(mem, 0));
  // The flag is on before the sequence is built, and the inner block destroys the sequence while
  // the archives are still open and the flag still set.
  gTextureImages = 1;
  {
    Sequence s(SequenceDesc{"kit", 1, 1, 10, 0.0f, 0});
    auto* tex = static_cast<TexRecord*>(s.Frame(0, 0));
    ASSERT_NE(tex, nullptr);
    ASSERT_NE(tex->surface, nullptr);
    EXPECT_NE(Texel(tex, 0, 0), Texel(tex, 0, 1));
    // Without the turn the odd row would land at y 7: rows 0 and 1 would then match, and rows 1
    // and 7 would differ.
    EXPECT_EQ(Texel(tex, 0, 1), Texel(tex, 0, 7));
  }
  gTextureImages = 0;
  CloseClnArchives();
}

TEST_F(D3dBackendTextures, TheThreeFormatsDecodeIntoTheirTexelFormats) {
  // Format 1 in the standard 565 format: index 0x54 is (0x78, 0x50, 0x50).
  WriteBytes("bitmaps/a.bfx", Bfx(5, 3, 1, std::vector<uint8_t>(64, 0x54)));
  TexRecord* a = LoadTexture("bitmaps\\a.3df");
  ASSERT_NE(a->texture, nullptr);
  EXPECT_EQ(a->surface->Format(), os::PixelFormatRgb565());
  EXPECT_EQ(Texel(a, 7, 7), As565(0x785050));
  EXPECT_FLOAT_EQ(a->uScale, 1.f / 8);
  // Format 9 in format A (4444): alpha 0xA5 keeps its top nibble.
  std::vector<uint8_t> t9;
  for (int i = 0; i < 64; ++i) t9.insert(t9.end(), {0x54, 0xA5});
  WriteBytes("bitmaps/b.bfx", Bfx(5, 3, 9, t9));
  TexRecord* b = LoadTexture("bitmaps\\b.3df");
  ASSERT_NE(b->texture, nullptr);
  EXPECT_EQ(b->surface->Format(), os::PixelFormatArgb4444());
  EXPECT_EQ(Texel(b, 3, 4), 0xA755u);
  // Format 2: black with the texels as alpha.
  std::vector<uint8_t> t2(64, 0x30);
  t2[9] = 0xF0;
  WriteBytes("bitmaps/c.bfx", Bfx(5, 3, 2, t2));
  TexRecord* c = LoadTexture("bitmaps\\c.3df");
  ASSERT_NE(c->texture, nullptr);
  EXPECT_EQ(Texel(c, 1, 1), 0xF000u);
  EXPECT_EQ(Texel(c, 0, 0), 0x3000u);
  // Another format: a record without texture.
  WriteBytes("bitmaps/d.bfx", Bfx(5, 3, 10, std::vector<uint8_t>(128, 0)));
  TexRecord* d = LoadTexture("bitmaps\\d.3df");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->texture, nullptr);
}

TEST_F(D3dBackendTextures, AspectFiveAtLodOneIs32By128) {
  // Aspect 5 is one to four with the height as the longer side: 256 >> 1 = 128 high and 128 / 4 =
  // 32 wide.
  WriteBytes("bitmaps/tall.bfx", Bfx(1, 5, 1, std::vector<uint8_t>(32 * 128, 0x11)));
  TexRecord* r = LoadTexture("bitmaps\\tall.3df");
  int16_t size[2];
  GetTextureSize(r, size);
  EXPECT_EQ(size[0], 32);
  EXPECT_EQ(size[1], 128);
  EXPECT_NE(r->texture, nullptr);
}

TEST_F(D3dBackendTextures, OneAlphaBitIsOpaqueOnlyAboveTheThreshold) {
  UseOneBitAlpha();
  std::vector<uint8_t> t9;
  // Alpha 129 must come out opaque and 128 clear. That is one step above the limit in
  // PackArgbByGreenBits, which sets the bit from 0x80 on, so the two rules are not
  // interchangeable.
  for (int i = 0; i < 64; ++i) t9.insert(t9.end(), {0x54, uint8_t(i == 0 ? 129 : i == 1 ? 128
                                                                                        : 0)});
  WriteBytes("bitmaps/b.bfx", Bfx(5, 3, 9, t9));
  TexRecord* b = LoadTexture("bitmaps\\b.3df");
  ASSERT_NE(b->texture, nullptr);
  EXPECT_EQ(Texel(b, 0, 0), 0x8000u | 0x3D4Au);
  EXPECT_EQ(Texel(b, 1, 0), 0x3D4Au);
}

TEST_F(D3dBackendTextures, Flag8MakesIndex254TransparentAndTheTintKeepsAlpha) {
  std::vector<uint8_t> pixels(16 * 8, 7);
  pixels[3] = 254;
  ImageRecord image{};
  ASSERT_EQ(MakeTextureFromPixels(&image, pixels.data(), 16, 8, 8), 1);
  TexRecord* keyed = TextureOfImage(image);
  EXPECT_EQ(keyed->flags, 8u);
  EXPECT_EQ(keyed->surface->Format(), os::PixelFormatArgb1555());
  EXPECT_EQ(Texel(keyed, 3, 0), 0u);
  EXPECT_EQ(Texel(keyed, 4, 0), PackArgbByGreenBits(PaletteArgb(7), 5));
  ASSERT_EQ(MakeTextureFromPixels(&image, pixels.data(), 16, 8, 0), 1);
  TexRecord* plain = TextureOfImage(image);
  EXPECT_EQ(Texel(plain, 3, 0), As565(PaletteArgb(254)));
  // Tinting: format A (4444) keeps each texel's alpha nibble.
  std::vector<uint8_t> t9;
  for (int i = 0; i < 64; ++i) t9.insert(t9.end(), {0x54, uint8_t(i * 4)});
  WriteBytes("bitmaps/b.bfx", Bfx(5, 3, 9, t9));
  TexRecord* b = LoadTexture("bitmaps\\b.3df");
  TintTexture(b, 0x20F010);
  // The tint replaces the colour instead of mixing with it: 0x20F010 is cut to 2, F, 1 and nothing
  // of the old 7, 5, 5 remains.
  EXPECT_EQ(Texel(b, 7, 7), 0xF2F1u);
  EXPECT_EQ(Texel(b, 0, 0), 0x02F1u);
}

TEST_F(D3dBackendTextures, TransSpritesLoseAlphaWhereTheirPictureIs254) {
  std::vector<uint8_t> t9;
  for (int i = 0; i < 64; ++i) t9.insert(t9.end(), {0x54, 0xFF});
  WriteBytes("bitmaps/smoketrans.bfx", Bfx(5, 3, 9, t9));
  std::vector<uint8_t> picture(64, 3);
  picture[0] = 254;
  WriteBytes("bitmaps/smoketrans.bmp", datakit::EncodeBmp(8, 8, picture.data(), std::vector<uint8_t>(1024, 0).data()));
  ImageRecord image{};
  ASSERT_EQ(LoadSpriteTextureTrans(&image, "bitmaps\\smoketrans.bmp", 2), 1);
  TexRecord* r = TextureOfImage(image);
  EXPECT_EQ(r->flags, 2u | kTexTransFlag);
  EXPECT_EQ(r->surface->Format(), os::PixelFormatArgb1555());
  // The cleared texels are counted, not located, so the test does not depend on which row of the
  // bitmap comes first.
  int cleared = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) cleared += (Texel(r, x, y) & 0x8000u) ? 0 : 1;
  EXPECT_EQ(cleared, 1);
}

TEST_F(D3dBackendTextures, The4097thLoadFailsAndTheFirstStayValid) {
  WriteBytes("bitmaps/a.bfx", Bfx(8, 3, 1, std::vector<uint8_t>(1, 0x54)));
  TexRecord* first = LoadTexture("bitmaps\\a.3df");
  // Loading the same name again takes a new slot each time, so one file is enough to fill the
  // table. The count starts at 1 because first already holds a slot.
  for (int i = 1; i < kTextureTableSize; ++i) ASSERT_NE(LoadTexture("bitmaps\\a.3df"), nullptr) << i;
  EXPECT_EQ(LoadTexture("bitmaps\\a.3df"), nullptr);
  EXPECT_EQ(LoadTextureTrans("bitmaps\\a.bmp", 0), nullptr);
  ImageRecord image{};
  EXPECT_EQ(MakeTextureFromPixels(&image, nullptr, 8, 8, 0), 0);
  EXPECT_EQ(first->width, 1);
  EXPECT_EQ(Texel(first, 0, 0), As565(0x785050));
}

struct Damaged {
  const char* what;
  std::vector<uint8_t> file;
};
class D3dBackendDamagedBfx : public D3dBackendTextures, public ::testing::WithParamInterface<Damaged> {};
TEST_P(D3dBackendDamagedBfx, GivesARecordWithoutTexture) {
  WriteBytes("bitmaps/bad.bfx", GetParam().file);
  TexRecord* r = LoadTexture("bitmaps\\bad.3df");
  // Damage shows as a null texture in a record that exists; a null record is what a full table
  // gives.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->texture, nullptr);
}
// Works on its own copy of the bytes. n must not exceed the size, or the unsigned subtraction
// wraps to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> f, std::size_t n) {
  f.resize(f.size() - n);
  return f;
}
// Lod 5 with aspect 3 needs 8 * 8 = 64 texels, so 63 is one short. A format 1 file ends with its
// colour table, so losing one byte spoils the table; format 2 has none, and the same cut hits the
// texels.
INSTANTIATE_TEST_SUITE_P(
    D3dBackendDamagedBfx, D3dBackendDamagedBfx,
    ::testing::Values(Damaged{"short header", std::vector<uint8_t>(20, 0)},
                      Damaged{"lod 9", Bfx(9, 3, 1, std::vector<uint8_t>(1, 0))},
                      Damaged{"aspect 7", Bfx(5, 7, 1, std::vector<uint8_t>(64, 0))},
                      Damaged{"texels below the level", Bfx(5, 3, 1, std::vector<uint8_t>(63, 0))},
                      Damaged{"no ncc table", Cut(Bfx(5, 3, 1, std::vector<uint8_t>(64, 0)), 1)},
                      Damaged{"size beyond the file", Cut(Bfx(5, 3, 2, std::vector<uint8_t>(64, 0)), 1)}),
    [](const auto& info) {
      std::string s = info.param.what;
      for (char& c : s) c = std::isalnum(uint8_t(c)) ? c : '_';
      return s;
    });

// Points the global tile table at this fixture's array for the length of one test. TearDown clears
// the globals again, so no pointer to a destroyed fixture is left behind.
class D3dBackendTilePacks : public D3dBackendTextures {
 protected:
  void SetUp() override {
    D3dBackendTextures::SetUp();
    gTileCount = 4;
    gTileTable = tiles_;
    WriteBytes("grid.txt", std::vector<uint8_t>(64, '\n'));
    grid_ = std::fopen("grid.txt", "rb");
  }
  void TearDown() override {
    std::fclose(grid_);
    gTileTable = nullptr;
    gTileCount = 0;
    D3dBackendTextures::TearDown();
  }
  // A pack of n 32 x 32 NCC tiles, tile i of index 0x10 * i, byte 995 of every tile 0xF0.
  static std::vector<uint8_t> Pack(int n) {
    std::vector<uint8_t> records, blob;
    for (int i = 0; i < n; ++i) {
      std::vector<uint8_t> h = Header(3, 3, 1, 1024, kBfxHasNccTable);
      records.insert(records.end(), h.begin(), h.end());
      std::vector<uint8_t> t(1024, uint8_t(0x10 * i));
      t[995] = 0xF0;
      blob.insert(blob.end(), t.begin(), t.end());
      const std::vector<uint8_t> table = NccTable();
      blob.insert(blob.end(), table.begin(), table.end());
    }
    // The pack opens with the blob size, low byte first, then come all records together, then each
    // tile's texels followed by its table. Two size bytes are filled in, so the blob must stay
    // below 65536 bytes.
    std::vector<uint8_t> f = {uint8_t(blob.size()), uint8_t(blob.size() >> 8), 0, 0};
    f.insert(f.end(), records.begin(), records.end());
    f.insert(f.end(), blob.begin(), blob.end());
    return f;
  }
  TextureHandle tiles_[4];
  FILE* grid_ = nullptr;
};

TEST_F(D3dBackendTilePacks, NccTilesFillTheTileTable) {
  WriteBytes("t.pfx", Pack(3));
  ASSERT_EQ(LoadTilePack("t.pfx", 3, grid_), 1);
  EXPECT_EQ(std::ftell(grid_), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(tiles_[i].record, nullptr);
    EXPECT_EQ(tiles_[i].width, 32);
    EXPECT_FLOAT_EQ(tiles_[i].record->uScale, 1.f / 32);
    EXPECT_EQ(Texel(tiles_[i].record, 0, 0), As565(uint32_t(0x10 * i) * 0x010101u));
  }
  // Byte 993 takes byte 995 (x 1, y 31).
  EXPECT_EQ(Texel(tiles_[0].record, 1, 31), As565(0xF0F0F0));
  EXPECT_EQ(LoadTilePack("missing.pfx", 3, grid_), 0);
}

TEST_F(D3dBackendTilePacks, APackStopsAtTheTablesEndKeepingItsTiles) {
  WriteBytes("t.pfx", Pack(3));
  // Starting at 2 leaves two free slots. The third tile finds none, yet the pack still counts as
  // loaded.
  for (int i = 2; i < kTextureTableSize; ++i) ASSERT_NE(NextTexRecord(), nullptr);
  ASSERT_EQ(LoadTilePack("t.pfx", 3, grid_), 1);
  EXPECT_NE(tiles_[0].record, nullptr);
  EXPECT_NE(tiles_[1].record, nullptr);
  EXPECT_EQ(tiles_[2].record, nullptr);
}

TEST_F(D3dBackendTilePacks, DamagedPacksLoadNothing) {
  // Each case spoils one place in a good pack of two. A refusal must leave neither a tile nor an
  // occupied record behind, not even for the tile that was sound.
  std::vector<uint8_t> p = Pack(2);
  WriteBytes("short.pfx", Cut(p, 1));
  EXPECT_EQ(LoadTilePack("short.pfx", 2, grid_), 0);
  std::vector<uint8_t> big = p;
  // Records begin at byte 4 and hold their texel size from byte 12 on, low byte first, so 0x0400
  // turns into 0x0800.
  big[4 + 12 + 1] = 0x08;  // texel size 2048: past the blob
  WriteBytes("big.pfx", big);
  EXPECT_EQ(LoadTilePack("big.pfx", 2, grid_), 0);
  std::vector<uint8_t> lod = p;
  lod[4 + 17] = 9;
  WriteBytes("lod.pfx", lod);
  EXPECT_EQ(LoadTilePack("lod.pfx", 2, grid_), 0);
  std::vector<uint8_t> small = p;
  small[4 + 12] = 0x00;
  small[4 + 13] = 0x03;  // 768 texels for a 32 x 32 tile
  WriteBytes("small.pfx", small);
  EXPECT_EQ(LoadTilePack("small.pfx", 2, grid_), 0);
  EXPECT_EQ(tiles_[0].record, nullptr);
  EXPECT_EQ(TexRecordsInUse(), 0);
}

TEST_F(D3dBackendTilePacks, TrueColorTilesAreReadAsBlueGreenRed) {
  std::vector<uint8_t> f(4, 0);
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 128 * 128; ++k) f.insert(f.end(), {0x08, uint8_t(0x10 * (i + 1)), 0xF8});
  // A tile that lacks one byte is dropped, while the complete tile before it still makes the load
  // succeed.
  f.resize(f.size() - 1);  // the second tile cut short
  WriteBytes("t.pD3", f);
  ASSERT_EQ(LoadTrueColorTilePack("t.pD3", 32, grid_), 1);
  ASSERT_NE(tiles_[0].record, nullptr);
  EXPECT_EQ(tiles_[0].width, 128);
  EXPECT_FLOAT_EQ(tiles_[0].record->uScale, 1.f / 128);
  // The bytes 08, 10, F8 are blue, green and red, hence 0xF81008. Looking at the last texel also
  // shows that the tile was filled to its end.
  EXPECT_EQ(Texel(tiles_[0].record, 127, 127), As565(0xF81008));
  EXPECT_EQ(tiles_[1].record, nullptr);
  WriteBytes("empty.pD3", {1, 2});
  EXPECT_EQ(LoadTrueColorTilePack("empty.pD3", 32, grid_), 0);
  EXPECT_EQ(LoadTrueColorTilePack("missing.pD3", 32, grid_), 0);
}

}  // namespace
}  // namespace d3d_backend_test
