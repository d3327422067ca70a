// The kit's data for the Glide back-end: every 3DF file reads back through the device's reader,
// every .bfx entry is a whole texture record, the skies are 256 x 256 24-bit pictures, and the
// built-in soft font has its 125 glyphs; the effect sprites have alpha of their own.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/kit_output.h"

namespace {

// The palettes, then the generators of the Glide data.
datakit::KitOutput GlideData() {
  datakit::KitOutput out;
  for (const datakit::Generator& g : datakit::Generators()) {
    const std::string name = g.name;
    if (name == "palettes" || name == "skies" || name == "textures3d" || name == "softfont") g.function(out);
  }
  return out;
}

const std::vector<uint8_t>* Find(const datakit::KitOutput& out, const std::string& target, const std::string& path) {
  const auto t = out.files().find(target);
  if (t == out.files().end()) return nullptr;
  std::string lower = path;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const auto f = t->second.find(lower);
  return f == t->second.end() ? nullptr : &f->second.second.bytes;
}

TEST(GlideData, Every3dfFileReadsBack) {
  const datakit::KitOutput out = GlideData();
  int files = 0;
  for (const auto& [key, file] : out.files().at("loose")) {
    if (key.size() < 4 || key.substr(key.size() - 4) != ".3df") continue;
    ++files;
    const std::string temp = ::testing::TempDir() + "glide_data.3df";
    FILE* f = std::fopen(temp.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.second.bytes.data(), 1, file.second.bytes.size(), f);
    std::fclose(f);
    Gu3dfInfo info{};
    ASSERT_TRUE(gu3dfGetInfo(temp.c_str(), &info)) << key;
    std::vector<uint8_t> texels(info.mem_required);
    info.data = texels.data();
    EXPECT_TRUE(gu3dfLoad(temp.c_str(), &info)) << key;
    std::remove(temp.c_str());
  }
  // Twelve light layers, the detail texture, the haze twice, the horizon map, the default sun.
  EXPECT_EQ(files, 17);
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "bitmaps\\dlight%02d.3df", i);
    EXPECT_NE(Find(out, "loose", name), nullptr) << name;
  }
}

TEST(GlideData, BfxEntriesAreWholeTextureRecords) {
  const datakit::KitOutput out = GlideData();
  for (const char* name : {"bitmaps\\particle.bfx", "bitmaps\\flare.bfx", "grids\\skies\\sun.bfx"}) {
    const std::vector<uint8_t>* e = Find(out, "xgame.cln", name);
    ASSERT_NE(e, nullptr) << name;
    ASSERT_GE(e->size(), 32u);
    const uint8_t* b = e->data();
    const uint32_t flags = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
    const uint32_t size = b[12] | b[13] << 8 | b[14] << 16 | uint32_t(b[15]) << 24;
    EXPECT_EQ(flags & 0x80000000u, 0u) << name;
    EXPECT_EQ(size, grTexCalcMemRequired(b[16], b[17], b[18], b[19])) << name;
    EXPECT_EQ(e->size(), 32u + size + ((flags & 0x40000000u) ? 112u : 0u)) << name;
  }
}

// The effect sprites that flash.stg names are found as archive textures before their bitmaps;
// their alpha is their own: clear at the corners (the background), solid at the middle.
TEST(GlideData, EffectSpritesCarryTheirAlpha) {
  datakit::KitOutput out;
  for (const datakit::Generator& g : datakit::Generators())
    if (std::string(g.name) == "effects") g.function(out);
  for (const char* name : {"bitmaps\\effects\\flare.bfx", "bitmaps\\effects\\spark.bfx", "bitmaps\\effects\\smoke.bfx"}) {
    const std::vector<uint8_t>* e = Find(out, "xgame.cln", name);
    ASSERT_NE(e, nullptr) << name;
    ASSERT_GE(e->size(), 32u);
    const uint8_t* b = e->data();
    ASSERT_EQ(b[19], GR_TEXFMT_ARGB_4444) << name;
    ASSERT_EQ(b[18], GR_ASPECT_1x1) << name;
    const int side = 256 >> b[17];
    ASSERT_GE(e->size(), 32u + 2u * side * side) << name;
    auto alpha = [&](int x, int y) { return b[32 + 2 * (y * side + x) + 1] >> 4; };
    EXPECT_EQ(alpha(0, 0), 0) << name;
    EXPECT_EQ(alpha(side - 1, side - 1), 0) << name;
    EXPECT_GE(alpha(side / 2, side / 2), 12) << name;
  }
}

TEST(GlideData, SkiesAre256Square24BitPictures) {
  const datakit::KitOutput out = GlideData();
  for (const char* name : {"grids\\skies\\tempsky.tga", "grids\\skies\\clouds.tga"}) {
    const std::vector<uint8_t>* t = Find(out, "loose", name);
    ASSERT_NE(t, nullptr) << name;
    ASSERT_EQ(t->size(), 18u + 256u * 256u * 3u) << name;
    EXPECT_EQ((*t)[2], 2);
    EXPECT_EQ((*t)[12] | (*t)[13] << 8, 256);
    EXPECT_EQ((*t)[16], 24);
  }
  EXPECT_NE(Find(out, "loose", "grids\\skies\\duskp.bmp"), nullptr);
  EXPECT_NE(Find(out, "loose", "grids\\skies\\duska.bmp"), nullptr);
}

TEST(GlideData, TheSoftFontHas125GlyphsOfFiveRows) {
  const datakit::KitOutput out = GlideData();
  const std::vector<uint8_t>* f = Find(out, "loose", "fonts\\softfont.txt");
  ASSERT_NE(f, nullptr);
  // As the font reader takes it: lines with "//" and empty lines skipped, then five rows whose
  // columns (every character but '.') number the same as the first row's.
  std::istringstream in(std::string(f->begin(), f->end()));
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(in, line))
    if (!line.empty() && line.find("//") == std::string::npos) rows.push_back(line.substr(0, 5));
  ASSERT_EQ(rows.size(), 125u * 5u);
  for (std::size_t g = 0; g < 125; ++g) {
    auto columns = [](const std::string& r) {
      int n = 0;
      for (char c : r) n += c != '.';
      return n;
    };
    const int width = columns(rows[g * 5]);
    EXPECT_GT(width, 0) << g;
    for (int r = 1; r < 5; ++r) EXPECT_EQ(columns(rows[g * 5 + r]), width) << "glyph " << g << " row " << r;
  }
}

}  // namespace
