// The drawing workers give the one-thread pixels exactly: the demo scene against its golden
// image, and a long random run of triangles in every state with frame-buffer writes, lines,
// clears and texture downloads between them.

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "demo_scene.h"
#include "glide_fixture.h"

namespace glide_test {
namespace {

// Pixels are held without row padding, so two snapshots can be compared element by element
// whatever stride the device uses.
struct Buffers {
  std::vector<uint16_t> front, back, depth;
  bool operator==(const Buffers&) const = default;
};

// The stride is added to a pixel pointer, so it counts pixels, not bytes. Rows go over one at a
// time and whatever lies past the width is left out, which gives exactly width * height values.
std::vector<uint16_t> Copy(const glide::BufferView& v) {
  std::vector<uint16_t> out;
  for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.pixels + y * v.stride, v.pixels + y * v.stride + v.width);
  return out;
}

// Copies rather than views, because the next run draws again while the test still needs these
// pixels.
Buffers Snapshot() { return Buffers{Copy(glide::FrontBuffer()), Copy(glide::BackBuffer()), Copy(glide::DepthBuffer())}; }

// Gives a count instead of a yes or no, so a failure tells how far apart the frames are. Each
// element that only one side has counts as a difference: sizes 100 and 90 with equal overlap give
// 10. The larger size is put first because size_t would wrap below zero.
int CountDiffering(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The parameter goes straight to SetDrawWorkers; 0 asks for the default count.
class GlideWorkersTest : public GlideTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    GlideTest::TearDown();
    // The worker count is not part of the fixture, so it would carry over into later tests if it
    // were not put back.
    glide::SetDrawWorkers(0);
  }
};

// Test names must be unique and made of letters and digits: 4 becomes "4Workers", 0 becomes
// "Default".
std::string WorkerName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? std::string("Default") : std::to_string(info.param) + "Workers";
}

TEST_P(GlideWorkersTest, DemoSceneMatchesTheGoldenImage) {
  glide::SetDrawWorkers(GetParam());
  glide_demo::DrawDemoScene(320, 240);
  // The comparison reads the front buffer, so the finished scene must be swapped there first.
  grBufferSwap(1);
  ExpectFrontMatchesGolden("demo_scene.tga");
}

