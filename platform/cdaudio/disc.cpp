// The disc folder: trackNN.<ext> files are audio tracks NN (1 to 99); the numbers below the
// highest without a file are data tracks. A file FFmpeg cannot read counts as a data track.

#include "platform/cdaudio/disc.h"

#include <cctype>
#include <string>

#include "platform/cdaudio/track_decoder.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

namespace cd {
namespace {

// The track number of a name "trackNN.ext" (any case), or 0.
int TrackNumber(const std::string& name) {
  if (name.size() < 8) return 0;
  static const char kPrefix[] = "track";
  for (int i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kPrefix[i]) return 0;
  if (!std::isdigit(static_cast<unsigned char>(name[5])) || !std::isdigit(static_cast<unsigned char>(name[6])) ||
      name[7] != '.') {
    return 0;
  }
  return (name[5] - '0') * 10 + (name[6] - '0');
}

// Data tracks have no length we could know; they count as two minutes.
constexpr uint32_t kDataTrackMs = 120000;

}  // namespace

Disc ReadDisc(const DriveConfig& config) {
  Disc disc;
  if (config.useMemoryDisc) {
    disc.present = config.memoryDiscPresent;
    if (disc.present) disc.tracks = config.memoryDisc;
    return disc;
  }
  const std::string folder = config.folder;
  if (!fs::Exists(folder.c_str())) return disc;
  disc.present = true;
  const std::string folderPath = fs::Resolve(folder.c_str());
  for (const fs::DirEntry& entry : fs::FindFiles((folder + "\\*").c_str())) {
    if (entry.isFolder) continue;
    const int n = TrackNumber(entry.name);
    if (n < 1) continue;
    if (disc.tracks.size() < static_cast<size_t>(n)) {
      disc.tracks.resize(static_cast<size_t>(n), DiscTrack{false, kDataTrackMs, ""});
    }
    DiscTrack& track = disc.tracks[static_cast<size_t>(n) - 1];
    if (track.audio) continue;  // the first file of a number wins
    const std::string path = folderPath + "/" + entry.name;
    uint32_t ms = 0;
    if (TrackDecoder::Probe(path, &ms)) {
      track = DiscTrack{true, ms, path};
    } else {
      DebugPrintf("cdaudio: %s is no audio file\n", path.c_str());
    }
  }
  return disc;
}

}  // namespace cd
