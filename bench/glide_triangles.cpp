// Fill rate of the software Glide device: flat, bilinear-textured, and textured + fogged +
// blended full-screen triangles at 640 x 480 and 1024 x 768 (Mpixels/s), the frame the game's
// worst case draws (two-unit bilinear, fog, blending, w-buffer, 3x overdraw) in ms per frame,
// small textured triangles per second, and the HUD's palette tiles downloaded one by one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"

namespace {

enum Mode { kFlat,
            kTextured,
            kTexturedFogBlend,
            kTwoTmuFogBlend };

std::vector<uint16_t> gTexture;
std::vector<uint8_t> gDetail;

void OpenDevice(int resolution) {
  glide::ResetDevice();
  glide::SetNextPresenter(glide::MakeHeadlessPresenter());
  grGlideInit();
  grSstSelect(0);
  grSstWinOpen(0, resolution, GR_REFRESH_60Hz, GR_COLORFORMAT_ABGR, GR_ORIGIN_UPPER_LEFT, 2, 1);

  // A 256 x 256 565 texture with all its levels and a 64 x 64 detail texture.
  gTexture.clear();
  for (int size = 256; size >= 1; size /= 2)
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) gTexture.push_back(uint16_t((x * 31 / size) << 11 | (y * 63 / size) << 5 | ((x ^ y) & 31)));
  GrTexInfo tex{GR_LOD_1, GR_LOD_256, GR_ASPECT_1x1, GR_TEXFMT_RGB_565, gTexture.data()};
  grTexDownloadMipMap(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &tex);
  grTexSource(GR_TMU0, 0, GR_MIPMAPLEVELMASK_BOTH, &tex);
  gDetail.assign(64 * 64, 0);
  for (size_t i = 0; i < gDetail.size(); ++i) gDetail[i] = uint8_t((i * 2654435761u) >> 24);
  GrTexInfo detail{GR_LOD_64, GR_LOD_64, GR_ASPECT_1x1, GR_TEXFMT_INTENSITY_8, gDetail.data()};
  grTexDownloadMipMap(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &detail);
  grTexSource(GR_TMU1, 0, GR_MIPMAPLEVELMASK_BOTH, &detail);
  GrFog_t fog[GR_FOG_TABLE_SIZE];
  guFogGenerateExp2(fog, 0.002f);
  grFogTable(fog);
  grFogColorValue(0x00A08060);
}

void SetMode(Mode mode) {
  grDitherMode(GR_DITHER_4x4);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_ALWAYS);
  grDepthMask(true);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grTexFilterMode(GR_TMU1, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grTexClampMode(GR_TMU0, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  grTexClampMode(GR_TMU1, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, false);
  grTexLodBiasValue(GR_TMU0, 0.5f);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
  grFogMode(GR_FOG_DISABLE);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);
  if (mode == kFlat) {
    grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                   GR_COMBINE_OTHER_NONE, false);
    grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                   GR_COMBINE_OTHER_NONE, false);
    return;
  }
  // The game's list state: texture x (1 - shade), texture alpha (x vertex alpha when fading).
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE_MINUS_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL_ALPHA, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  if (mode == kTextured) return;
  grFogMode(GR_FOG_WITH_TABLE);
  grAlphaBlendFunction(GR_BLEND_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ZERO);
  if (mode == kTwoTmuFogBlend) {
    grDepthBufferFunction(GR_CMP_LEQUAL);
    grTexCombine(GR_TMU1, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
                 GR_COMBINE_FACTOR_NONE, false, false);
    grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_SCALE_OTHER_ADD_LOCAL, GR_COMBINE_FACTOR_DETAIL_FACTOR,
                 GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, false, false);
    grTexDetailControl(GR_TMU0, 3, 4, 0.12f);
  }
}

GrVertex Vertex(float x, float y, float oow, float s, float t, float shade) {
  GrVertex v{};
  v.x = x, v.y = y;
  v.r = v.g = v.b = shade;
  v.a = 200;
  v.oow = oow;
  v.tmuvtx[0] = {s * oow, t * oow, oow};
  v.tmuvtx[1] = v.tmuvtx[0];
  return v;
}

