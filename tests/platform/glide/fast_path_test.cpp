// The vector span path gives the same pixels and depths as the general combine for every
// shortcut shape of colour, alpha and blend, with fog, dither, alpha test, chroma key and one
// or two texture units, on spans of every length around the batch sizes.

#include <string>
#include <vector>

#include "glide_fixture.h"

namespace glide_test {
namespace {

struct FastCase {
  const char* name;
  int colorFunction, colorFactor, colorLocal, colorOther;
  int alphaFunction, alphaFactor, alphaLocal, alphaOther;
  int blendSrc, blendDst;
  int fog;
  bool detail;  // TMU 1 feeding TMU 0's detail add
};

class FastPathTest : public GlideTest {
 protected:
  void PrepareCase(const FastCase& c, int dither, int alphaTest, bool chroma) {
    // A 32 x 32 ARGB 4444 texture with varied alpha, all its levels, and an 8-bit detail.
    texels_.clear();
    for (int size = 32; size >= 1; size /= 2)
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) texels_.push_back(uint16_t((x * 7 + y * 3) * 2654435761u >> 16));
    GrTexInfo tex{GR_LOD_1, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_ARGB_4444, texels_.data()};
    grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &tex);
    grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &tex);
    detail_.assign(16 * 16, 0);
    for (size_t i = 0; i < detail_.size(); ++i) detail_[i] = uint8_t((i * 2246822519u) >> 24);
    GrTexInfo det{GR_LOD_16, GR_LOD_16, GR_ASPECT_1x1, GR_TEXFMT_INTENSITY_8, detail_.data()};
    grTexDownloadMipMap(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &det);
    grTexSource(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &det);
    for (GrChipID_t tmu : {GR_TMU0, GR_TMU1}) {
      grTexFilterMode(tmu, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_POINT_SAMPLED);
      grTexClampMode(tmu, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_CLAMP);
    }
    grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, false);
    grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
                 GR_COMBINE_FACTOR_NONE, false, false);
    if (c.detail) {
      grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL, GR_COMBINE_FACTOR_DETAIL_FACTOR,
                   GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, false, false);
      grTexDetailControl(GR_TMU0, 2, 3, 0.8f);
    } else {
      grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
                   GR_COMBINE_FACTOR_NONE, false, false);
    }
    grColorCombine(c.colorFunction, c.colorFactor, c.colorLocal, c.colorOther, false);
    grAlphaCombine(c.alphaFunction, c.alphaFactor, c.alphaLocal, c.alphaOther, false);
    grConstantColorValue(0xC0408020);
    grAlphaBlendFunction(c.blendSrc, c.blendDst, GR_BLEND_ONE, GR_BLEND_ZERO);
    GrFog_t fog[GR_FOG_TABLE_SIZE];
    guFogGenerateExp2(fog, 0.05f);
    grFogTable(fog);
    grFogColorValue(0x00306090);
    grFogMode(c.fog);
    grDitherMode(dither);
    grAlphaTestFunction(alphaTest);
    grAlphaTestReferenceValue(100);
    grChromakeyMode(chroma ? GR_CHROMAKEY_ENABLE : GR_CHROMAKEY_DISABLE);
    grChromakeyValue(0);
    grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
    grDepthBufferFunction(GR_CMP_LEQUAL);
  }

  // A background, then fans of triangles whose spans take every length from 1 to 40.
  static std::vector<uint16_t> Draw() {
    Clear(0x00203040);
    grDepthMask(true);
    Fans(0.f);
    return Read();
  }

  // The fans moved right by dx.
  static void Fans(float dx) {
    for (int k = 0; k < 40; ++k) {
      float x = float(k % 8) * 40.f + dx, y = float(k / 8) * 45.f;
      GrVertex a = V(x + 0.3f, y + 0.2f, 250, 10, 120, 255, 1.0f / (2 + k), 0, 0);
      GrVertex b = V(x + 1.5f + float(k), y + 3.7f, 0, 200, 60, float(k * 6), 1.0f / (30 + k), 40.f / (30 + k), 0);
      GrVertex cc = V(x + 2.f, y + 40.f, 128, 64, 255, 90, 1.0f / (5 + 3 * k), 0, 70.f / (5 + 3 * k));
      grDrawTriangle(&a, &b, &cc);
    }
  }

  // Small triangles, as a model far away draws them: spans of 1 to 9 pixels over a few rows,
  // starting at every column modulo 16, some run into the screen's last column and row (where
  // the buffers end).
  static std::vector<uint16_t> DrawSmall() {
    Clear(0x00203040);
    grDepthMask(true);
    for (int k = 0; k < 120; ++k) {
      float w = float(1 + k % 9), h = float(1 + k % 7);
      float x = float(k % 12) * 26.f + float(k % 16) * 0.37f + 0.3f, y = float(k / 12) * 22.f + 0.6f;
      if (k % 10 == 9) x = 320.f - w, y = 240.f - h - float(k % 3);  // against the last column and row
      GrVertex a = V(x, y, 250, 10, 120, 255, 1.0f / (2 + k), 0, 0);
      GrVertex b = V(x + w + 0.4f, y + 0.3f, 0, 200, 60, float(k * 2), 1.0f / (30 + k), 40.f / (30 + k), 0);
      GrVertex cc = V(x + 0.2f, y + h + 0.5f, 128, 64, 255, 90, 1.0f / (5 + k), 0, 70.f / (5 + k));
      grDrawTriangle(&a, &b, &cc);
    }
    return Read();
  }

  // Runs of small triangles one after another, whose short spans the AVX2 form shades side by
  // side across triangles when it draws them as they come: far apart, some against the last
  // column; each over the one before (shifted by a pixel, or not at all), which it must not
  // shade beside it; the state changed between triangles, back and forth and through more
  // states than the device keeps prepared; a large triangle over small ones and small ones over
  // it; and a clear, a line and a read of the buffer between triangles. Returns the screen and
  // the pixels read midway.
  static std::vector<uint16_t> DrawRuns() {
    Clear(0x00203040);
    grDepthMask(true);
    auto small = [](float x, float y, float w, float h, int k) {
      GrVertex a = V(x, y, 250, 10, 120, 255, 1.0f / (2 + k), 0, 0);
      GrVertex b = V(x + w + 0.4f, y + 0.3f, 0, 200, 60, float(k * 2), 1.0f / (30 + k), 40.f / (30 + k), 0);
      GrVertex cc = V(x + 0.2f, y + h + 0.5f, 128, 64, 255, 90, 1.0f / (5 + k), 0, 70.f / (5 + k));
      grDrawTriangle(&a, &b, &cc);
    };
    for (int k = 0; k < 60; ++k) {  // apart; every tenth against the last column
      float x = float(k * 37 % 300) + 0.3f, y = float(k * 53 % 200) + 0.6f;
      if (k % 10 == 9) x = 319.6f - float(1 + k % 9);
      small(x, y, float(1 + k % 9), float(1 + k % 7), k);
    }
    for (int k = 0; k < 30; ++k) {  // each over the last
      float x = 10.f + float(k % 6) * 4.f, y = 205.f + float(k / 6) * 6.f;
      small(x, y, 5.f, 4.f, k);
      small(x + float(k % 2), y, 5.f, 4.f, k + 1);
    }
    std::vector<uint16_t> midway;
    for (int k = 0; k < 40; ++k) {  // another state each triangle: two, then six in turn
      grConstantColorValue(k < 20 ? (k % 2 ? 0xC0408020 : 0x80FF00FF) : 0x40102030 + uint32_t(k % 6) * 0x01010101);
      small(100.f + float(k % 8) * 5.f, 205.f + float(k / 8) * 6.f, 6.f, 5.f, k);
      if (k == 25) midway.push_back(Raw(106, 207)), midway.push_back(Depth(106, 207));
    }
    for (int k = 0; k < 12; ++k) small(200.f + float(k % 4) * 6.f, 200.f + float(k / 4) * 6.f, 5.f, 5.f, k);
    GrVertex a = V(195.f, 195.f, 30, 220, 90, 120, 0.2f, 0, 0);
    GrVertex b = V(260.f, 198.f, 200, 20, 60, 180, 0.1f, 9.f, 0);
    GrVertex cc = V(205.f, 238.f, 90, 64, 200, 90, 0.3f, 0, 12.f);
    grDrawTriangle(&a, &b, &cc);  // long spans over the small ones
    for (int k = 0; k < 12; ++k) small(203.f + float(k % 4) * 6.f, 203.f + float(k / 4) * 6.f, 5.f, 5.f, k + 3);
    grClipWindow(40, 40, 90, 90);  // a clear and a line over triangles just drawn
    grBufferClear(0x00102030, 0, 0x8000);
    grClipWindow(0, 0, 320, 240);
    for (int k = 0; k < 8; ++k) small(60.f + float(k) * 5.f, 85.f, 6.f, 8.f, k);
    GrVertex l0 = V(58.f, 88.5f, 255, 255, 0, 255, 0.5f), l1 = V(110.f, 90.5f, 0, 255, 255, 255, 0.5f);
    grDrawLine(&l0, &l1);
    for (int k = 0; k < 8; ++k) small(62.f + float(k) * 5.f, 86.f, 6.f, 8.f, k + 2);
    std::vector<uint16_t> out = Read();
    out.insert(out.end(), midway.begin(), midway.end());
    return out;
  }

  // Colours and depths of the whole screen.
  static std::vector<uint16_t> Read() {
    std::vector<uint16_t> out;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) out.push_back(Raw(x, y)), out.push_back(Depth(x, y));
    return out;
  }

  // Where two buffers first differ, as a message (empty when they are the same).
  static std::string FirstDifference(const std::vector<uint16_t>& got, const std::vector<uint16_t>& want) {
    if (got.size() != want.size()) return "sizes differ";
    size_t first = 0;
    while (first < got.size() && got[first] == want[first]) ++first;
    if (first == got.size()) return "";
    return std::string(first % 2 ? "depth" : "colour") + " differs at pixel (" + std::to_string(first / 2 % 320) + ", " +
           std::to_string(first / 640) + ")";
  }

  std::vector<uint16_t> texels_;
  std::vector<uint8_t> detail_;
};

