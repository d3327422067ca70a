// Texturing: every texture format decoded, palettes and NCC tables, point and bilinear
// filtering with wrap and clamp, perspective correction, mip levels with the LOD bias, the
// detail factor, and the texture-memory rules (sizes, the 2 MB boundary, stale decodes).

#include <cmath>
#include <cstring>

#include "glide_fixture.h"
#include "platform/glide/texture_formats.h"

namespace glide_test {
namespace {

Rgb Quant(int r, int g, int b) { return FromPixel(uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))); }

struct DecodeCase {
  int format;
  int texel;  // the 8- or 16-bit texel
  uint32_t argb;
};

TEST(TextureFormats, EveryFormatDecodes) {
  uint32_t palette[256] = {};
  palette[2] = 0xAB123456;  // the top byte is not used
  GuNccTable ncc{};
  ncc.yRGB[0] = 50;
  ncc.yRGB[5] = 100;
  ncc.iRGB[1][0] = 10, ncc.iRGB[1][1] = -20, ncc.iRGB[1][2] = 30;
  ncc.qRGB[2][0] = -5, ncc.qRGB[2][1] = 7, ncc.qRGB[2][2] = 200;
  ncc.iRGB[3][0] = 0x1F6;  // -10 as a 9-bit value
  const DecodeCase cases[] = {
      {GR_TEXFMT_RGB_332, 0xE3, 0xFFFF00FF},
      {GR_TEXFMT_RGB_332, 0x49, 0xFF494955},
      {GR_TEXFMT_YIQ_422, 0x56, 0xFF6957FF},  // 100+10-5, 100-20+7, 100+30+200 clamped
      {GR_TEXFMT_YIQ_422, 0x0C, 0xFF283232},  // Y 50, I 3 (red -10)
      {GR_TEXFMT_ALPHA_8, 0x80, 0x80808080},
      {GR_TEXFMT_INTENSITY_8, 0x40, 0xFF404040},
      {GR_TEXFMT_ALPHA_INTENSITY_44, 0x3C, 0x33CCCCCC},
      {GR_TEXFMT_P_8, 0x02, 0xFF123456},
      {GR_TEXFMT_ARGB_8332, 0x80E3, 0x80FF00FF},
      {GR_TEXFMT_AYIQ_8422, 0x4056, 0x406957FF},
      {GR_TEXFMT_RGB_565, 0xF81F, 0xFFFF00FF},
      {GR_TEXFMT_RGB_565, 0x8410, 0xFF848284},
      {GR_TEXFMT_ARGB_1555, 0x7C00, 0x00FF0000},
      {GR_TEXFMT_ARGB_1555, 0x83E0, 0xFF00FF00},
      {GR_TEXFMT_ARGB_4444, 0x4A3F, 0x44AA33FF},
      {GR_TEXFMT_ALPHA_INTENSITY_88, 0x7F20, 0x7F202020},
      {GR_TEXFMT_AP_88, 0x8002, 0x80123456},
  };
  for (const DecodeCase& c : cases) {
    uint8_t bytes[2] = {uint8_t(c.texel & 0xFF), uint8_t(c.texel >> 8)};
    uint32_t out = 0;
    glide::DecodeTexels(c.format, bytes, 1, &out, palette, &ncc);
    EXPECT_EQ(out, c.argb) << "format " << c.format << " texel " << std::hex << c.texel;
    // The same texel amid others of a run, 1- or 2-byte texels in a row.
    const int size = glide::TexelBytes(c.format);
    uint8_t run[6] = {0x5A, 0xC3, 0, 0, 0x0F, 0xF0};
    std::memcpy(run + size, bytes, size_t(size));
    uint32_t texels[3] = {};
    glide::DecodeTexels(c.format, run, 3, texels, palette, &ncc);
    EXPECT_EQ(texels[1], c.argb) << "format " << c.format << " texel " << std::hex << c.texel;
  }
}

