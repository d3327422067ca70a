#pragma once
// The device's view of a render target and its z-buffer (internal to the device).

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/raster/raster_pixel.h"

namespace dd {
class Surface;
}

namespace d3d {

enum class TargetKind { k565,
                        k555,
                        k8888 };

struct RenderTarget {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  TargetKind kind = TargetKind::k565;
  uint8_t* z = nullptr;  // 16-bit depth values, or null
  int zPitch = 0;
  bool operator==(const RenderTarget&) const = default;
  uint16_t* ZAt(int x, int y) const { return reinterpret_cast<uint16_t*>(z + size_t(y) * zPitch) + x; }
  uint8_t* PixelAt(int x, int y) const { return pixels + size_t(y) * pitch + x * (kind == TargetKind::k8888 ? 4 : 2); }
};

// False when the target (or its z-buffer) cannot be drawn into now (lost, busy).
bool OpenTarget(dd::Surface* surface, RenderTarget* out);

// Columns x0 ... x1 - 1 of the target's and (or) the z-buffer's rows set to one value each.
struct TargetClear {
  RenderTarget target;
  int x0 = 0, x1 = 0;
  bool color = false, depth = false;
  uint32_t packed = 0;  // in the target's format
  uint16_t depthValue = 0;
};
// Rows y0 ... y1 - 1 of the clear.
void ClearRows(const TargetClear& c, int y0, int y1);

// round(z * 65535), z clamped to 0 ... 1 (not-a-number counts as 0).
inline uint16_t DepthValue(float z) {
  if (!(z > 0.f)) return 0;
  if (z >= 1.f) return 0xFFFF;
  return uint16_t(z * 65535.f + 0.5f);
}

// An ARGB colour in the target's format, without dithering.
inline uint32_t PackPlain(TargetKind kind, uint32_t argb) {
  const int r = raster::ArgbR(argb), g = raster::ArgbG(argb), b = raster::ArgbB(argb);
  switch (kind) {
    case TargetKind::k565: return raster::Pack565(r, g, b);
    case TargetKind::k555: return uint32_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    default: return argb;
  }
}

inline void StorePixel(const RenderTarget& t, int x, int y, uint32_t packed) {
  uint8_t* p = t.PixelAt(x, y);
  if (t.kind == TargetKind::k8888) {
    std::memcpy(p, &packed, 4);
  } else {
    uint16_t v = uint16_t(packed);
    std::memcpy(p, &v, 2);
  }
}

}  // namespace d3d
