/*
 * Keeps a surface's pixels in a byte vector and carries out locks, blits, flips, attachments and
 * restores on it. Most drawing calls first go through CheckUsable, then let TakeFailure substitute
 * an error, then wait for or queue behind background drawing before touching the buffer. Calls
 * that may alter what is seen end in Changed, which raises the change counter and tells the owning
 * DirectDraw. A primary owns its back buffer through attached_, and the back buffer points back
 * through root_, so loss, restore and lifetime are handled for the pair.
 */
#include "platform/display/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/display/directdraw.h"
#include "platform/display/failures.h"
#include "platform/display/gdi.h"
#include "platform/display/palette.h"

namespace dd {
namespace {

// A flipped frame drawn in the background is drawn: the front is shown now.
void ShowFlippedFrame(Surface* front) {
  if (DirectDraw* owner = front->Owner()) owner->SurfaceChanged(front);
}

}  // namespace

Surface::Surface(DirectDraw* owner, uint32_t caps, int width, int height, const PixelFormat& format,
                 int pitchPadding)
    : owner_(owner), caps_(caps), format_(format), width_(width), height_(height), bits_(int(format.bitCount)) {
  // Rows are rounded up to four bytes before the padding is added: 5 pixels of 16 bits need 10
  // bytes and get 12. Negative padding counts as zero.
  pitch_ = (width * (bits_ / 8) + 3) / 4 * 4 + std::max(0, pitchPadding);
  buffer_.assign(static_cast<size_t>(pitch_) * height, 0);
}

Surface::~Surface() {
  // Has to come first, because background drawing may still be using buffer_.
  FinishBackgroundDrawing(this);
  if (zbuffer_) zbuffer_->Release();
  delete dc_;
  if (palette_) palette_->Release();
  // Deleted directly, since Release on a surface with a root_ never frees it.
  if (attached_) delete attached_;
}

uint32_t Surface::AddRef() { return root_ ? 1 : ++refs_; }

uint32_t Surface::Release() {
  if (root_) return 1;
  uint32_t left = --refs_;
  if (left == 0) {
    // The owner is told while the object still exists, so it can drop its pointer before the
    // delete.
    if (owner_) owner_->ForgetSurface(this);
    delete this;
  }
  return left;
}

PixelView Surface::View() {
  FinishBackgroundDrawing(this);
  return DrawingView();
}

PixelView Surface::DrawingView() { return PixelView{buffer_.data(), width_, height_, pitch_, bits_ / 8}; }

bool Surface::IsScreen() const { return owner_ && owner_->Primary() == this; }

// Tries the surface's own palette, then that of its chain's primary, then that of the screen. The
// cube is built on first use and shared by all surfaces.
const PaletteEntry* Surface::MatchPalette() const {
  static PaletteEntry cube[256];
  static bool made = false;
  if (palette_) return palette_->Entries();
  if (root_ && root_->palette_) return root_->palette_->Entries();
  if (owner_ && owner_->Primary() && owner_->Primary()->palette_)
    return owner_->Primary()->palette_->Entries();
  if (!made) {
    DefaultPalette332(cube);
    made = true;
  }
  return cube;
}

// Loss is reported ahead of busy, so a surface that is both locked and lost gives
// DDERR_SURFACELOST.
Result Surface::CheckUsable() const {
  if (!owner_ || lost_) return DDERR_SURFACELOST;
  if (locked_ || dc_) return DDERR_SURFACEBUSY;
  return DD_OK;
}

void Surface::Changed() {
  ++changes_;
  if (owner_) owner_->SurfaceChanged(this);
}

void Surface::MarkLost() {
  lost_ = true;
  if (attached_) attached_->lost_ = true;
}

// With owner_ null the loss is permanent: Restore answers DDERR_INVALIDOBJECT from then on.
void Surface::Orphan() {
  owner_ = nullptr;
  lost_ = true;
  if (attached_) attached_->Orphan();
}

Result Surface::Lock(const Rect* rect, SurfaceDesc* desc, uint32_t) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (Result r = CheckUsable(); r != DD_OK) return r;
  if (Result r; TakeFailure(FailPoint::Lock, &r)) return r;
  FinishBackgroundDrawing(this);
  Rect area{0, 0, width_, height_};
  if (rect) {
    // The rectangle is refused rather than clipped. One of zero width or height passes, because
    // only reversed edges are rejected.
    if (rect->left < 0 || rect->top < 0 || rect->right > width_ || rect->bottom > height_ ||
        rect->right < rect->left || rect->bottom < rect->top)
      return DDERR_INVALIDRECT;
    area = *rect;
  }
  // This resets the whole description, so the pixel pointer and its flag must be set afterwards.
  GetSurfaceDesc(desc);
  desc->flags |= DDSD_LPSURFACE;
  // With a pitch of 1280 and 16-bit pixels, left 10 and top 2 give an offset of 2 * 1280 + 20 =
  // 2580 bytes.
  desc->pixels = buffer_.data() + static_cast<std::ptrdiff_t>(area.top) * pitch_ + area.left * (bits_ / 8);
  locked_ = true;
  return DD_OK;
}