TEST(TextureFormats, LayoutAndSizes) {
  // All levels of a 256 x 256 565 texture: 87381 texels of two bytes.
  EXPECT_EQ(grTexCalcMemRequired(GR_LOD_1, GR_LOD_256, GR_ASPECT_1x1, GR_TEXFMT_RGB_565), 174762u);
  EXPECT_EQ(grTexCalcMemRequired(GR_LOD_8, GR_LOD_8, GR_ASPECT_8x1, GR_TEXFMT_P_8), 8u);
  EXPECT_EQ(grTexCalcMemRequired(GR_LOD_128, GR_LOD_128, GR_ASPECT_1x2, GR_TEXFMT_RGB_565), 64u * 128 * 2);
  EXPECT_EQ(grTexCalcMemRequired(GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_P_8), 1024u);
  // Levels of a long texture keep at least one texel across.
  EXPECT_EQ(grTexCalcMemRequired(GR_LOD_1, GR_LOD_8, GR_ASPECT_8x1, GR_TEXFMT_P_8), 8u + 4 + 2 + 1);
  EXPECT_EQ(grTexCalcMemRequired(GR_LOD_1, GR_LOD_256, GR_ASPECT_1x1, 6), 0u);  // not a format
  GrTexInfo info{GR_LOD_1, GR_LOD_8, GR_ASPECT_1x1, GR_TEXFMT_P_8, nullptr};
  EXPECT_EQ(grTexTextureMemRequired(GR_MIPMAPLEVELMASK_EVEN, &info), 16u + 1);  // LODs 6 (4 x 4) and 8
  EXPECT_EQ(grTexTextureMemRequired(GR_MIPMAPLEVELMASK_ODD, &info), 64u + 4);   // LODs 5 (8 x 8) and 7
}

// Every case runs with the shortcuts for the common combine modes and with the general
// combine arithmetic: both must give the same pixels.
class TextureTest : public GlideTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    glide::ForceGeneralPixelPath(GetParam());
    GlideTest::SetUp();
    Clear(0);
    // colour = texture, alpha = texture alpha
    grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                   GR_COMBINE_OTHER_TEXTURE, false);
    grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                   GR_COMBINE_OTHER_TEXTURE, false);
  }

  // Downloads and selects a texture on a unit.
  static void Texture(int tmu, uint32_t address, int smallLod, int largeLod, int aspect, int format,
                      const void* data) {
    GrTexInfo info{smallLod, largeLod, aspect, format, const_cast<void*>(data)};
    grTexDownloadMipMap(tmu, address, GR_MIPMAPLEVELMASK_BOTH, &info);
    grTexSource(tmu, address, GR_MIPMAPLEVELMASK_BOTH, &info);
  }

  // A screen quad (x0, y0) - (x0 + w, y0 + h) with texture coordinates s 0 ... s1, t 0 ... t1.
  static void TexQuad(float x0, float y0, float w, float h, float s1, float t1, float oow = 1.0f) {
    Quad(x0, y0, x0 + w, y0 + h, 255, 255, 255, 255, oow, s1, t1);
  }
};

TEST_P(TextureTest, PaletteAndNccTablesReachTheTexels) {
  uint8_t indices[4] = {0, 1, 2, 3};
  GuTexPalette pal{};
  pal.data[0] = 0x00FF0000;
  pal.data[1] = 0x0000FF00;
  pal.data[2] = 0x000000FF;
  pal.data[3] = 0x00808080;
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &pal);
  Texture(GR_TMU0, 0, GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_P_8, indices);
  TexQuad(0, 0, 2, 2, 256, 256);  // one pixel per texel
  EXPECT_EQ(Pixel(0, 0), Quant(255, 0, 0));
  EXPECT_EQ(Pixel(1, 0), Quant(0, 255, 0));
  EXPECT_EQ(Pixel(0, 1), Quant(0, 0, 255));
  EXPECT_EQ(Pixel(1, 1), Quant(128, 128, 128));
  // A new palette applies to the texels already in memory.
  pal.data[0] = 0x00FFFF00;
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &pal);
  TexQuad(0, 0, 2, 2, 256, 256);
  EXPECT_EQ(Pixel(0, 0), Quant(255, 255, 0));

  // NCC: two tables, the unit reads the one selected.
  GuNccTable a{}, b{};
  for (int i = 0; i < 16; ++i) a.yRGB[i] = uint8_t(i * 16), b.yRGB[i] = uint8_t(255 - i * 16);
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_NCC0, &a);
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_NCC1, &b);
  uint8_t yiq[4] = {0x10, 0x20, 0x30, 0x40};
  Texture(GR_TMU0, 4096, GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_YIQ_422, yiq);
  grTexNCCTable(GR_TMU0, GR_NCCTABLE_NCC0);
  TexQuad(0, 0, 2, 2, 256, 256);
  EXPECT_EQ(Pixel(1, 0), Quant(32, 32, 32));
  grTexNCCTable(GR_TMU0, GR_NCCTABLE_NCC1);
  TexQuad(0, 0, 2, 2, 256, 256);
  EXPECT_EQ(Pixel(1, 0), Quant(223, 223, 223));
}

