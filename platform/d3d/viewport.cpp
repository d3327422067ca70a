/*
 * Keeps a viewport's rectangle and turns clear requests into jobs for the draw queue. Clear2 cuts
 * each rectangle to the viewport and the target, packs colour and depth once for all of them, and
 * hands each job to SubmitClear. ClearRows writes a span of rows from such a job. The descriptor
 * is stored as given and bounded only when PixelRect reads it.
 */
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
    // The device is told while the object still exists; a pointer it kept past the delete would
    // dangle.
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
  // With x = 10 and width = 640 the right edge is 650, exclusive. Each cut value is at most 2^20,
  // so a sum stays within 2^21.
  out[0] = cut(desc_.x);
  out[1] = cut(desc_.y);
  out[2] = out[0] + cut(desc_.width);
  out[3] = out[1] + cut(desc_.height);
}

Result Viewport::Clear2(uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour, float z, uint32_t) {
  if (!device_) return D3DERR_VIEWPORTHASNODEVICE;
  if (count && !rects) return dd::DDERR_INVALIDPARAMS;
  RenderTarget t;
  if (!OpenTarget(device_->Target(), &t)) return dd::DDERR_SURFACELOST;
  if ((flags & D3DCLEAR_ZBUFFER) && !t.z) return D3DERR_ZBUFFER_NOTPRESENT;
  int vp[4];
  PixelRect(vp);
  TargetClear clear;
  clear.target = t;
  clear.color = (flags & D3DCLEAR_TARGET) != 0;
  clear.depth = (flags & D3DCLEAR_ZBUFFER) != 0;
  clear.packed = PackPlain(t.kind, colour);
  clear.depthValue = DepthValue(z);
  dd::Surface* const target = device_->Target();
  for (uint32_t i = 0; i < count; ++i) {
    // The largest left edge and the smallest right edge win: 600 to 700 in a viewport and target
    // 640 wide becomes 600 to 640. A rectangle wholly outside comes out empty and is skipped.
    const int x0 = std::max({rects[i].x1, vp[0], 0}), y0 = std::max({rects[i].y1, vp[1], 0});
    const int x1 = std::min({rects[i].x2, vp[2], t.width}), y1 = std::min({rects[i].y2, vp[3], t.height});
    if (x0 >= x1 || y0 >= y1) continue;
    clear.x0 = x0;
    clear.x1 = x1;
    SubmitClear(target, clear.depth ? target->AttachedZBuffer() : nullptr, clear, y0, y1);
  }
  return D3D_OK;
}

void ClearRows(const TargetClear& c, int y0, int y1) {
  // Row by row, the pixel size decided once.
  const uint16_t packed16 = uint16_t(c.packed);
  const size_t n = size_t(c.x1 - c.x0);
  for (int y = y0; y < y1; ++y) {
    if (c.color) {
      uint8_t* const row = c.target.PixelAt(c.x0, y);
      if (c.target.kind == TargetKind::k8888) {
        for (size_t i = 0; i < n; ++i) std::memcpy(row + 4 * i, &c.packed, 4);
      } else if ((reinterpret_cast<uintptr_t>(row) & 1) == 0) {
        raster::Fill16(reinterpret_cast<uint16_t*>(row), n, packed16);
      } else {
        for (size_t i = 0; i < n; ++i) std::memcpy(row + 2 * i, &packed16, 2);
      }
    }
    if (c.depth) raster::Fill16(c.target.ZAt(c.x0, y), n, c.depthValue);
  }
}

}  // namespace d3d