// The whole screen as two triangles receding in depth (w 20 at the bottom, 400 at the top).
void FullScreen(float w, float h, float nearW) {
  GrVertex a = Vertex(0, 0, 1.0f / (nearW * 20), 0, 0, 40), b = Vertex(w, 0, 1.0f / (nearW * 20), 1024, 0, 90);
  GrVertex c = Vertex(w, h, 1.0f / nearW, 1024, 1024, 10), d = Vertex(0, h, 1.0f / nearW, 0, 1024, 60);
  grDrawTriangle(&a, &b, &c);
  grDrawTriangle(&a, &c, &d);
}

void BM_Fill(benchmark::State& state) {
  int resolution = int(state.range(0));
  OpenDevice(resolution);
  SetMode(Mode(state.range(1)));
  float w = float(grSstScreenWidth()), h = float(grSstScreenHeight());
  for (auto _ : state) {
    FullScreen(w, h, 20.0f);
    glide::BackBuffer();
    benchmark::ClobberMemory();
  }
  state.counters["Mpixels/s"] =
      benchmark::Counter(double(w * h) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  glide::ResetDevice();
}

void FillArgs(benchmark::internal::Benchmark* b) {
  for (int mode : {kFlat, kTextured, kTexturedFogBlend, kTwoTmuFogBlend})
    for (int res : {GR_RESOLUTION_640x480, GR_RESOLUTION_1024x768}) b->Args({res, mode});
  b->ArgNames({"resolution", "mode"});
  b->Unit(benchmark::kMillisecond);
  b->UseRealTime();
}
BENCHMARK(BM_Fill)->Apply(FillArgs);

// The game's worst frame: 640 x 480, three full layers of two-unit bilinear, fogged, blended,
// depth-tested pixels, each layer nearer than the last. Target: under 8 ms.
void OpenWorstFrame() {
  OpenDevice(GR_RESOLUTION_640x480);
  SetMode(kTwoTmuFogBlend);
  grDepthBufferFunction(GR_CMP_LESS);
}

void DrawWorstFrame() {
  grDepthMask(true);
  grBufferClear(0, 0, 0xFFFF);
  for (int layer = 0; layer < 3; ++layer) FullScreen(640, 480, 30.0f - layer * 8.0f);
  glide::BackBuffer();  // waits for the drawing workers
  benchmark::ClobberMemory();
}

void BM_WorstFrame640(benchmark::State& state) {
  OpenWorstFrame();
  for (auto _ : state) DrawWorstFrame();
  state.counters["Mpixels/s"] =
      benchmark::Counter(640.0 * 480 * 3 * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
  glide::ResetDevice();
}
BENCHMARK(BM_WorstFrame640)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the vector spans held to one instruction set (0 SSE2, 1 AVX2, 2 AVX-512;
// a set the processor lacks runs as the widest it has).
void BM_WorstFrame640BySet(benchmark::State& state) {
  glide::LimitVectorInstructions(glide::VectorInstructions(state.range(0)));
  BM_WorstFrame640(state);
  glide::LimitVectorInstructions(glide::VectorInstructions::kAvx512);
}
BENCHMARK(BM_WorstFrame640BySet)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame per count of drawing workers (1, 2, 4, 8, 15) and per instruction set.
void BM_WorstFrame640ByWorkers(benchmark::State& state) {
  glide::SetDrawWorkers(int(state.range(0)));
  glide::LimitVectorInstructions(glide::VectorInstructions(state.range(1)));
  BM_WorstFrame640(state);
  glide::LimitVectorInstructions(glide::VectorInstructions::kAvx512);
  glide::SetDrawWorkers(0);
}
BENCHMARK(BM_WorstFrame640ByWorkers)
    ->ArgNames({"workers", "set"})
    ->ArgsProduct({{1, 2, 4, 8, 15}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The median of the values (0 for none).
double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// One worst frame's time in seconds, after `warmUp` frames not timed.
double TimedWorstFrame(int warmUp) {
  for (int i = 0; i < warmUp; ++i) DrawWorstFrame();
  const auto start = std::chrono::steady_clock::now();
  DrawWorstFrame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Two settings' frames timed by turns, an iteration a pair (each callable sets its setting and
// returns its frame's time): the total of each, and the median over the pairs of the first's
// time over the second's.
struct Turns {
  double first = 0, second = 0, medianRatio = 0;
};
template <class First, class Second>
Turns ByTurns(benchmark::State& state, First first, Second second) {
  Turns turns;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double a = first(), b = second();
    turns.first += a;
    turns.second += b;
    ratios.push_back(a / b);
    state.SetIterationTime(a + b);
  }
  turns.medianRatio = MedianOf(ratios);
  return turns;
}

// One worker against N on the worst frame, the two drawn by turns so that both see the same
// load of the machine (a shared machine's speed drifts from one row to the next): `speedup`
// is one worker's time over N workers', and `speedup_median` the median of that over the pairs
// of frames, which a burst of load on one frame moves little. Each count draws a few frames
// before the ones timed, so that its threads run spread over the cores, their caches hold the
// textures and the bands are dealt by how fast each worker draws.
void BM_WorstFrame640Speedup(benchmark::State& state) {
  OpenWorstFrame();
  constexpr int kWarmUp = 8;
  auto timed = [](int workers) {
    glide::SetDrawWorkers(workers);
    return TimedWorstFrame(kWarmUp);
  };
  const int workers = int(state.range(0));
  const Turns t = ByTurns(
      state, [&] { return timed(1); }, [&] { return timed(workers); });
  state.counters["one_worker_ms"] = t.first * 1e3 / double(state.iterations());
  state.counters["workers_ms"] = t.second * 1e3 / double(state.iterations());
  state.counters["speedup"] = t.second > 0 ? t.first / t.second : 0;
  state.counters["speedup_median"] = t.medianRatio;
  glide::SetDrawWorkers(0);
  glide::ResetDevice();
}
BENCHMARK(BM_WorstFrame640Speedup)->ArgName("workers")->Arg(8)->Unit(benchmark::kMillisecond)->UseManualTime();

// One worker's worst frame in AVX2 against AVX-512, the two drawn by turns as above so that
// both see the same load: `ratio` is the median over the pairs of frames of the AVX2 time over
// the AVX-512 time (a processor without AVX-512 draws both in the widest set it has).
void BM_WorstFrame640SetRatio(benchmark::State& state) {
  OpenWorstFrame();
  glide::SetDrawWorkers(1);
  auto timed = [](glide::VectorInstructions set) {
    glide::LimitVectorInstructions(set);
    return TimedWorstFrame(1);  // one frame first: the set's code and the textures in the caches
  };
  const Turns t = ByTurns(
      state, [&] { return timed(glide::VectorInstructions::kAvx2); },
      [&] { return timed(glide::VectorInstructions::kAvx512); });
  state.counters["avx2_ms"] = t.first * 1e3 / double(state.iterations());
  state.counters["avx512_ms"] = t.second * 1e3 / double(state.iterations());
  state.counters["ratio"] = t.medianRatio;
  glide::LimitVectorInstructions(glide::VectorInstructions::kAvx512);
  glide::SetDrawWorkers(0);
  glide::ResetDevice();
}
BENCHMARK(BM_WorstFrame640SetRatio)->Unit(benchmark::kMillisecond)->UseManualTime();

// A 640 x 480 clear of colour and depth, waited for, against plain fills of the same two
// buffers on the caller.
void BM_BufferClear640(benchmark::State& state) {
  OpenDevice(GR_RESOLUTION_640x480);
  grDepthMask(true);
  for (auto _ : state) {
    grBufferClear(0x00336699, 0, 0xFFFF);
    glide::BackBuffer();  // waits for the drawing workers, who clear their own rows
    benchmark::ClobberMemory();
  }
  glide::ResetDevice();
}
BENCHMARK(BM_BufferClear640)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainFill640(benchmark::State& state) {
  OpenDevice(GR_RESOLUTION_640x480);
  const glide::BufferView back = glide::BackBuffer(), depth = glide::DepthBuffer();
  uint16_t* colour = const_cast<uint16_t*>(back.pixels);
  uint16_t* z = const_cast<uint16_t*>(depth.pixels);
  const size_t bytes = size_t(back.stride) * size_t(back.height) * 2;
  for (auto _ : state) {
    std::memset(colour, 0x5A, bytes);
    std::memset(z, 0xFF, bytes);
    benchmark::ClobberMemory();
  }
  glide::ResetDevice();
}
BENCHMARK(BM_PlainFill640)->Unit(benchmark::kMicrosecond);

// Small textured triangles (18 pixels each) spread over the screen, per pixel as BM_Fill.
void BM_SmallTriangles(benchmark::State& state) {
  OpenDevice(GR_RESOLUTION_640x480);
  SetMode(kTexturedFogBlend);
  std::vector<GrVertex> v;
  for (int n = 0; n < 1000; ++n) {
    float x = float((n * 37) % 620), y = float((n * 91) % 460), oow = 1.0f / (20.0f + n % 200);
    v.push_back(Vertex(x, y, oow, 0, 0, 30));
    v.push_back(Vertex(x + 6, y + 0.5f, oow, 64, 0, 60));
    v.push_back(Vertex(x + 1, y + 6, oow, 0, 64, 90));
  }
  const uint64_t writtenBefore = glide::Stats().pixelsWritten;
  for (auto _ : state) {
    for (size_t i = 0; i < v.size(); i += 3) grDrawTriangle(&v[i], &v[i + 1], &v[i + 2]);
    glide::BackBuffer();
    benchmark::ClobberMemory();
  }
  // Per pixel written (every pixel passes: no depth or alpha test), to set beside BM_Fill's.
  const double pixels = double(glide::Stats().pixelsWritten - writtenBefore);
  state.counters["triangles/s"] =
      benchmark::Counter(double(v.size() / 3) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["Mpixels/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsRate);
  state.counters["pixels/triangle"] = pixels / double(v.size() / 3) / double(state.iterations());
  glide::ResetDevice();
}
BENCHMARK(BM_SmallTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same triangles with the vector spans held to one instruction set (as
// BM_WorstFrame640BySet).
void BM_SmallTrianglesBySet(benchmark::State& state) {
  glide::LimitVectorInstructions(glide::VectorInstructions(state.range(0)));
  BM_SmallTriangles(state);
  glide::LimitVectorInstructions(glide::VectorInstructions::kAvx512);
}
BENCHMARK(BM_SmallTrianglesBySet)->ArgName("set")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 320 x 288 palette picture drawn as the HUD draws its pictures: each of its 90 tiles of
// 32 x 32 downloaded into one place and drawn as a screen quad in one state (point sampled,
// chroma keyed), a frame a picture; the default workers draw the quads. The CPU column is the
// caller's share: its downloads, decodes and queueing. A sixth of the tiles are of one colour
// and follow one another.
void BM_PaletteTiles(benchmark::State& state) {
  OpenDevice(GR_RESOLUTION_640x480);
  glide::SetDrawWorkers(0);
  GuTexPalette palette{};
  for (int i = 0; i < 256; ++i) palette.data[i] = uint32_t(i * 0x00010305u);
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_PALETTE, &palette);
  constexpr int kTile = 32, kColumns = 10, kRows = 9;
  std::vector<uint8_t> tiles(size_t(kColumns * kRows) * kTile * kTile);
  for (int t = 0; t < kColumns * kRows; ++t)
    for (int i = 0; i < kTile * kTile; ++i)
      tiles[size_t(t) * kTile * kTile + size_t(i)] = t % kColumns >= 8 && t / kColumns < 8 ? 1 : uint8_t(t * 7 + i % 13);
  grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_ONE, GR_COMBINE_LOCAL_NONE,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grTexCombine(GR_TMU0, GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_FUNCTION_LOCAL,
               GR_COMBINE_FACTOR_NONE, false, false);
  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_POINT_SAMPLED, GR_TEXTUREFILTER_POINT_SAMPLED);
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
  grChromakeyValue(0);
  for (auto _ : state) {
    for (int t = 0; t < kColumns * kRows; ++t) {
      GrTexInfo info{GR_LOD_32, GR_LOD_32, GR_ASPECT_1x1, GR_TEXFMT_P_8, &tiles[size_t(t) * kTile * kTile]};
      grTexDownloadMipMap(GR_TMU0, 0x10000, GR_MIPMAPLEVELMASK_BOTH, &info);
      grTexSource(GR_TMU0, 0x10000, GR_MIPMAPLEVELMASK_BOTH, &info);
      const float x = float(100 + kTile * (t % kColumns)), y = float(100 + kTile * (t / kColumns));
      GrVertex a = Vertex(x, y, 1, 0, 0, 255), b = Vertex(x + kTile, y, 1, 256, 0, 255);
      GrVertex c = Vertex(x + kTile, y + kTile, 1, 256, 256, 255), d = Vertex(x, y + kTile, 1, 0, 256, 255);
      grDrawTriangle(&a, &b, &c);
      grDrawTriangle(&a, &c, &d);
    }
    grBufferSwap(0);
  }
  state.counters["tiles/s"] = benchmark::Counter(double(kColumns * kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
  glide::ResetDevice();
}
BENCHMARK(BM_PaletteTiles)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
