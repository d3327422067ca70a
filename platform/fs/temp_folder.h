#pragma once
// A fresh folder under the system's temporary folder that becomes the current folder while
// the object lives (the game resolves every path relative to it); removed with everything in
// it at the end, and the former current folder restored. For tests and tools.

#include <string>

namespace fs {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file (folders created as needed) relative to the folder; false on failure.
  bool WriteFile(const std::string& relative, const std::string& bytes) const;
  // The bytes of a file relative to the folder; empty when missing.
  std::string ReadFile(const std::string& relative) const;

 private:
  std::string path_;
  std::string previous_;
};

// Creates every folder of a Linux path (like mkdir -p); false on failure.
bool MakeFolders(const std::string& linuxPath);
// Removes a Linux path with everything below it; false on failure.
bool RemoveTree(const std::string& linuxPath);

}  // namespace fs