// Every shortcut shape of colour, alpha and blend, with and without fog and the detail unit.
const std::vector<FastCase>& Shapes() {
  const int I = GR_COMBINE_LOCAL_ITERATED, K = GR_COMBINE_LOCAL_CONSTANT, T = GR_COMBINE_OTHER_TEXTURE;
  const int L = GR_COMBINE_FUNCTION_LOCAL, S = GR_COMBINE_FUNCTION_SCALE_OTHER, N = GR_COMBINE_FACTOR_NONE;
  const int O = GR_COMBINE_OTHER_NONE;
  static const std::vector<FastCase> cases = {
      {"iterated", L, N, I, O, L, N, I, O, GR_BLEND_ONE, GR_BLEND_ZERO, GR_FOG_DISABLE, false},
      {"constant", L, N, K, O, L, N, K, O, GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_FOG_WITH_TABLE, false},
      {"texture", S, GR_COMBINE_FACTOR_ONE, I, T, S, GR_COMBINE_FACTOR_ONE, I, T, GR_BLEND_SRC_ALPHA, GR_BLEND_ONE,
       GR_FOG_DISABLE, false},
      {"texture x (1 - shade)", S, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, I, T, S, GR_COMBINE_FACTOR_LOCAL_ALPHA, I, T,
       GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_FOG_WITH_TABLE, true},
      {"texture x shade", S, GR_COMBINE_FACTOR_LOCAL, I, T, S, GR_COMBINE_FACTOR_LOCAL, I, T, GR_BLEND_ONE,
       GR_BLEND_ONE, GR_FOG_WITH_ITERATED_ALPHA, false},
      {"texture x constant", S, GR_COMBINE_FACTOR_LOCAL, K, T, S, GR_COMBINE_FACTOR_LOCAL, K, T, GR_BLEND_SRC_ALPHA,
       GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_FOG_WITH_ITERATED_Z, true},
      {"texture x (1 - constant)", S, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, K, T, S, GR_COMBINE_FACTOR_LOCAL, I, T,
       GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_FOG_DISABLE, false},
      {"texture x (1 - constant), detail", S, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, K, T, S, GR_COMBINE_FACTOR_ONE, I, T,
       GR_BLEND_SRC_ALPHA, GR_BLEND_ONE, GR_FOG_WITH_TABLE, true},
  };
  return cases;
}

