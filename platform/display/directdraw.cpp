/*
 * Implements the display object: it sets the cooperative level and display mode, creates surfaces
 * and palettes, and sends the primary surface to the screen. The mode, the pitch padding and the
 * owner of the exclusive level are globals shared by all objects, while each object lists its own
 * surfaces and palettes. A cooperative level must be set before a mode change or a primary
 * surface, and a flipping chain needs the exclusive one. Changes to the primary or its palette
 * lead to Present, which shows a frame only for the screen's owner.
 */
#include "platform/display/directdraw.h"

#include <algorithm>
#include <new>

#include "platform/display/failures.h"
#include "platform/display/palette.h"
#include "platform/display/presenter.h"
#include "platform/display/surface.h"

namespace dd {
namespace {

// The desktop the display returns to when no game mode is set.
constexpr DisplayMode kDesktop{640, 480, 16};
DisplayMode gMode = kDesktop;
// Extra bytes per row handed to each new surface; surfaces that already exist keep the pitch they
// were made with.
int gPitchPadding = 0;
DirectDraw* gScreenOwner = nullptr;  // the object holding the exclusive level

}  // namespace

DisplayMode CurrentDisplayMode() { return gMode; }

void SetPitchPadding(int bytes) { gPitchPadding = std::max(0, bytes); }

Result DirectDrawCreate(DirectDraw** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // When TakeFailure answers true, the result it wrote is returned in place of a real attempt. The
  // out pointer is already null by then, so the caller never sees a stale one.
  if (Result r; TakeFailure(FailPoint::Create, &r)) return r;
  *out = new (std::nothrow) DirectDraw();
  return *out ? DD_OK : DDERR_OUTOFMEMORY;
}

uint32_t DirectDraw::AddRef() { return ++refs_; }

uint32_t DirectDraw::Release() {
  // The count is kept in a local because refs_ no longer exists after the delete.
  uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

DirectDraw::~DirectDraw() {
  // Whatever the game still holds stays valid to release, but is lost for good.
  for (Surface* s : surfaces_) s->Orphan();
  // Palettes may outlive this object, so their pointer back to it is cleared before it dangles.
  for (Palette* p : palettes_) p->owner_ = nullptr;
  LeaveExclusive();
}

// Does nothing unless this object owns the screen, so one object cannot take the screen or the
// mode away from another.
void DirectDraw::LeaveExclusive() {
  if (gScreenOwner == this) {
    gScreenOwner = nullptr;
    ReleaseScreen();
    ReturnToDesktop();
  }
}

Result DirectDrawCreate(const os::Guid* driver, DirectDraw** out) {
  // A null driver or an all-zero GUID means the default display; any other GUID is refused, as
  // there is no second driver to choose.
  if (driver && !(*driver == os::Guid{})) {
    if (out) *out = nullptr;
    return DDERR_INVALIDPARAMS;
  }
  return DirectDrawCreate(out);
}

PixelFormat ModePixelFormat(int bits) {
  return bits == 8 ? os::PixelFormatPalette8() : os::PixelFormatRgb565();
}

bool SupportedSurfaceFormat(const PixelFormat& f, uint32_t caps) {
  const uint32_t colourFlags = f.flags & (os::DDPF_RGB | os::DDPF_ALPHAPIXELS | os::DDPF_PALETTEINDEXED8);
  // Depth buffers are 16 bits only: either the exact Z16 format, or one whose sole flag is
  // DDPF_ZBUFFER, whatever its masks say.
  if (caps & DDSCAPS_ZBUFFER) return f == os::PixelFormatZ16() || (f.flags == os::DDPF_ZBUFFER && f.bitCount == 16);
  if (f.flags & ~(os::DDPF_RGB | os::DDPF_ALPHAPIXELS | os::DDPF_PALETTEINDEXED8)) return false;
  auto same = [&](const PixelFormat& k) {
    // Without DDPF_ALPHAPIXELS the alpha mask must be 0, so the 8888 colour masks are also
    // accepted as a format with no alpha. With the flag, the mask must equal that of the known
    // format.
    return f.bitCount == k.bitCount && f.redMask == k.redMask && f.greenMask == k.greenMask &&
           f.blueMask == k.blueMask && f.alphaMask == (colourFlags & os::DDPF_ALPHAPIXELS ? k.alphaMask : 0);
  };
  if (f.bitCount == 8) return true;
  if (f.bitCount == 16)
    return same(os::PixelFormatRgb565()) || same(os::PixelFormatRgb555()) ||
           (f.flags & os::DDPF_ALPHAPIXELS && (same(os::PixelFormatArgb1555()) || same(os::PixelFormatArgb4444())));
  if (f.bitCount == 32) return same(os::PixelFormatArgb8888());
  return false;
}

Result DirectDraw::SetCooperativeLevel(void* window, uint32_t flags) {
  if (Result r; TakeFailure(FailPoint::CooperativeLevel, &r)) return r;
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
  // Exclusive and fullscreen are accepted only together; asking for one without the other is an
  // error.
  if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0)) return DDERR_INVALIDPARAMS;
  if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  if (exclusive) {
    if (!window) return DDERR_INVALIDPARAMS;
    if (gScreenOwner && gScreenOwner != this) return DDERR_NOEXCLUSIVEMODE;
    // An owner that calls again does not acquire the screen a second time; it just updates its
    // flags and window.
    if (gScreenOwner != this) {
      if (!AcquireScreen()) return DDERR_NOEXCLUSIVEMODE;
      gScreenOwner = this;
    }
  } else {
    // Going back to the normal level also gives up the screen and restores the desktop mode, if
    // this object held them.
    LeaveExclusive();
  }
  // Stored only after every check has passed, so a refused call leaves the old level and window in
  // place. A level of 0 means none was set.
  level_ = flags;
  window_ = window;
  return DD_OK;
}

