// 3DF texture files: a fixture written byte by byte, files made by the encoder (with an NCC
// table from the small NCC encoder) loaded and drawn, and bad files refused.

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "glide_fixture.h"
#include "platform/glide/tdf_format.h"
#include "platform/glide/texture_formats.h"

namespace glide_test {
namespace {

namespace fsys = std::filesystem;

// Writes small 3DF files into a temporary directory and reads them back through the two-step
// loader. gu3dfGetInfo comes first and fills in the header and the number of bytes needed; the
// test then points info.data at a buffer of its own, and gu3dfLoad fills that buffer and the
// palette or NCC table in info. Files come either from literal text and bytes or from the encoder,
// whose input then serves as the expected result. One test goes on to draw the loaded texture, and
// another reads through a replaced file opener.
class TdfTest : public GlideTest {
 protected:
  void SetUp() override {
    GlideTest::SetUp();
    // The process id keeps test processes running side by side out of each other's files.
    // OpenInFixtureDir builds the same name on its own, so the two must change together.
    dir_ = fsys::temp_directory_path() / ("glide_tdf_" + std::to_string(::getpid()));
    fsys::create_directories(dir_);
  }
  void TearDown() override {
    // Runs after a failed ASSERT too, so an opener set by one test does not reach the next.
    glide::SetFileOpener(nullptr);
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fsys::remove_all(dir_, ec);
    GlideTest::TearDown();
  }
  // The stream is a temporary that closes at the end of its statement, so the bytes are in the
  // file before the path is returned. An existing file of that name is replaced, and a
  // subdirectory in the name must already exist.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // The text goes in without a terminating zero, and the tail supplies binary bytes, zeros
  // included, right after the header.
  static std::vector<uint8_t> Bytes(const std::string& text, std::initializer_list<int> tail = {}) {
    std::vector<uint8_t> b(text.begin(), text.end());
    for (int v : tail) b.push_back(uint8_t(v));
    return b;
  }
  fsys::path dir_;
};

TEST_F(TdfTest, HandWrittenFixtureLoads) {
  // 2 x 2 and 1 x 1 levels of ARGB 4444, big-endian words in the file.
  std::string path = Write("small.3df", Bytes("3df v1.1\r\nargb4444\nlod range: 1 2\naspect ratio: 1 1\n",
                                              {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xFF, 0x00}));
  Gu3dfInfo info{};
  ASSERT_TRUE(gu3dfGetInfo(path.c_str(), &info));
  EXPECT_EQ(info.header.width, 2u);
  EXPECT_EQ(info.header.height, 2u);
  EXPECT_EQ(info.header.large_lod, GR_LOD_2);
  EXPECT_EQ(info.header.small_lod, GR_LOD_1);
  EXPECT_EQ(info.header.aspect_ratio, GR_ASPECT_1x1);
  EXPECT_EQ(info.header.format, GR_TEXFMT_ARGB_4444);
  // Four texels and one texel of two bytes each: 8 + 2 = 10. The larger level comes first, so
  // data[4] is the 1 x 1 level.
  ASSERT_EQ(info.mem_required, 10u);
  std::vector<uint16_t> data(5);
  info.data = data.data();
  ASSERT_TRUE(gu3dfLoad(path.c_str(), &info));
  EXPECT_EQ(data[0], 0x1234);
  EXPECT_EQ(data[3], 0xDEF0);
  EXPECT_EQ(data[4], 0xFF00);
}

TEST_F(TdfTest, LongTextureWithPalette) {
  std::vector<uint8_t> file = Bytes("3df v1.0\nP8\nlod range: 8 8\naspect ratio: 1 8\n");
  for (int i = 0; i < 256; ++i) {  // palette entry i = 0x00i0i0i0 (big-endian)
    file.insert(file.end(), {0, uint8_t(i), uint8_t(i), uint8_t(i)});
  }
  // The LOD of 8 is the longer side, so 1:8 gives one column of eight texels. They follow the 1024
  // palette bytes in the file, yet land at the start of data, because the palette goes to
  // info.table: data[7] is 10 + 7 = 17.
  for (int i = 0; i < 8; ++i) file.push_back(uint8_t(10 + i));  // 1 x 8 texels
  std::string path = Write("long.3df", file);
  Gu3dfInfo info{};
  ASSERT_TRUE(gu3dfGetInfo(path.c_str(), &info));
  EXPECT_EQ(info.header.width, 1u);
  EXPECT_EQ(info.header.height, 8u);
  EXPECT_EQ(info.header.aspect_ratio, GR_ASPECT_1x8);
  std::vector<uint8_t> data(info.mem_required);
  info.data = data.data();
  ASSERT_TRUE(gu3dfLoad(path.c_str(), &info));
  EXPECT_EQ(info.table.palette.data[200], 0x00C8C8C8u);
  EXPECT_EQ(data[7], 17);
}

TEST_F(TdfTest, EncodedNccTextureLoadsAndDraws) {
  // A 16 x 16 gradient of terrain colours encoded with the small NCC encoder.
  std::vector<uint32_t> image(256);
  // Red runs from 60 to 120, green from 100 to 190 and blue from 40 to 100, so no channel
  // overflows into its neighbour.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) image[y * 16 + x] =
                                     0xFF000000u | uint32_t((60 + 4 * x) << 16) | uint32_t((100 + 6 * y) << 8) | uint32_t(40 + 2 * (x + y));
  glide::TdfImage tdf;
  tdf.format = GR_TEXFMT_YIQ_422;
  tdf.smallLod = tdf.largeLod = GR_LOD_16;
  tdf.aspect = GR_ASPECT_1x1;
  tdf.texels.resize(256);
  // Fills both the table and the texels of tdf, so it has to come before Encode3df.
  glide::EncodeNcc(image.data(), 256, &tdf.ncc, tdf.texels.data());
  std::string path = Write("ncc.3df", glide::Encode3df(tdf));

  Gu3dfInfo info{};
  ASSERT_TRUE(gu3dfGetInfo(path.c_str(), &info));
  EXPECT_EQ(info.header.format, GR_TEXFMT_YIQ_422);
  std::vector<uint8_t> data(info.mem_required);
  info.data = data.data();
  ASSERT_TRUE(gu3dfLoad(path.c_str(), &info));
  EXPECT_EQ(data, tdf.texels);
  EXPECT_EQ(std::memcmp(info.table.nccTable.yRGB, tdf.ncc.yRGB, 16), 0);
  EXPECT_EQ(std::memcmp(info.table.nccTable.iRGB, tdf.ncc.iRGB, sizeof tdf.ncc.iRGB), 0);
  EXPECT_EQ(std::memcmp(info.table.nccTable.qRGB, tdf.ncc.qRGB, sizeof tdf.ncc.qRGB), 0);

  // Drawn one texel per pixel: the decoded colours are near the originals.
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  // The table and texels drawn are those read back from the file, not the encoder's own, so the
  // picture depends on the loader as well.
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_NCC0, &info.table.nccTable);
  GrTexInfo tex{info.header.small_lod, info.header.large_lod, info.header.aspect_ratio, info.header.format,
                info.data};
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &tex);
  grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &tex);
  // 256 texture units over 16 texels and 16 pixels make one texel per pixel, so pixel (x, y) shows
  // data[y * 16 + x].
  Quad(0, 0, 16, 16, 255, 255, 255, 255, 1.0f, 256, 256);
  int worst = 0, total = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      Rgb p = Pixel(x, y);
      uint32_t o = image[y * 16 + x];
      // The error of a pixel is that of its worst channel. It includes what the 16-bit frame
      // buffer cuts off as well as the loss from the NCC encoding.
      int d = std::max({std::abs(p.r - int((o >> 16) & 0xFF)), std::abs(p.g - int((o >> 8) & 0xFF)),
                        std::abs(p.b - int(o & 0xFF))});
      worst = std::max(worst, d);
      total += d;
      // Against the decoded texel the match must be exact once it is cut to 565: 0xFF6957FF gives
      // 13, 21 and 31, packed as 0x6ABF.
      uint32_t exact = glide::DecodeNcc(info.table.nccTable, data[y * 16 + x]);
      EXPECT_EQ(p, FromPixel(uint16_t((((exact >> 16) & 0xFF) >> 3) << 11 | (((exact >> 8) & 0xFF) >> 2) << 5 |
                                      ((exact & 0xFF) >> 3))));
    }
  EXPECT_LT(worst, 24);
  // The integer division lets the sum of the errors reach 3071.
  EXPECT_LT(total / 256, 12);
}