// Loss is not checked, so a surface lost while locked can still be unlocked. Every unlock counts
// as a change, even if nothing was written.
Result Surface::Unlock(const Rect*) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  Changed();
  return DD_OK;
}

static Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that don't overlap give reversed edges here, so they are turned into the zero
  // rectangle.
  if (r.Empty()) r = Rect{};
  return r;
}

Result Surface::Blt(const Rect* dstRect, Surface* src, const Rect* srcRect, uint32_t flags,
                    const BltFx* fx) {
  if (Result r = CheckUsable(); r != DD_OK) return r;
  if (src && src != this)
    if (Result r = src->CheckUsable(); r != DD_OK) return r;
  if (Result r; TakeFailure(FailPoint::Blt, &r)) return r;
  Rect bounds{0, 0, width_, height_};
  Rect dst = dstRect ? *dstRect : bounds;
  if (dst.right < dst.left || dst.bottom < dst.top) return DDERR_INVALIDRECT;
  // Both rectangles are kept, because the copy needs the unclipped one to work out the stretch. A
  // target from -10 to 90 clips to 0 to 90 but still scales as 100 wide.
  Rect clip = Intersect(dst, bounds);
  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    // Keeps only the bits that fit one pixel, so 0x1FF on an 8-bit surface fills with 0xFF.
    uint32_t mask = bits_ == 8 ? 0xFFu : (bits_ == 16 ? 0xFFFFu : 0xFFFFFFFFu);
    if (!clip.Empty()) FillRect(View(), clip, fx->fillColor & mask);
    Changed();
    return DD_OK;
  }
  if (!src) return DDERR_INVALIDPARAMS;
  // No conversion between formats is done. 565 and 555 have the same depth but differ in their
  // green masks.
  if (src->bits_ != bits_ || src->format_.redMask != format_.redMask || src->format_.greenMask != format_.greenMask)
    return DDERR_INVALIDPIXELFORMAT;
  Rect s = srcRect ? *srcRect : Rect{0, 0, src->width_, src->height_};
  if (s.left < 0 || s.top < 0 || s.right > src->width_ || s.bottom > src->height_ ||
      s.right < s.left || s.bottom < s.top)
    return DDERR_INVALIDRECT;
  const ColorKey* srcKey = nullptr;
  const ColorKey* dstKey = nullptr;
  // An override key from fx wins over the key stored on the surface. If a key is asked for but
  // none is set, the copy goes ahead without one.
  if ((flags & DDBLT_KEYSRCOVERRIDE) && fx) srcKey = &fx->srcColorKey;
  else if ((flags & DDBLT_KEYSRC) && src->hasSrcKey_) srcKey = &src->srcKey_;
  if ((flags & DDBLT_KEYDESTOVERRIDE) && fx) dstKey = &fx->destColorKey;
  else if ((flags & DDBLT_KEYDEST) && hasDestKey_) dstKey = &destKey_;
  if (!clip.Empty() && !s.Empty()) {
    // Into a target drawn in the background, from another surface: the drawing may copy it in
    // order with its own primitives, so the caller need not wait for them.
    BackgroundCopy copy{DrawingView(), src->DrawingView(), dst, clip, s, srcKey != nullptr, dstKey != nullptr,
                        srcKey ? *srcKey : ColorKey{}, dstKey ? *dstKey : ColorKey{}};
    // A copy within one surface is never queued. When queueing is refused, View finishes the
    // pending drawing on both surfaces before the pixels are copied.
    if (src == this || !QueueBackgroundCopy(this, src, copy))
      CopyRect(View(), dst, clip, src->View(), s, srcKey, dstKey);
  }
  Changed();
  return DD_OK;
}

