#pragma once
// What the wizard finds out about this machine: which of the six builds can run, which one to
// offer first, and for a Direct3D build the display driver, 3D device, display mode and
// texture formats that the game is to use (the `gfx_guts` record).
//
// The processor, the Glide board query and the display drivers come from sources that tests
// replace: a processor table, a board answer and a description of the display system.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cpu/cpuid.h"
#include "platform/d3d/d3d.h"
#include "platform/os/build_info.h"
#include "platform/os/build_table.h"

namespace wizard {

// ---- The display system as the enumeration sees it ----------------------------------------

struct SourceMode {
  int width = 0, height = 0, bits = 0;
};

struct SourceDevice {
  bool hasGuid = true;
  os::Guid guid;
  std::string description, name;
  bool hasDescriptions = true;  // both device descriptions reported
  d3d::DeviceDesc hardware;
  std::vector<os::PixelFormat> textureFormats;
  bool testFails = false;  // the trial in a full-screen 640 x 480 mode fails
};

struct SourceDriver {
  bool hasGuid = false;  // the primary display driver has none
  os::Guid guid;
  std::string description;  // as enumerated
  std::string identifier;   // as the driver's identifier reports it
  bool createFails = false, cooperativeFails = false, direct3dFails = false;
  bool canRenderWindowed = false;
  std::vector<SourceMode> modes;
  std::vector<SourceDevice> devices;
};

struct DisplaySystem {
  bool libraryLoaded = true;  // without the display library no driver is found
  int desktopBits = 16;
  std::vector<SourceDriver> drivers;
};

// Our own display layer and 3D device: the primary display driver with the HAL device (the
// software rasteriser is offered too, without hardware capabilities), the display modes the
// display layer sets and the device's texture formats; each device tried on a 640 x 480
// 16-bit target.
DisplaySystem RealDisplaySystem();

// ---- What the detection keeps ----------------------------------------------------------------

constexpr size_t kMaxNameLength = 39;

struct ModeInfo {
  int width = 0, height = 0, bits = 0;
  std::string text;  // "640 x 480 x 16"
};

struct DeviceInfo {
  os::Guid guid;
  std::string name;
  d3d::DeviceDesc hardware;
  int32_t squareOnly = 0;  // 0x20 or 0
  bool windowed = false;
  ModeInfo* currentMode = nullptr;
  std::vector<std::unique_ptr<ModeInfo>> modes;
  std::vector<os::PixelFormat> textureFormats;
};

struct DriverInfo {
  bool hasGuid = false;
  os::Guid guid;
  std::string name;
  bool canRenderWindowed = false;
  DeviceInfo* currentDevice = nullptr;
  std::vector<std::unique_ptr<DeviceInfo>> devices;
};

struct Sources {
  const cpu::CpuidSource* cpuid = &cpu::RealCpuid();
  std::function<bool()> hasGlide;          // empty: ask our Glide device's board query
  std::function<DisplaySystem()> display;  // empty: RealDisplaySystem
};

class Detection {
 public:
  explicit Detection(Sources sources = {});

  // Runs the four tests (3DNow!, known processor, Glide, Direct3D) and fills `available`.
  void DetectBuilds();
  bool HasAmd3DNow() const;
  bool ClassifyCpu() const;
  bool HasGlide() const;
  // True when the enumeration kept at least one driver (it runs once).
  bool HasDirect3D();
  void EnumerateDrivers();
  bool TestDevice(int depth, DeviceInfo* device, const SourceDevice& source) const;
  // The recorded build when it is available, else the first available of 2, 1, 0, 5, 4, 3.
  std::optional<int> PreselectBuild(const std::string& infoPath) const;
  // Turns the current driver, device and mode into `Guts()`; false leaves `valid` 0.
  bool FillGfxGuts();
  void FreeDriverList();

  bool available[os::kBuildCount] = {};
  const std::vector<std::unique_ptr<DriverInfo>>& Drivers() const { return drivers_; }
  DriverInfo* CurrentDriver() const { return current_; }
  void SetCurrentDriver(DriverInfo* driver) { current_ = driver; }
  const os::GfxGuts& Guts() const { return guts_; }

 private:
  void DriverStep(const SourceDriver& source);
  void DeviceStep(DriverInfo* driver, const SourceDriver& sourceDriver, const SourceDevice& source);

  Sources sources_;
  DisplaySystem system_;
  bool enumerated_ = false;
  std::vector<std::unique_ptr<DriverInfo>> drivers_;
  DriverInfo* current_ = nullptr;
  os::GfxGuts guts_;
};

// A device texture format with the RGB or alpha-pixels flag and a bit count equal to depth.
bool HasTextureFormat(const DeviceInfo& device, int depth);

}  // namespace wizard
