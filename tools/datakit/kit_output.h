#pragma once
// Everything the kit produces, collected before anything is written: loose files of the game
// folder, folders, and the entries of the three archives.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/datakit/cln_writer.h"

namespace datakit {

class KitOutput {
 public:
  // Adds (or replaces) a file. target is "loose" or an archive name; gamePath is a backslash
  // path as the game names it. Replacing is reported in Notes().
  void Add(const std::string& target, const std::string& gamePath, std::vector<uint8_t> bytes,
           Packing packing = Packing::kAuto);
  void Add(const std::string& target, const std::string& gamePath, const std::string& bytes,
           Packing packing = Packing::kAuto);
  // An (empty) folder the game expects in its working folder.
  void AddFolder(const std::string& gamePath);

  // Writes the game folder: loose files (only those whose bytes changed), folders, the three
  // archives (always all three, in path order), and removes files an earlier run wrote that
  // this one did not. False with *error on the first failure.
  bool Write(const std::string& gameDir, std::string* error) const;

  struct File {
    std::vector<uint8_t> bytes;
    Packing packing;
  };
  // target -> lower-cased game path -> (path as written, file)
  using Files = std::map<std::string, std::map<std::string, std::pair<std::string, File>>>;
  const Files& files() const { return files_; }
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  Files files_;
  std::vector<std::string> folders_;
  std::vector<std::string> notes_;
};

// The archive file names, in the order the game reads them.
extern const char* const kArchives[3];

// The game palette's colour table (1024 bytes: blue, green, red, reserved): the one of
// data\bg.bmp that the palette generator put into the output, or a grey ramp before it is there.
std::vector<uint8_t> GamePaletteTable(const KitOutput& out);

}  // namespace datakit