// Builds a target of the source's size and leaves clipping and checks to Blt: a 32 by 16 source at
// (100, 50) gives 100, 50, 132, 66. A reversed source rectangle gives a reversed target, which Blt
// rejects.
Result Surface::BltFast(int x, int y, Surface* src, const Rect* srcRect, uint32_t flags) {
  if (!src) return DDERR_INVALIDPARAMS;
  Rect s = srcRect ? *srcRect : Rect{0, 0, src->width_, src->height_};
  Rect dst{x, y, x + s.Width(), y + s.Height()};
  uint32_t bltFlags = 0;
  if (flags & DDBLTFAST_SRCCOLORKEY) bltFlags |= DDBLT_KEYSRC;
  if (flags & DDBLTFAST_DESTCOLORKEY) bltFlags |= DDBLT_KEYDEST;
  return Blt(&dst, src, &s, bltFlags, nullptr);
}

Result Surface::Flip(Surface*, uint32_t) {
  // The call must be made on the front: a back buffer has root_ set and is refused.
  if (!(caps_ & DDSCAPS_FLIP) || root_ || !attached_) return DDERR_NOTFLIPPABLE;
  if (Result r = CheckUsable(); r != DD_OK) return r;
  if (Result r = attached_->CheckUsable(); r != DD_OK) return r;
  if (Result r; TakeFailure(FailPoint::Flip, &r)) return r;
  FinishBackgroundDrawing(this);  // the last flip's frame is drawn (and shown) before this one
  // A frame drawn into the back buffer in the background is shown once it is drawn, while the
  // caller goes on with the next: its pixels become the front's here.
  if (!FlipBackgroundDrawing(attached_, this, &ShowFlippedFrame)) FinishBackgroundDrawing(attached_);
  // Only the vectors' storage is exchanged, no pixels are copied. Pitch and size stay where they
  // are, so both buffers must share the same layout. A pixel pointer taken before the flip now
  // belongs to the other surface.
  std::swap(buffer_, attached_->buffer_);
  // Raised by hand, because Changed on the back buffer would also notify the owner about it.
  ++attached_->changes_;
  Changed();
  return DD_OK;
}

Result Surface::GetAttachedSurface(uint32_t caps, Surface** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (Result r; TakeFailure(FailPoint::GetAttachedSurface, &r)) return r;
  // The z-buffer is looked for first, so it wins when both capabilities are asked for.
  if ((caps & DDSCAPS_ZBUFFER) && zbuffer_) {
    *out = zbuffer_;
    return DD_OK;
  }
  if (!(caps & DDSCAPS_BACKBUFFER) || !attached_) return DDERR_NOTFOUND;
  *out = attached_;
  return DD_OK;
}

Result Surface::AddAttachedSurface(Surface* zbuffer) {
  if (!zbuffer || zbuffer == this) return DDERR_INVALIDPARAMS;
  if (Result r; TakeFailure(FailPoint::AddAttachedSurface, &r)) return r;
  // Both surfaces must belong to the same living display object.
  if (!owner_ || zbuffer->owner_ != owner_) return DDERR_CANNOTATTACHSURFACE;
  if (!(zbuffer->caps_ & DDSCAPS_ZBUFFER) || (caps_ & DDSCAPS_ZBUFFER)) return DDERR_CANNOTATTACHSURFACE;
  if (zbuffer->width_ != width_ || zbuffer->height_ != height_) return DDERR_CANNOTATTACHSURFACE;
  if (zbuffer_) return DDERR_SURFACEALREADYATTACHED;
  zbuffer->AddRef();
  zbuffer_ = zbuffer;
  return DD_OK;
}

Result Surface::DeleteAttachedSurface(uint32_t, Surface* zbuffer) {
  if (!zbuffer_ || (zbuffer && zbuffer != zbuffer_)) return DDERR_NOTFOUND;
  Surface* z = zbuffer_;
  // Cleared before the Release, which may delete the z-buffer.
  zbuffer_ = nullptr;
  z->Release();
  return DD_OK;
}

Result Surface::IsLost() const { return (!owner_ || lost_) ? DDERR_SURFACELOST : DD_OK; }