Result DirectDraw::SetDisplayMode(int width, int height, int bits, int, uint32_t) {
  if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
  if (Result r; TakeFailure(FailPoint::SetDisplayMode, &r)) return r;
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || (bits != 8 && bits != 16))
    return DDERR_INVALIDMODE;
  // Setting the current mode again loses nothing. A real change marks the primary and the video
  // memory surfaces lost, while surfaces without those caps keep their pixels.
  if (width != gMode.width || height != gMode.height || bits != gMode.bits) {
    gMode = DisplayMode{width, height, bits};
    for (Surface* s : surfaces_)
      if (s->caps_ & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY)) s->MarkLost();
  }
  return DD_OK;
}

Result DirectDraw::RestoreDisplayMode() {
  if (Result r; TakeFailure(FailPoint::RestoreDisplayMode, &r)) return r;
  ReturnToDesktop();
  return DD_OK;
}

void DirectDraw::ReturnToDesktop() {
  if (gMode.width != kDesktop.width || gMode.height != kDesktop.height || gMode.bits != kDesktop.bits) {
    gMode = kDesktop;
    for (Surface* s : surfaces_)
      if (s->caps_ & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY)) s->MarkLost();
  }
}

Result DirectDraw::GetDisplayMode(SurfaceDesc* desc) const {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = SurfaceDesc{};
  desc->flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->width = gMode.width;
  desc->height = gMode.height;
  // Bytes per row without the pitch padding: 640 pixels of 16 bits give 1280.
  desc->pitch = gMode.width * gMode.bits / 8;
  desc->pixelFormat = ModePixelFormat(gMode.bits);
  return DD_OK;
}

