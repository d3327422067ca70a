/*
 * Holds one picture, either as a DirectDraw surface or as an 8-bit image in memory, and draws it
 * at the gadget's rectangle. The kind is fixed before loading and decides which of the two is
 * filled, measured and drawn. Draw narrows the clip, works out the matching part of the picture
 * and passes both on by kind and by gUiDrawMode: mode 1 draws through DirectDraw or into the
 * locked back buffer, mode 2 through BlitBitmap. The blit mode and colour key set beforehand steer
 * the copy.
 */
#include "ui/picture_gadget.h"

#include <cstring>

#include "app/display/display.h"
#include "app/display/display_bitmap.h"
#include "app/display/draw8.h"
#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "ui/display_list.h"

namespace {

dd::Rect ToDd(const UiRect& r) { return dd::Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// The caller owns the copy and gives it back with MemFree. Null comes back for a null text and
// also when the allocation fails.
char* CopyUiText(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

PictureGadget::PictureGadget(int32_t objectId) : TimedScreenElement(objectId) {}

PictureGadget::PictureGadget(int width, int height, int sysMem) : TimedScreenElement(-1) {
  // Has to be set before the surface is made, because it decides which memory the surface goes
  // into. The rectangle below takes the requested size even if no surface could be made.
  systemMemory = sysMem;
  CreateBlankSurface(width, height, 0);
  rect = UiRect{0, 0, width, height};
  fullRect = rect;
}

PictureGadget::PictureGadget(const char* name, int pictureKind, int sysMem) : TimedScreenElement(-1) {
  // Load reads the kind to choose between surface and image, so it must be set first.
  kind = pictureKind;
  systemMemory = sysMem;
  Load(name);
}

PictureGadget::~PictureGadget() {
  MemFree(fileName);
  fileName = nullptr;
  // A shared picture belongs to someone else and is left alone; the file name is this gadget's own
  // copy and is freed either way.
  if (!sharedPicture) FreePicture();
}

void PictureGadget::FreePicture() {
  if (surface) surface->Release();
  surface = nullptr;
  if (image) {
    MemFree(image->pixels);
    MemFree(image);
  }
  image = nullptr;
}

void PictureGadget::CreateBlankSurface(int width, int height, int fillColour) {
  dd::DirectDraw* ddraw = GetDirectDraw();
  if (!ddraw || width <= 0 || height <= 0) return;
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH;
  desc.width = width;
  desc.height = height;
  desc.caps = dd::DDSCAPS_OFFSCREENPLAIN;
  // In draw mode 2 the pixels are read through a lock, so the surface is put in system memory
  // there even when the caller didn't ask for it.
  if (systemMemory || gUiDrawMode == 2) desc.caps |= dd::DDSCAPS_SYSTEMMEMORY;
  dd::Surface* made = nullptr;
  if (dd::Failed(ddraw->CreateSurface(desc, &made)) || !made) return;
  surface = made;
  // Width and Height answer from this description, so it is refreshed whenever the surface is made
  // or loaded.
  surface->GetSurfaceDesc(&surfaceDesc);
  FillPicture(fillColour);
}

bool PictureGadget::Load(const char* name) {
  // The old name is freed before the new one is copied, so a caller must not pass this gadget's
  // own fileName.
  MemFree(fileName);
  fileName = CopyUiText(name ? name : "");
  if (kind == kPictureSurface) {
    // An existing surface is refilled, not replaced, so other holders of its pointer see the new
    // picture.
    if (surface && name && *name) {
      ReloadBitmapSurface(surface, name);
    } else if (name && *name) {
      surface = LoadBitmapSurface(GetDirectDraw(), name, 0, 0, -1);
    }
    if (surface) surface->GetSurfaceDesc(&surfaceDesc);
  } else if (kind == kPictureImage) {
    // An image always gets a new record. The old one is freed first unless it is shared, in which
    // case only the pointer is dropped.
    if (image && !sharedPicture) {
      MemFree(image->pixels);
      MemFree(image);
    }
    image = static_cast<ImageRecord*>(MemAlloc(sizeof(ImageRecord)));
    if (image && !LoadBitmapImage(image, name ? name : "")) {
      MemFree(image);
      image = nullptr;
    }
  }
  // Keeps the top left corner and takes the size of the picture: an image that failed to load
  // gives an empty rectangle.
  rect = UiRect{rect.left, rect.top, rect.left + Width(), rect.top + Height()};
  fullRect = rect;
  Invalidate();
  return kind == kPictureSurface ? surface != nullptr : kind == kPictureImage ? image != nullptr
                                                                              : false;
}

int PictureGadget::Width() const {
  if (kind == kPictureSurface) return surfaceDesc.width;
  if (kind == kPictureImage) return image ? image->width : 0;
  return 0;
}

int PictureGadget::Height() const {
  if (kind == kPictureSurface) return surfaceDesc.height;
  if (kind == kPictureImage) return image ? image->height : 0;
  return 0;
}

void PictureGadget::SetBlitMode(int mode) {
  blitMode = mode;
  if (kind == kPictureSurface && mode == kBlitColourKeyed && surface) {
    // A colour key of 0 stands for "none set". Otherwise the key range is that single colour.
    if (colourKey) {
      const dd::ColorKey key{uint32_t(colourKey), uint32_t(colourKey)};
      surface->SetColorKey(dd::DDCKEY_SRCBLT, &key);
    } else {
      SetSurfaceColorKey(surface, 0xFFFFFFFFu);  // the top-left pixel's value
    }
  } else if (kind == kPictureImage && colourKey == 0) {
    // For an image the key is filled in whatever the mode, and DrawImage only asks whether it is
    // nonzero.
    colourKey = kTransparentIndex;
  }
}

void PictureGadget::SetClipRect(int left, int top, int right, int bottom) {
  clipRect = UiRect{left, top, right, bottom};
  clipEnabled = 1;
}

void PictureGadget::FillPicture(int colour) {
  if (kind != kPictureSurface || !surface) return;
  dd::BltFx fx;
  // A colour of -1 fills with the colour key, which makes the whole picture transparent when drawn
  // keyed.
  fx.fillColor = uint32_t(colour == -1 ? colourKey : colour);
  surface->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL | dd::DDBLT_WAIT, &fx);
}

int PictureGadget::DrawSurface2D(dd::Surface* target, const UiRect& clip, const dd::Rect& source) {
  if (surface->IsLost() == dd::DDERR_SURFACELOST) {
    // Restore brings back the memory but not the contents, so the picture is read from its file
    // again. A blank surface has no file and stays without its old contents.
    surface->Restore();
    if (fileName && *fileName) ReloadBitmapSurface(surface, fileName);
  }
  const dd::Rect dst = ToDd(clip);
  const dd::Rect full = ToDd(fullRect);
  dd::Result result = dd::DD_OK;
  if (blitMode == kBlitOpaque || blitMode == kBlitColourKeyed) {
    const bool keyed = blitMode == kBlitColourKeyed;
    const uint32_t bltFlags = dd::DDBLT_WAIT | (keyed ? dd::DDBLT_KEYSRC : 0);
    if (stretch) {
      result = target->Blt(&dst, surface, &source, bltFlags, nullptr);
    } else {
      result = target->BltFast(clip.left, clip.top, surface, &source,
                               dd::DDBLTFAST_WAIT | (keyed ? dd::DDBLTFAST_SRCCOLORKEY : 0));
      // BltFast can't work through a clipper, so a failure is tried again with the general Blt.
      if (dd::Failed(result)) result = target->Blt(&dst, surface, &source, bltFlags, nullptr);
    }
  } else if (blitMode == kBlitScaled) {
    // The scaled mode squeezes the whole picture into the clip and takes no notice of the source
    // part.
    result = target->Blt(&dst, surface, &full, dd::DDBLT_WAIT, nullptr);
  }
  // A failed copy is answered with a full flip instead of an error, and the caller still gets 1.
  if (dd::Failed(result)) gUiFullFlip = 1;
  return 1;
}

// Hands the locked pixels on as an image without copying them, so the surface must stay locked
// until BlitBitmap is done and be unlocked on every way out after that.
void PictureGadget::DrawSurface3D(const UiRect& clip, const dd::Rect& source) {
  dd::SurfaceDesc locked;
  if (dd::Failed(surface->Lock(nullptr, &locked))) return;
  if (locked.pixelFormat.bitCount != 8) {
    // Only 8-bit pixels can be handed on as an 8-bit image.
    DebugPrintf("PictureGadget::Draw: a %u-bit surface cannot be drawn on the 3D display\n",
                unsigned(locked.pixelFormat.bitCount));
    surface->Unlock();
    return;
  }
  // The surface's pitch is passed as well, because its rows may be longer than the visible width.
  ImageRecord pixels{locked.width, locked.height, locked.pitch, static_cast<uint8_t*>(locked.pixels)};
  const int dst[4] = {clip.left, clip.top, clip.right, clip.bottom};
  if (blitMode == kBlitScaled) {
    const int src[4] = {fullRect.left, fullRect.top, fullRect.right, fullRect.bottom};
    BlitBitmap(src, dst, &pixels, 1.0f, 0);
  } else if (blitMode == kBlitOpaque || blitMode == kBlitColourKeyed) {
    const int src[4] = {source.left, source.top, source.right, source.bottom};
    BlitBitmap(src, dst, &pixels, 1.0f, blitMode == kBlitColourKeyed ? 1 : 0);
  }
  surface->Unlock();
}

void PictureGadget::DrawImage(const UiRect& clip) {
  const int dst[4] = {clip.left, clip.top, clip.right, clip.bottom};
  const int full[4] = {fullRect.left, fullRect.top, fullRect.right, fullRect.bottom};
  if (gUiDrawMode == 2) {
    if (blitMode == kBlitScaled) {
      BlitBitmap(full, dst, image, 1.0f, colourKey != 0);
    } else if (blitMode == kBlitOpaque || blitMode == kBlitColourKeyed) {
      PushFullScreenClip();
      SetClipRect(clip.left, clip.top, clip.right, clip.bottom);
      BlitBitmap(full, dst, image, 1.0f, colourKey != 0);
      PopClipRect();
    }
    return;
  }
  if (gUiDrawMode == 1 && (blitMode == kBlitOpaque || blitMode == kBlitColourKeyed || blitMode == kBlitScaled)) {
    // Locks only when nobody else has. Unlocking a buffer that an outer caller had locked would
    // take the pixels away in the middle of its drawing.
    const bool lockHere = gLockedPixels == nullptr;
    if (lockHere) LockBackBuffer();
    DrawScaledBitmap(clip.left, clip.top, clip.right, clip.bottom, image);
    if (lockHere) UnlockBackBuffer();
  }
}

// Answers 0 only when there is no picture or no clip. A picture that is clipped away completely
// still counts as drawn and gives 1.
int PictureGadget::Draw(dd::Surface* target, int, int, const UiRect* clipIn) {
  if (!surface && !image) return 0;
  if (!clipIn) return 0;
  UiRect clip = *clipIn;
  if (clipEnabled) {
    UiRect allowed;
    if (!IntersectUiRect(clipRect, rect, &allowed) || !IntersectUiRect(clip, allowed, &clip)) return 1;
  }
  // Unstretched, the source is the clip measured from the gadget's corner: with rect.left at 100,
  // a clip from 110 to 150 takes picture columns 10 to 50.
  const dd::Rect source =
      stretch ? ToDd(fullRect)
              : dd::Rect{clip.left - rect.left, clip.top - rect.top, clip.right - rect.left, clip.bottom - rect.top};
  if (kind == kPictureSurface && surface) {
    if (gUiDrawMode == 1) {
      // Without a target the picture goes to the back buffer.
      dd::Surface* to = target ? target : gBackBuffer;
      if (to) DrawSurface2D(to, clip, source);
    } else if (gUiDrawMode == 2) {
      DrawSurface3D(clip, source);
    }
  } else if (kind == kPictureImage && image) {
    DrawImage(clip);
  }
  return 1;
}