// A 64 x 8 565 texture whose texel colour tells its column (red: column & 31, green: column >> 5).
std::vector<uint16_t> ColumnTexture() {
  std::vector<uint16_t> t(64 * 8);
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 64; ++u) t[v * 64 + u] = uint16_t(((u & 31) << 11) | ((u >> 5) << 5));
  return t;
}
int ColumnOf(uint16_t pixel) { return (pixel >> 11) | (((pixel >> 5) & 63) << 5); }

TEST_P(TextureTest, PerspectiveCorrectCoordinates) {
  std::vector<uint16_t> tex = ColumnTexture();
  Texture(GR_TMU0, 0, GR_LOD_64, GR_LOD_64, GR_ASPECT_8x1, GR_TEXFMT_RGB_565, tex.data());
  // A strip from x 0 (w 1) to x 200 (w 4) with s running 0 ... 255 (u 0 ... 63.75).
  const float s1 = 255.0f, q0 = 1.0f, q1 = 0.25f;
  GrVertex v[4] = {V(0, 0, 255, 255, 255, 255, q0, 0, 0), V(200, 0, 255, 255, 255, 255, q1, s1 * q1, 0),
                   V(200, 8, 255, 255, 255, 255, q1, s1 * q1, 8 * q1), V(0, 8, 255, 255, 255, 255, q0, 0, 8 * q0)};
  grDrawTriangle(&v[0], &v[1], &v[2]);
  grDrawTriangle(&v[0], &v[2], &v[3]);
  int checked = 0;
  for (int x = 0; x < 200; ++x) {
    double t = (x + 0.5) / 200.0;
    double sow = t * s1 * q1, oow = (1 - t) * q0 + t * q1;
    double u = (sow / oow) * 64.0 / 256.0;
    if (std::fabs(u - std::floor(u + 0.5)) < 0.01) continue;  // too close to a texel edge to judge
    EXPECT_EQ(ColumnOf(Raw(x, 4)), int(std::floor(u))) << "x " << x;
    ++checked;
  }
  EXPECT_GT(checked, 150);
  // Affine interpolation would have put the middle of the strip at column 31; perspective
  // puts it much nearer the start.
  EXPECT_LT(ColumnOf(Raw(100, 4)), 16);
}

TEST_P(TextureTest, TextureUnitZeroWithItsOwnW) {
  // With the hint, TMU 0 divides by its own 1/w (here 1: no perspective) while depth and fog
  // keep the vertex 1/w.
  std::vector<uint16_t> tex = ColumnTexture();
  Texture(GR_TMU0, 0, GR_LOD_64, GR_LOD_64, GR_ASPECT_8x1, GR_TEXFMT_RGB_565, tex.data());
  grHints(GR_HINT_STWHINT, GR_STWHINT_W_DIFF_TMU0 | GR_STWHINT_ST_DIFF_TMU0);
  GrVertex v[4] = {V(0, 0, 255, 255, 255, 255, 1.0f, 0, 0), V(64, 0, 255, 255, 255, 255, 0.25f, 256, 0),
                   V(64, 8, 255, 255, 255, 255, 0.25f, 256, 8), V(0, 8, 255, 255, 255, 255, 1.0f, 0, 8)};
  for (auto& vv : v) vv.tmuvtx[0].oow = 1.0f;
  grDrawTriangle(&v[0], &v[1], &v[2]);
  grDrawTriangle(&v[0], &v[2], &v[3]);
  for (int x = 0; x < 64; x += 9) EXPECT_EQ(ColumnOf(Raw(x, 4)), x) << x;
}

