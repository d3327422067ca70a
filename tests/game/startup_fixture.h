#pragma once
// A game folder for start-up tests: an empty temporary folder, optionally with the eight
// string files that game initialisation requires.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace startup_test {

// Makes a fresh temporary folder and returns its path ("" on failure).
inline std::string MakeTempFolder() {
  char pattern[] = "/tmp/sarnhold_frame_XXXXXX";
  const char* made = mkdtemp(pattern);
  return made ? made : "";
}

// The folder a death-test child works in: named after the parent test process, so that the
// parent can remove it afterwards (RemoveChildFolder).
inline std::string ChildFolderName(pid_t parent, const char* tag) {
  return "/tmp/sarnhold_frame_" + std::to_string(parent) + "_" + tag;
}
inline std::string MakeChildFolder(const char* tag) {
  const std::string path = ChildFolderName(getppid(), tag);
  std::filesystem::remove_all(path);
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return ec ? "" : path;
}
inline void RemoveChildFolder(const char* tag) {
  std::error_code ec;
  std::filesystem::remove_all(ChildFolderName(getpid(), tag), ec);
}

// Writes fonts/str*.txt (a header line and a few lines each) and a sound table without rows
// (the sound manager requires fonts/audioinfo.txt).
inline bool WriteStringFiles(const std::string& folder) {
  static const char* const kNames[] = {"strcamp", "strerror", "strgame", "strhud",
                                       "strshell", "strtech", "strtaunt", "strohm"};
  if (std::system(("mkdir -p '" + folder + "/fonts'").c_str()) != 0) return false;
  for (const char* name : kNames) {
    const std::string path = folder + "/fonts/" + name + ".txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputs("1\t1\nfirst\nsecond\n", f);
    std::fclose(f);
  }
  FILE* table = std::fopen((folder + "/fonts/audioinfo.txt").c_str(), "wb");
  if (!table) return false;
  std::fputs("// no sounds\r\n", table);
  std::fclose(table);
  return true;
}

// Prints where two step lists part; true when they are equal.
inline bool SameSteps(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  const size_t n = got.size() < want.size() ? got.size() : want.size();
  for (size_t i = 0; i < n; ++i) {
    if (got[i] != want[i]) {
      std::fprintf(stderr, "step %zu: got \"%s\", want \"%s\"\n", i, got[i].c_str(),
                   want[i].c_str());
      return false;
    }
  }
  if (got.size() != want.size()) {
    std::fprintf(stderr, "got %zu steps, want %zu; first extra: \"%s\"\n", got.size(),
                 want.size(), got.size() > n ? got[n].c_str() : want[n].c_str());
    return false;
  }
  return true;
}

}  // namespace startup_test