Result DirectDraw::CreateSurface(const SurfaceDesc& desc, Surface** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (Result r; TakeFailure(FailPoint::CreateSurface, &r)) return r;
  // Without DDSD_CAPS the request counts as a plain offscreen surface.
  uint32_t caps = (desc.flags & DDSD_CAPS) ? desc.caps : DDSCAPS_OFFSCREENPLAIN;
  try {
    if (caps & DDSCAPS_PRIMARYSURFACE) {
      if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
      if (primary_) return DDERR_PRIMARYSURFACEALREADYEXISTS;
      const bool chain = (caps & DDSCAPS_FLIP) != 0;
      uint32_t backs = (desc.flags & DDSD_BACKBUFFERCOUNT) ? desc.backBufferCount : 0;
      // Two shapes are allowed: a flipping chain with exactly one back buffer, or a single surface
      // with none. A count without DDSCAPS_FLIP, or the flag without a count, is refused.
      if (chain != (backs > 0) || backs > 1) return DDERR_INVALIDPARAMS;
      if (chain && !Exclusive()) return DDERR_NOEXCLUSIVEMODE;
      // A primary takes its size and format from the display mode; those in the descriptor are not
      // looked at.
      Surface* front = new Surface(this, caps | (chain ? DDSCAPS_FRONTBUFFER : 0), gMode.width,
                                   gMode.height, ModePixelFormat(gMode.bits), gPitchPadding);
      if (chain) {
        Surface* back = nullptr;
        try {
          back = new Surface(this, (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_COMPLEX)) | DDSCAPS_BACKBUFFER,
                             gMode.width, gMode.height, ModePixelFormat(gMode.bits), gPitchPadding);
        } catch (const std::bad_alloc&) {
          // The front is not listed or handed out yet, so nobody else would free it when the back
          // buffer cannot be made.
          delete front;
          throw;
        }
        // The pair is linked both ways. Only the front goes into surfaces_; the back buffer is
        // reached through attached_.
        back->root_ = front;
        front->attached_ = back;
      }
      primary_ = front;
      surfaces_.push_back(front);
      *out = front;
      return DD_OK;
    }
    if (!(desc.flags & DDSD_WIDTH) || !(desc.flags & DDSD_HEIGHT) || desc.width <= 0 ||
        desc.height <= 0 || desc.width > 8192 || desc.height > 8192)
      return DDERR_INVALIDPARAMS;
    // The display's own format is the default, so an offscreen surface matches the primary unless
    // the caller names another.
    PixelFormat format = ModePixelFormat(gMode.bits);
    if (desc.flags & DDSD_PIXELFORMAT) {
      format = desc.pixelFormat;
      format.size = 32;
      // An 8-bit format is the palette one, whatever else it says.
      if (format.bitCount == 8) format = os::PixelFormatPalette8();
      // A colour depth without masks is the display's own format of that depth.
      if (!(caps & DDSCAPS_ZBUFFER) && !format.redMask && !format.greenMask && !format.blueMask) {
        if (format.bitCount == 16) format = os::PixelFormatRgb565();
        if (format.bitCount == 32) format = os::PixelFormatArgb8888();
      }
    } else if (caps & DDSCAPS_ZBUFFER) {
      // A depth buffer cannot fall back on the display's colour format, so its pixel format must
      // be given.
      return DDERR_INVALIDPIXELFORMAT;
    }
    if (!SupportedSurfaceFormat(format, caps)) return DDERR_INVALIDPIXELFORMAT;
    Surface* s = new Surface(this, caps, desc.width, desc.height, format, gPitchPadding);
    s->caps2_ = (desc.flags & DDSD_CAPS) ? desc.caps2 : 0;
    if (desc.flags & DDSD_CKSRCBLT) s->SetColorKey(DDCKEY_SRCBLT, &desc.srcColorKey);
    surfaces_.push_back(s);
    *out = s;
    return DD_OK;
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
}

Result DirectDraw::CreatePalette(uint32_t, const PaletteEntry* entries, Palette** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (Result r; TakeFailure(FailPoint::CreatePalette, &r)) return r;
  Palette* p = new (std::nothrow) Palette(this, entries);
  if (!p) return DDERR_OUTOFMEMORY;
  palettes_.push_back(p);
  *out = p;
  return DD_OK;
}

// No surfaces are exchanged; the current primary is simply presented again.
Result DirectDraw::FlipToGDISurface() {
  Present();
  return DD_OK;
}

// Unlike a mode change, this takes every listed surface, whatever memory its caps name.
void DirectDraw::LoseSurfaces() {
  for (Surface* s : surfaces_) s->MarkLost();
}

void DirectDraw::SurfaceChanged(Surface* surface) {
  if (surface == primary_) Present();
}

void DirectDraw::PaletteChanged(Palette* palette) {
  if (primary_ && primary_->palette_ == palette) Present();
}

void DirectDraw::ForgetSurface(Surface* surface) {
  // A surface that is not in the list is passed over without harm. Clearing primary_ lets
  // CreateSurface make a new primary later.
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
  if (primary_ == surface) primary_ = nullptr;
}

void DirectDraw::ForgetPalette(Palette* palette) {
  palettes_.erase(std::remove(palettes_.begin(), palettes_.end(), palette), palettes_.end());
}

void DirectDraw::Present() {
  // Without the screen, a primary or its pixels there is nothing to show, and the call ends
  // quietly.
  if (gScreenOwner != this || !primary_ || primary_->lost_) return;
  // This check must come before the wait below, which would otherwise hold the caller until the
  // flipped frame was drawn.
  if (FlipPending(primary_)) return;  // shown once the flipped frame is drawn
  FinishBackgroundDrawing(primary_);
  Frame f;
  // The frame only points at the primary's pixels and palette entries, so queued drawing has to be
  // finished before they are read. A primary without a palette passes null.
  f.pixels = primary_->buffer_.data();
  f.width = primary_->width_;
  f.height = primary_->height_;
  f.pitch = primary_->pitch_;
  f.bits = primary_->bits_;
  f.palette = primary_->palette_ ? primary_->palette_->Entries() : nullptr;
  PresentToScreen(f);
}

}  // namespace dd