TEST_F(FastPathTest, SameAsTheGeneralCombine) {
  for (const FastCase& c : Shapes()) {
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(testing::Message() << c.name << " variant " << variant);
      int dither = variant & 1 ? GR_DITHER_4x4 : GR_DITHER_2x2;
      int alphaTest = variant & 2 ? GR_CMP_GREATER : GR_CMP_ALWAYS;
      bool chroma = variant == 3;
      glide::ForceGeneralPixelPath(true);
      PrepareCase(c, dither, alphaTest, chroma);
      std::vector<uint16_t> general = Draw();
      glide::ForceGeneralPixelPath(false);
      // The vector spans with each instruction set up to the processor's widest.
      std::vector<uint16_t> fast;
      using glide::VectorInstructions;
      for (VectorInstructions set : {VectorInstructions::kAvx512, VectorInstructions::kAvx2, VectorInstructions::kSse2}) {
        SCOPED_TRACE(set == VectorInstructions::kSse2 ? "SSE2" : set == VectorInstructions::kAvx2 ? "AVX2"
                                                                                                  : "AVX-512");
        glide::LimitVectorInstructions(set);
        PrepareCase(c, dither, alphaTest, chroma);
        fast = Draw();
        ASSERT_EQ(fast.size(), general.size());
        size_t first = 0;
        while (first < fast.size() && fast[first] == general[first]) ++first;
        ASSERT_EQ(first, fast.size()) << (first % 2 ? "depth" : "colour") << " differs at pixel (" << first / 2 % 320
                                      << ", " << first / 640 << ")";
      }
      glide::ForcePlainInstructions(false);
      int drawn = 0;
      for (size_t i = 0; i < fast.size(); i += 2) drawn += fast[i] != fast[0];
      EXPECT_GT(drawn, 2000);  // the triangles cover a good part of the screen
    }
  }
}

