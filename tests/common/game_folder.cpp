/*
 * Builds a temporary double of the built game folder out of links, with real copies for the paths
 * a test wants to change. The constructor makes the folder, Mirror fills it by walking the built
 * tree, and the settings folders are then made new and empty. If the folder or its settings cannot
 * be made, dir_ is left empty and why_ gives the reason. Enter remembers the folder that was
 * current, and the destructor returns there before it removes everything.
 */
#include "common/game_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace test_game {

namespace stdfs = std::filesystem;

std::string BuiltGameDir() {
#ifdef SARNHOLD_GAME_DIR
  return SARNHOLD_GAME_DIR;
#else
  return "";
#endif
}

bool BuiltGameHas(const std::string& rel) {
  std::error_code ec;
  // An empty base would make rel relative to the current folder, so that is ruled out first.
  return !BuiltGameDir().empty() && stdfs::exists(stdfs::path(BuiltGameDir()) / rel, ec);
}

GameFolder::GameFolder(const std::string& tag, const std::vector<std::string>& ownPaths) {
  const std::string built = BuiltGameDir();
  std::error_code ec;
  if (built.empty() || !stdfs::is_directory(built, ec)) {
    why_ = "no built game folder at '" + built + "'";
    return;
  }
  std::string pattern = (stdfs::temp_directory_path(ec) / ("sarnhold_" + tag + "_" + std::to_string(::getpid()) + "_XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    why_ = "no temporary folder " + pattern;
    return;
  }
  dir_ = pattern;
  Mirror(built, "", ownPaths);
  for (const char* sub : {"settings/saves", "settings/scrshts"}) stdfs::create_directories(dir_ / sub, ec);
  if (!stdfs::is_directory(dir_ / "settings" / "scrshts", ec)) {
    why_ = "the settings folders of " + dir_.string() + " cannot be made";
    stdfs::remove_all(dir_, ec);
    dir_.clear();
  }
}

GameFolder::~GameFolder() {
  // Leaves first, so the process does not stand in a folder being deleted. remove_all deletes
  // links without following them, so the built files stay.
  Leave();
  std::error_code ec;
  if (!dir_.empty()) stdfs::remove_all(dir_, ec);
}

// The built folder's settings are the user's (or a played game's): never linked, never copied.
void GameFolder::Mirror(const stdfs::path& from, const std::string& rel, const std::vector<std::string>& ownPaths) {
  std::error_code ec;
  const stdfs::path to = dir_ / rel;
  for (const stdfs::directory_entry& entry : stdfs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string childRel = rel.empty() ? name : rel + "/" + name;
    if (childRel == "settings") continue;
    bool own = false, under = false;
    // With grids/demo.lfl as an own path, grids is under and becomes a real folder, demo.lfl in it
    // is own and gets copied, and its neighbours are linked. The added slash keeps a folder named
    // grid from matching.
    for (const std::string& p : ownPaths) {
      if (p == childRel) own = true;
      if (p.rfind(childRel + "/", 0) == 0) under = true;
    }
    if (under && entry.is_directory(ec)) {
      stdfs::create_directory(to / name, ec);
      Mirror(entry.path(), childRel, ownPaths);
    } else if (own) {
      stdfs::copy(entry.path(), to / name, stdfs::copy_options::recursive, ec);
    } else {
      stdfs::create_symlink(entry.path(), to / name, ec);
    }
  }
}

bool GameFolder::Has(const std::string& rel) const {
  std::error_code ec;
  return Made() && stdfs::exists(Path(rel), ec);
}

bool GameFolder::Write(const std::string& rel, const std::string& bytes) const {
  if (!Made()) return false;
  std::error_code ec;
  // Meant for own paths or new files in real folders: a write to a linked path would reach the
  // built folder.
  stdfs::create_directories(Path(rel).parent_path(), ec);
  std::ofstream out(Path(rel), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out.flush());
}

std::string GameFolder::Read(const std::string& rel) const {
  std::ifstream in(Path(rel), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool GameFolder::Enter() {
  if (!Made()) return false;
  std::error_code ec;
  const stdfs::path here = stdfs::current_path(ec);
  if (ec || ::chdir(dir_.c_str()) != 0) return false;
  // Set only when empty, so a second Enter without Leave still goes back to the first folder.
  if (previous_.empty()) previous_ = here;
  return true;
}

void GameFolder::Leave() {
  if (previous_.empty()) return;
  if (::chdir(previous_.c_str()) != 0) {
    // The folder that was current is gone: anywhere but the one about to be removed.
    if (::chdir("/") != 0) return;
  }
  previous_.clear();
}

}  // namespace test_game