TEST_P(TextureTest, TextureUnitOneWithItsOwnCoordinates) {
  // TMU 0 passes TMU 1's texel on. With the hint TMU 1 reads its own s and t (running across
  // the columns here); without it, TMU 0's (all 0 here).
  std::vector<uint16_t> tex = ColumnTexture();
  Texture(GR_TMU0, 0, GR_LOD_64, GR_LOD_64, GR_ASPECT_8x1, GR_TEXFMT_RGB_565, tex.data());
  Texture(GR_TMU1, 0, GR_LOD_64, GR_LOD_64, GR_ASPECT_8x1, GR_TEXFMT_RGB_565, tex.data());
  grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_FUNCTION_SCALE_OTHER,
               GR_COMBINE_FACTOR_ONE, false, false);
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "own coordinates" : "TMU 0's coordinates");
    Clear(0);
    grHints(GR_HINT_STWHINT, own ? uint32_t(GR_STWHINT_ST_DIFF_TMU1) : 0u);
    GrVertex v[4] = {V(0, 0), V(64, 0), V(64, 8), V(0, 8)};
    const float s1[4] = {0, 256, 256, 0}, t1[4] = {0, 0, 8, 8};
    for (int i = 0; i < 4; ++i) v[i].tmuvtx[1] = {s1[i], t1[i], 1.0f};
    grDrawTriangle(&v[0], &v[1], &v[2]);
    grDrawTriangle(&v[0], &v[2], &v[3]);
    for (int x = 0; x < 64; x += 9) EXPECT_EQ(ColumnOf(Raw(x, 4)), own ? x : 0) << x;
  }
}

TEST_P(TextureTest, NotANumberLodBiasSamplesTheLargestLevel) {
  // A bias that is not a number reaches no level past the table (triangles and lines alike).
  std::vector<uint16_t> tex = ColumnTexture();
  tex.resize(tex.size() + 128 + 32 + 8 + 4 + 2 + 1, 0);  // the smaller levels black
  Texture(GR_TMU0, 0, GR_LOD_1, GR_LOD_64, GR_ASPECT_8x1, GR_TEXFMT_RGB_565, tex.data());
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, false);
  grTexLodBiasValue(GR_TMU0, std::nanf(""));
  TexQuad(0, 0, 64, 8, 256, 8);
  GrVertex a = V(0, 12, 255, 255, 255, 255, 1.0f, 0, 0), b = V(64, 12, 255, 255, 255, 255, 1.0f, 256, 0);
  grDrawLine(&a, &b);
  for (int x = 0; x < 64; x += 9) {
    EXPECT_EQ(ColumnOf(Raw(x, 4)), x) << x;
    EXPECT_EQ(ColumnOf(Raw(x, 12)), x) << x;
  }
}

TEST_P(TextureTest, PointSamplingWrapsOrClamps) {
  std::vector<uint16_t> tex = ColumnTexture();
  Texture(GR_TMU0, 0, GR_LOD_64, GR_LOD_64, GR_ASPECT_8x1, GR_TEXFMT_RGB_565, tex.data());
  // s from -256 to 512: u from -64 to 128 over 192 pixels.
  auto draw = [] {
    GrVertex v[4] = {V(0, 0, 255, 255, 255, 255, 1, -256, 0), V(192, 0, 255, 255, 255, 255, 1, 512, 0),
                     V(192, 4, 255, 255, 255, 255, 1, 512, 4), V(0, 4, 255, 255, 255, 255, 1, -256, 4)};
    grDrawTriangle(&v[0], &v[1], &v[2]);
    grDrawTriangle(&v[0], &v[2], &v[3]);
  };
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  draw();
  EXPECT_EQ(ColumnOf(Raw(10, 2)), 10);   // u -54 wraps to 10
  EXPECT_EQ(ColumnOf(Raw(140, 2)), 12);  // u 76 wraps to 12
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_CLAMP, GR_TEXTURECLAMP_CLAMP);
  draw();
  EXPECT_EQ(ColumnOf(Raw(10, 2)), 0);
  EXPECT_EQ(ColumnOf(Raw(140, 2)), 63);
  EXPECT_EQ(ColumnOf(Raw(100, 2)), 36);
}

