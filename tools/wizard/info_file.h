#pragma once
// The wizard's side of DravokInfo.cfg: writing the chosen build (and the registry value that
// names its program), the preselection's reader and the read-back check after writing.
// Messages go to standard output, as the wizard's always have.

#include <optional>
#include <string>

#include "tools/wizard/detection.h"

namespace wizard {

constexpr const char* kInfoFileName = "DravokInfo.cfg";

// Writes the file of build (ci, vi); a Direct3D build takes the driver name, `gfx_guts` and
// the GUIDs from the detection's current choice. The file is written whole or not at all,
// and the registry value is set only once it is. False, with the create message, when it
// cannot be written.
bool WriteInfoFile(const std::string& path, int ci, int vi, const Detection& detection);

// The recorded build, when the file opens, has version 1 and a code of a build in the table.
std::optional<int> ReadBuildIndex(const std::string& path);

// The read-back check after writing: says what is wrong on standard output.
void ParseVimboInfo(const std::string& path);

}  // namespace wizard
