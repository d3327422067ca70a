// Buffer clear and swap, and the linear frame-buffer locks.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/glide/device.h"
#include "platform/glide/draw_queue.h"
#include "platform/raster/raster_pixel.h"
#include "platform/glide/recorder.h"

using glide::CallScope;
using glide::Dev;
using glide::Device;

namespace {

// Decoded textures kept between frames at most.
constexpr std::size_t kDecodedTextureLimit = 96u << 20;

// n 16-bit values set to v, sixteen bytes a store (the compiler's loop for std::fill_n stores
// two bytes at a time and runs at a fraction of the memory's speed).
void Fill16(uint16_t* p, size_t n, uint16_t v) {
  if ((v & 0xFF) == (v >> 8)) {  // black, white, the far depth: the library's own fill
    std::memset(p, v & 0xFF, n * sizeof *p);
    return;
  }
  size_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 15) != 0; ++i) p[i] = v;
  const __m128i wide = _mm_set1_epi16(short(v));
  for (; i + 32 <= n; i += 32) {
    __m128i* at = reinterpret_cast<__m128i*>(p + i);
    _mm_store_si128(at, wide);
    _mm_store_si128(at + 1, wide);
    _mm_store_si128(at + 2, wide);
    _mm_store_si128(at + 3, wide);
  }
  for (; i + 8 <= n; i += 8) _mm_store_si128(reinterpret_cast<__m128i*>(p + i), wide);
  for (; i < n; ++i) p[i] = v;
}

}  // namespace

void grBufferClear(GrColor_t color, GrAlpha_t alpha, uint16_t depth) {
  CallScope scope("grBufferClear", {double(color), double(alpha), double(depth)});
  Device& d = Dev();
  if (!d.Ready()) return;
  glide::FlushDrawQueue();
  const auto& s = d.state;
  uint32_t argb = glide::ToArgb(color, d.colorFormat);
  uint16_t pixel = raster::Pack565(raster::ArgbR(argb), raster::ArgbG(argb), raster::ArgbB(argb));
  bool clearColor = s.colorMaskRgb != 0;
  bool clearDepth = s.depthMask != 0 && d.hasDepth;
  uint16_t* target = d.DrawBuffer();
  if (s.clipX1 <= s.clipX0) return;
  const size_t width = size_t(s.clipX1 - s.clipX0);
  for (int y = s.clipY0; y < s.clipY1; ++y) {
    size_t at = size_t(y) * d.stride + size_t(s.clipX0);
    if (clearColor) Fill16(target + at, width, pixel);
    if (clearDepth) Fill16(d.depth.data() + at, width, depth);
  }
}

void grBufferSwap(int swapInterval) {
  CallScope scope("grBufferSwap", {double(swapInterval)});
  Device& d = Dev();
  if (!d.Ready()) return;
  glide::FlushDrawQueue();
  glide::InvalidateJobCache();  // the draw buffer changes, decoded textures may be trimmed
  if (d.colorBufferCount == 3) {
    int oldFront = d.front;
    d.front = d.back;
    d.back = d.third;
    d.third = oldFront;
  } else {
    std::swap(d.front, d.back);
  }
  ++d.swaps;
  ++d.stats.swaps;
  d.lastSwapInterval = swapInterval;
  if (d.presenter)
    d.presenter->Present(d.color[d.front].pixels.data(), d.width, d.height, d.stride,
                         swapInterval < 0 ? 0 : swapInterval);
  for (auto& t : d.tmu) t.Trim(kDecodedTextureLimit);
}

int grBufferNumPending() { return 0; }

bool grLfbLock(int type, int buffer, int writeMode, int origin, bool pixelPipeline, GrLfbInfo_t* info) {
  CallScope scope("grLfbLock", {double(type), double(buffer), double(writeMode), double(origin),
                                double(pixelPipeline)});
  Device& d = Dev();
  if (!d.Ready() || !info) return false;
  glide::FlushDrawQueue();
  bool write = (type & 1) != 0;
  uint16_t* memory = nullptr;
  switch (buffer) {
    case GR_BUFFER_FRONTBUFFER: memory = d.color[d.front].pixels.data(); break;
    case GR_BUFFER_BACKBUFFER: memory = d.color[d.back].pixels.data(); break;
    case GR_BUFFER_AUXBUFFER:
    case GR_BUFFER_DEPTHBUFFER: memory = d.hasDepth ? d.depth.data() : nullptr; break;
    default: break;
  }
  if (!memory) return false;
  if (write && (pixelPipeline || (writeMode != GR_LFBWRITEMODE_565 && writeMode != GR_LFBWRITEMODE_ANY)))
    return false;
  info->lfbPtr = memory;
  info->strideInBytes = uint32_t(d.stride * 2);
  info->writeMode = GR_LFBWRITEMODE_565;
  info->origin = GR_ORIGIN_UPPER_LEFT;
  (write ? d.lockedWrite : d.lockedRead) |= 1 << buffer;
  return true;
}

bool grLfbUnlock(int type, int buffer) {
  CallScope scope("grLfbUnlock", {double(type), double(buffer)});
  Device& d = Dev();
  if (buffer < 0 || buffer > GR_BUFFER_DEPTHBUFFER) return false;
  int& locks = (type & 1) ? d.lockedWrite : d.lockedRead;
  if (!(locks & (1 << buffer))) return false;
  locks &= ~(1 << buffer);
  return true;
}
