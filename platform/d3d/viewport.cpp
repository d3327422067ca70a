#include "platform/d3d/viewport.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d/device.h"
#include "platform/d3d/draw_queue.h"
#include "platform/d3d/target.h"
#include "platform/display/surface.h"
#include "platform/raster/raster_fill.h"

namespace d3d {

uint32_t Viewport::AddRef() { return ++refs_; }

uint32_t Viewport::Release() {
  uint32_t left = --refs_;
  if (left == 0) {
    if (device_) device_->DeleteViewport(this);
    delete this;
  }
  return left;
}

Result Viewport::SetViewport2(const ViewportDesc& desc) {
  if (desc.size != 44) return dd::DDERR_INVALIDPARAMS;
  desc_ = desc;
  set_ = true;
  return D3D_OK;
}

Result Viewport::GetViewport2(ViewportDesc* desc) const {
  if (!desc) return dd::DDERR_INVALIDPARAMS;
  *desc = desc_;
  return D3D_OK;
}

void Viewport::PixelRect(int out[4]) const {
  // Unsigned fields far beyond any target are cut so that the sums cannot overflow.
  auto cut = [](uint32_t v) { return int(std::min<uint32_t>(v, 1u << 20)); };
  out[0] = cut(desc_.x);
  out[1] = cut(desc_.y);
  out[2] = out[0] + cut(desc_.width);
  out[3] = out[1] + cut(desc_.height);
}

Result Viewport::Clear2(uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour, float z, uint32_t) {
  if (!device_) return D3DERR_VIEWPORTHASNODEVICE;
  if (count && !rects) return dd::DDERR_INVALIDPARAMS;
  FinishDrawing();  // the clear comes after every primitive before it
  RenderTarget t;
  if (!OpenTarget(device_->Target(), &t)) return dd::DDERR_SURFACELOST;
  if ((flags & D3DCLEAR_ZBUFFER) && !t.z) return D3DERR_ZBUFFER_NOTPRESENT;
  int vp[4];
  PixelRect(vp);
  const uint32_t packed = PackPlain(t.kind, colour);
  const uint16_t depth = DepthValue(z);
  for (uint32_t i = 0; i < count; ++i) {
    const int x0 = std::max({rects[i].x1, vp[0], 0}), y0 = std::max({rects[i].y1, vp[1], 0});
    const int x1 = std::min({rects[i].x2, vp[2], t.width}), y1 = std::min({rects[i].y2, vp[3], t.height});
    if (x0 >= x1) continue;
    // Row by row, the pixel size decided once per rectangle.
    const uint16_t packed16 = uint16_t(packed);
    const size_t n = size_t(x1 - x0);
    for (int y = y0; y < y1; ++y) {
      if (flags & D3DCLEAR_TARGET) {
        uint8_t* const row = t.PixelAt(x0, y);
        if (t.kind == TargetKind::k8888) {
          for (size_t i = 0; i < n; ++i) std::memcpy(row + 4 * i, &packed, 4);
        } else if ((reinterpret_cast<uintptr_t>(row) & 1) == 0) {
          raster::Fill16(reinterpret_cast<uint16_t*>(row), n, packed16);
        } else {
          for (size_t i = 0; i < n; ++i) std::memcpy(row + 2 * i, &packed16, 2);
        }
      }
      if (flags & D3DCLEAR_ZBUFFER) raster::Fill16(t.ZAt(x0, y), n, depth);
    }
  }
  return D3D_OK;
}

}  // namespace d3d
