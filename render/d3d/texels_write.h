/*
 * Rewrites a locked surface through a callback that gets x, y and the texel's present value and
 * returns the new one, stored at the surface's own 16- or 32-bit width.
 */
#pragma once
// WriteTexels of render/d3d/texels.h.

#include <cstring>

#include "platform/display/surface.h"
#include "platform/os/debug.h"

template <typename F>
bool WriteTexels(dd::Surface* surface, int width, int height, F&& texel) {
  if (!surface) return false;
  dd::SurfaceDesc desc;
  if (surface->Lock(nullptr, &desc, dd::DDLOCK_WAIT | dd::DDLOCK_WRITEONLY | dd::DDLOCK_NOSYSLOCK) != dd::DD_OK) {
    DebugPrintf("\n_Lock Failed!\n");
    return false;
  }
  auto* base = static_cast<uint8_t*>(desc.pixels);
  const int bytes = desc.pixelFormat.bitCount > 16 ? 4 : 2;
  if (width > desc.width) width = desc.width;
  if (height > desc.height) height = desc.height;
  // With no pixel pointer or pitch nothing is written, yet the lock is still undone and the result
  // is true.
  if (base && desc.pitch > 0) {
    for (int y = 0; y < height; ++y) {
      // Rows lie pitch bytes apart, which may exceed their texels: at pitch 256, row 3 starts at
      // byte 768.
      uint8_t* row = base + std::size_t(y) * std::size_t(desc.pitch);
      for (int x = 0; x < width; ++x) {
        if (bytes == 2) {
          uint16_t old;
          std::memcpy(&old, row + 2 * x, 2);
          const uint16_t v = uint16_t(texel(x, y, uint32_t(old)));
          std::memcpy(row + 2 * x, &v, 2);
        } else {
          uint32_t old;
          std::memcpy(&old, row + 4 * x, 4);
          const uint32_t v = uint32_t(texel(x, y, old));
          std::memcpy(row + 4 * x, &v, 4);
        }
      }
    }
  }
  surface->Unlock();
  return true;
}
