// DravokInfo.cfg in the game folder: the wizard's record of the second build on our 3D
// device, so that the Direct3D builds start on a fresh checkout.
#include "platform/d3d/direct3d.h"
#include "tools/datakit/generator.h"

namespace {

void MakeBuildInfo(datakit::KitOutput& out) {
  out.Add("loose", "DravokInfo.cfg", os::EncodeInfoFile(d3d::DeviceBuildInfo(), true));
}

}  // namespace

DATAKIT_GENERATOR(build_info, MakeBuildInfo);