TEST_P(TextureTest, BilinearFilteringWeighsFourTexels) {
  // 2 x 2 texels: black, white / red, blue; magnified to 16 x 16 pixels.
  uint16_t tex[4] = {0x0000, 0xFFFF, 0xF800, 0x001F};
  Texture(GR_TMU0, 0, GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, tex);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  auto lerp = [](int a, int b, int f) { return (a * (256 - f) + b * f) >> 8; };
  for (int wrap = 0; wrap < 2; ++wrap) {
    int mode = wrap ? GR_TEXTURECLAMP_WRAP : GR_TEXTURECLAMP_CLAMP;
    grTexClampMode(GR_TMU0, mode, mode);
    TexQuad(0, 0, 16, 16, 256, 256);
    // Pixel column i samples u = (i + 0.5) / 8 texels.
    const struct {
      int x;
      int u0, u1, f;  // the two columns weighed and the weight of the second
    } cols[] = {
        {7, 0, 1, 112},                        // u 0.9375: between the centres
        {3, wrap ? 1 : 0, 0, wrap ? 240 : 0},  // u 0.4375: left of centre 0, clamped or wrapped
        {0, wrap ? 1 : 0, 0, wrap ? 144 : 0},  // u 0.0625: wraps to the last column
    };
    for (const auto& c : cols) {
      // Row 7 (v 0.9375) weighs rows 0 and 1 by 112.
      auto texel = [&](int u, int v) {
        uint16_t p = tex[v * 2 + u];
        return FromPixel(p);
      };
      Rgb t0 = texel(c.u0, 0), t1 = texel(c.u1, 0), b0 = texel(c.u0, 1), b1 = texel(c.u1, 1);
      int r = lerp(lerp(t0.r, t1.r, c.f), lerp(b0.r, b1.r, c.f), 112);
      int g = lerp(lerp(t0.g, t1.g, c.f), lerp(b0.g, b1.g, c.f), 112);
      int b = lerp(lerp(t0.b, t1.b, c.f), lerp(b0.b, b1.b, c.f), 112);
      EXPECT_EQ(Pixel(c.x, 7), Quant(r, g, b)) << "column " << c.x << (wrap ? " wrap" : " clamp");
    }
  }
}

TEST_P(TextureTest, MipLevelFollowsTheFootprintAndBias) {
  // An 8 x 8 texture with its levels 8, 4, 2 and 1 in four flat colours.
  std::vector<uint16_t> levels;
  const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  for (int l = 0; l < 4; ++l) levels.insert(levels.end(), size_t((8 >> l) * (8 >> l)), colours[l]);
  Texture(GR_TMU0, 0, GR_LOD_1, GR_LOD_8, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, levels.data());
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, false);
  const struct {
    float size;  // pixels the whole texture covers
    float bias;
    int level;
  } cases[] = {{32, 0, 0}, {8, 0.5f, 0}, {6, 0.5f, 0}, {5, 0.5f, 1}, {3, 0.5f, 1}, {2.5f, 0.5f, 2}, {1, 0.5f, 3}, {8, 1.0f, 1}, {8, -3.0f, 0}};
  for (const auto& c : cases) {
    Clear(0);
    grTexLodBiasValue(GR_TMU0, c.bias);
    TexQuad(0, 0, c.size, c.size, 256, 256);
    EXPECT_EQ(Raw(0, 0), colours[c.level]) << "size " << c.size << " bias " << c.bias;
  }
  // Without mip-mapping the largest level is always used.
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_DISABLE, false);
  grTexLodBiasValue(GR_TMU0, 0.5f);
  TexQuad(0, 0, 1, 1, 256, 256);
  EXPECT_EQ(Raw(0, 0), colours[0]);
}

