// The folders the game writes into: settings, saved games and screenshots.
#include "tools/datakit/generator.h"

namespace {
void MakeFolders(datakit::KitOutput& out) {
  out.AddFolder("settings");
  out.AddFolder("settings\\saves");
  out.AddFolder("settings\\scrshts");
}
}  // namespace

DATAKIT_GENERATOR(folders, MakeFolders);
