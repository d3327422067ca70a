// The HUD's topographic map as a colour-keyed offscreen display surface in the screen's pixel
// format, copied onto the back buffer by a keyed blit: land shaded up from the map colour
// index by the picture's value, the rest the colour of index 254, which is the surface's key.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/display/display.h"
#include "platform/display/directdraw.h"
#include "platform/display/surface.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"

namespace {

// A one-byte-per-pixel picture becomes a system-memory surface in the screen's own format, which
// is then blitted with its background left transparent. LoadHudTopoMap maps each value to a
// palette index, then to a pixel, and keys the surface on the pixel of index 254. One surface is
// held at a time; loading replaces it and FreeHudTopoMap releases it.
constexpr int kKeyIndex = 254;
dd::Surface* gHudMap = nullptr;

// A green mask of 0x3E0 means 5-5-5, anything else is packed as 5-6-5. For 0xFFFF8040 that gives
// 0x7E08 or 0xFC08.
uint32_t Pack16(uint32_t argb, uint32_t greenMask) {
  const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if (greenMask == 0x3E0) return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
  return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
}

}  // namespace

int HudTopoMapIndex(int value, int mapColour) {
  // Values 33 to 39 give mapColour itself and 255 gives mapColour + 27. With mapColour below 227
  // no land shade reaches the key index 254.
  return value > 32 ? mapColour + ((value - 32) >> 3) : kKeyIndex;
}

uint32_t HudTopoMapPixel(int index, const dd::PixelFormat& format) {
  if (format.bitCount == 8) return uint32_t(index) & 0xFF;
  const uint32_t argb = PaletteArgb(index);
  if (format.bitCount == 16) return Pack16(argb, format.greenMask);
  return argb & 0xFFFFFF;
}

dd::Surface* HudTopoMapSurface() { return gHudMap; }

void FreeHudTopoMap() {
  if (gHudMap) gHudMap->Release();
  gHudMap = nullptr;
}

int LoadHudTopoMap(const uint8_t* pixels, int width, int height, int mapColour) {
  // The old map goes before anything is checked, so a failed load leaves no map and DrawHudTopoMap
  // draws nothing.
  FreeHudTopoMap();
  dd::DirectDraw* ddraw = GetDirectDraw();
  if (!pixels || width <= 0 || height <= 0 || !ddraw) return 0;
  dd::SurfaceDesc desc;
  // No pixel format is requested, so the surface takes the display's. That is why the format is
  // read back before any pixel is converted.
  desc.flags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH;
  desc.caps = dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_SYSTEMMEMORY;
  desc.width = width;
  desc.height = height;
  dd::Surface* surface = nullptr;
  if (ddraw->CreateSurface(desc, &surface) != dd::DD_OK || !surface) {
    DebugPrintf("LoadHudTopoMap: no map surface of %d x %d\n", width, height);
    return 0;
  }
  dd::BltFx fx;
  fx.fillColor = 0;
  dd::PixelFormat format;
  dd::SurfaceDesc locked;
  if (surface->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL | dd::DDBLT_WAIT, &fx) != dd::DD_OK ||
      surface->GetPixelFormat(&format) != dd::DD_OK || surface->Lock(nullptr, &locked, dd::DDLOCK_WAIT) != dd::DD_OK) {
    surface->Release();
    return 0;
  }
  const int bytes = format.bitCount == 8 ? 1 : format.bitCount == 16 ? 2
                                                                     : 4;
  auto* base = static_cast<uint8_t*>(locked.pixels);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the surface's pitch, which may be wider than the picture's own row.
    uint8_t* line = base + std::size_t(y) * std::size_t(locked.pitch);
    const uint8_t* from = pixels + std::size_t(y) * std::size_t(width);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = HudTopoMapPixel(HudTopoMapIndex(from[x], mapColour), format);
      std::memcpy(line + std::size_t(x) * bytes, &v, std::size_t(bytes));
    }
  }
  surface->Unlock();
  // The key passes through the same conversion as the pixels, so it matches them exactly. On a
  // 16-bit screen a land colour that packs to the same value turns transparent too.
  const uint32_t keyColour = HudTopoMapPixel(kKeyIndex, format);
  const dd::ColorKey key{keyColour, keyColour};
  surface->SetColorKey(dd::DDCKEY_SRCBLT, &key);
  gHudMap = surface;
  return 1;
}

void DrawHudTopoMap(const int src[4], const int dst[4]) {
  if (!gHudMap || !gBackBuffer || !src || !dst) return;
  const dd::Rect from{src[0], src[1], src[2], src[3]};
  const dd::Rect to{dst[0], dst[1], dst[2], dst[3]};
  gBackBuffer->Blt(&to, gHudMap, &from, dd::DDBLT_KEYSRC | dd::DDBLT_WAIT, nullptr);
}
