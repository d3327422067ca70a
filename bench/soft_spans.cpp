// Fill rate of the software back-end's scan converter at 640 x 480: full-screen polygons of each
// span kind (flat, gouraud, affine and perspective textured) and the common pass combinations,
// in pixels per second on one core. Targets: 200 million for plain perspective terrain spans
// (0x5), 60 million for textured, depth-tested, colour-keyed and fogged spans (0x519).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/render_poly.h"
#include "render/soft/palette_tables.h"
#include "render/soft/scan_convert.h"
#include "render/soft/scan_tables.h"
#include "render/soft/zbuffer.h"
#include "render/texture_handle.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Scene {
  std::vector<uint8_t> frame = std::vector<uint8_t>(kWidth * kHeight);
  std::vector<uint16_t> depth = std::vector<uint16_t>(kWidth * kHeight);
  std::vector<uint8_t> texels = std::vector<uint8_t>(256 * 256);
  TextureHandle texture;
  RenderVertex corners[4];
  RenderVertex* pointers[4];
  float coords[8];
  RenderPoly quad;

  explicit Scene(uint32_t flags) {
    InitScanTables();
    BuildColourKeyTable();
    std::vector<dd::PaletteEntry> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = dd::PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x55), 0};
    BuildShadeTablesFrom(palette.data());
    BuildFogTablesFrom(palette.data(), 10);
    SetFogDistance(17000);
    for (int i = 0; i < 256 * 256; ++i) texels[i] = uint8_t(((i >> 8) ^ i) % 250);
    texture.width = texture.height = 256;
    texture.record = reinterpret_cast<TexRecord*>(texels.data());
    // The whole frame: near at the bottom, far at the top, the texture repeated four times over.
    const float xs[4] = {-0.5f, -0.5f, kWidth - 0.5f, kWidth - 0.5f};
    const float ys[4] = {-0.5f, kHeight - 0.5f, kHeight - 0.5f, -0.5f};
    const float zs[4] = {9000, 600, 600, 9000};
    const float us[4] = {0, 0, 255, 255}, vs[4] = {0, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
      corners[i] = RenderVertex{xs[i], ys[i], zs[i], 1.0f / zs[i]};
      pointers[i] = &corners[i];
      const float k = (flags & kPolyPerspective) ? 1.0f / zs[i] : 1.0f;
      coords[2 * i] = (flags & kPolyTextured) ? us[i] * k : float(i * 5);
      coords[2 * i + 1] = vs[i] * k;
    }
    quad.vertexCount = 4;
    quad.vertices = pointers;
    quad.flags = flags;
    quad.vertexData = coords;
    quad.texture = (flags & kPolyTextured) ? &texture : reinterpret_cast<TextureHandle*>(uintptr_t(0x33));
  }
  ~Scene() {
    FreeFogTables();
    FreeScanTables();
  }
};

void BM_SoftSpans(benchmark::State& state) {
  Scene scene(uint32_t(state.range(0)));
  SetScanTargetSize(kWidth, kHeight);
  for (auto _ : state) {
    ClearZBuffer(scene.depth.data(), scene.depth.size() * 2);
    DrawPolyList(scene.frame.data(), kWidth, scene.depth.data(), kWidth, &scene.quad);
    benchmark::DoNotOptimize(scene.frame.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

}  // namespace

// Flat, gouraud, affine, perspective; perspective with depth; the model set 0x19 / 0x219 /
// 0x119; fog; translucency; and 0x519.
BENCHMARK(BM_SoftSpans)
    ->ArgName("flags")
    ->Arg(0x0)
    ->Arg(0x2)
    ->Arg(0x1)
    ->Arg(0x5)
    ->Arg(0xD)
    ->Arg(0x19)
    ->Arg(0x119)
    ->Arg(0x219)
    ->Arg(0x41D)
    ->Arg(0x818)
    ->Arg(0x519);
