#pragma once
// A software game build playing the demo level headless on the fixed frame clock, in a game
// folder of its own (the built one's entries linked in, its own settings folder), driven by an
// input script.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace soft_test {

struct LevelRun {
  std::filesystem::path dir;
  int status = -1;  // the build's exit status, -1 when it did not exit
  std::string Log() const {
    std::ifstream in(dir / "run.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::path Screenshot(int n) const {
    return dir / "settings" / "scrshts" / ("scrsht" + std::to_string(n) + ".tga");
  }
  ~LevelRun() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

// False when the build or the demo level has not been built.
inline bool CanRunDemoLevel(const std::string& build) {
  const std::string game = SARNHOLD_GAME_DIR;
  return std::filesystem::exists(game + "/exes/" + build) && std::filesystem::exists(game + "/grids/demo.lfl");
}

// Plays the level with the script's lines; stdin closed, at most 240 s. `options` (already
// quoted for the shell) go on the command line before the level.
inline void RunDemoLevel(const std::string& build, const std::string& tag, const std::string& script, LevelRun* run,
                         const std::string& options = "") {
  namespace stdfs = std::filesystem;
  const std::string game = SARNHOLD_GAME_DIR;
  run->dir = stdfs::temp_directory_path() / (tag + "_" + build + "_" + std::to_string(::getpid()));
  stdfs::remove_all(run->dir);
  stdfs::create_directories(run->dir / "settings" / "scrshts");
  stdfs::create_directories(run->dir / "settings" / "saves");
  for (const stdfs::directory_entry& e : stdfs::directory_iterator(game))
    if (e.path().filename() != "settings") stdfs::create_symlink(e.path(), run->dir / e.path().filename());
  std::ofstream(run->dir / "input.txt") << script;
  const std::string command = "cd '" + run->dir.string() +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SARNHOLD_FIXED_FRAME_MS=32 "
                              "SARNHOLD_INPUT=input.txt SARNHOLD_DEBUG=1 timeout 240 ./exes/" +
                              build + (options.empty() ? "" : " " + options) + " 'grids\\demo.lfl' > run.log 2>&1 < /dev/null";
  const int status = std::system(command.c_str());
  run->status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The screenshot against its golden file in the source folder (SARNHOLD_UPDATE_GOLDEN=1 writes
// it instead); one that differs is kept in the temporary folder under the prefix.
inline void ExpectGoldenScreenshot(const std::filesystem::path& taken, const std::string& folder,
                                   const std::string& name, const std::string& keptPrefix) {
  namespace stdfs = std::filesystem;
  const stdfs::path golden = stdfs::path(SARNHOLD_SOURCE_DIR) / folder / name;
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && *update == '1') {
    stdfs::create_directories(golden.parent_path());
    stdfs::copy_file(taken, golden, stdfs::copy_options::overwrite_existing);
    return;
  }
  const std::string got = FileBytes(taken);
  ASSERT_FALSE(got.empty()) << taken;
  if (got != FileBytes(golden)) {
    const stdfs::path kept = stdfs::temp_directory_path() / (keptPrefix + name);
    stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
    ADD_FAILURE() << name << " differs from its golden file; the frame is kept in " << kept;
  }
}

}  // namespace soft_test