TEST_P(TextureTest, DetailTextureAddedByTheDetailFactor) {
  // TMU 1: a flat grey 100 detail texture; TMU 0: a flat 32 x 32 tile of grey 50.
  std::vector<uint8_t> tile(32 * 32, 50), detail(32 * 32, 100);
  Texture(GR_TMU1, 0, GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_INTENSITY_8, detail.data());
  Texture(GR_TMU0, 0, GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_INTENSITY_8, tile.data());
  grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL, GR_COMBINE_FACTOR_DETAIL_FACTOR,
               GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, false, false);
  grTexDetailControl(GR_TMU0, 3, 4, 0.12f);
  // The tile's 256 units over n pixels: lambda = log2(256 / n); factor = (3 - lambda) * 16,
  // at most 0.12 * 255 = 30.
  const struct {
    float size;
    int factor;
  } cases[] = {{32, 0}, {64, 16}, {128, 30}, {16, 0}};
  for (const auto& c : cases) {
    Clear(0);
    TexQuad(0, 0, c.size, c.size, 256, 256);
    int grey = 50 + (100 * c.factor + 127) / 255;
    EXPECT_EQ(Pixel(5, 5), Quant(grey, grey, grey)) << "size " << c.size;
  }
}

TEST_P(TextureTest, MemoryLimitsAndTheTwoMegabyteBoundary) {
  EXPECT_EQ(grTexMinAddress(GR_TMU0), 0u);
  EXPECT_EQ(grTexMaxAddress(GR_TMU0), 4u << 20);
  EXPECT_EQ(grTexMaxAddress(GR_TMU1), 4u << 20);
  std::vector<uint8_t> block(512, 0xAB);
  GrTexInfo info{GR_LOD_32, GR_LOD_32, GR_ASPECT_2x1, GR_TEXFMT_P_8, block.data()};  // 32 x 16 = 512 bytes
  uint64_t refused = glide::Stats().downloadsRefused;
  grTexDownloadMipMap(GR_TMU0, 0x1FFE00, GR_MIPMAPLEVELMASK_BOTH, &info);  // ends at 2 MB
  EXPECT_EQ(glide::TextureMemoryByte(0, 0x1FFFFF), 0xAB);
  EXPECT_EQ(glide::Stats().downloadsRefused, refused);
  grTexDownloadMipMap(GR_TMU0, 0x1FFF00, GR_MIPMAPLEVELMASK_BOTH, &info);  // crosses 2 MB
  grTexDownloadMipMap(GR_TMU0, 0x3FFF00, GR_MIPMAPLEVELMASK_BOTH, &info);  // runs past the end
  EXPECT_EQ(glide::Stats().downloadsRefused, refused + 2);
  EXPECT_EQ(glide::TextureMemoryByte(0, 0x200000), 0);  // nothing written by either
  EXPECT_EQ(glide::TextureMemoryByte(0, 0x3FFF00), 0);
  grTexDownloadMipMap(GR_TMU0, 0x200000, GR_MIPMAPLEVELMASK_BOTH, &info);  // starts at 2 MB
  EXPECT_EQ(glide::TextureMemoryByte(0, 0x200000), 0xAB);
  EXPECT_EQ(glide::Stats().downloadsRefused, refused + 2);
}

TEST_P(TextureTest, SourcesWithoutDownloadsSampleWhateverLiesThere) {
  GrTexInfo info{GR_LOD_1, GR_LOD_256, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, nullptr};
  grTexSource(GR_TMU0, 0xFFFFFF00u, GR_MIPMAPLEVELMASK_BOTH, &info);  // far past the end
  TexQuad(0, 0, 64, 64, 256, 256);
  grTexSource(GR_TMU0, 0x3FFFF0, GR_MIPMAPLEVELMASK_BOTH, &info);  // runs past the end
  TexQuad(0, 0, 64, 64, 256, 256);
  GrTexInfo bad{GR_LOD_1, 12, 9, 7, nullptr};  // no such codes
  grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &bad);
  TexQuad(0, 0, 64, 64, 256, 256);
  EXPECT_EQ(Pixel(10, 10), (Rgb{0, 0, 0}));
}