TEST_F(TdfTest, EncoderRoundTripsEveryFormat) {
  for (int format : {GR_TEXFMT_RGB_332, GR_TEXFMT_ALPHA_8, GR_TEXFMT_INTENSITY_8, GR_TEXFMT_ALPHA_INTENSITY_44,
                     GR_TEXFMT_P_8, GR_TEXFMT_ARGB_8332, GR_TEXFMT_AYIQ_8422, GR_TEXFMT_RGB_565, GR_TEXFMT_ARGB_1555,
                     GR_TEXFMT_ARGB_4444, GR_TEXFMT_ALPHA_INTENSITY_88, GR_TEXFMT_AP_88, GR_TEXFMT_YIQ_422}) {
    glide::TdfImage tdf;
    tdf.format = format;
    tdf.smallLod = GR_LOD_1;
    tdf.largeLod = GR_LOD_8;
    tdf.aspect = GR_ASPECT_2x1;
    // The levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1, 43 texels in all: 43 bytes for the 8-bit
    // formats and 86 for the 16-bit ones.
    tdf.texels.resize(grTexCalcMemRequired(tdf.smallLod, tdf.largeLod, tdf.aspect, format));
    // Neighbouring bytes differ (5, 42, 79 and so on) and none repeats within 256, so swapped or
    // shifted bytes show up.
    for (size_t i = 0; i < tdf.texels.size(); ++i) tdf.texels[i] = uint8_t(i * 37 + 5);
    tdf.palette[3] = 0x00ABCDEF;
    tdf.ncc.yRGB[2] = 77;
    // A negative entry shows whether the sign survives the way through the file.
    tdf.ncc.iRGB[1][2] = -3;
    std::string path = Write("f.3df", glide::Encode3df(tdf));
    Gu3dfInfo info{};
    ASSERT_TRUE(gu3dfGetInfo(path.c_str(), &info)) << format;
    ASSERT_EQ(info.mem_required, tdf.texels.size());
    std::vector<uint8_t> data(info.mem_required);
    info.data = data.data();
    ASSERT_TRUE(gu3dfLoad(path.c_str(), &info)) << format;
    EXPECT_EQ(info.header.format, format);
    EXPECT_EQ(info.header.width, 8u);
    EXPECT_EQ(info.header.height, 4u);
    EXPECT_EQ(data, tdf.texels) << format;
    if (format == GR_TEXFMT_P_8 || format == GR_TEXFMT_AP_88) {
      EXPECT_EQ(info.table.palette.data[3], 0x00ABCDEFu);
    }
    if (format == GR_TEXFMT_AYIQ_8422) {
      EXPECT_EQ(info.table.nccTable.iRGB[1][2], -3);
    }
  }
  glide::TdfImage wrongSize;
  wrongSize.texels.resize(3);
  EXPECT_TRUE(glide::Encode3df(wrongSize).empty());
}

