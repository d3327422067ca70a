#pragma once
// The campaign flow's tests play the demo campaign's missions as short stand-ins of their own
// (tests/shell/campaign_levels: each ends by its script a few seconds in, camp02 lost on its
// first try and won on its second), so that they test the flow between the missions, not the
// missions. The game folder's grids entry becomes a folder of its own: every entry of the
// built one linked in but the stand-ins' scripts, copied from the test sources.

#include <filesystem>
#include <string>

namespace shell_run {

inline bool UseStandInMissions(const std::filesystem::path& gameFolder) {
  namespace stdfs = std::filesystem;
  std::error_code ec;
  const stdfs::path grids = gameFolder / "grids";
  const stdfs::path built = stdfs::read_symlink(grids, ec);
  if (ec || !stdfs::remove(grids, ec) || !stdfs::create_directory(grids, ec)) return false;
  const stdfs::path standIns = stdfs::path(SARNHOLD_SOURCE_DIR) / "tests" / "shell" / "campaign_levels";
  for (const stdfs::directory_entry& e : stdfs::directory_iterator(built, ec)) {
    const stdfs::path standIn = standIns / e.path().filename();
    if (stdfs::exists(standIn)) {
      stdfs::copy_file(standIn, grids / e.path().filename(), ec);
    } else {
      stdfs::create_symlink(e.path(), grids / e.path().filename(), ec);
    }
    if (ec) return false;
  }
  return !ec;
}

}  // namespace shell_run
