#pragma once
// A game folder of a test's own. Every entry of the built game folder (SARNHOLD_GAME_DIR: the
// archives, the data files, exes/) is linked in, and the folder has its own empty settings/
// (with saves/ and scrshts/), so that a profile, key map or save that the game wrote while a
// user played in the built folder never reaches a test, and a test never writes there.
// Paths given as "own" (relative, '/' separated) are real copies instead of links, with real
// folders above them: a test may damage or replace them. The folder is removed at the end.
//
// Enter makes it the current folder (the in-process game reads its data from there) and Leave
// goes back; the destructor leaves it too.

#include <filesystem>
#include <string>
#include <vector>

namespace test_game {

// The built game folder (SARNHOLD_GAME_DIR), or "" where the test was built without one.
std::string BuiltGameDir();
// Whether the built game folder has the entry (a relative path such as "grids/demo.lfl").
bool BuiltGameHas(const std::string& rel);

class GameFolder {
 public:
  // A new folder under the temporary folder, named after the tag and the process.
  explicit GameFolder(const std::string& tag = "game", const std::vector<std::string>& ownPaths = {});
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // False when the folder could not be made (no built game folder, a full disk); Why says why.
  bool Made() const { return !dir_.empty(); }
  const std::string& Why() const { return why_; }
  const std::filesystem::path& Dir() const { return dir_; }
  // The path of an entry of the folder.
  std::filesystem::path Path(const std::string& rel) const { return dir_ / rel; }
  bool Has(const std::string& rel) const;
  // Writes a file of the folder (its folders made); false when it cannot.
  bool Write(const std::string& rel, const std::string& bytes) const;
  // The bytes of a file of the folder ("" when there is none).
  std::string Read(const std::string& rel) const;

  // Makes the folder the current one, remembering the current one; false when it cannot.
  bool Enter();
  // Back to the folder that was current at Enter (nothing when not entered).
  void Leave();

 private:
  void Mirror(const std::filesystem::path& from, const std::string& rel, const std::vector<std::string>& ownPaths);

  std::filesystem::path dir_;
  std::filesystem::path previous_;
  std::string why_;
};

}  // namespace test_game
