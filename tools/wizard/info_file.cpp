/*
 * Records a chosen build in the info file and reads it back. Writing gathers the fields, encodes
 * them, stores the file, then sets the registry value and runs the read-back check, whose findings
 * are printed and do not change the result. A separate reader turns a recorded file into a build
 * index for the preselection.
 */
#include "tools/wizard/info_file.h"

#include <cstdio>

#include "platform/os/registry.h"

namespace wizard {

bool WriteInfoFile(const std::string& path, int ci, int vi, const Detection& detection) {
  os::BuildInfo info;
  info.version = os::kInfoFileVersion;
  info.code = os::BuildCode(ci, vi);
  const bool direct3d = vi == 1;
  // For other builds the driver and device fields keep the defaults of BuildInfo. A Direct3D build
  // may still lack a driver or a device; the has... flags record which GUIDs are present.
  if (direct3d) {
    info.guts = detection.Guts();
    if (const DriverInfo* driver = detection.CurrentDriver()) {
      info.driverName = driver->name;
      info.hasDriverGuid = driver->hasGuid;
      info.driverGuid = driver->guid;
      if (driver->currentDevice) {
        info.hasDeviceGuid = true;
        info.deviceGuid = driver->currentDevice->guid;
      }
    }
  }
  if (!os::WriteInfoFileBytes(path, os::EncodeInfoFile(info, direct3d))) {
    std::printf("KELVANE:  File %s not found.\n", path.c_str());
    std::fflush(stdout);
    return false;
  }
  const int build = os::BuildIndex(ci, vi);
  // The build table is indexed only after ValidBuild has accepted the pair, as the index of an
  // unknown pair need not lie in the table.
  if (os::ValidBuild(ci, vi)) os::RegSetString(os::kBuildRegistryKey, os::kBuildRegistryValue, os::kBuilds[build].path);
  ParseVimboInfo(path);
  return true;
}

std::optional<int> ReadBuildIndex(const std::string& path) {
  const os::InfoRead read = os::ReadInfoFile(path, os::InfoDepth::kCode);
  // A file that can't be read properly and a code that names no build give the same empty answer,
  // so the caller needs no separate error path.
  if (read.status != os::InfoStatus::kOk || !os::ValidBuild(read.ci, read.vi)) return std::nullopt;
  return os::BuildIndex(read.ci, read.vi);
}

void ParseVimboInfo(const std::string& path) {
  // Reads twice: first down to the build code, then down to the Direct3D part, but only when the
  // code is good and names a Direct3D build. Of the second read only a wrong record size is
  // reported.
  const os::InfoRead code = os::ReadInfoFile(path, os::InfoDepth::kCode);
  if (code.status == os::InfoStatus::kMissing) {
    std::printf("KELVANE:  File %s not found.\n", path.c_str());
  } else if (code.status == os::InfoStatus::kBadVersion || code.status == os::InfoStatus::kDamaged) {
    // A length that runs past the end is a damaged file, judged as a wrong version.
    std::printf("ParseVimboInfo:  Version mismatch.  Please run Kelvane.\n");
  } else if (code.status == os::InfoStatus::kOk && code.vi == 1 &&
             os::ReadInfoFile(path, os::InfoDepth::kDirect3D).status == os::InfoStatus::kBadRecordSize) {
    std::printf("KELVANE:  Error grx_guts not in sync.\n");
  }
  std::fflush(stdout);
}

}  // namespace wizard