// Draws a seeded random run: triangles of every size (most inside the window, some far past
// its edges) in random combine, blend, depth, fog, dither, chroma-key, texture, clip and cull
// states, with linear frame-buffer writes, lines, points, clears, buffer switches and texture
// downloads between them.
void RandomRun(unsigned seed, int triangles) {
  // This one generator feeds every choice, so equal seeds give equal command streams. An added or
  // removed draw shifts everything after it. The compiler may evaluate the arguments of a call in
  // any order, so streams can differ between builds, but two runs in one build agree.
  std::mt19937 rng(seed);
  // Gives 0 to n - 1; n must be above zero.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

  // One run of texels for all seven levels from 64x64 down to 1x1, 5461 in all, matching the
  // GR_LOD_1 to GR_LOD_64 range given below. Being noise, nearly any wrong texel fetch changes a
  // pixel.
  std::vector<uint16_t> checker(64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1);
  for (size_t i = 0; i < checker.size(); ++i) checker[i] = uint16_t(rng());
  GrTexInfo mip{GR_LOD_1, GR_LOD_64, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, checker.data()};
  std::vector<uint16_t> glow(32 * 32);
  for (auto& g : glow) g = uint16_t(rng());
  GrTexInfo alpha{GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_ARGB_4444, glow.data()};
  // The three TMU0 textures lie one behind the other: each address is the one before plus the
  // memory that texture needs, so a download to one leaves the others alone.
  const uint32_t alphaAddress = grTexCalcMemRequired(GR_LOD_1, GR_LOD_64, GR_ASPECT_1x1, GR_TEXFMT_RGB_565);
  std::vector<uint8_t> indices(32 * 32);
  for (auto& i : indices) i = uint8_t(rng());
  GrTexInfo paletted{GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_P_8, indices.data()};
  const uint32_t palettedAddress = alphaAddress + grTexCalcMemRequired(GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_ARGB_4444);
  GuTexPalette palette;
  // Also used in the middle of the run, where it changes the colours of the paletted texture
  // without touching its indices.
  auto newPalette = [&] {
    for (auto& w : palette.data) w = rng();
    grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &palette);
  };
  newPalette();
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &mip);
  grTexDownloadMipMap(GR_TMU0, alphaAddress, GR_MIPMAPLEVELMASK_BOTH, &alpha);
  grTexDownloadMipMap(GR_TMU0, palettedAddress, GR_MIPMAPLEVELMASK_BOTH, &paletted);
  // Each texture unit has its own memory, so address 0 here does not collide with the mip chain at
  // address 0 of the first unit.
  grTexDownloadMipMap(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &alpha);
  GrFog_t fog[GR_FOG_TABLE_SIZE];
  guFogGenerateExp2(fog, 0.004f);
  grFogTable(fog);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  // Depth writes must be on before the clear, or the depth buffer would keep its old contents.
  grDepthMask(true);
  grBufferClear(0x00404040, 0, 0xFFFF);

  // The lengths of these tables are repeated as numbers in the loop: pick(7) here, pick(6) for the
  // factors, pick(5) for the blends. Change them together, or an index runs past the end or an
  // entry is never drawn.
  const int functions[] = {GR_COMBINE_FUNCTION_ZERO, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FUNCTION_LOCAL_ALPHA,
                           GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL,
                           GR_COMBINE_FUNCTION_SCALE_OTHER_MINUS_LOCAL_ADD_LOCAL, GR_COMBINE_FUNCTION_BLEND_LOCAL};
  const int factors[] = {GR_COMBINE_FACTOR_ZERO, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_FACTOR_LOCAL_ALPHA,
                         GR_COMBINE_FACTOR_TEXTURE_ALPHA, GR_COMBINE_FACTOR_ONE, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL};
  // All but the first pair read the pixel already in the buffer, so the result depends on
  // overlapping triangles being blended in the order they were submitted.
  const int blends[][2] = {{GR_BLEND_ONE, GR_BLEND_ZERO},
                           {GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA},
                           {GR_BLEND_ONE, GR_BLEND_ONE},
                           {GR_BLEND_SRC_ALPHA, GR_BLEND_ONE},
                           {GR_BLEND_DST_COLOR, GR_BLEND_ZERO}};
  // Each corner lands within size of the centre on both axes, so size 6 gives a triangle at most
  // 12 pixels wide. The oow value stays at 0.02 or more, away from zero.
  auto vertex = [&](float cx, float cy, float size) {
    float oow = real(0.02f, 1.0f);
    return glide_demo::ScreenPoint(cx + real(-size, size), cy + real(-size, size), real(0, 255), real(0, 255),
                                   real(0, 255), real(0, 255), oow, real(0, 300), real(0, 300));
  };
  for (int i = 0; i < triangles; ++i) {
    // At most one group of states changes per round, and a triangle follows in every round. Picks
    // 10 and 11 change nothing, so about one triangle in six is drawn with the states of the one
    // before.
    switch (pick(12)) {
      case 0:
        grColorCombine(functions[pick(7)], factors[pick(6)], pick(3), pick(3), pick(4) == 0);
        break;
      case 1:
        grAlphaCombine(functions[pick(7)], factors[pick(6)], pick(3), pick(3), false);
        break;
      case 2: {
        const int* b = blends[pick(5)];
        grAlphaBlendFunction(b[0], b[1], GR_BLEND_ONE, GR_BLEND_ZERO);
        grAlphaTestFunction(pick(3) == 0 ? GR_CMP_GREATER : GR_CMP_ALWAYS);
        grAlphaTestReferenceValue(uint8_t(pick(256)));
        break;
      }
      case 3:
        // Glide numbers its eight comparisons 0 to 7, so this covers them all, and the bias below
        // runs from -32 to 31.
        grDepthBufferFunction(pick(8));
        grDepthMask(pick(3) != 0);
        grDepthBiasLevel(int16_t(pick(64) - 32));
        break;
      case 4:
        grFogMode(pick(2) ? GR_FOG_DISABLE : GR_FOG_WITH_TABLE);
        grFogColorValue(rng());
        grDitherMode(pick(3));
        break;
      case 5: {
        // One pick chooses both address and description; they must stay paired, since the
        // description gives the format and size of what was loaded there.
        const int which = pick(3);
        grTexSource(GR_TMU0, which == 0 ? 0 : which == 1 ? alphaAddress
                                                         : palettedAddress,
                    GR_MIPMAPLEVELMASK_BOTH,
                    which == 0 ? &mip : which == 1 ? &alpha
                                                   : &paletted);
        grTexFilterMode(GR_TMU0, pick(2), pick(2));
        grTexClampMode(GR_TMU0, pick(2), pick(2));
        grTexMipMapMode(GR_TMU0, pick(2) ? GR_MIPMAP_NEAREST : GR_MIPMAP_DISABLE, false);
        grTexCombine(GR_TMU0, pick(2) ? GR_COMBINE_FUNCTION_LOCAL : GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL,
                     pick(2) ? GR_COMBINE_FACTOR_DETAIL_FACTOR : GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
                     GR_COMBINE_FACTOR_NONE, false, false);
        // The second unit feeds the first one's "other" input, which matters when
        // SCALE_OTHER_ADD_LOCAL was picked above.
        grTexSource(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &alpha);
        grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
                     GR_COMBINE_FACTOR_NONE, false, false);
        break;
      }
      case 6:
        grChromakeyMode(pick(4) == 0 ? GR_CHROMAKEY_ENABLE : GR_CHROMAKEY_DISABLE);
        grChromakeyValue(rng() & 0x00F0F0F0u);
        grConstantColorValue(rng());
        break;
      case 7: {
        // The window can be empty, when a width or height of 0 is picked, and can reach x = 398 or
        // y = 298, beyond the 320x240 screen.
        const uint32_t x0 = uint32_t(pick(200)), y0 = uint32_t(pick(150));
        if (pick(2)) grClipWindow(0, 0, 320, 240);
        else grClipWindow(x0, y0, x0 + uint32_t(pick(200)), y0 + uint32_t(pick(150)));
        grCullMode(pick(3));
        grColorMask(pick(5) != 0, false);
        break;
      }
      case 8:
        // With the pick of 12 above, this comes about once in 480 rounds and the clear once in
        // 720, so some 8 switches and 5 or 6 clears in 4000 triangles. A clear wipes out earlier
        // differences, so it has to stay rare.
        if (pick(40) == 0) grRenderBuffer(pick(2) ? GR_BUFFER_FRONTBUFFER : GR_BUFFER_BACKBUFFER);
        if (pick(60) == 0) grBufferClear(rng(), 0, uint16_t(rng()));
        // Downloads over textures that queued triangles still read.
        if (pick(8) == 0) {
          for (auto& c : glow) c = uint16_t(rng());
          // Only the first unit's copy changes. The second unit keeps the texels it was given at
          // the start.
          grTexDownloadMipMap(GR_TMU0, alphaAddress, GR_MIPMAPLEVELMASK_BOTH, &alpha);
        }
        if (pick(8) == 0) {
          for (auto& i : indices) i = uint8_t(rng());
          grTexDownloadMipMap(GR_TMU0, palettedAddress, GR_MIPMAPLEVELMASK_BOTH, &paletted);
        }
        if (pick(8) == 0) newPalette();
        break;
      case 9:
        if (pick(8) == 0) {
          GrLfbInfo_t info{};
          // Picked without regard to the current render buffer, so the lock may be on the buffer
          // being drawn to or on the other one.
          const int buffer = pick(2) ? GR_BUFFER_BACKBUFFER : GR_BUFFER_FRONTBUFFER;
          if (grLfbLock(GR_LFB_WRITE_ONLY, buffer, GR_LFBWRITEMODE_565, GR_ORIGIN_UPPER_LEFT, false, &info)) {
            uint16_t* p = static_cast<uint16_t*>(info.lfbPtr);
            // The lock gives bytes, while p steps in 16-bit pixels.
            const int stride = int(info.strideInBytes / 2);
            // x stops at 299 so that the 20 pixels written from it end at 319 at the latest,
            // inside the row.
            const int y = pick(240), x = pick(300);
            for (int k = 0; k < 20; ++k) p[y * stride + x + k] = uint16_t(rng());
            // A triangle while the buffer is held draws at once, under the caller's writes.
            GrVertex a = vertex(float(x), float(y), 8), b = vertex(float(x), float(y), 8), c = vertex(float(x), float(y), 8);
            grDrawTriangle(&a, &b, &c);
            // Written after the triangle around the same spot. Were that triangle still waiting in
            // a queue, it could later cover this pixel.
            p[y * stride + x] = 0xFFFF;
            grLfbUnlock(GR_LFB_WRITE_ONLY, buffer);
          }
        } else if (pick(2) == 0) {
          // The corners spread 200 either way from the screen centre, x from -40 to 360 and y from
          // -80 to 320, so lines often cross the edges.
          GrVertex a = vertex(160, 120, 200), b = vertex(160, 120, 200);
          const int shape = pick(3);
          if (shape == 0) grDrawLine(&a, &b);
          else if (shape == 1) grAADrawLine(&a, &b);
          else grDrawPoint(&a);
        }
        break;
      default: break;
    }
    // Mostly small and middling triangles, some covering the screen, some far off it.
    const int kind = pick(20);
    const float size = kind == 0 ? 2000.0f : kind < 4 ? 160.0f
                                         : kind < 12  ? 40.0f
                                                      : 6.0f;
    // Centres lie up to 40 pixels outside the screen, so even small triangles get cut by its
    // edges.
    const float cx = real(-40, 360), cy = real(-40, 280);
    GrVertex a = vertex(cx, cy, size), b = vertex(cx, cy, size), c = vertex(cx, cy, size);
    grDrawTriangle(&a, &b, &c);
  }
}