TEST_P(TextureTest, RedownloadedTexelsAreDrawnAtOnce) {
  uint16_t red[4] = {0xF800, 0xF800, 0xF800, 0xF800}, green[4] = {0x07E0, 0x07E0, 0x07E0, 0x07E0};
  Texture(GR_TMU0, 8192, GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, red);
  TexQuad(0, 0, 4, 4, 256, 256);
  EXPECT_EQ(Raw(1, 1), 0xF800);
  GrTexInfo info{GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, green};
  grTexDownloadMipMap(GR_TMU0, 8192, GR_MIPMAPLEVELMASK_BOTH, &info);  // same place, source unchanged
  TexQuad(0, 0, 4, 4, 256, 256);
  EXPECT_EQ(Raw(1, 1), 0x07E0);
}

// A download lands on a source's bytes, beside them on one of its pages, or elsewhere; drawing
// from the source afterwards, in the state it was drawn in before and in another that decodes
// it again, gives its texels as they are (with workers, so that a replaced decoding is kept for
// the queue and freed at the next flush while a state's prepared job may still point at it).
TEST_P(TextureTest, DownloadsNearASourceLeaveItsTexelsAsTheyAre) {
  glide::SetDrawWorkers(4);
  uint16_t red[4] = {0xF800, 0xF800, 0xF800, 0xF800}, green[4] = {0x07E0, 0x07E0, 0x07E0, 0x07E0};
  struct Case {
    int tmu;
    uint32_t address;
    uint16_t want;  // the source's texel afterwards
  };
  for (const Case& c : {Case{GR_TMU0, 8192 + 512, 0xF800}, Case{GR_TMU0, 8192 + 8192, 0xF800},
                        Case{GR_TMU1, 8192, 0xF800}, Case{GR_TMU0, 8192, 0x07E0}}) {
    SCOPED_TRACE(c.address);
    Texture(GR_TMU0, 8192, GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, red);
    grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
    TexQuad(0, 0, 4, 4, 256, 256);
    EXPECT_EQ(Raw(1, 1), 0xF800);
    GrTexInfo info{GR_LOD_2, GR_LOD_2, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, green};
    grTexDownloadMipMap(c.tmu, c.address, GR_MIPMAPLEVELMASK_BOTH, &info);
    for (int k = 0; k < 8; ++k) TexQuad(0, 0, 320, 240, 256, 256);  // keeps the workers busy
    grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
    TexQuad(0, 0, 4, 4, 256, 256);
    EXPECT_EQ(Raw(1, 1), c.want);  // waits for the workers, then frees what they no longer read
    grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
    TexQuad(0, 0, 4, 4, 256, 256);
    EXPECT_EQ(Raw(1, 1), c.want);
  }
  glide::SetDrawWorkers(0);
}

