/*
 * Lets Direct3D tests draw with a real device object and read the results straight from surface
 * memory. Open builds a chain of display object, target, optional z-buffer, device and viewport,
 * where each step needs the pointer left by the one before. Vertices go from V through Fan or Rect
 * to the device, and Raw and Z copy single pixels back. The fixture owns what it keeps: Close
 * releases it at teardown and before each new Open.
 */
#pragma once
// A device on an offscreen render target with an attached 16-bit z-buffer, and helpers that
// make vertices, textures and read pixels back.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d/device.h"
#include "platform/d3d/direct3d.h"
#include "platform/d3d/texture.h"
#include "platform/d3d/viewport.h"
#include "platform/display/directdraw.h"
#include "platform/display/surface.h"

namespace d3d_test {

// The arguments are not in the order of the structure, which holds rhw before the colour. With rhw
// at 1 for all corners, textures are mapped without perspective.
inline d3d::TLVertex V(float x, float y, float z = 0.5f, uint32_t c = 0xFFFFFFFFu, float tu = 0, float tv = 0,
                       float rhw = 1.f) {
  return d3d::TLVertex{x, y, z, rhw, c, tu, tv};
}

// A surface of the display object, null when it cannot be made.
inline dd::Surface* MakeSurface(dd::DirectDraw* ddraw, uint32_t caps, const os::PixelFormat& format, int w, int h,
                                dd::Result* result = nullptr) {
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
  desc.caps = caps;
  desc.width = w;
  desc.height = h;
  desc.pixelFormat = format;
  dd::Surface* s = nullptr;
  dd::Result r = ddraw->CreateSurface(desc, &s);
  // The result is handed out on failure too, so a test can check why a surface was refused. A
  // surface that is returned carries a reference the caller must release.
  if (result) *result = r;
  return r == dd::DD_OK ? s : nullptr;
}

class D3dDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(os::PixelFormatRgb565(), 64, 48); }
  void TearDown() override { Close(); }

  // May be called again within a test, as it closes the old device first. Without a z-buffer,
  // ClearAll clears only the colours.
  void Open(const os::PixelFormat& format, int w, int h, bool withZ = true) {
    Close();
    width = w;
    height = h;
    ASSERT_EQ(dd::DirectDrawCreate(&ddraw), dd::DD_OK);
    target = MakeSurface(dd::DDSCAPS_3DDEVICE | dd::DDSCAPS_OFFSCREENPLAIN, format, w, h);
    ASSERT_NE(target, nullptr);
    if (withZ) {
      dd::Surface* z = MakeSurface(dd::DDSCAPS_ZBUFFER | dd::DDSCAPS_SYSTEMMEMORY, os::PixelFormatZ16(), w, h);
      ASSERT_NE(z, nullptr);
      ASSERT_EQ(target->AddAttachedSurface(z), dd::DD_OK);
      z->Release();  // the target holds it
    }
    OpenDevice();
  }
  // The device on `target` (width x height) with its viewport, in plain state.
  void OpenDevice() {
    ASSERT_EQ(d3d::QueryDirect3D(ddraw, &d3d), d3d::D3D_OK);
    ASSERT_EQ(d3d->CreateDevice(d3d::HalDeviceGuid(), target, &device), d3d::D3D_OK);
    ASSERT_EQ(d3d->CreateViewport(&viewport), d3d::D3D_OK);
    // A viewport has to belong to the device before it can be made the current one.
    ASSERT_EQ(device->AddViewport(viewport), d3d::D3D_OK);
    SetViewport(0, 0, width, height);
    ASSERT_EQ(device->SetCurrentViewport(viewport), d3d::D3D_OK);
    // Plain state: no culling, no blending, no dither, flat diffuse colour.
    device->SetRenderState(d3d::D3DRENDERSTATE_CULLMODE, d3d::D3DCULL_NONE);
    device->SetRenderState(d3d::D3DRENDERSTATE_DITHERENABLE, 0);
    device->SetRenderState(d3d::D3DRENDERSTATE_ZENABLE, 0);
    // Passes the vertex colour and alpha through unchanged, so a test that wants its texture seen
    // has to change these stages.
    device->SetTextureStageState(0, d3d::D3DTSS_COLOROP, d3d::D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, d3d::D3DTSS_COLORARG1, d3d::D3DTA_DIFFUSE);
    device->SetTextureStageState(0, d3d::D3DTSS_ALPHAOP, d3d::D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, d3d::D3DTSS_ALPHAARG1, d3d::D3DTA_DIFFUSE);
    ClearAll(0, 1.f);
  }
  // Lets go of the objects that depend on others first. The null checks allow for an Open that
  // stopped half way, and the cleared pointers make a second call harmless.
  void Close() {
    for (d3d::Texture* t : textures) t->Release();
    textures.clear();
    for (dd::Surface* s : surfaces) s->Release();
    surfaces.clear();
    if (viewport) viewport->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (target) target->Release();
    if (ddraw) ddraw->Release();
    viewport = nullptr;
    device = nullptr;
    d3d = nullptr;
    target = nullptr;
    ddraw = nullptr;
  }
  dd::Surface* MakeSurface(uint32_t caps, const os::PixelFormat& format, int w, int h) {
    return d3d_test::MakeSurface(ddraw, caps, format, w, h);
  }
  void SetViewport(int x, int y, int w, int h) {
    d3d::ViewportDesc vp;
    vp.x = uint32_t(x);
    vp.y = uint32_t(y);
    vp.width = uint32_t(w);
    vp.height = uint32_t(h);
    ASSERT_EQ(viewport->SetViewport2(vp), d3d::D3D_OK);
  }
  void ClearAll(uint32_t colour, float z) {
    // Clearing is limited to the viewport, so it is first set to the whole target and stays that
    // way. A test that wants a smaller one sets it after this call.
    SetViewport(0, 0, width, height);
    d3d::ClearRect r{0, 0, width, height};
    const uint32_t flags = d3d::D3DCLEAR_TARGET | (target->AttachedZBuffer() ? d3d::D3DCLEAR_ZBUFFER : 0);
    ASSERT_EQ(viewport->Clear2(1, &r, flags, colour, z, 0), d3d::D3D_OK);
  }
  // A texture of the format, texels given as raw values, rows top first.
  d3d::Texture* MakeTexture(const os::PixelFormat& format, int w, int h, const std::vector<uint32_t>& texels) {
    dd::SurfaceDesc desc;
    desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
    desc.caps = dd::DDSCAPS_TEXTURE;
    desc.caps2 = dd::DDSCAPS2_TEXTUREMANAGE;
    desc.width = w;
    desc.height = h;
    desc.pixelFormat = format;
    dd::Surface* s = nullptr;
    EXPECT_EQ(ddraw->CreateSurface(desc, &s), dd::DD_OK);
    if (!s) return nullptr;
    dd::SurfaceDesc locked;
    EXPECT_EQ(s->Lock(nullptr, &locked), dd::DD_OK);
    // Each texel is copied from the low bytes of its 32-bit value, 2 of them for a 16-bit format,
    // which needs a little-endian host. The list must hold w * h values, and rows step by the
    // pitch, which may be wider than w * bytes.
    const int bytes = int(format.bitCount / 8);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        std::memcpy(static_cast<uint8_t*>(locked.pixels) + y * locked.pitch + x * bytes, &texels[size_t(y) * w + x],
                    size_t(bytes));
    s->Unlock();
    d3d::Texture* t = nullptr;
    EXPECT_EQ(d3d::QueryTexture(s, &t), d3d::D3D_OK);
    // The surface is kept even when no texture could be made from it, so Close still releases it.
    // The caller gets a borrowed pointer and must not release it.
    surfaces.push_back(s);
    if (t) textures.push_back(t);
    return t;
  }
  // The raw target value at (x, y).
  uint32_t Raw(int x, int y) const {
    const uint8_t* p = target->Pixels() + y * target->Pitch() + x * int(target->Format().bitCount / 8);
    // Starts at zero because a format of fewer than 32 bits fills only the low bytes: a 565 pixel
    // reads as 0x0000 to 0xFFFF.
    uint32_t v = 0;
    std::memcpy(&v, p, target->Format().bitCount / 8);
    return v;
  }
  // Needs the 16-bit z-buffer that Open attaches when withZ is true.
  uint16_t Z(int x, int y) const {
    dd::Surface* z = target->AttachedZBuffer();
    uint16_t v;
    std::memcpy(&v, z->Pixels() + y * z->Pitch() + 2 * x, 2);
    return v;
  }
  void Fan(std::vector<d3d::TLVertex> v) {
    ASSERT_EQ(device->DrawPrimitive(d3d::D3DPT_TRIANGLEFAN, d3d::kTLVertexFormat, v.data(), uint32_t(v.size()), 0),
              d3d::D3D_OK);
  }
  void Rect(float x0, float y0, float x1, float y1, uint32_t c, float z = 0.5f, float u0 = 0, float v0 = 0,
            float u1 = 1, float v1 = 1) {
    // Goes round the corners from (x0, y0), so the fan's two triangles share the diagonal to (x1,
    // y1). With the default texture coordinates the whole texture is spread once over the
    // rectangle.
    Fan({V(x0, y0, z, c, u0, v0), V(x1, y0, z, c, u1, v0), V(x1, y1, z, c, u1, v1), V(x0, y1, z, c, u0, v1)});
  }

  // The size of the target as given to Open. ClearAll and the loops of the tests rely on it
  // matching.
  int width = 0, height = 0;
  dd::DirectDraw* ddraw = nullptr;
  dd::Surface* target = nullptr;
  d3d::Direct3D* d3d = nullptr;
  d3d::Device* device = nullptr;
  d3d::Viewport* viewport = nullptr;
  // What MakeTexture has made, held here until Close.
  std::vector<dd::Surface*> surfaces;
  std::vector<d3d::Texture*> textures;
};

}  // namespace d3d_test
