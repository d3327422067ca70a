// The Direct3D device's fill rate and triangle rate: full-screen quads at 640 x 480 and
// 1024 x 768 drawn flat, bilinear textured, and textured with modulate, blending and the depth
// test (the game's most common pixel), reported as Mpixels/s; small triangles per second; and
// the target frame: 640 x 480 of bilinear, modulated, blended, z-tested pixels with 3x overdraw
// (under 10 ms on one core).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/d3d/device.h"
#include "platform/d3d/direct3d.h"
#include "platform/d3d/pipeline.h"
#include "platform/d3d/texture.h"
#include "platform/d3d/viewport.h"
#include "platform/display/directdraw.h"
#include "platform/display/surface.h"

namespace {

using namespace d3d;

// The pixel work measured: diffuse colour alone, texture alone, or texture times diffuse with
// blending and the depth test.
enum class Kind { kFlat,
                  kBilinear,
                  kFull };

// Owns a complete drawing setup for one benchmark: target with depth buffer, one texture, device
// and viewport. The constructor fixes the render states, so the timed loops only clear and draw.
struct Rig {
  dd::DirectDraw* ddraw = nullptr;
  dd::Surface* target = nullptr;
  dd::Surface* texSurface = nullptr;
  Direct3D* d3d = nullptr;
  Device* device = nullptr;
  Viewport* viewport = nullptr;
  Texture* texture = nullptr;
  int w, h;

  static dd::Surface* Make(dd::DirectDraw* dd, uint32_t caps, const os::PixelFormat& f, int w, int h) {
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
    desc.caps = caps;
    desc.width = w;
    desc.height = h;
    desc.pixelFormat = f;
    dd::Surface* s = nullptr;
    dd->CreateSurface(desc, &s);
    return s;
  }