TEST_P(GlideWorkersTest, RandomRunGivesTheOneThreadPixels) {
  constexpr unsigned kSeed = 20261219;
  constexpr int kTriangles = 4000;
  glide::SetDrawWorkers(1);
  RandomRun(kSeed, kTriangles);
  const Buffers one = Snapshot();
  const glide::DeviceStats oneStats = glide::Stats();
  // Two nearly empty frames would match without proving anything. The screen has 76800 pixels, so
  // this asks for more than one full covering.
  ASSERT_GT(oneStats.pixelsWritten, 100000u);

  // RandomRun sets many states and resets few of them, so the second run needs a newly opened
  // device to start from the same point as the first.
  Open(GR_RESOLUTION_320x240);
  glide::SetDrawWorkers(GetParam());
  RandomRun(kSeed, kTriangles);
  const Buffers many = Snapshot();
  EXPECT_EQ(CountDiffering(many.front, one.front), 0);
  EXPECT_EQ(CountDiffering(many.back, one.back), 0);
  EXPECT_EQ(CountDiffering(many.depth, one.depth), 0);
  // Catches what the images cannot show: a pixel drawn twice with the same value looks right but
  // raises the count.
  EXPECT_EQ(glide::Stats().pixelsWritten, oneStats.pixelsWritten);
  EXPECT_EQ(glide::Stats().triangles, oneStats.triangles);
}

