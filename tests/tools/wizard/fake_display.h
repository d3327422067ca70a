#pragma once
// Made-up machines for the build detection: a processor table, a Glide answer and display
// drivers with their devices, modes and texture formats.

#include <filesystem>
#include <string>

#include "platform/cpu/cpuid.h"
#include "tools/wizard/detection.h"

namespace fake_display {

inline os::Guid GuidOf(uint8_t n) {
  os::Guid g;
  for (int i = 0; i < 16; ++i) g.bytes[i] = uint8_t(n + i);
  return g;
}

inline wizard::SourceDevice HalDevice(uint8_t n, const char* name = "HAL") {
  wizard::SourceDevice d;
  d.guid = GuidOf(n);
  d.description = name;
  d.name = name;
  d.hardware.flags = 0x7FF;
  d.hardware.deviceRenderBitDepth = d3d::DDBD_16 | d3d::DDBD_32;
  d.textureFormats = {os::PixelFormatRgb555(), os::PixelFormatRgb565(), os::PixelFormatArgb1555(),
                      os::PixelFormatArgb4444(), os::PixelFormatArgb8888()};
  return d;
}

inline wizard::SourceDriver Driver(const char* name, bool primary, uint8_t guid = 0x40) {
  wizard::SourceDriver d;
  d.hasGuid = !primary;
  d.guid = GuidOf(guid);
  d.description = name;
  d.identifier = name;
  d.modes = {{640, 480, 8}, {640, 480, 16}, {800, 600, 16}, {640, 480, 32}};
  d.devices = {HalDevice(uint8_t(guid + 0x20))};
  return d;
}

// An AMD processor of family 5 with 3DNow!, a Glide board and one primary display driver.
struct Machine {
  cpu::FakeCpuid cpuid;
  bool glide = true;
  wizard::DisplaySystem display;

  Machine() {
    cpuid.SetVendor("AuthenticAMD");
    cpuid.SetSignature(5, 8);
    cpuid.functions[0x80000000u].eax = 0x80000001u;
    cpuid.functions[0x80000001u].edx = cpu::kExt3DNow;
    display.drivers = {Driver("Primary", true)};
  }
  wizard::Sources Sources() const {
    wizard::Sources s;
    s.cpuid = &cpuid;
    s.hasGlide = [this] { return glide; };
    s.display = [this] { return display; };
    return s;
  }
};

// A folder of its own, made current while the object lives (the wizard works in the current
// folder), with its own registry file.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/sarnhold_wizard_XXXXXX";
    if (::mkdtemp(pattern)) dir_ = pattern;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    setenv("SARNHOLD_REGISTRY", (dir_ / "registry.txt").c_str(), 1);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
    unsetenv("SARNHOLD_REGISTRY");
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
};

}  // namespace fake_display
