/*
 * Makes the 3D object, its devices, viewports and textures, and reports which devices and formats
 * exist. The functions that make an object share one pattern: clear the output pointer, ask
 * TakeFailure whether a test wants this call to fail, then allocate without throwing, so a failed
 * call with a valid output pointer leaves null there. New objects start with one reference that
 * belongs to the caller. The injected failures sit in one table shared by the whole process.
 */
#include "platform/d3d/direct3d.h"

#include <new>

#include "platform/d3d/device.h"
#include "platform/d3d/texture.h"
#include "platform/d3d/viewport.h"
#include "platform/display/directdraw.h"
#include "platform/display/surface.h"

namespace d3d {
namespace {

struct Failure {
  int count = 0;
  Result result = 0;
};
// One slot per fail point; the enumerator Count serves only as the size.
Failure gFailures[int(FailPoint::Count)];

// A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64. Zero
// would pass the mask test, hence v > 0.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// Replaces whatever was set for the point rather than adding to it; a count of 0 disarms it.
void FailNext(FailPoint point, int count, Result result) { gFailures[int(point)] = Failure{count, result}; }

void ClearFailures() {
  for (Failure& f : gFailures) f = Failure{};
}

// Uses up one failure per call: after FailNext with a count of 2, two calls fail and the third
// goes through. The result is left unwritten when nothing is armed.
bool TakeFailure(FailPoint point, Result* result) {
  Failure& f = gFailures[int(point)];
  if (f.count <= 0) return false;
  --f.count;
  *result = f.result;
  return true;
}

Guid HalDeviceGuid() {
  const uint8_t d[8] = {0x81, 0x6F, 0x00, 0x00, 0xC0, 0x20, 0x15, 0x6E};
  return os::MakeGuid(0x84E63DE0, 0x46AA, 0x11CF, d);
}

Guid RgbDeviceGuid() {
  const uint8_t d[8] = {0xA3, 0x1A, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56};
  return os::MakeGuid(0xA4665C60, 0x2673, 0x11CF, d);
}

// EnumDevices does not report this device, and CreateDevice refuses its GUID.
Guid NullDeviceGuid() {
  const uint8_t d[8] = {0x89, 0x69, 0x00, 0xA0, 0xC9, 0x06, 0x29, 0xA8};
  return os::MakeGuid(0x8767DF22, 0xBACC, 0x11D1, d);
}

// Must agree with the switch in TextureFormat, whose default answers index 4 and would hide a
// count set too high.
int TextureFormatCount() { return 5; }

os::PixelFormat TextureFormat(int i) {
  switch (i) {
    case 0: return os::PixelFormatRgb555();
    case 1: return os::PixelFormatRgb565();
    case 2: return os::PixelFormatArgb1555();
    case 3: return os::PixelFormatArgb4444();
    default: return os::PixelFormatArgb8888();
  }
}

os::BuildInfo DeviceBuildInfo() {
  os::BuildInfo info;
  info.code = os::BuildCode(1, 1);
  info.driverName = "display";
  os::GfxGuts& g = info.guts;
  g.valid = 1;
  // Entry i of the summary and entry i of pixelFormat describe the same format: total bits, then
  // alpha, red, green and blue bits.
  g.summary[0] = os::FormatSummary{16, 0, 5, 6, 5};
  g.summary[1] = os::FormatSummary{16, 4, 4, 4, 4};
  g.summary[2] = os::FormatSummary{16, 1, 5, 5, 5};
  g.pixelFormat[0] = os::PixelFormatRgb565();
  g.pixelFormat[1] = os::PixelFormatArgb4444();
  g.pixelFormat[2] = os::PixelFormatArgb1555();
  info.hasDeviceGuid = true;
  info.deviceGuid = HalDeviceGuid();
  return info;
}

// The reference keeps the display object alive as long as this one.
Direct3D::Direct3D(dd::DirectDraw* owner) : owner_(owner) { owner_->AddRef(); }

Direct3D::~Direct3D() { owner_->Release(); }

uint32_t Direct3D::AddRef() { return ++refs_; }

uint32_t Direct3D::Release() {
  uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

Result QueryDirect3D(dd::DirectDraw* ddraw, Direct3D** out) {
  if (!out) return dd::DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!ddraw) return dd::DDERR_INVALIDOBJECT;
  if (Result r; TakeFailure(FailPoint::QueryDirect3D, &r)) return r;
  *out = new (std::nothrow) Direct3D(ddraw);
  return *out ? D3D_OK : dd::DDERR_OUTOFMEMORY;
}

Result Direct3D::EnumDevices(DeviceCallback callback, void* context) {
  if (!callback) return dd::DDERR_INVALIDPARAMS;
  DeviceDesc hardware;
  hardware.flags = 0x7FF;
  hardware.deviceRenderBitDepth = DDBD_16 | DDBD_32;
  hardware.deviceZBufferBitDepth = DDBD_16;
  hardware.triTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA;
  hardware.maxTextureWidth = hardware.maxTextureHeight = 2048;
  // An empty description stands for no capabilities. It fills the hardware place for the RGB
  // device and the software place for the HAL device.
  DeviceDesc none;
  const Guid rgb = RgbDeviceGuid(), hal = HalDeviceGuid();
  // The software rasteriser is offered as such devices are: no hardware capabilities.
  if (callback(&rgb, "Software rasterizer", "RGB Emulation", &none, &hardware, context) == DDENUMRET_CANCEL)
    return D3D_OK;
  // The answer is ignored because no device follows.
  callback(&hal, "Sarnhold software 3D device", "Direct3D HAL", &hardware, &none, context);
  return D3D_OK;
}

Result Direct3D::EnumZBufferFormats(const Guid& device, PixelFormatCallback callback, void* context) {
  if (!callback) return dd::DDERR_INVALIDPARAMS;
  if (!(device == HalDeviceGuid()) && !(device == RgbDeviceGuid())) return D3DERR_INVALID_DEVICE;
  // The colour masks are reused here: 24 depth bits and 8 stencil bits make up the 32.
  os::PixelFormat stencil;
  stencil.flags = os::DDPF_ZBUFFER | os::DDPF_STENCILBUFFER;
  stencil.bitCount = 32;
  stencil.redMask = 0xFFFFFF00u;  // depth
  stencil.alphaMask = 0xFF;       // stencil
  if (callback(&stencil, context) == DDENUMRET_CANCEL) return D3D_OK;
  os::PixelFormat z16 = os::PixelFormatZ16();
  callback(&z16, context);
  return D3D_OK;
}

Result Direct3D::CreateDevice(const Guid& device, dd::Surface* target, Device** out) {
  if (!out) return dd::DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!target) return dd::DDERR_INVALIDPARAMS;
  if (Result r; TakeFailure(FailPoint::CreateDevice, &r)) return r;
  if (!(device == HalDeviceGuid()) && !(device == RgbDeviceGuid())) return D3DERR_INVALID_DEVICE;
  const os::PixelFormat& f = target->Format();
  // The 16-bit formats must match exactly, while a 32-bit one is judged by its colour masks alone,
  // so it passes with or without alpha.
  const bool usable = f == os::PixelFormatRgb565() || f == os::PixelFormatRgb555() ||
                      (f.bitCount == 32 && f.redMask == 0xFF0000 && f.greenMask == 0xFF00 && f.blueMask == 0xFF);
  if (!usable || (target->Caps() & dd::DDSCAPS_ZBUFFER)) return D3DERR_INITFAILED;
  *out = new (std::nothrow) Device(target, device);
  return *out ? D3D_OK : dd::DDERR_OUTOFMEMORY;
}

// The viewport is tied to no device until Device::AddViewport takes it.
Result Direct3D::CreateViewport(Viewport** out) {
  if (!out) return dd::DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (Result r; TakeFailure(FailPoint::CreateViewport, &r)) return r;
  *out = new (std::nothrow) Viewport();
  return *out ? D3D_OK : dd::DDERR_OUTOFMEMORY;
}

Result QueryTexture(dd::Surface* surface, Texture** out) {
  if (!out) return dd::DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!surface) return dd::DDERR_INVALIDOBJECT;
  if (Result r; TakeFailure(FailPoint::QueryTexture, &r)) return r;
  // The checks run from usage to format to size, and the first that fails decides the error. The
  // sides are tested separately, so 256 x 64 is accepted and 100 x 64 is not.
  if (!(surface->Caps() & dd::DDSCAPS_TEXTURE)) return D3DERR_TEXTURE_CREATE_FAILED;
  const os::PixelFormat& f = surface->Format();
  if (!(f.flags & os::DDPF_RGB) || (f.bitCount != 16 && f.bitCount != 32)) return D3DERR_WRONGTEXTUREFORMAT;
  if (!PowerOfTwo(surface->Width()) || !PowerOfTwo(surface->Height())) return D3DERR_TEXTURE_BADSIZE;
  *out = new (std::nothrow) Texture(surface);
  return *out ? D3D_OK : dd::DDERR_OUTOFMEMORY;
}

}  // namespace d3d