// Palette tiles downloaded one after another into one place and each drawn in the same state
// beside the last, as the HUD draws its pictures, while the workers are still busy with what
// came before: every quad shows its own tile, and a tile downloaded again as it was is not
// decoded again. The same tiles again, as the next frame draws them, take the decodings freed
// after the last frame where the palette is the same, and are decoded anew where it is not.
TEST_P(TextureTest, TilesDownloadedInOnePlaceDrawTheirOwnTexels) {
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
  const uint8_t kTiles[] = {7, 40, 40, 99, 7, 7, 7, 200};
  const int kDecodes = 5;  // the first tile and every one unlike the tile before it
  struct Case {
    int workers;
    uint32_t step;  // palette entry i is i times this
  };
  for (const Case& c : {Case{1, 0x010305}, Case{4, 0x010305}, Case{4, 0x010305}, Case{4, 0x030201}}) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, palette step " << std::hex << c.step);
    glide::SetDrawWorkers(c.workers);
    GuTexPalette pal{};
    for (int i = 0; i < 256; ++i) pal.data[i] = uint32_t(i) * c.step;
    grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &pal);
    Clear(0);
    uint8_t tile[16];
    std::memset(tile, 1, sizeof tile);
    Texture(GR_TMU0, 4096, GR_LOD_4, GR_LOD_4, GR_ASPECT_1x1, GR_TEXFMT_P_8, tile);
    for (int k = 0; k < 8; ++k) TexQuad(0, 8, 320, 232, 256, 256);  // keeps the workers busy
    const uint64_t decodes = glide::Stats().textureDecodes;
    for (int k = 0; k < int(sizeof kTiles); ++k) {
      std::memset(tile, kTiles[k], sizeof tile);
      Texture(GR_TMU0, 4096, GR_LOD_4, GR_LOD_4, GR_ASPECT_1x1, GR_TEXFMT_P_8, tile);
      TexQuad(float(4 * k), 0, 4, 4, 256, 256);
    }
    auto colour = [](uint32_t argb) { return Quant(int(argb >> 16) & 255, int(argb >> 8) & 255, int(argb) & 255); };
    for (int k = 0; k < int(sizeof kTiles); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(Pixel(4 * k + 1, 2), colour(pal.data[kTiles[k]]));
    }
    EXPECT_EQ(Pixel(5, 20), colour(pal.data[1]));
    EXPECT_EQ(glide::Stats().textureDecodes - decodes, uint64_t(kDecodes));
  }
  glide::SetDrawWorkers(0);
}

// The same, frame after frame, each frame ended by a swap that the workers finish after it
// returns: the decodings each frame replaces are let go of once the frame is drawn, so they do
// not pile up over the frames.
TEST_P(TextureTest, TilesReplacedEveryFrameAreLetGoOfOnceTheFrameIsDrawn) {
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
  glide::SetDrawWorkers(4);
  GuTexPalette pal{};
  for (int i = 0; i < 256; ++i) pal.data[i] = uint32_t(i) * 0x010305;
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &pal);
  constexpr int kTiles = 8, kFrames = 30;
  constexpr uint64_t kTileBytes = 4 * 4 * sizeof(uint32_t);
  uint8_t tile[16];
  for (int frame = 0; frame < kFrames; ++frame) {
    Clear(0);
    for (int k = 0; k < 4; ++k) TexQuad(0, 8, 320, 232, 256, 256);  // keeps the workers busy
    for (int k = 0; k < kTiles; ++k) {
      std::memset(tile, 1 + (frame * kTiles + k) % 250, sizeof tile);
      Texture(GR_TMU0, 4096, GR_LOD_4, GR_LOD_4, GR_ASPECT_1x1, GR_TEXFMT_P_8, tile);
      TexQuad(float(4 * k), 0, 4, 4, 256, 256);
    }
    grBufferSwap(1);
  }
  // At most the last two frames' tiles are held (the one being drawn and the one before).
  EXPECT_LE(glide::Stats().retiredTextureBytes, 2 * kTiles * kTileBytes);
  glide::SetDrawWorkers(0);
}

TEST_P(TextureTest, LongTexturesSpan256OnTheLongSide) {
  // 64 x 8 (8 x 1): s 0 ... 256 crosses the 64 columns, t 0 ... 32 the 8 rows.
  std::vector<uint16_t> tex = ColumnTexture();
  for (int v = 0; v < 8; ++v) tex[v * 64 + 5] = uint16_t(0x07E0 + v);  // column 5 tells its row in blue
  Texture(GR_TMU0, 0, GR_LOD_64, GR_LOD_64, GR_ASPECT_8x1, GR_TEXFMT_RGB_565, tex.data());
  TexQuad(0, 0, 64, 8, 256, 32);
  EXPECT_EQ(ColumnOf(Raw(40, 3)), 40);
  EXPECT_EQ(Raw(5, 6) & 0x1F, 6);
}

INSTANTIATE_TEST_SUITE_P(Paths, TextureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "General" : "Shortcuts"; });

}  // namespace
}  // namespace glide_test
