#pragma once
// The viewport: the rectangle of the render target that a device draws into, and the clear of
// rectangles of the target and its z-buffer.

#include <cstdint>

#include "platform/d3d/d3d.h"

namespace d3d {

class Device;

class Viewport {
 public:
  uint32_t AddRef();
  uint32_t Release();

  Result SetViewport2(const ViewportDesc& desc);
  Result GetViewport2(ViewportDesc* desc) const;
  // Clears each rectangle (cut to the viewport and the target): the target to the ARGB
  // colour (packed without dithering), the z-buffer to round(z * 65535). Needs the device the
  // viewport was added to; D3DCLEAR_ZBUFFER without a z-buffer is D3DERR_ZBUFFER_NOTPRESENT.
  Result Clear2(uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour, float z, uint32_t stencil);

  Device* Owner() const { return device_; }
  // The pixel rectangle it covers: x0, y0, x1, y1 (exclusive).
  void PixelRect(int out[4]) const;

 private:
  friend class Direct3D;
  friend class Device;
  Viewport() = default;
  ~Viewport() = default;
  uint32_t refs_ = 1;
  bool set_ = false;
  ViewportDesc desc_;
  Device* device_ = nullptr;
};

}  // namespace d3d