Result Surface::Restore() {
  if (!owner_) return DDERR_INVALIDOBJECT;
  // A back buffer passes the call to its primary, so the two are restored together.
  if (root_) return root_->Restore();
  if (Result r; TakeFailure(FailPoint::Restore, &r)) return r;
  // Nothing is cleared when neither buffer is lost, so calling this on a healthy surface keeps its
  // contents.
  if (!lost_ && !(attached_ && attached_->lost_)) return DD_OK;
  if (caps_ & DDSCAPS_PRIMARYSURFACE) {
    DisplayMode mode = CurrentDisplayMode();
    // A primary stays lost until the display mode matches its size and depth again.
    if (mode.width != width_ || mode.height != height_ || mode.bits != bits_) return DDERR_WRONGMODE;
  }
  // Pending drawing has to end before the clearing, or it could write old content over the zeros.
  FinishBackgroundDrawing(this);
  FinishBackgroundDrawing(attached_);
  std::fill(buffer_.begin(), buffer_.end(), 0);
  lost_ = false;
  if (attached_) {
    std::fill(attached_->buffer_.begin(), attached_->buffer_.end(), 0);
    attached_->lost_ = false;
  }
  return DD_OK;
}

// The two flags are handled separately, so one call can set or remove both keys.
Result Surface::SetColorKey(uint32_t flags, const ColorKey* key) {
  if (flags & DDCKEY_SRCBLT) {
    hasSrcKey_ = key != nullptr;
    if (key) srcKey_ = *key;
  }
  if (flags & DDCKEY_DESTBLT) {
    hasDestKey_ = key != nullptr;
    if (key) destKey_ = *key;
  }
  return DD_OK;
}

Result Surface::GetColorKey(uint32_t flags, ColorKey* key) const {
  if (!key) return DDERR_INVALIDPARAMS;
  // The source key is returned when both kinds are asked for and both are set.
  if ((flags & DDCKEY_SRCBLT) && hasSrcKey_) {
    *key = srcKey_;
    return DD_OK;
  }
  if ((flags & DDCKEY_DESTBLT) && hasDestKey_) {
    *key = destKey_;
    return DD_OK;
  }
  return DDERR_NOCOLORKEY;
}

Result Surface::SetPalette(Palette* palette) {
  if (bits_ != 8 && palette) return DDERR_INVALIDPIXELFORMAT;
  // Added before the old reference is released: setting the same palette again goes from 1 to 2
  // and back to 1, instead of reaching zero and freeing it.
  if (palette) palette->AddRef();
  if (palette_) palette_->Release();
  palette_ = palette;
  Changed();
  return DD_OK;
}

Result Surface::GetPalette(Palette** out) const {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = palette_;
  if (!palette_) return DDERR_NOPALETTEATTACHED;
  palette_->AddRef();
  return DD_OK;
}

Result Surface::GetPixelFormat(PixelFormat* format) const {
  if (!format) return DDERR_INVALIDPARAMS;
  *format = format_;
  return DD_OK;
}

Result Surface::GetSurfaceDesc(SurfaceDesc* desc) const {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = SurfaceDesc{};
  desc->flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->width = width_;
  desc->height = height_;
  desc->pitch = pitch_;
  desc->caps = caps_;
  desc->caps2 = caps2_;
  GetPixelFormat(&desc->pixelFormat);
  if (hasSrcKey_) {
    desc->flags |= DDSD_CKSRCBLT;
    desc->srcColorKey = srcKey_;
  }
  if (attached_) {
    desc->flags |= DDSD_BACKBUFFERCOUNT;
    desc->backBufferCount = 1;
  }
  return DD_OK;
}

Result Surface::GetDC(Dc** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Tested before CheckUsable, which would report an outstanding context as DDERR_SURFACEBUSY.
  if (dc_) return DDERR_DCALREADYCREATED;
  if (Result r = CheckUsable(); r != DD_OK) return r;
  if (Result r; TakeFailure(FailPoint::GetDC, &r)) return r;
  FinishBackgroundDrawing(this);
  dc_ = new (std::nothrow) Dc(this);
  if (!dc_) return DDERR_OUTOFMEMORY;
  *out = dc_;
  return DD_OK;
}

Result Surface::ReleaseDC(Dc* dc) {
  // Only the context this surface handed out is accepted. Clearing dc_ ends the busy state, and
  // the release counts as a change because the context may have drawn.
  if (!dc || dc != dc_) return DDERR_NODC;
  delete dc_;
  dc_ = nullptr;
  Changed();
  return DD_OK;
}

}  // namespace dd