TEST_F(TdfTest, BadFilesAreRefused) {
  // Broken in turn: the signature, the format name, a size that is not a power of two, a range
  // with the small level above the large one, the aspect ratio, extra text on a line, a missing
  // last line, a long text without a line end, and an empty file.
  const std::vector<uint8_t> files[] = {
      Bytes("3dx v1.1\nrgb565\nlod range: 1 1\naspect ratio: 1 1\n", {0, 0}),
      Bytes("3df v1.1\nrgb999\nlod range: 1 1\naspect ratio: 1 1\n", {0, 0}),
      Bytes("3df v1.1\nrgb565\nlod range: 3 256\naspect ratio: 1 1\n", {0, 0}),
      Bytes("3df v1.1\nrgb565\nlod range: 256 1\naspect ratio: 1 1\n", {0, 0}),
      Bytes("3df v1.1\nrgb565\nlod range: 1 1\naspect ratio: 3 1\n", {0, 0}),
      Bytes("3df v1.1\nrgb565\nlod range: 1 1 junk\naspect ratio: 1 1\n", {0, 0}),
      Bytes("3df v1.1\nrgb565\nlod range: 1 1"),
      Bytes(std::string(400, 'x')),
      Bytes(""),
  };
  int n = 0;
  for (const auto& f : files) {
    // n has already moved on when a failure prints it, so bad0.3df is reported as 1.
    std::string path = Write("bad" + std::to_string(n++) + ".3df", f);
    Gu3dfInfo info{};
    EXPECT_FALSE(gu3dfGetInfo(path.c_str(), &info)) << n;
  }
  EXPECT_FALSE(gu3dfGetInfo((dir_ / "missing.3df").c_str(), nullptr));
  Gu3dfInfo info{};
  EXPECT_FALSE(gu3dfGetInfo((dir_ / "missing.3df").c_str(), &info));

  // Short texel data, a null buffer, and a buffer smaller than the file needs.
  std::string shortFile = Write("short.3df", Bytes("3df v1.1\nrgb565\nlod range: 2 2\naspect ratio: 1 1\n", {1, 2, 3}));
  // Reading the header succeeds although the texels are cut short: 2 x 2 texels of two bytes need
  // 8 bytes and the file has 3. Only the load notices, and the 64-byte buffer rules out lack of
  // room as the cause.
  ASSERT_TRUE(gu3dfGetInfo(shortFile.c_str(), &info));
  std::vector<uint8_t> data(64);
  info.data = data.data();
  EXPECT_FALSE(gu3dfLoad(shortFile.c_str(), &info));
  info.data = nullptr;
  EXPECT_FALSE(gu3dfLoad(shortFile.c_str(), &info));
  std::string bigger = Write("big.3df", Bytes("3df v1.1\ni8\nlod range: 16 16\naspect ratio: 1 1\n"));
  info.data = data.data();
  // This file gets no gu3dfGetInfo call, so info still carries the header of short.3df, and the
  // size is set by hand to what data really holds.
  info.mem_required = 64;
  EXPECT_FALSE(gu3dfLoad(bigger.c_str(), &info));  // would need 256 bytes
}

