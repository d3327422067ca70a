// DravokInfo.cfg over untrusted bytes: the readers of every depth (the launcher's and the
// wizard's code alone, the Direct3D back-end's whole file) must answer a status and keep
// every string within its bound; what a whole read gives, written again, reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/os/build_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (os::InfoDepth depth : {os::InfoDepth::kCode, os::InfoDepth::kDirect3D}) {
    const os::InfoRead read = os::DecodeInfoFile(data, size, depth);
    if (read.info.code.size() > os::kMaxBuildCodeLength || read.info.driverName.size() > os::kMaxDriverNameLength)
      std::abort();
    if (read.status != os::InfoStatus::kOk || depth != os::InfoDepth::kDirect3D) continue;
    const std::vector<uint8_t> again = os::EncodeInfoFile(read.info, true);
    const os::InfoRead back = os::DecodeInfoFile(again.data(), again.size(), depth);
    os::GfxGuts guts = read.info.guts;
    guts.driverGuidRef = read.info.hasDriverGuid;
    guts.deviceGuidRef = read.info.hasDeviceGuid;
    if (back.status != os::InfoStatus::kOk || back.info.code != read.info.code ||
        back.info.driverName != read.info.driverName || !(back.info.guts == guts) ||
        back.info.hasDriverGuid != read.info.hasDriverGuid || back.info.hasDeviceGuid != read.info.hasDeviceGuid ||
        (read.info.hasDriverGuid && !(back.info.driverGuid == read.info.driverGuid)) ||
        (read.info.hasDeviceGuid && !(back.info.deviceGuid == read.info.deviceGuid)))
      std::abort();
  }
  return 0;
}
