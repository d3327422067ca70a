/*
 * Works out which builds can run here and turns the chosen display driver, device and mode into
 * the texture format record in guts_. DetectBuilds combines processor and renderer answers; the
 * Direct3D answer comes from EnumerateDrivers, which passes drivers to DriverStep and their
 * devices to DeviceStep and keeps those that qualify. The kept lists own their entries, while
 * current_, currentDevice and currentMode are plain pointers into them. FillGfxGuts reads through
 * those pointers, so the enumeration has to come first.
 */
#include "tools/wizard/detection.h"

#include <cstdio>

#include "platform/glide/glide.h"
#include "tools/wizard/info_file.h"

namespace wizard {

namespace {

constexpr uint32_t kSquareOnly = 0x20;

std::string Cut(const std::string& text) { return text.substr(0, std::min(text.size(), kMaxNameLength)); }

// The render depths of a device's hardware description that decide whether a mode is kept.
bool ModeKept(const d3d::DeviceDesc& hardware, int bits) {
  switch (bits) {
    case 8: return false;
    case 16: return (hardware.deviceRenderBitDepth & d3d::DDBD_16) != 0;
    case 24: return (hardware.deviceRenderBitDepth & d3d::DDBD_24) != 0;
    case 32: return (hardware.deviceRenderBitDepth & d3d::DDBD_32) != 0;
    // Depths without a capability flag here, such as 15, are kept untested.
    default: return true;
  }
}

// The depth must match exactly, and palette formats are refused even when they also carry the RGB
// flag.
bool IsCandidate(const os::PixelFormat& f, int depth) {
  return (f.flags & os::DDPF_RGB) && !(f.flags & (os::DDPF_PALETTEINDEXED8 | os::DDPF_PALETTEINDEXED4)) &&
         int(f.bitCount) == depth;
}

// Channel widths are counted from the masks: 0xF800 gives 5 and 0x07E0 gives 6. The alpha width is
// passed in, so a format without the alpha flag can be recorded as 0 whatever its mask holds.
os::FormatSummary Summary(const os::PixelFormat& f, int bpt, int aph) {
  os::FormatSummary s;
  s.bpt = bpt;
  s.aph = aph;
  s.red = os::CountMaskBits(f.redMask);
  s.grn = os::CountMaskBits(f.greenMask);
  s.blu = os::CountMaskBits(f.blueMask);
  return s;
}

}  // namespace

Detection::Detection(Sources sources) : sources_(std::move(sources)) {}

bool Detection::HasAmd3DNow() const { return cpu::HasAmd3DNow(*sources_.cpuid); }

bool Detection::ClassifyCpu() const { return cpu::ClassifyCpu(*sources_.cpuid); }

bool Detection::HasGlide() const {
  if (sources_.hasGlide) return sources_.hasGlide();
  GrHwConfiguration hw{};
  return grSstQueryBoards(&hw) && hw.num_sst != 0;
}

bool Detection::HasDirect3D() {
  // The flag decides, not the list: a machine where no driver was kept is not enumerated a second
  // time.
  if (!enumerated_) EnumerateDrivers();
  return !drivers_.empty();
}

void Detection::DetectBuilds() {
  const bool processor[2] = {HasAmd3DNow(), ClassifyCpu()};
  const bool glide = HasGlide();
  const bool direct3d = HasDirect3D();
  const bool renderer[3] = {true, direct3d, glide};
  // Each build table row picks one processor answer and one renderer answer by index. Renderer 0
  // is always present, so such a build depends on the processor alone.
  for (int i = 0; i < os::kBuildCount; ++i) available[i] = processor[os::kBuilds[i].ci] && renderer[os::kBuilds[i].vi];
}

void Detection::EnumerateDrivers() {
  enumerated_ = true;
  // The description is kept in a member because DeviceStep later compares modes with its
  // desktopBits.
  system_ = sources_.display ? sources_.display() : RealDisplaySystem();
  if (!system_.libraryLoaded) return;
  for (const SourceDriver& driver : system_.drivers) DriverStep(driver);
}

void Detection::DriverStep(const SourceDriver& source) {
  if (source.createFails || source.cooperativeFails || source.direct3dFails) return;
  auto driver = std::make_unique<DriverInfo>();
  driver->hasGuid = source.hasGuid;
  driver->guid = source.guid;
  driver->name = Cut(source.description);
  driver->name = Cut(source.identifier);
  driver->canRenderWindowed = source.canRenderWindowed;
  for (const SourceDevice& device : source.devices) {
    // This ends the loop rather than skipping one entry: devices listed after an incomplete one
    // are not looked at, and those already kept stay.
    if (!device.hasGuid || !device.hasDescriptions) break;
    DeviceStep(driver.get(), source, device);
  }
  // Dropping a driver without devices means that every driver in drivers_ starts with a
  // currentDevice.
  if (driver->devices.empty()) return;
  drivers_.push_back(std::move(driver));
  // The second kept driver replaces the first as the current one; later ones change nothing.
  if (!current_ || current_ == drivers_.front().get()) current_ = drivers_.back().get();
}

void Detection::DeviceStep(DriverInfo* driver, const SourceDriver& sourceDriver, const SourceDevice& source) {
  // Devices that report no hardware capabilities are left out, as is the null device.
  if (source.guid == d3d::NullDeviceGuid() || source.hardware.flags == 0) return;
  auto device = std::make_unique<DeviceInfo>();
  device->guid = source.guid;
  device->name = Cut(source.name);
  device->hardware = source.hardware;
  device->squareOnly = (source.hardware.triTextureCaps & kSquareOnly) ? int32_t(kSquareOnly) : 0;
  for (const SourceMode& m : sourceDriver.modes) {
    if (!ModeKept(source.hardware, m.bits)) continue;
    auto mode = std::make_unique<ModeInfo>();
    mode->width = m.width;
    mode->height = m.height;
    mode->bits = m.bits;
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d x %d", m.width, m.height, m.bits);
    mode->text = Cut(text);
    if (m.width == 640 && m.height == 480 && m.bits == 16) device->currentMode = mode.get();
    device->modes.push_back(std::move(mode));
  }
  // Without a 640 x 480 x 16 mode the first kept mode becomes current; with no kept modes it stays
  // null and the device is rejected below.
  if (!device->currentMode && !device->modes.empty()) device->currentMode = device->modes.front().get();
  // Windowed starts on only for the driver without a GUID, and only if a kept mode has the
  // desktop's depth.
  if (driver->canRenderWindowed && !driver->hasGuid) {
    for (const auto& m : device->modes)
      if (m->bits == system_.desktopBits) device->windowed = true;
  }
  // TestDevice copies the texture formats into the device, so it has to run before the test for an
  // empty format list. Returning here destroys the device.
  if (!TestDevice(16, device.get(), source) || device->modes.empty() || device->textureFormats.empty()) return;
  // The pointer is taken before the move empties device. Each kept device replaces the one before,
  // so the last one ends up current.
  driver->currentDevice = device.get();
  driver->devices.push_back(std::move(device));
}

bool Detection::TestDevice(int depth, DeviceInfo* device, const SourceDevice& source) const {
  if (source.testFails || !ModeKept(source.hardware, depth)) return false;
  device->textureFormats = source.textureFormats;
  return true;
}

std::optional<int> Detection::PreselectBuild(const std::string& infoPath) const {
  if (const std::optional<int> recorded = ReadBuildIndex(infoPath); recorded && available[*recorded]) return recorded;
  for (int i : {2, 1, 0, 5, 4, 3})
    if (available[i]) return i;
  return std::nullopt;
}

bool Detection::FillGfxGuts() {
  if (!current_ || !current_->currentDevice) return false;
  const DeviceInfo& device = *current_->currentDevice;
  const int depth = device.currentMode ? device.currentMode->bits : 0;
  // From here on valid stays 0 until all three formats are found, so a later early return leaves a
  // partly filled record marked as not valid.
  guts_.valid = 0;
  guts_.driverGuidRef = current_->hasGuid ? 1 : 0;
  guts_.deviceGuidRef = 1;
  guts_.summary[0].bpt = depth;
  guts_.squareOnly = device.squareOnly;

  std::vector<const os::PixelFormat*> candidates;
  for (const os::PixelFormat& f : device.textureFormats)
    if (IsCandidate(f, depth)) candidates.push_back(&f);

  // Format 0: the fewest alpha bits, none where the device has such a format (the last of
  // equals wins).
  int minimum = 64;
  const os::PixelFormat* standard = nullptr;
  // Alpha widths 8, 4, 4 select the second 4. Once a format without the alpha flag is met, minimum
  // is 0, and only another such format or one with an empty alpha mask can replace it.
  for (const os::PixelFormat* f : candidates) {
    if (!(f->flags & os::DDPF_ALPHAPIXELS)) {
      standard = f;
      minimum = 0;
    } else if (os::CountMaskBits(f->alphaMask) <= minimum) {
      standard = f;
      minimum = os::CountMaskBits(f->alphaMask);
    }
  }
  if (!standard) return false;
  guts_.summary[0] = Summary(*standard, depth, minimum);
  guts_.pixelFormat[0] = *standard;

  // Formats 1 and 2: the most alpha bits (later on a tie) and the fewest (earlier on a tie),
  // never a 16-bit format with 8 or more alpha bits.
  const os::PixelFormat *most = nullptr, *fewest = nullptr;
  int mostBits = 0, fewestBits = 64;
  // Alpha widths 1, 4, 4, 1 make the second 4 the most and the first 1 the fewest. A single
  // qualifying format fills both places.
  for (const os::PixelFormat* f : candidates) {
    if (!(f->flags & os::DDPF_ALPHAPIXELS)) continue;
    const int alpha = os::CountMaskBits(f->alphaMask);
    if (f->bitCount == 16 && alpha >= 8) continue;
    if (alpha >= mostBits) {
      most = f;
      mostBits = alpha;
    }
    if (alpha < fewestBits) {
      fewest = f;
      fewestBits = alpha;
    }
  }
  if (!most || !fewest) return false;
  guts_.summary[1] = Summary(*most, int(most->bitCount), mostBits);
  guts_.pixelFormat[1] = *most;
  guts_.summary[2] = Summary(*fewest, int(fewest->bitCount), fewestBits);
  guts_.pixelFormat[2] = *fewest;
  guts_.valid = 1;
  return true;
}

// Deletes the modes and devices along with the drivers, so pointers obtained earlier must not be
// used afterwards. enumerated_ stays set, and HasDirect3D then answers false without enumerating
// again.
void Detection::FreeDriverList() {
  current_ = nullptr;
  drivers_.clear();
}

// Looser than IsCandidate: palette formats are not excluded and the alpha flag alone is enough, so
// a match here does not promise that FillGfxGuts finds its formats.
bool HasTextureFormat(const DeviceInfo& device, int depth) {
  for (const os::PixelFormat& f : device.textureFormats)
    if ((f.flags & (os::DDPF_RGB | os::DDPF_ALPHAPIXELS)) && int(f.bitCount) == depth) return true;
  return false;
}

}  // namespace wizard