// A plain function, since the opener is passed as a function pointer and cannot reach dir_. It
// turns backslashes into slashes and joins the result to the fixture directory, so the path must
// be relative: an absolute one would replace the directory.
FILE* OpenInFixtureDir(const char* path, const char* mode) {
  std::string p = path;
  for (char& c : p) c = c == '\\' ? '/' : c;
  return std::fopen((fsys::temp_directory_path() / ("glide_tdf_" + std::to_string(::getpid())) / p).c_str(), mode);
}

TEST_F(TdfTest, FileOpenerResolvesGamePaths) {
  // Must precede Write, because opening a stream creates no directories.
  fsys::create_directories(dir_ / "bitmaps");
  Write("bitmaps/dot.3df", Bytes("3df v1.1\na8\nlod range: 1 1\naspect ratio: 1 1\n", {0x7F}));
  glide::SetFileOpener(&OpenInFixtureDir);
  Gu3dfInfo info{};
  ASSERT_TRUE(gu3dfGetInfo("bitmaps\\dot.3df", &info));
  // A single byte is enough: one level of 1 x 1 with 8-bit texels.
  uint8_t texel = 0;
  info.data = &texel;
  ASSERT_TRUE(gu3dfLoad("bitmaps\\dot.3df", &info));
  EXPECT_EQ(texel, 0x7F);
}

}  // namespace
}  // namespace glide_test
