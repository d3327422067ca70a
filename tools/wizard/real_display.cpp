/*
 * Describes this machine's display to the detection as plain data. It reports one driver with a
 * fixed mode list, asks DirectDraw and Direct3D for its devices and tries those with hardware
 * flags on a real surface. A failed step sets a flag in the driver's entry, so the result has that
 * driver in it even then. The interfaces opened here are released before the return.
 */
#include <vector>

#include "platform/d3d/device.h"
#include "platform/d3d/direct3d.h"
#include "platform/display/directdraw.h"
#include "platform/display/surface.h"
#include "tools/wizard/detection.h"

namespace wizard {

namespace {

// The modes our display layer sets.
const SourceMode kModes[] = {{640, 480, 8}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 16}};

// Called by EnumDevices for each device; context is the vector that RealDisplaySystem passed in.
// Returning DDENUMRET_OK asks for the next device.
int CollectDevice(const d3d::Guid* guid, const char* description, const char* name, const d3d::DeviceDesc* hardware,
                  const d3d::DeviceDesc* software, void* context) {
  auto* devices = static_cast<std::vector<SourceDevice>*>(context);
  SourceDevice d;
  d.hasGuid = guid != nullptr;
  if (guid) d.guid = *guid;
  // The strings may be null, and building a std::string from a null pointer is undefined, so null
  // becomes an empty text.
  d.description = description ? description : "";
  d.name = name ? name : "";
  d.hasDescriptions = hardware != nullptr && software != nullptr;
  if (hardware) d.hardware = *hardware;
  // The format list doesn't depend on the device, so each device gets the same one.
  for (int i = 0; i < d3d::TextureFormatCount(); ++i) d.textureFormats.push_back(d3d::TextureFormat(i));
  devices->push_back(d);
  return d3d::DDENUMRET_OK;
}

// The device tried on a 640 x 480 16-bit target, as the game will draw.
bool TryDevice(dd::DirectDraw* ddraw, d3d::Direct3D* direct3d, const os::Guid& guid) {
  dd::SurfaceDesc desc;
  // The flags name the fields of the description that are filled in; a field set without its flag
  // would be ignored.
  desc.flags = dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT | dd::DDSD_PIXELFORMAT;
  desc.caps = dd::DDSCAPS_OFFSCREENPLAIN | dd::DDSCAPS_3DDEVICE;
  desc.width = 640;
  desc.height = 480;
  desc.pixelFormat = dd::ModePixelFormat(16);
  dd::Surface* target = nullptr;
  if (ddraw->CreateSurface(desc, &target) != dd::DD_OK) return false;
  d3d::Device* device = nullptr;
  const bool ok = direct3d->CreateDevice(guid, target, &device) == d3d::D3D_OK;
  // The device draws on the target, so it is released first. The pointer is tested because a
  // failed creation leaves none.
  if (device) device->Release();
  target->Release();
  return ok;
}

}  // namespace

DisplaySystem RealDisplaySystem() {
  DisplaySystem system;
  system.desktopBits = dd::CurrentDisplayMode().bits;
  SourceDriver driver;
  driver.description = "Primary Display Driver";
  driver.identifier = "Sarnhold software display";
  driver.modes.assign(std::begin(kModes), std::end(kModes));
  dd::DirectDraw* ddraw = nullptr;
  if (dd::DirectDrawCreate(nullptr, &ddraw) != dd::DD_OK) {
    // The driver is still listed, without devices, so that the detection can see that it exists
    // but can't be opened.
    driver.createFails = true;
    system.drivers.push_back(driver);
    return system;
  }
  d3d::Direct3D* direct3d = nullptr;
  if (d3d::QueryDirect3D(ddraw, &direct3d) != d3d::D3D_OK) {
    driver.direct3dFails = true;
  } else {
    direct3d->EnumDevices(CollectDevice, &driver.devices);
    // The trial runs after the enumeration has ended, over the finished list. Devices without
    // hardware flags are not tried and keep the default testFails.
    for (SourceDevice& d : driver.devices)
      if (d.hardware.flags) d.testFails = !TryDevice(ddraw, direct3d, d.guid);
    direct3d->Release();
  }
  // Reached whether or not Direct3D was found; on success direct3d, which was obtained from ddraw,
  // has already been released.
  ddraw->Release();
  system.drivers.push_back(driver);
  return system;
}

}  // namespace wizard
