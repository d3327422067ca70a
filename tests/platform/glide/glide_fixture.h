#pragma once
// A headless device with an open 320 x 240 window (ABGR colours, two colour buffers and a
// depth buffer), vertex makers, pixel reads and a TGA dump for looking at results.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"

namespace glide_test {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb FromPixel(uint16_t p) {
  int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return Rgb{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

class GlideTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(GR_RESOLUTION_320x240); }
  void TearDown() override {
    glide::ResetDevice();
    glide::ForceGeneralPixelPath(false);
    glide::ForcePlainInstructions(false);
  }

  void Open(int resolution, int colorFormat = GR_COLORFORMAT_ABGR) {
    glide::ResetDevice();
    glide::SetNextPresenter(glide::MakeHeadlessPresenter());
    grGlideInit();
    grSstSelect(0);
    ASSERT_TRUE(grSstWinOpen(0, resolution, GR_REFRESH_60Hz, colorFormat, GR_ORIGIN_UPPER_LEFT, 2, 1));
    grDitherMode(GR_DITHER_DISABLE);
  }

  // A vertex with colour (r, g, b, a), 1/w and texture coordinates already divided by w.
  static GrVertex V(float x, float y, float r = 255, float g = 255, float b = 255, float a = 255,
                    float oow = 1.0f, float sow = 0, float tow = 0) {
    GrVertex v{};
    v.x = x;
    v.y = y;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = a;
    v.oow = oow;
    v.z = 1;
    v.ooz = 1;
    v.tmuvtx[0] = {sow, tow, oow};
    v.tmuvtx[1] = {sow, tow, oow};
    return v;
  }

  // An axis-aligned rectangle as two triangles; texture coordinates 0 ... (s1, t1) times oow.
  static void Quad(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 255,
                   float oow = 1.0f, float s1 = 0, float t1 = 0) {
    GrVertex v[4] = {V(x0, y0, r, g, b, a, oow, 0, 0), V(x1, y0, r, g, b, a, oow, s1 * oow, 0),
                     V(x1, y1, r, g, b, a, oow, s1 * oow, t1 * oow), V(x0, y1, r, g, b, a, oow, 0, t1 * oow)};
    grDrawTriangle(&v[0], &v[1], &v[2]);
    grDrawTriangle(&v[0], &v[2], &v[3]);
  }

  static uint16_t Raw(int x, int y) { return glide::BackBuffer().At(x, y); }
  static Rgb Pixel(int x, int y) { return FromPixel(Raw(x, y)); }
  static uint16_t Depth(int x, int y) { return glide::DepthBuffer().At(x, y); }

  // Compares the front buffer with tests/platform/glide/golden/NAME (SARNHOLD_UPDATE_GOLDEN=1
  // writes the golden file instead).
  static void ExpectFrontMatchesGolden(const std::string& name);

  static void Clear(uint32_t abgr = 0) {
    grDepthMask(true);
    grBufferClear(abgr, 0, 0xFFFF);
    grDepthMask(false);
  }
};

// Writes a buffer as a 24-bit TGA (rows bottom up), for looking at results.
inline bool WriteTga(const std::string& path, const glide::BufferView& view) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  unsigned char header[18] = {0, 0, 2};
  header[12] = uint8_t(view.width & 0xFF);
  header[13] = uint8_t(view.width >> 8);
  header[14] = uint8_t(view.height & 0xFF);
  header[15] = uint8_t(view.height >> 8);
  header[16] = 24;
  std::fwrite(header, 1, 18, f);
  std::vector<unsigned char> row(size_t(view.width) * 3);
  for (int y = view.height - 1; y >= 0; --y) {
    for (int x = 0; x < view.width; ++x) {
      Rgb c = FromPixel(view.At(x, y));
      row[3 * x] = uint8_t(c.b);
      row[3 * x + 1] = uint8_t(c.g);
      row[3 * x + 2] = uint8_t(c.r);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

inline void GlideTest::ExpectFrontMatchesGolden(const std::string& name) {
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string golden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/platform/glide/golden/" + name;
  const glide::BufferView front = glide::FrontBuffer();
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    ASSERT_TRUE(WriteTga(golden, front));
    GTEST_SKIP() << "golden image written: " << golden;
  }
  // Tests run side by side in separate processes: each writes a file of its own.
  const std::string actual =
      (std::filesystem::temp_directory_path() / ("glide_" + std::to_string(getpid()) + "_" + name)).string();
  ASSERT_TRUE(WriteTga(actual, front));
  std::vector<uint8_t> want = read(golden), got = read(actual);
  ASSERT_EQ(want.size(), 18u + size_t(front.width) * size_t(front.height) * 3) << "missing golden image " << golden;
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (size_t i = 18; i < got.size(); i += 3)
    if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2]) ++differing;
  EXPECT_EQ(differing, 0) << "pixels differ from " << golden << "; the rendered image is " << actual;
  if (differing == 0) std::filesystem::remove(actual);
}

}  // namespace glide_test
