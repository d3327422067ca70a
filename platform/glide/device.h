#pragma once
// The one software device behind the calls (internal to the library).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"
#include "platform/raster/raster_triangle.h"
#include "platform/glide/render_state.h"
#include "platform/glide/texture_memory.h"

namespace glide {

// Rows of pixels that start on a cache line: the drawing workers own bands of whole rows, and
// with rows a multiple of a line long no line holds pixels of two workers' bands, so no line
// passes between their cores.
template <class T>
struct CacheLineAllocator {
  static constexpr std::align_val_t kLine{64};
  using value_type = T;
  CacheLineAllocator() = default;
  template <class U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, kLine); }
  bool operator==(const CacheLineAllocator&) const = default;
};
using PixelRows = std::vector<uint16_t, CacheLineAllocator<uint16_t>>;

struct ColorBuffer {
  PixelRows pixels;
};

struct Device {
  // Boards.
  GrHwConfiguration hardware{};
  bool initialised = false;
  int selected = 0;
  int tmuCount = 0;

  // Window.
  bool open = false;
  int width = 0, height = 0;
  int stride = 0;  // pixels per row
  int colorFormat = GR_COLORFORMAT_ARGB;
  int origin = GR_ORIGIN_UPPER_LEFT;
  int colorBufferCount = 0;
  bool hasDepth = false;
  ColorBuffer color[3];
  int front = 0, back = 1, third = 2;  // indices into color
  PixelRows depth;
  std::unique_ptr<Presenter> presenter;
  uint64_t swaps = 0;
  int lastSwapInterval = 0;
  // The frame of a swap not shown yet (DeferSwap): color[pendingBuffer], drawn once the
  // workers are past the first pendingAt queued primitives, to be shown with pendingInterval.
  bool presentPending = false;
  uint64_t pendingAt = 0;
  int pendingBuffer = 0, pendingInterval = 0;
  uint32_t queuedSinceCheck = 0;  // primitives queued since the pending frame was last looked at
  int lockedRead = 0, lockedWrite = 0;

  // State and tables: read through State() and FogTable(), changed only through ChangeState()
  // and ChangeFogTable(), which count the change (the cached jobs are told by the count whether
  // the state may have changed since).
  const RenderState& State() const { return state_; }
  RenderState& ChangeState() {
    ++stateChanges_;
    return state_;
  }
  const uint8_t* FogTable() const { return fogTable_; }
  uint8_t* ChangeFogTable() {
    ++stateChanges_;
    return fogTable_;
  }
  uint64_t StateChanges() const { return stateChanges_; }
  TextureUnit tmu[GLIDE_NUM_TMU];
  DeviceStats stats{};

  uint16_t* DrawBuffer() {
    return color[state_.renderBuffer == GR_BUFFER_FRONTBUFFER ? front : back].pixels.data();
  }
  raster::ClipRect Clip() const {
    return raster::ClipRect{state_.clipX0, state_.clipY0, state_.clipX1, state_.clipY1};
  }
  // Whether drawing can happen at all.
  bool Ready() const { return initialised && open; }

 private:
  RenderState state_{};
  uint8_t fogTable_[GR_FOG_TABLE_SIZE] = {};
  uint64_t stateChanges_ = 0;
};

// The one device, made on first use. Inlined: every call and state change reaches for it.
Device& MakeDevice();
inline Device& Dev() {
  static Device& device = MakeDevice();
  return device;
}

// A 32-bit colour in the window's colour format as 0xAARRGGBB.
uint32_t ToArgb(uint32_t color, int colorFormat);

// Draws through the pixel pipeline with the current state (pixel_pipeline.cpp).
void DrawTriangleNow(const GrVertex* a, const GrVertex* b, const GrVertex* c);
void DrawLineNow(const GrVertex* a, const GrVertex* b, bool antialiased);
void DrawPointNow(const GrVertex* a);

// Forgets the prepared job of the last triangle (gr_draw.cpp). Called whenever something the job
// holds changes outside the render state and fog table: texture memory and tables, the buffers
// (a swap, a window opened or closed, a device reset) and the pixel-path choices for tests.
void InvalidateJobCache();
// Marks the prepared jobs that sample texture unit `tmu` from a source lying on any of the
// texture memory pages that bytes address ... address + bytes - 1 lie on (a download there):
// such a job takes its decoded textures again before its next use, the rest of it as prepared.
// The others' decoded texels are still those of their sources.
void InvalidateJobsOver(int tmu, uint32_t address, uint32_t bytes);

}  // namespace glide
