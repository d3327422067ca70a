// The texture loaders: every format a 3DF file may hold, .bfx archive entries (checked before
// use), 8-bit bitmaps, the alpha forms, textures from pixels, and records given back when a
// load fails.

#include "backend_fixture.h"
#include "render/sprite_sequence.h"
#include "tools/datakit/sprite_pack.h"
#include "render/glide/alpha_convert.h"
#include "render/glide/texture_names.h"

namespace glide_backend_test {
namespace {

// The tests here share one pattern: put a file on disk with WriteFile or an archive entry in with
// Mount, load it by name, then check the TexRecord that comes back. BfxEntry builds the archive
// entries in memory, and DrawTextured shows what a loaded texture looks like on the screen.
class TextureLoadTest : public BackendTest {
 protected:
  // The 32 file bytes of a record, then texels, then (optionally) an NCC table.
  static std::vector<uint8_t> BfxEntry(TexRecord rec, const std::vector<uint8_t>& texels, bool ncc) {
    std::vector<uint8_t> out(kTexRecordFileBytes);
    WriteTexRecordBytes(rec, out.data());
    out.insert(out.end(), texels.begin(), texels.end());
    // The table is added on the ncc argument alone, whatever rec.flags says. That lets a test
    // write an entry whose flag and contents disagree, such as a flag with no table behind it.
    if (ncc) {
      GuNccTable table{};
      // Two marker values are enough to tell that the table was read from the right place: one in
      // yRGB, and a negative one in iRGB that would come back wrong if its sign were lost.
      table.yRGB[3] = 77;
      table.iRGB[1][2] = -100;
      std::vector<uint8_t> bytes(kNccTableBytes);
      WriteNccTableBytes(table, bytes.data());
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
  }
  // Draws the texture bound on a 16 x 16 square at (0, 0), unshaded and unblended.
  static void DrawTextured(TexRecord* tex) {
    BindTexture(tex);
    // The combine unit passes the texture colour through alone, and the blend below replaces the
    // old pixel, so a pixel read back depends on the texel only.
    grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                   GR_COMBINE_OTHER_TEXTURE, false);
    grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
    grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
    grFogMode(GR_FOG_DISABLE);
    grChromakeyMode(GR_CHROMAKEY_DISABLE);
    grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
    GrVertex v[4] = {};
    const float xs[4] = {0, 16, 16, 0}, ys[4] = {0, 0, 16, 16};
    for (int i = 0; i < 4; ++i) {
      v[i].x = xs[i];
      v[i].y = ys[i];
      v[i].oow = 1.0f;
      // Glide texture coordinates run to 256 along the longer side whatever the texture's size, so
      // 16 pixels times 16 spans that side once. With oow at 1 there is no perspective to divide
      // out.
      v[i].tmuvtx[0] = {xs[i] * 16.0f, ys[i] * 16.0f, 1.0f};
    }
    grDrawTriangle(&v[0], &v[1], &v[2]);
    grDrawTriangle(&v[0], &v[2], &v[3]);
  }
};

TEST_F(TextureLoadTest, EveryFormatOfA3dfFileLoads) {
  struct Case {
    int format;
    int bytesPerTexel;
  } cases[] = {
      {GR_TEXFMT_RGB_332, 1},
      {GR_TEXFMT_YIQ_422, 1},
      {GR_TEXFMT_ALPHA_8, 1},
      {GR_TEXFMT_INTENSITY_8, 1},
      {GR_TEXFMT_ALPHA_INTENSITY_44, 1},
      {GR_TEXFMT_P_8, 1},
      {GR_TEXFMT_ARGB_8332, 2},
      {GR_TEXFMT_AYIQ_8422, 2},
      {GR_TEXFMT_RGB_565, 2},
      {GR_TEXFMT_ARGB_1555, 2},
      {GR_TEXFMT_ARGB_4444, 2},
      {GR_TEXFMT_ALPHA_INTENSITY_88, 2},
      {GR_TEXFMT_AP_88, 2},
  };
  for (const Case& c : cases) {
    // 16 x 8 with its mip levels down to 1 x 1 is not possible at 2:1 below 2 x 1; levels 16 to 2.
    const uint32_t bytes = grTexCalcMemRequired(GR_LOD_2, GR_LOD_16, GR_ASPECT_2x1, c.format);
    // The four levels hold 16 x 8 + 8 x 4 + 4 x 2 + 2 x 1 = 170 texels, of one or two bytes each
    // by format.
    std::vector<uint8_t> texels(bytes);
    // Steps of 7 give 256 different bytes before the pattern repeats, so texels read from a
    // shifted offset fail the comparison below. Adding the format makes each file's bytes differ
    // from the others'.
    for (uint32_t i = 0; i < bytes; ++i) texels[i] = uint8_t(i * 7 + c.format);
    const std::string name = "bitmaps\\fmt" + std::to_string(c.format) + ".3df";
    const std::vector<uint8_t> file = Tdf(c.format, GR_LOD_2, GR_LOD_16, GR_ASPECT_2x1, texels);
    ASSERT_FALSE(file.empty()) << c.format;
    WriteFile(name, file);
    // Asked for by any name: the last three letters become 3df.
    const std::string asked = "bitmaps\\fmt" + std::to_string(c.format) + ".bmp";
    TexRecord* tex = LoadTexture(asked.c_str());
    ASSERT_NE(tex, nullptr) << c.format;
    EXPECT_EQ(tex->format, c.format);
    EXPECT_EQ(tex->largeLod, GR_LOD_16);
    EXPECT_EQ(tex->smallLod, GR_LOD_2);
    EXPECT_EQ(tex->aspect, GR_ASPECT_2x1);
    EXPECT_EQ(tex->size, bytes);
    EXPECT_EQ(std::memcmp(tex->data, texels.data(), bytes), 0) << c.format;
    // Only the NCC formats need a decompression table, and the flag and the pointer must agree,
    // for a format without one as well.
    EXPECT_EQ((tex->flags & kTexHasNcc) != 0, IsNccFormat(c.format)) << c.format;
    EXPECT_EQ(tex->nccTable != nullptr, IsNccFormat(c.format)) << c.format;
    int16_t size[2];
    GetTextureSize(tex, size);
    EXPECT_EQ(size[0], 16);
    EXPECT_EQ(size[1], 8);
    // Drawable: bound and downloaded whole.
    BindTexture(tex);
    EXPECT_TRUE(tex->flags & kTexResident);
    // Reading a byte back from texture memory at the record's address shows that the texels really
    // arrived there, which the resident flag alone would not.
    EXPECT_EQ(glide::TextureMemoryByte(GR_TMU0, tex->address + 5), texels[5]) << c.format;
  }
}

TEST_F(TextureLoadTest, An8BitBitmapBecomesThePowerOfTwoPartOfItsTopLeft) {
  gTextureImages = 1;  // as during a level: rows top first
  // The picture's first row starts with 0 and its last with 3 * 19 = 57, so rows stored in the
  // wrong order would show in the comparison below.
  WriteFile("bitmaps\\odd.bmp", Bitmap(37, 20, [](int x, int y) { return (x + 3 * y) % 250; }));
  TexRecord* tex = LoadTexture("bitmaps\\odd.bmp");
  ASSERT_NE(tex, nullptr);
  int16_t size[2];
  GetTextureSize(tex, size);
  EXPECT_EQ(size[0], 32);
  EXPECT_EQ(size[1], 16);
  EXPECT_EQ(tex->format, GR_TEXFMT_P_8);
  EXPECT_EQ(tex->aspect, GR_ASPECT_2x1);
  EXPECT_EQ(tex->size, 512u);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(tex->data[y * 32 + x], (x + 3 * y) % 250) << x << "," << y;
  // Drawn with the renderer palette: 256 spans the 32 texels across, 128 the 16 down, so pixel
  // (5, 2) of the square shows texel (11, 5), grey 26.
  DrawTextured(tex);
  // The frame buffer holds 5-6-5 pixels, so the expected grey loses its low bits the same way: 26
  // becomes red 3, green 6 and blue 3 before FromPixel widens it again.
  EXPECT_EQ(Pixel(5, 2), FromPixel(uint16_t((26 >> 3) << 11 | (26 >> 2) << 5 | (26 >> 3))));
}

TEST_F(TextureLoadTest, AVeryLongBitmapIsCutToAShapeTheDeviceHolds) {
  gTextureImages = 1;
  WriteFile("bitmaps\\strip.bmp", Bitmap(256, 8, [](int x, int) { return x; }));
  TexRecord* tex = LoadTexture("bitmaps\\strip.bmp");
  ASSERT_NE(tex, nullptr);
  int16_t size[2];
  GetTextureSize(tex, size);
  // 256 x 8 is 32:1, while Glide's longest shape is 8:1. The height of 8 is kept, so the width is
  // cut to 8 * 8 = 64.
  EXPECT_EQ(size[0], 64);
  EXPECT_EQ(size[1], 8);
  EXPECT_EQ(tex->size, 512u);
}

TEST_F(TextureLoadTest, ABfxEntryIsUsedInPlaceWithItsNccTable) {
  TexRecord rec;
  rec.flags = kTexResident | kTexHasNcc;  // a resident bit in a file means nothing
  rec.smallLod = rec.largeLod = GR_LOD_8;
  rec.aspect = GR_ASPECT_1x1;
  rec.format = GR_TEXFMT_YIQ_422;
  rec.size = 64;
  std::vector<uint8_t> texels(64, 0x3c);
  Mount({{"bitmaps\\ncc.bfx", BfxEntry(rec, texels, true)}});
  // Counted after mounting and just before the load, so a difference can come only from
  // LoadTexture.
  const int before = TexRecordsInUse();
  TexRecord* tex = LoadTexture("bitmaps\\ncc.bmp");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(TexRecordsInUse(), before);  // archive textures take no record of the pool
  EXPECT_FALSE(tex->flags & kTexResident);
  EXPECT_TRUE(tex->flags & kTexHasNcc);
  ASSERT_NE(tex->nccTable, nullptr);
  EXPECT_EQ(tex->nccTable->yRGB[3], 77);
  EXPECT_EQ(tex->nccTable->iRGB[1][2], -100);
  EXPECT_EQ(tex->data[10], 0x3c);
  // The alpha loader hands archive textures back as they are.
  EXPECT_EQ(LoadTextureTrans("bitmaps\\ncc.bmp", 1)->format, GR_TEXFMT_YIQ_422);
}

TEST_F(TextureLoadTest, BadBfxEntriesAreRefused) {
  // A correct 8 x 8 palette texture of 64 bytes. The cases start from copies of it and spoil them,
  // so a refusal can be put down to what the case names.
  TexRecord good;
  good.smallLod = good.largeLod = GR_LOD_8;
  good.aspect = GR_ASPECT_1x1;
  good.format = GR_TEXFMT_P_8;
  good.size = 64;
  struct Case {
    const char* what;
    TexRecord rec;
    std::size_t texels;
    bool ncc;
  };
  std::vector<Case> cases;
  cases.push_back({"size against the codes", good, 64, false});
  cases.back().rec.size = 65;
  cases.push_back({"cut texels", good, 63, false});
  cases.push_back({"LOD out of range", good, 64, false});
  // Glide numbers its LODs from 0 for 256 down to 8 for 1, so 9 is the first code past the end.
  // The aspect codes likewise end at 6, which makes 7 the first bad one below.
  cases.back().rec.largeLod = 9;
  cases.push_back({"small LOD above large", good, 64, false});
  cases.back().rec.smallLod = GR_LOD_16;
  cases.push_back({"aspect", good, 64, false});
  cases.back().rec.aspect = 7;
  cases.push_back({"format", good, 64, false});
  cases.back().rec.format = 6;
  cases.push_back({"NCC flag on a palette format", good, 64, true});
  cases.back().rec.flags = kTexHasNcc;
  // Here format and flag agree with each other and the texels are complete; what is wrong is that
  // the entry ends where the table should begin.
  Case yiq{"NCC table missing", good, 64, false};
  yiq.rec.format = GR_TEXFMT_YIQ_422;
  yiq.rec.flags = kTexHasNcc;
  cases.push_back(yiq);
  for (const Case& c : cases) {
    std::vector<uint8_t> entry = BfxEntry(c.rec, std::vector<uint8_t>(c.texels, 1), c.ncc);
    Mount({{"bitmaps\\bad.bfx", entry}});
    // Cleared for each case so that the message found below cannot be left over from the one
    // before.
    log.clear();
    EXPECT_EQ(LoadTexture("bitmaps\\bad.bmp"), nullptr) << c.what;
    EXPECT_NE(log.find("bad texture record"), std::string::npos) << c.what << ": " << log;
  }
  // Twelve bytes are fewer than a record takes in the file, so this entry has to be refused before
  // any of its fields can be used.
  Mount({{"bitmaps\\tiny.bfx", std::vector<uint8_t>(12, 0)}});
  EXPECT_EQ(LoadTexture("bitmaps\\tiny.bmp"), nullptr);
  EXPECT_EQ(TexRecordsInUse(), 0);
}

TEST_F(TextureLoadTest, AFailedLoadGivesItsRecordBack) {
  // A 3DF file whose header reads but whose texels are cut short, and a damaged bitmap.
  std::vector<uint8_t> cut = Tdf(GR_TEXFMT_P_8, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(64, 3));
  // Tdf must have produced a file at all; erasing ten bytes from a shorter vector would be
  // undefined.
  ASSERT_GT(cut.size(), 10u);
  cut.erase(cut.end() - 10, cut.end());
  WriteFile("bitmaps\\cut.3df", cut);
  WriteFile("bitmaps\\broken.bmp", {'B', 'M', 1, 2, 3});
  EXPECT_EQ(LoadTexture("bitmaps\\cut.bmp"), nullptr);
  EXPECT_EQ(LoadTexture("bitmaps\\missing.bmp"), nullptr);
  EXPECT_EQ(LoadTexture("bitmaps\\broken.bmp"), nullptr);
  EXPECT_EQ(LoadTextureTrans("bitmaps\\broken.bmp", 1), nullptr);
  ImageRecord image{};
  EXPECT_EQ(LoadSpriteTexture(&image, "bitmaps\\missing.bmp", 0), 0);
  // One count at the end covers all five failed loads: a record kept by any of them would leave it
  // above zero.
  EXPECT_EQ(TexRecordsInUse(), 0);
}

TEST_F(TextureLoadTest, TransTexturesTakeTheirAlpha) {
  gTextureImages = 1;
  // A 4 x 4 picture whose top-left texel is transparent.
  auto pick = [](int x, int y) { return x == 0 && y == 0 ? kMagenta : 100; };
  WriteFile("bitmaps\\glow.bmp", Bitmap(4, 4, pick));
  TexRecord* smooth = LoadTextureTrans("bitmaps\\glow.bmp", 1);
  ASSERT_NE(smooth, nullptr);
  EXPECT_EQ(smooth->format, GR_TEXFMT_AP_88);
  EXPECT_EQ(smooth->size, 32u);
  // An AP_88 texel is two bytes, the palette index first and its alpha second. The 4 is the
  // picture's width, so these two helpers fit only this 4 x 4 texture.
  auto alpha = [&](const TexRecord* t, int x, int y) { return t->data[2 * (y * 4 + x) + 1]; };
  auto index = [&](const TexRecord* t, int x, int y) { return t->data[2 * (y * 4 + x)]; };
  // The transparent colour's index is replaced by 0 as well as getting alpha 0.
  EXPECT_EQ(index(smooth, 0, 0), 0);
  EXPECT_EQ(alpha(smooth, 0, 0), 0);
  // Texel (1, 1): one transparent neighbour -> e = 7.
  EXPECT_EQ(alpha(smooth, 1, 1), int(255 * (0.1 + 0.9 * 7 / 8.0)));
  // Corner (3, 3): three outside neighbours -> 168.
  EXPECT_EQ(alpha(smooth, 3, 3), 168);
  EXPECT_EQ(index(smooth, 3, 3), 100);
  // Alpha from brightness: grey 100 -> 3 * 100^2 / 510 = 58.
  TexRecord* bright = LoadTextureTrans("bitmaps\\glow.bmp", 0);
  ASSERT_NE(bright, nullptr);
  EXPECT_EQ(alpha(bright, 2, 2), 58);
  EXPECT_EQ(alpha(bright, 0, 0), 0);
}

TEST_F(TextureLoadTest, SmoothAlphaOfAnInnerOpaqueTexelIsFull) {
  static uint8_t pixels[64];
  std::memset(pixels, 9, sizeof pixels);
  pixels[0] = kMagenta;
  ImageRecord image{};
  ASSERT_EQ(MakeTextureFromPixels(&image, pixels, 8, 8, 0x10 | 4), 1);
  const TexRecord* tex = TextureOfImage(image);
  EXPECT_EQ(tex->format, GR_TEXFMT_AP_88);
  // Texel (4, 4) is far from the transparent corner and the edges, so all eight neighbours count
  // and the formula reaches 0.1 + 0.9 = 1, full alpha.
  EXPECT_EQ(tex->data[2 * (4 * 8 + 4) + 1], 255);
  EXPECT_EQ(tex->data[1], 0);
  EXPECT_TRUE(tex->flags & 0x10);              // alpha textures draw without depth writes
  EXPECT_FALSE(tex->flags & kTexForeignData);  // the converted texels are the record's
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 8);
}

TEST_F(TextureLoadTest, TextureFromPixelsChecksItsSize) {
  // Static because a texture made from pixels may point straight at them, and its record outlives
  // the test body. The 4096 bytes also cover the largest sizes tried below, 512 x 8 and 256 x 16.
  static uint8_t pixels[256 * 16];
  ImageRecord image{};
  EXPECT_EQ(MakeTextureFromPixels(&image, pixels, 24, 8, 4), 0);    // not a power of two
  EXPECT_EQ(MakeTextureFromPixels(&image, pixels, 512, 8, 4), 0);   // too wide
  EXPECT_EQ(MakeTextureFromPixels(&image, pixels, 256, 16, 4), 0);  // 16:1
  EXPECT_EQ(MakeTextureFromPixels(&image, nullptr, 8, 8, 4), 0);
  // Checked before the one good call, which does take a record.
  EXPECT_EQ(TexRecordsInUse(), 0);
  ASSERT_EQ(MakeTextureFromPixels(&image, pixels, 32, 32, 4), 1);
  EXPECT_EQ(TextureOfImage(image)->data, pixels);  // used in place
  EXPECT_EQ(TextureOfImage(image)->size, 1024u);
}

TEST_F(TextureLoadTest, TransSpritesLookInTheFxFolderFirst) {
  gTextureImages = 1;
  // Both files have the same name but different fills, so the first texel tells which folder was
  // read.
  WriteFile("bitmaps\\fx\\smoketrans.bmp", Bitmap(8, 8, [](int, int) { return kWhite; }));
  WriteFile("bitmaps\\smoketrans.bmp", Bitmap(8, 8, [](int, int) { return 10; }));
  ImageRecord image{};
  ASSERT_EQ(LoadSpriteTextureTrans(&image, "bitmaps\\smoketrans.bmp", 2), 1);
  const TexRecord* tex = TextureOfImage(image);
  EXPECT_EQ(tex->data[0], kWhite);
  EXPECT_TRUE(tex->flags & 2);
  // Without the fx\ copy the path itself.
  ASSERT_EQ(LoadSpriteTextureTrans(&image, "bitmaps\\othertrans.bmp", 0), 0);
  // The same name failed just above; once the file exists it must load, so a failed search may not
  // be remembered.
  WriteFile("bitmaps\\othertrans.bmp", Bitmap(8, 8, [](int, int) { return 10; }));
  ASSERT_EQ(LoadSpriteTextureTrans(&image, "bitmaps\\othertrans.bmp", 0), 1);
  EXPECT_EQ(TextureOfImage(image)->data[0], 10);
}

TEST(TextureNames, ExtensionsAndComponents) {
  char out[16];
  ASSERT_TRUE(MakeTextureName3df("a\\b.bmp", out, sizeof out));
  EXPECT_STREQ(out, "a\\b.3df");
  // A name without a dot stays as it is. Overwriting the last three letters blindly would turn
  // "abc" into "bfx".
  ASSERT_TRUE(MakeTextureNameBfx("abc", out, sizeof out));
  EXPECT_STREQ(out, "abc");
  ASSERT_TRUE(InsertPathComponent("x\\y\\z.bmp", "fx\\", out, sizeof out));
  EXPECT_STREQ(out, "x\\y\\fx\\z.bmp");
  ASSERT_TRUE(InsertPathComponent("z.bmp", "fx\\", out, sizeof out));
  EXPECT_STREQ(out, "fx\\z.bmp");
  // The result would not fit in 16 characters with its terminator, and the function reports that
  // instead of giving back a cut path.
  EXPECT_FALSE(InsertPathComponent("a\\very_long_name.bmp", "fx\\", out, sizeof out));
}

// A packed sequence read from the archives, bottom row first as the data kit packs it, becomes
// textures whose first row is the frame's top row.
TEST_F(TextureLoadTest, APackedSequenceFromTheArchivesIsTurnedTopRowFirst) {
  datakit::Frame frame(8, 8, 3);
  // Only the top row is 9 and the rest is 3, so one texel from the first row and one from the last
  // settle which way up the frame is.
  for (int x = 0; x < 8; ++x) frame.At(x, 0) = 9;
  const std::vector<uint8_t> packed = datakit::PackSequence({frame});
  ASSERT_EQ(packed[16 + 8 * 7], 9) << "the kit packs the bottom row first";
  Mount({{"sprites\\kit.sqc", packed}});
  gTextureImages = 1;
  Sequence s(SequenceDesc{"kit", 1, 1, 10, 0.0f, 0});
  const auto* tex = static_cast<const TexRecord*>(s.Frame(0, 0));
  ASSERT_NE(tex, nullptr);
  // The offsets below count two bytes per texel, so the format has to be certain first: 2 * (8 *
  // 7) is the index byte that starts the bottom row.
  ASSERT_EQ(tex->format, GR_TEXFMT_AP_88);
  EXPECT_EQ(tex->data[0], 9);
  EXPECT_EQ(tex->data[2 * (8 * 7)], 3);
}

}  // namespace
}  // namespace glide_backend_test
