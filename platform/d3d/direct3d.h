#pragma once
// The 3D object of a display object: it enumerates the devices and their depth formats and
// makes devices on a render target and viewports. There is one device that counts as
// hardware (the HAL GUID: our software device), the software rasteriser's GUID (offered with
// no hardware capabilities, as such devices are) and the null device.
//
// Objects are reference counted like the interfaces the game was written against.

#include <cstdint>

#include "platform/d3d/d3d.h"

namespace dd {
class DirectDraw;
class Surface;
}  // namespace dd

namespace d3d {

class Device;
class Viewport;
class Texture;

// Enumeration callbacks answer DDENUMRET_OK to go on or DDENUMRET_CANCEL to stop.
using DeviceCallback = int (*)(const Guid* guid, const char* description, const char* name,
                               const DeviceDesc* hardware, const DeviceDesc* software, void* context);
using PixelFormatCallback = int (*)(os::PixelFormat* format, void* context);

class Direct3D {
 public:
  uint32_t AddRef();
  uint32_t Release();

  Result EnumDevices(DeviceCallback callback, void* context);
  // The depth formats of a device, a depth-and-stencil one first, then the 16-bit depth
  // format (the only one a device draws with).
  Result EnumZBufferFormats(const Guid& device, PixelFormatCallback callback, void* context);
  // A device drawing into `target` (16-bit 565 or 555, or 32-bit 8888) with the z-buffer
  // attached to it, if any. The HAL and the software GUIDs make the same device.
  Result CreateDevice(const Guid& device, dd::Surface* target, Device** out);
  Result CreateViewport(Viewport** out);

  dd::DirectDraw* Owner() const { return owner_; }

 private:
  friend Result QueryDirect3D(dd::DirectDraw* ddraw, Direct3D** out);
  explicit Direct3D(dd::DirectDraw* owner);
  ~Direct3D();
  uint32_t refs_ = 1;
  dd::DirectDraw* owner_;
};

// The 3D object of a display object (which it keeps a reference to).
Result QueryDirect3D(dd::DirectDraw* ddraw, Direct3D** out);
// The texture interface of a texture surface (DDSCAPS_TEXTURE, power-of-two sides, a colour
// format); it keeps a reference to the surface.
Result QueryTexture(dd::Surface* surface, Texture** out);

// The texture formats every device offers, in the order it reports them: 555, 565, 1555,
// 4444, 8888.
int TextureFormatCount();
os::PixelFormat TextureFormat(int i);

// What the wizard records in DravokInfo.cfg for the second build (generic processor,
// Direct3D) on this device: the primary display driver (no driver GUID), the HAL device, the
// standard texture format 565 and the alpha formats 4444 (most alpha bits) and 1555 (fewest).
os::BuildInfo DeviceBuildInfo();

// Failures that tests inject: the next `count` calls of an operation answer `result`.
enum class FailPoint { QueryDirect3D,
                       CreateDevice,
                       CreateViewport,
                       QueryTexture,
                       Count };
void FailNext(FailPoint point, int count = 1, Result result = dd::DDERR_GENERIC);
void ClearFailures();
bool TakeFailure(FailPoint point, Result* result);

}  // namespace d3d
