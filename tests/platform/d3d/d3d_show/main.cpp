// Shows the device's demo scene on the main window: the display's 320 x 240 x 16 flipping
// chain with a z-buffer on its back buffer, the device drawing into it, each frame flipped to
// the SDL presenter. Creates the file named by its argument once the picture is up and keeps
// showing it until it is killed (at most 20 seconds). The Xvfb test takes an X screenshot.

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "demo_scene.h"
#include "platform/d3d/direct3d.h"
#include "platform/display/directdraw.h"
#include "platform/display/surface.h"
#include "platform/os/window.h"

namespace {

intptr_t Proc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

// Creates one surface and hands its reference to the caller, or returns null when CreateSurface
// refuses. The optional texels are copied two bytes at a time from the low half of each 32-bit
// entry, so the format must be a 16-bit one and the vector must hold w * h entries.
dd::Surface* Make(dd::DirectDraw* ddraw, uint32_t caps, const os::PixelFormat& f, int w, int h,
                  const std::vector<uint32_t>* texels = nullptr) {
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
  desc.caps = caps;
  desc.width = w;
  desc.height = h;
  desc.pixelFormat = f;
  dd::Surface* s = nullptr;
  if (ddraw->CreateSurface(desc, &s) != dd::DD_OK) return nullptr;
  if (texels) {
    dd::SurfaceDesc locked;
    if (s->Lock(nullptr, &locked) == dd::DD_OK) {
      // Rows step by the locked pitch, which may be larger than 2 * w. Texel (3, 2) of a 64-wide
      // texture is entry 131 of the vector and lands at byte 2 * pitch + 6.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          std::memcpy(static_cast<uint8_t*>(locked.pixels) + y * locked.pitch + 2 * x, &(*texels)[size_t(y) * w + x], 2);
      s->Unlock();
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  os::SetLogicalSize(320, 240);
  void* window = os::CreateMainWindow("D3dShow", "d3d", Proc);
  // Each stage of the setup ends with its own exit code, from 2 here to 6 for the textures and the
  // device, so the caller can tell where it stopped.
  if (!window || os::IsHeadless()) {
    std::fprintf(stderr, "d3d_show: no window to show\n");
    return 2;
  }
  dd::DirectDraw* ddraw = nullptr;
  // The || chain stops at the first failure, so ddraw is used only once it has been created.
  // Exclusive full-screen access comes before the mode change, the usual DirectDraw order.
  if (dd::DirectDrawCreate(nullptr, &ddraw) != dd::DD_OK ||
      ddraw->SetCooperativeLevel(window, dd::DDSCL_FULLSCREEN | dd::DDSCL_EXCLUSIVE) != dd::DD_OK ||
      ddraw->SetDisplayMode(320, 240, 16) != dd::DD_OK) {
    std::fprintf(stderr, "d3d_show: no display\n");
    return 3;
  }
  dd::SurfaceDesc desc;
  // No size or format is given, because a primary surface takes both from the display mode set
  // above.
  desc.flags = dd::DDSD_CAPS | dd::DDSD_BACKBUFFERCOUNT;
  desc.caps = dd::DDSCAPS_PRIMARYSURFACE | dd::DDSCAPS_FLIP | dd::DDSCAPS_COMPLEX | dd::DDSCAPS_3DDEVICE;
  desc.backBufferCount = 1;
  dd::Surface *primary = nullptr, *back = nullptr;
  if (ddraw->CreateSurface(desc, &primary) != dd::DD_OK ||
      primary->GetAttachedSurface(dd::DDSCAPS_BACKBUFFER, &back) != dd::DD_OK)
    return 4;
  // The z-buffer has the size of the back buffer, as AddAttachedSurface refuses one of another
  // size.
  dd::Surface* z = Make(ddraw, dd::DDSCAPS_ZBUFFER | dd::DDSCAPS_VIDEOMEMORY, os::PixelFormatZ16(), 320, 240);
  if (!z || back->AddAttachedSurface(z) != dd::DD_OK) return 5;
  // The back buffer holds its own reference after attaching, so this one can go at once.
  z->Release();
  const std::vector<uint32_t> checkerTexels = d3d_demo::CheckerTexels(false), cutoutTexels = d3d_demo::CheckerTexels(true);
  dd::Surface* checkerSurface = Make(ddraw, dd::DDSCAPS_TEXTURE, os::PixelFormatRgb565(), 64, 64, &checkerTexels);
  dd::Surface* cutoutSurface = Make(ddraw, dd::DDSCAPS_TEXTURE, os::PixelFormatArgb4444(), 64, 64, &cutoutTexels);
  d3d::Texture *checker = nullptr, *cutout = nullptr;
  d3d::Direct3D* d3d = nullptr;
  d3d::Device* device = nullptr;
  d3d::Viewport* viewport = nullptr;
  // The order matters: both textures and the Direct3D object must exist before the device is made,
  // and the device is made on a back buffer that already carries its z-buffer.
  if (!checkerSurface || !cutoutSurface || d3d::QueryTexture(checkerSurface, &checker) != d3d::D3D_OK ||
      d3d::QueryTexture(cutoutSurface, &cutout) != d3d::D3D_OK || d3d::QueryDirect3D(ddraw, &d3d) != d3d::D3D_OK ||
      d3d->CreateDevice(d3d::HalDeviceGuid(), back, &device) != d3d::D3D_OK ||
      d3d->CreateViewport(&viewport) != d3d::D3D_OK)
    return 6;
  // The viewport has to belong to the device first; SetCurrentViewport turns down one that was
  // never added.
  device->AddViewport(viewport);
  d3d::ViewportDesc vp;
  vp.width = 320;
  vp.height = 240;
  viewport->SetViewport2(vp);
  device->SetCurrentViewport(viewport);
  // 200 frames with a pause of 100 ms each give roughly 20 seconds of picture.
  for (int frame = 0; frame < 200; ++frame) {
    d3d_demo::DrawDemoScene(device, viewport, checker, cutout);
    // The scene clears the whole target before drawing, so whatever the flip leaves in the back
    // buffer never shows in the next frame.
    primary->Flip(nullptr, dd::DDFLIP_WAIT);
    SDL_PumpEvents();
    // By the third frame three pictures have been flipped. The file stays empty: its existence is
    // the signal.
    if (frame == 2 && argc > 1) {
      if (FILE* ready = std::fopen(argv[1], "w")) std::fclose(ready);
    }
    SDL_Delay(100);
  }
  // The viewport and the device go before the textures and surfaces they draw with, and the
  // DirectDraw object that made the surfaces goes last.
  viewport->Release();
  device->Release();
  d3d->Release();
  checker->Release();
  cutout->Release();
  checkerSurface->Release();
  cutoutSurface->Release();
  primary->Release();
  ddraw->Release();
  return 0;
}
