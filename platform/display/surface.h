#pragma once
// An in-memory display surface with its own pitch and pixel format (8-bit palette, 16-bit
// 565, 555, 1555 or 4444, 32-bit 8888, or a 16-bit depth buffer): the primary surface with
// its one attached back buffer (a flipping chain), an offscreen surface, a texture or a
// z-buffer. A z-buffer attached to a surface (AddAttachedSurface) is held by it until the
// surface goes.
// Reference counted like the interfaces the game was written against: Release at zero frees
// it. A back buffer attached to a primary belongs to the primary and goes with it; AddRef and
// Release on the back buffer itself do nothing.

#include <cstdint>
#include <vector>

#include "platform/display/background_drawing.h"
#include "platform/display/blit.h"
#include "platform/display/types.h"

namespace dd {

class DirectDraw;
class Palette;
class Dc;

class Surface {
 public:
  uint32_t AddRef();
  uint32_t Release();

  // Lock gives the pixel pointer (at the rectangle's top-left when one is given) and the
  // pitch. A surface that is locked or has a device context out is busy for every other use.
  Result Lock(const Rect* rect, SurfaceDesc* desc, uint32_t flags = DDLOCK_WAIT);
  Result Unlock(const Rect* rect = nullptr);

  // Colour fill (DDBLT_COLORFILL with fx->fillColor) or copy from `src`, stretched when the
  // rectangles differ in size; null rectangles mean the whole surface. The destination is
  // clipped to this surface; a source rectangle outside the source is DDERR_INVALIDRECT.
  Result Blt(const Rect* dstRect, Surface* src, const Rect* srcRect, uint32_t flags, const BltFx* fx);
  // Unstretched copy to (x, y), with the source's or this surface's colour key on request.
  Result BltFast(int x, int y, Surface* src, const Rect* srcRect, uint32_t flags);
  // Exchanges the front and back buffer of a flipping chain and shows the new front.
  Result Flip(Surface* targetOverride = nullptr, uint32_t flags = DDFLIP_WAIT);
  // DDSCAPS_BACKBUFFER gives the back buffer of a chain, DDSCAPS_ZBUFFER the attached
  // z-buffer (no reference is added for either).
  Result GetAttachedSurface(uint32_t caps, Surface** out);
  // Attaches a z-buffer of this surface's size (one at most); the surface holds a reference.
  Result AddAttachedSurface(Surface* zbuffer);
  Result DeleteAttachedSurface(uint32_t flags, Surface* zbuffer);

  // DD_OK, or DDERR_SURFACELOST while the surface's memory is gone (mode change, loss).
  Result IsLost() const;
  // Gives a lost surface its memory back; the contents are cleared and must be redrawn.
  Result Restore();

  Result SetColorKey(uint32_t flags, const ColorKey* key);  // null key removes it
  Result GetColorKey(uint32_t flags, ColorKey* key) const;
  Result SetPalette(Palette* palette);     // null detaches
  Result GetPalette(Palette** out) const;  // adds a reference
  Result GetSurfaceDesc(SurfaceDesc* desc) const;
  Result GetPixelFormat(PixelFormat* format) const;

  // A device context for GDI-style drawing and text; the surface is busy until ReleaseDC.
  Result GetDC(Dc** out);
  Result ReleaseDC(Dc* dc);

  // Direct access for the layer, presenters and tests (after any drawing into it in the
  // background is finished).
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  int Bits() const { return bits_; }
  uint32_t Caps() const { return caps_; }
  uint32_t Caps2() const { return caps2_; }
  const PixelFormat& Format() const { return format_; }
  const uint8_t* Pixels() const {
    FinishBackgroundDrawing(this);
    return buffer_.data();
  }
  uint8_t* MutablePixels() {
    FinishBackgroundDrawing(this);
    return buffer_.data();
  }
  // For the device that draws into it in the background: its own drawing is not waited for.
  uint8_t* DrawingPixels() { return buffer_.data(); }
  // Locked or with a device context out: its pixels may be read or written at any moment.
  bool Busy() const { return locked_ || dc_; }
  // Grows at every unlock, blit and flip: who caches a decoded copy knows when it is stale.
  uint64_t ChangeCount() const { return changes_; }
  Surface* AttachedZBuffer() const { return zbuffer_; }
  PixelView View();
  // The view without finishing the drawing into it in the background.
  PixelView DrawingView();
  bool IsScreen() const;  // the front of the primary chain
  DirectDraw* Owner() const { return owner_; }  // null once the display object is gone
  // The palette used to match colours on this surface: its own, else the screen's, else
  // the 3-3-2 cube.
  const PaletteEntry* MatchPalette() const;

 private:
  friend class DirectDraw;
  Surface(DirectDraw* owner, uint32_t caps, int width, int height, const PixelFormat& format, int pitchPadding);
  ~Surface();
  Result CheckUsable() const;
  void Changed();
  void MarkLost();
  void Orphan();

  DirectDraw* owner_;
  uint32_t refs_ = 1;
  uint32_t caps_;
  uint32_t caps2_ = 0;
  PixelFormat format_;
  int width_, height_, bits_, pitch_;
  uint64_t changes_ = 0;
  Surface* zbuffer_ = nullptr;  // attached z-buffer (one reference held)
  std::vector<uint8_t> buffer_;
  Palette* palette_ = nullptr;
  bool hasSrcKey_ = false, hasDestKey_ = false;
  ColorKey srcKey_, destKey_;
  bool lost_ = false;
  bool locked_ = false;
  Dc* dc_ = nullptr;
  Surface* root_ = nullptr;      // the primary this back buffer belongs to
  Surface* attached_ = nullptr;  // the back buffer of a primary chain
};

}  // namespace dd