  Rig(int width, int height, Kind kind) : w(width), h(height) {
    dd::DirectDrawCreate(&ddraw);
    target = Make(ddraw, dd::DDSCAPS_3DDEVICE, os::PixelFormatRgb565(), w, h);
    dd::Surface* z = Make(ddraw, dd::DDSCAPS_ZBUFFER, os::PixelFormatZ16(), w, h);
    target->AddAttachedSurface(z);
    // The attachment keeps the depth surface alive, so the local reference can go at once.
    z->Release();
    texSurface = Make(ddraw, dd::DDSCAPS_TEXTURE, os::PixelFormatArgb4444(), 128, 128);
    dd::SurfaceDesc locked;
    texSurface->Lock(nullptr, &locked);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        // Alpha is fixed at 8 of 15. Since x ^ y stays below 128, only green and blue vary: x = 5,
        // y = 3 gives 0x8006.
        uint16_t v = uint16_t(0x8000 | ((x ^ y) & 0xFFF));
        // Rows are found by the locked pitch, which may be larger than the 256 bytes of a row's
        // texels.
        std::memcpy(static_cast<uint8_t*>(locked.pixels) + y * locked.pitch + 2 * x, &v, 2);
      }
    texSurface->Unlock();
    QueryTexture(texSurface, &texture);
    QueryDirect3D(ddraw, &d3d);
    d3d->CreateDevice(HalDeviceGuid(), target, &device);
    d3d->CreateViewport(&viewport);
    device->AddViewport(viewport);
    ViewportDesc vp;
    vp.width = uint32_t(w);
    vp.height = uint32_t(h);
    viewport->SetViewport2(vp);
    device->SetCurrentViewport(viewport);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    // Argument 1 is the texture and argument 2 the diffuse colour, so flat selects the second,
    // bilinear the first, and the full kind multiplies them.
    device->SetTextureStageState(0, D3DTSS_COLOROP, kind == Kind::kFlat ? D3DTOP_SELECTARG2 : kind == Kind::kBilinear ? D3DTOP_SELECTARG1
                                                                                                                      : D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, kind == Kind::kFull ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Blending and the depth test are switched on for the full kind only; the blend factors and
    // depth comparison are set regardless and have no effect on the others.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, kind == Kind::kFull);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, kind == Kind::kFull);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetTexture(0, kind == Kind::kFlat ? nullptr : texture);
  }
  ~Rig() {
    // Releases run from dependent objects back to what they were made from: the texture before its
    // surface, the device before its target, and DirectDraw last.
    texture->Release();
    texSurface->Release();
    viewport->Release();
    device->Release();
    d3d->Release();
    target->Release();
    ddraw->Release();
  }
  // Depth is cleared to 1, the farthest value, so the first quad passes the less-or-equal test
  // everywhere.
  void Clear() {
    ClearRect r{0, 0, w, h};
    viewport->Clear2(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.f, 0);
  }
  // Covers the whole target with a two-triangle fan in screen coordinates. The reciprocal w falls
  // from 1 on the left to 0.5 on the right, so texturing needs perspective correction, and the
  // diffuse alpha of 0xC0 keeps blending partial.
  void Quad(float z) {
    TLVertex v[4] = {{0, 0, z, 1, 0xC0FFE0C0u, 0, 0},
                     {float(w), 0, z, 0.5f, 0xC0C0E0FFu, 8, 0},
                     {float(w), float(h), z, 0.5f, 0xC0FFFFFFu, 8, 6},
                     {0, float(h), z, 1, 0xC0808080u, 0, 6}};
    device->DrawPrimitive(D3DPT_TRIANGLEFAN, kTLVertexFormat, v, 4, 0);
  }
};

void BM_Fill(benchmark::State& state, int w, int h, Kind kind) {
  Rig rig(w, h, kind);
  // One clear is enough: each later quad has the same depth, 0.5, which less-or-equal still
  // accepts, so no iteration is rejected by the depth test.
  rig.Clear();
  for (auto _ : state) rig.Quad(0.5f);
  // A 640 x 480 quad counts as 0.3072 Mpixels, so 1000 iterations a second report 307.2.
  state.counters["Mpixels/s"] =
      benchmark::Counter(double(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Fill, flat_640x480, 640, 480, Kind::kFlat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, bilinear_640x480, 640, 480, Kind::kBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, modulate_blend_z_640x480, 640, 480, Kind::kFull)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, flat_1024x768, 1024, 768, Kind::kFlat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, bilinear_1024x768, 1024, 768, Kind::kBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fill, modulate_blend_z_1024x768, 1024, 768, Kind::kFull)->Unit(benchmark::kMillisecond);

// The target frame: clear, then three full layers front to back... back to front, each passing
// the depth test.
// Both span forms in one run (arg 0: the SSE2 baseline, 1: AVX2, skipped where missing).
void BM_Frame640x480Overdraw3(benchmark::State& state) {
  const d3d::SpanForm form = state.range(0) ? d3d::SpanForm::kAvx2 : d3d::SpanForm::kBaseline;
  // The span form is a setting shared by the whole process, so it is saved here and put back after
  // the loop for the benchmarks that follow.
  const d3d::SpanForm before = d3d::CurrentSpanForm();
  if (!d3d::SetSpanForm(form)) {
    state.SkipWithError("no AVX2 on this processor");
    return;
  }
  Rig rig(640, 480, Kind::kFull);
  for (auto _ : state) {
    rig.Clear();
    // Depths fall from 0.75 to 0.25, so each layer passes over the one before: 3 x 307200 = 921600
    // pixels drawn per frame. The clear is part of the timed work.
    rig.Quad(0.75f);
    rig.Quad(0.5f);
    rig.Quad(0.25f);
  }
  d3d::SetSpanForm(before);
}
BENCHMARK(BM_Frame640x480Overdraw3)->ArgName("avx2")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Triangles of about 8 pixels each, textured, modulated, blended and z-tested.
void BM_SmallTriangles(benchmark::State& state) {
  Rig rig(640, 480, Kind::kFull);
  rig.Clear();
  std::vector<TLVertex> tris;
  for (int i = 0; i < 300; ++i) {
    // Multiplying and wrapping scatters the triangles: i = 20 gives x = 120, y = 140. The limits
    // of 620 and 460 keep the four-pixel sides inside the target.
    const float x = float((i * 37) % 620), y = float((i * 53) % 460);
    tris.push_back({x, y, 0.5f, 1, 0xC0FFFFFFu, 0, 0});
    tris.push_back({x + 4, y, 0.5f, 1, 0xC0FFFFFFu, 0.1f, 0});
    tris.push_back({x, y + 4, 0.5f, 1, 0xC0FFFFFFu, 0, 0.1f});
  }
  // The triangles share depth 0.5, so repeated drawing passes the depth test without another
  // clear.
  for (auto _ : state)
    rig.device->DrawPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, tris.data(), uint32_t(tris.size()), 0);
  // The 300 must match the number of triangles built above.
  state.counters["triangles/s"] = benchmark::Counter(double(state.iterations()) * 300, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SmallTriangles);

}  // namespace
