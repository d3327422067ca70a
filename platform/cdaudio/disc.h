#pragma once
// Inside the CD layer: the disc in the drive, read from the disc folder (or the memory disc
// of the configuration).

#include <vector>

#include "platform/cdaudio/mci.h"

namespace cd {

struct Disc {
  bool present = false;
  std::vector<DiscTrack> tracks;  // track n at index n - 1
};

Disc ReadDisc(const DriveConfig& config);

}  // namespace cd