// Bursts of small triangles with pauses between them long enough for idle workers to fall
// asleep: each burst must reach the workers whoever wakes them (the caller when all sleep, an
// awake worker when its neighbours' lists fill), and the frame is the one-thread frame.
void Bursts() {
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthMask(true);
  grBufferClear(0x00202020, 0, 0xFFFF);
  // The fixed seed makes both calls draw the same 336 triangles.
  std::mt19937 rng(7);
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // A burst of one, a few, about as many as wake a sleeping worker, and many.
  for (int burst : {1, 3, 1, 31, 33, 64, 2, 200, 1}) {
    for (int i = 0; i < burst; ++i) {
      const float cx = real(0, 320), cy = real(0, 240), size = real(2, 12);
      auto vertex = [&] {
        return glide_demo::ScreenPoint(cx + real(-size, size), cy + real(-size, size), real(0, 255), real(0, 255),
                                       real(0, 255), 255, real(0.1f, 1.0f), 0, 0);
      };
      GrVertex a = vertex(), b = vertex(), c = vertex();
      grDrawTriangle(&a, &b, &c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The frame ends up in the front buffer, which is why the test compares front and depth only.
  grBufferSwap(1);
}

TEST_P(GlideWorkersTest, BurstsBetweenPausesGiveTheOneThreadPixels) {
  glide::SetDrawWorkers(1);
  Bursts();
  const Buffers one = Snapshot();
  // Makes sure the bursts really left pixels behind before the two frames are compared.
  ASSERT_GT(glide::Stats().pixelsWritten, 5000u);
  Open(GR_RESOLUTION_320x240);
  glide::SetDrawWorkers(GetParam());
  Bursts();
  const Buffers many = Snapshot();
  EXPECT_EQ(CountDiffering(many.front, one.front), 0);
  EXPECT_EQ(CountDiffering(many.depth, one.depth), 0);
}

// 15: more workers than small triangles have bands, and on a small machine more than the
// threads that run them.
INSTANTIATE_TEST_SUITE_P(GlideWorkers, GlideWorkersTest, ::testing::Values(1, 2, 4, 15, 0), WorkerName);

TEST(GlideWorkersCount, EnvironmentPicksTheDefault) {
  const char* saved = std::getenv("SARNHOLD_GLIDE_THREADS");
  // The text is copied because setenv may invalidate what getenv returned. The pointer is later
  // used only to tell whether the variable was set.
  const std::string keep = saved ? saved : "";
  struct Case {
    const char* value;
    int want;  // -1: the machine's default
  };
  // Values out of range or with trailing characters are turned down whole: "4x" must not be read
  // as 4.
  for (const Case& c : {Case{"3", 3}, Case{"1", 1}, Case{"0", -1}, Case{"65", -1}, Case{"4x", -1}, Case{"", -1}}) {
    SCOPED_TRACE(c.value);
    setenv("SARNHOLD_GLIDE_THREADS", c.value, 1);
    // Asking for the default again makes the count follow the value just set.
    glide::SetDrawWorkers(0);
    const int got = glide::DrawWorkers();
    if (c.want > 0) {
      EXPECT_EQ(got, c.want);
    } else {
      EXPECT_GE(got, 1);
      EXPECT_LE(got, 16);
      // At least one hardware thread is left free: with 8 threads the count may be 1 to 7. The
      // floor of 2 still lets one worker pass when the machine reports 1 thread, or 0 for unknown.
      EXPECT_LT(got, std::max(2, int(std::thread::hardware_concurrency())));
    }
  }
  if (saved) setenv("SARNHOLD_GLIDE_THREADS", keep.c_str(), 1);
  else unsetenv("SARNHOLD_GLIDE_THREADS");
  // Comes after the variable is restored, so later tests get the default of the real environment.
  glide::SetDrawWorkers(0);
}

}  // namespace
}  // namespace glide_test
