// Buffer clear and swap, and the linear frame-buffer locks.

#include <cstddef>
#include <cstdint>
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

}  // namespace

void grBufferClear(GrColor_t color, GrAlpha_t alpha, uint16_t depth) {
  CallScope scope("grBufferClear", color, alpha, depth);
  Device& d = Dev();
  if (!d.Ready()) return;
  const auto& s = d.State();
  uint32_t argb = glide::ToArgb(color, d.colorFormat);
  glide::BufferClear clear;
  // A null pointer stands for a buffer to leave alone, so the colour and depth masks govern clears
  // as well as drawing.
  clear.color = s.colorMaskRgb != 0 ? d.DrawBuffer() : nullptr;
  clear.depth = s.depthMask != 0 && d.hasDepth ? d.depth.data() : nullptr;
  clear.stride = d.stride;
  clear.pixel = raster::Pack565(raster::ArgbR(argb), raster::ArgbG(argb), raster::ArgbB(argb));
  clear.depthValue = depth;
  clear.x0 = s.clipX0;
  clear.x1 = s.clipX1;
  glide::SubmitClear(d, clear, s.clipY0, s.clipY1);
}

void grBufferSwap(int swapInterval) {
  CallScope scope("grBufferSwap", swapInterval);
  Device& d = Dev();
  if (!d.Ready()) return;
  glide::FinishPresent(true);  // the last frame is shown before this one
  // A frame shown at the retrace is shown once the workers have drawn it, while the caller goes
  // on with the next; one shown at once (interval 0) is drawn first.
  uint64_t drawnAt = 0;
  // Deferring needs a presenter and a positive interval, and DeferSwap may still decline.
  // Otherwise the queue is flushed so that Present below gets a finished frame.
  const bool deferred = swapInterval > 0 && d.presenter && glide::DeferSwap(&drawnAt);
  if (!deferred) glide::FlushDrawQueue();
  glide::InvalidateJobCache();  // the draw buffer changes, decoded textures may be trimmed
  // No pixels are copied, only the indices move. With three buffers, front 0, back 1 and third 2
  // become 1, 2 and 0; with two, front and back change places.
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
  if (deferred) {
    // Notes the frame for FinishPresent to show. The next swap calls that before it moves the
    // indices, so one frame at most is waiting.
    d.presentPending = true;
    d.pendingAt = drawnAt;
    d.pendingBuffer = d.front;
    d.pendingInterval = swapInterval;
    d.queuedSinceCheck = 0;
  } else if (d.presenter) {
    d.presenter->Present(d.color[d.front].pixels.data(), d.width, d.height, d.stride,
                         swapInterval < 0 ? 0 : swapInterval);
  }
  // The cached jobs were dropped above, so none is reused with decoded texels that this discards.
  for (auto& t : d.tmu) t.Trim(kDecodedTextureLimit);
}

int grBufferNumPending() { return 0; }

bool grLfbLock(int type, int buffer, int writeMode, int origin, bool pixelPipeline, GrLfbInfo_t* info) {
  CallScope scope("grLfbLock", type, buffer, writeMode, origin, pixelPipeline);
  Device& d = Dev();
  if (!d.Ready() || !info) return false;
  // Queued drawing must reach memory before the caller reads or writes it directly.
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
  // The caller writes straight into 565 memory, so a write lock that asks for the pixel pipeline
  // or another format is refused. Read locks are not checked for either.
  if (write && (pixelPipeline || (writeMode != GR_LFBWRITEMODE_565 && writeMode != GR_LFBWRITEMODE_ANY)))
    return false;
  info->lfbPtr = memory;
  // A pixel is two bytes: a 640-wide window has a stride of 1024 pixels, which is 2048 bytes.
  info->strideInBytes = uint32_t(d.stride * 2);
  info->writeMode = GR_LFBWRITEMODE_565;
  info->origin = GR_ORIGIN_UPPER_LEFT;
  (write ? d.lockedWrite : d.lockedRead) |= 1 << buffer;
  return true;
}

bool grLfbUnlock(int type, int buffer) {
  CallScope scope("grLfbUnlock", type, buffer);
  Device& d = Dev();
  if (buffer < 0 || buffer > GR_BUFFER_DEPTHBUFFER) return false;
  // A buffer has one bit per direction and not a count, so one unlock undoes repeated locks and a
  // second unlock returns false.
  int& locks = (type & 1) ? d.lockedWrite : d.lockedRead;
  if (!(locks & (1 << buffer))) return false;
  locks &= ~(1 << buffer);
  return true;
}