// Small triangles, whose short spans the wide forms shade several rows at a time, give the
// same pixels and depths on every path.
TEST_F(FastPathTest, SmallTrianglesSameAsTheGeneralCombine) {
  using glide::VectorInstructions;
  for (const FastCase& c : Shapes()) {
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(testing::Message() << c.name << " variant " << variant);
      int dither = variant == 0 ? GR_DITHER_DISABLE : variant == 1 ? GR_DITHER_2x2
                                                                   : GR_DITHER_4x4;
      int alphaTest = variant == 2 ? GR_CMP_GREATER : GR_CMP_ALWAYS;
      glide::ForceGeneralPixelPath(true);
      PrepareCase(c, dither, alphaTest, variant == 1);
      const std::vector<uint16_t> general = DrawSmall();
      glide::ForceGeneralPixelPath(false);
      // Each set, the wide ones with short spans of several rows side by side and apart.
      for (VectorInstructions set : {VectorInstructions::kAvx512, VectorInstructions::kAvx2, VectorInstructions::kSse2}) {
        for (bool apart : {false, true}) {
          SCOPED_TRACE(testing::Message() << (set == VectorInstructions::kSse2   ? "SSE2"
                                              : set == VectorInstructions::kAvx2 ? "AVX2"
                                                                                 : "AVX-512")
                                          << (apart ? ", spans apart" : ""));
          glide::LimitVectorInstructions(set);
          glide::ShadeSpansApart(apart);
          PrepareCase(c, dither, alphaTest, variant == 1);
          ASSERT_EQ(FirstDifference(DrawSmall(), general), "");
        }
      }
      glide::LimitVectorInstructions(VectorInstructions::kAvx512);
      glide::ShadeSpansApart(false);
      if (alphaTest != GR_CMP_ALWAYS) continue;
      int drawn = 0;
      for (size_t i = 1; i < general.size(); i += 2) drawn += general[i] != 0xFFFF;
      EXPECT_GT(drawn, 400);  // the triangles drew (their depths)
      int corner = 0;
      for (int x = 300; x < 320; ++x) corner += Depth(x, 239) != 0xFFFF;
      EXPECT_GT(corner, 0);  // into the last row too
    }
  }
}

// Runs of small triangles drawn as they come (one worker) and by the workers give the same
// pixels and depths on every path, whatever their short spans share lanes with.
TEST_F(FastPathTest, RunsOfSmallTrianglesSameAsTheGeneralCombine) {
  using glide::VectorInstructions;
  for (const FastCase& c : Shapes()) {
    for (int variant = 0; variant < 2; ++variant) {
      SCOPED_TRACE(testing::Message() << c.name << " variant " << variant);
      const int dither = variant == 0 ? GR_DITHER_DISABLE : GR_DITHER_4x4;
      const int alphaTest = variant == 1 ? GR_CMP_GREATER : GR_CMP_ALWAYS;
      glide::SetDrawWorkers(1);
      glide::ForceGeneralPixelPath(true);
      PrepareCase(c, dither, alphaTest, false);
      const std::vector<uint16_t> general = DrawRuns();
      glide::ForceGeneralPixelPath(false);
      for (int workers : {1, 3}) {
        glide::SetDrawWorkers(workers);
        for (VectorInstructions set : {VectorInstructions::kAvx512, VectorInstructions::kAvx2, VectorInstructions::kSse2}) {
          for (bool apart : {false, true}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, "
                                            << (set == VectorInstructions::kSse2   ? "SSE2"
                                                : set == VectorInstructions::kAvx2 ? "AVX2"
                                                                                   : "AVX-512")
                                            << (apart ? ", spans apart" : ""));
            glide::LimitVectorInstructions(set);
            glide::ShadeSpansApart(apart);
            PrepareCase(c, dither, alphaTest, false);
            ASSERT_EQ(FirstDifference(DrawRuns(), general), "");
          }
        }
      }
      glide::SetDrawWorkers(0);
      glide::LimitVectorInstructions(VectorInstructions::kAvx512);
      glide::ShadeSpansApart(false);
      if (alphaTest != GR_CMP_ALWAYS) continue;
      int drawn = 0;
      for (size_t i = 1; i + 2 < general.size(); i += 2) drawn += general[i] != 0xFFFF && general[i] != 0x8000;
      EXPECT_GT(drawn, 1000);  // the triangles drew (their depths)
      int edge = 0;
      for (int y = 0; y < 240; ++y) edge += general[2 * (size_t(y) * 320 + 319) + 1] != 0xFFFF;
      EXPECT_GT(edge, 0);  // into the last column too
    }
  }
}

