#pragma once
// The vocabulary of our 2D display layer: result codes, flags and the records that describe
// surfaces, colour keys, blits and palette entries. The numbers are the ones the game was
// written against (it compares results such as the lost-surface code by value), so they keep
// their historical values.

#include <cstdint>

#include "platform/os/build_info.h"

namespace dd {

using Result = int32_t;

constexpr Result MakeResult(uint32_t code) { return static_cast<Result>(0x88760000u + code); }

constexpr Result DD_OK = 0;
constexpr Result DDERR_GENERIC = static_cast<Result>(0x80004005u);
constexpr Result DDERR_OUTOFMEMORY = static_cast<Result>(0x8007000Eu);
constexpr Result DDERR_INVALIDPARAMS = static_cast<Result>(0x80070057u);
constexpr Result DDERR_INVALIDOBJECT = MakeResult(130);
constexpr Result DDERR_INVALIDMODE = MakeResult(120);
constexpr Result DDERR_INVALIDPIXELFORMAT = MakeResult(145);
constexpr Result DDERR_INVALIDRECT = MakeResult(150);
constexpr Result DDERR_NOCOLORKEY = MakeResult(215);
constexpr Result DDERR_NOEXCLUSIVEMODE = MakeResult(225);
constexpr Result DDERR_NOTFOUND = MakeResult(255);
constexpr Result DDERR_OUTOFVIDEOMEMORY = MakeResult(380);
constexpr Result DDERR_SURFACEBUSY = MakeResult(430);
constexpr Result DDERR_SURFACELOST = MakeResult(450);
constexpr Result DDERR_WASSTILLDRAWING = MakeResult(540);
constexpr Result DDERR_NOPALETTEATTACHED = MakeResult(547);
constexpr Result DDERR_NOTFLIPPABLE = MakeResult(582);
constexpr Result DDERR_NOTLOCKED = MakeResult(584);
constexpr Result DDERR_WRONGMODE = MakeResult(587);
constexpr Result DDERR_UNSUPPORTEDMODE = MakeResult(590);
constexpr Result DDERR_PRIMARYSURFACEALREADYEXISTS = MakeResult(564);
constexpr Result DDERR_NOCOOPERATIVELEVELSET = MakeResult(212);
constexpr Result DDERR_NODC = MakeResult(585);
constexpr Result DDERR_DCALREADYCREATED = MakeResult(620);
constexpr Result DDERR_CANNOTATTACHSURFACE = MakeResult(110);
constexpr Result DDERR_SURFACEALREADYATTACHED = MakeResult(410);

constexpr bool Failed(Result r) { return r < 0; }

// Cooperative levels.
constexpr uint32_t DDSCL_FULLSCREEN = 0x0001;
constexpr uint32_t DDSCL_NOWINDOWCHANGES = 0x0004;
constexpr uint32_t DDSCL_NORMAL = 0x0008;
constexpr uint32_t DDSCL_EXCLUSIVE = 0x0010;
constexpr uint32_t DDSCL_FPUSETUP = 0x0800;

// Which fields of a surface description are valid.
constexpr uint32_t DDSD_CAPS = 0x00000001;
constexpr uint32_t DDSD_HEIGHT = 0x00000002;
constexpr uint32_t DDSD_WIDTH = 0x00000004;
constexpr uint32_t DDSD_PITCH = 0x00000008;
constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr uint32_t DDSD_CKSRCBLT = 0x00010000;
constexpr uint32_t DDSD_PIXELFORMAT = 0x00001000;
constexpr uint32_t DDSD_LPSURFACE = 0x00000800;

// Surface capabilities.
constexpr uint32_t DDSCAPS_BACKBUFFER = 0x00000004;
constexpr uint32_t DDSCAPS_COMPLEX = 0x00000008;
constexpr uint32_t DDSCAPS_FLIP = 0x00000010;
constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr uint32_t DDSCAPS_TEXTURE = 0x00001000;
constexpr uint32_t DDSCAPS_3DDEVICE = 0x00002000;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x00004000;
constexpr uint32_t DDSCAPS_ZBUFFER = 0x00020000;
constexpr uint32_t DDSCAPS_MODEX = 0x00200000;
constexpr uint32_t DDSCAPS_LOCALVIDMEM = 0x10000000;
// Second capability word: textures whose memory the device manages (never lost).
constexpr uint32_t DDSCAPS2_TEXTUREMANAGE = 0x00000010;

// Blt flags.
constexpr uint32_t DDBLT_COLORFILL = 0x00000400;
constexpr uint32_t DDBLT_KEYDEST = 0x00002000;
constexpr uint32_t DDBLT_KEYDESTOVERRIDE = 0x00004000;
constexpr uint32_t DDBLT_KEYSRC = 0x00008000;
constexpr uint32_t DDBLT_KEYSRCOVERRIDE = 0x00010000;
constexpr uint32_t DDBLT_WAIT = 0x01000000;

// BltFast flags.
constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x0;
constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr uint32_t DDBLTFAST_DESTCOLORKEY = 0x2;
constexpr uint32_t DDBLTFAST_WAIT = 0x10;

// Flip and lock flags.
constexpr uint32_t DDFLIP_WAIT = 0x00000001;
constexpr uint32_t DDLOCK_WAIT = 0x00000001;
constexpr uint32_t DDLOCK_SURFACEMEMORYPTR = 0x0;
constexpr uint32_t DDLOCK_WRITEONLY = 0x00000020;
constexpr uint32_t DDLOCK_NOSYSLOCK = 0x00000800;

// Colour key kinds.
constexpr uint32_t DDCKEY_DESTBLT = 0x02;
constexpr uint32_t DDCKEY_SRCBLT = 0x08;

// Palette capabilities.
constexpr uint32_t DDPCAPS_8BIT = 0x00000004;
constexpr uint32_t DDPCAPS_ALLOW256 = 0x00000040;

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
};

// Pixel values low … high (inclusive) are the key.
struct ColorKey {
  uint32_t low = 0, high = 0;
};

// The 32-byte pixel-format record shared with the build information file: 8-bit
// palette-indexed, 16-bit 565, 555, 1555 and 4444, 32-bit 8888 (or X888) colour, and the
// 16-bit depth format.
using os::PixelFormat;

struct SurfaceDesc {
  uint32_t flags = 0;  // DDSD_*
  int32_t width = 0, height = 0;
  int32_t pitch = 0;  // bytes per row
  uint32_t backBufferCount = 0;
  void* pixels = nullptr;  // while locked
  ColorKey srcColorKey;
  PixelFormat pixelFormat;
  uint32_t caps = 0;   // DDSCAPS_*
  uint32_t caps2 = 0;  // DDSCAPS2_*
};

struct BltFx {
  uint32_t fillColor = 0;
  ColorKey destColorKey;
  ColorKey srcColorKey;
};

// One palette entry as the display keeps it: red, green, blue and a flags byte. Tables that
// the game holds in file order (blue, green, red, reserved) are converted where they are read.
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

}  // namespace dd
