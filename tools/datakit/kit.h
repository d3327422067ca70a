#pragma once
// The demo data kit: builds the game's working folder from the sources under data/ (placed by
// the rules of data/manifest.txt, see manifest.h) and from the registered generators (see
// generator.h).

#include <string>

#include "tools/datakit/kit_output.h"

namespace datakit {

// Runs the generators and reads every source of dataDir into out. False with *error.
bool CollectGameData(const std::string& dataDir, KitOutput* out, std::string* error);

// CollectGameData, then writes gameDir. False with *error.
bool BuildGameFolder(const std::string& dataDir, const std::string& gameDir, std::string* error);

}  // namespace datakit
