#pragma once
// Pixel kernels of the surfaces: solid fills and rectangle copies with colour keys and
// nearest-pixel stretching. Callers pass rectangles already clipped to both surfaces.

#include <cstdint>

#include "platform/display/types.h"

namespace dd {

struct PixelView {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;          // bytes per row
  int bytesPerPixel = 1;  // 1, 2 or 4
};

uint32_t ReadPixel(const PixelView& view, int x, int y);
void WritePixel(const PixelView& view, int x, int y, uint32_t value);

void FillRect(const PixelView& dst, const Rect& rect, uint32_t value);

// Copies the source rectangle `src` onto the destination rectangle `dst` (stretched when the
// sizes differ), writing only the part `clip` of `dst`. Source pixels inside `srcKey` are
// skipped; with `dstKey`, only destination pixels inside it are replaced. The two views may
// share pixels.
void CopyRect(const PixelView& dstView, const Rect& dst, const Rect& clip, const PixelView& srcView,
              const Rect& src, const ColorKey* srcKey, const ColorKey* dstKey);

}  // namespace dd