// Every depth function, with bias and against the bias, on fans drawn over fans of the same
// depths (equal) and moved aside (nearer and farther): each instruction set as the general path.
TEST_F(FastPathTest, DepthFunctionsSameAsTheGeneralCombine) {
  const int I = GR_COMBINE_LOCAL_ITERATED, T = GR_COMBINE_OTHER_TEXTURE, S = GR_COMBINE_FUNCTION_SCALE_OTHER;
  const FastCase shape = {"texture x shade", S, GR_COMBINE_FACTOR_LOCAL, I, T, S, GR_COMBINE_FACTOR_LOCAL, I, T,
                          GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_FOG_WITH_TABLE, true};
  struct DepthCase {
    int mode, function, bias;
  };
  const int W = GR_DEPTHBUFFER_WBUFFER, Z = GR_DEPTHBUFFER_ZBUFFER;
  const DepthCase cases[] = {
      {W, GR_CMP_NEVER, 0},
      {W, GR_CMP_LESS, 0},
      {W, GR_CMP_EQUAL, 0},
      {W, GR_CMP_LEQUAL, 3},
      {W, GR_CMP_GREATER, 40},
      {W, GR_CMP_NOTEQUAL, -2},
      {W, GR_CMP_GEQUAL, 0},
      {W, GR_CMP_ALWAYS, 0},
      {Z, GR_CMP_LESS, 0},
      {Z, GR_CMP_LEQUAL, 5},
      {GR_DEPTHBUFFER_WBUFFER_COMPARE_TO_BIAS, GR_CMP_LESS, 0x4000},
      {GR_DEPTHBUFFER_ZBUFFER_COMPARE_TO_BIAS, GR_CMP_LEQUAL, 0x2000},
  };
  using glide::VectorInstructions;
  struct Path {
    const char* name;
    bool general;
    VectorInstructions set;
  };
  const Path paths[] = {{"general combine", true, VectorInstructions::kAvx512},
                        {"AVX-512", false, VectorInstructions::kAvx512},
                        {"AVX2", false, VectorInstructions::kAvx2},
                        {"SSE2", false, VectorInstructions::kSse2}};
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " function " << c.function << " bias " << c.bias);
    std::vector<uint16_t> general;
    int changed = 0;
    for (const Path& path : paths) {
      SCOPED_TRACE(path.name);
      glide::ForceGeneralPixelPath(path.general);
      glide::LimitVectorInstructions(path.set);
      PrepareCase(shape, GR_DITHER_4x4, GR_CMP_ALWAYS, false);
      grDepthBiasLevel(0);
      std::vector<uint16_t> before = Draw();
      grDepthBufferMode(c.mode);
      grDepthBufferFunction(c.function);
      grDepthBiasLevel(int16_t(c.bias));
      grConstantColorValue(0x80FF00FF);
      Fans(0.f);
      Fans(3.f);
      std::vector<uint16_t> after = Read();
      if (path.general) {
        general = after;
        for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
      } else {
        ASSERT_EQ(FirstDifference(after, general), "");
      }
    }
    glide::ForceGeneralPixelPath(false);
    glide::LimitVectorInstructions(VectorInstructions::kAvx512);
    if (c.function != GR_CMP_NEVER) {
      EXPECT_GT(changed, 100) << "nothing much drawn";  // the second fans drew something
    }
  }
}

}  // namespace
}  // namespace glide_test
