#pragma once
// The display object: cooperative level, the display mode, and the maker of surfaces and
// palettes. While it holds the exclusive level it owns the screen (the presenter); releasing
// it, or going back to the normal level, hands the screen back so that another device (the
// 3D back-end) can take the window.

#include <cstdint>
#include <vector>

#include "platform/display/types.h"

namespace dd {

class Surface;
class Palette;

class DirectDraw {
 public:
  uint32_t AddRef();
  uint32_t Release();

  Result SetCooperativeLevel(void* window, uint32_t flags);
  // 8 or 16 bits per pixel. Changing the mode loses the primary and video-memory surfaces.
  Result SetDisplayMode(int width, int height, int bits, int refreshRate = 0, uint32_t flags = 0);
  Result RestoreDisplayMode();
  Result GetDisplayMode(SurfaceDesc* desc) const;
  Result CreateSurface(const SurfaceDesc& desc, Surface** out);
  // `entries` may be null (3-3-2 cube); otherwise 256 entries.
  Result CreatePalette(uint32_t caps, const PaletteEntry* entries, Palette** out);
  Result FlipToGDISurface();

  // Every surface of this object is lost (as after a task switch); tests call it.
  void LoseSurfaces();
  Surface* Primary() const { return primary_; }
  bool Exclusive() const { return (level_ & DDSCL_EXCLUSIVE) != 0; }

  // Called by surfaces and palettes.
  void SurfaceChanged(Surface* surface);
  void PaletteChanged(Palette* palette);
  void ForgetSurface(Surface* surface);
  void ForgetPalette(Palette* palette);

 private:
  friend Result DirectDrawCreate(DirectDraw** out);
  DirectDraw() = default;
  ~DirectDraw();
  void Present();
  void LeaveExclusive();
  void ReturnToDesktop();  // the desktop mode; the primary and video memory are lost

  uint32_t refs_ = 1;
  uint32_t level_ = 0;
  void* window_ = nullptr;
  Surface* primary_ = nullptr;
  std::vector<Surface*> surfaces_;
  std::vector<Palette*> palettes_;
};

Result DirectDrawCreate(DirectDraw** out);
// With a driver GUID: null (or the primary driver's none) is the primary display driver,
// the only one there is; any other GUID is DDERR_INVALIDPARAMS.
Result DirectDrawCreate(const os::Guid* driver, DirectDraw** out);

// The pixel format of the display's mode of that depth (8-bit palette, 16-bit 565).
PixelFormat ModePixelFormat(int bits);
// True for the formats a surface can have (see surface.h).
bool SupportedSurfaceFormat(const PixelFormat& format, uint32_t caps);

// The display's current mode (what a primary surface is made with).
struct DisplayMode {
  int width, height, bits;
};
DisplayMode CurrentDisplayMode();

// Extra bytes added to the pitch of every surface made afterwards, so that tests can catch
// drawing that steps rows by the width instead of the pitch. 0 by default.
void SetPitchPadding(int bytes);

}  // namespace dd
