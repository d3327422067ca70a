/*
 * Makes a uniquely named folder, enters it, and goes back and deletes it when the object ends.
 * WriteFile and ReadFile join their names to path_, so they do not depend on the current folder
 * being unchanged when path_ is absolute. MakeFolders and RemoveTree use the error_code overloads,
 * which report file system errors as false instead of throwing.
 */
#include "platform/fs/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/os/fatal.h"

namespace fs {

bool MakeFolders(const std::string& linuxPath) {
  std::error_code ec;
  std::filesystem::create_directories(linuxPath, ec);
  return !ec;
}

bool RemoveTree(const std::string& linuxPath) {
  std::error_code ec;
  std::filesystem::remove_all(linuxPath, ec);
  return !ec;
}

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X in place, so templ holds the real name afterwards.
  std::string templ = std::string(base && *base ? base : "/tmp") + "/sarnhold-XXXXXX";
  if (!::mkdtemp(templ.data())) FatalExit(1, "cannot make a temporary folder from %s", templ.c_str());
  path_ = templ;
  char cwd[4096];
  // previous_ stays empty when getcwd fails, and the destructor then does not change folder.
  if (::getcwd(cwd, sizeof cwd)) previous_ = cwd;
  if (::chdir(path_.c_str()) != 0) FatalExit(1, "cannot enter the temporary folder %s", path_.c_str());
}

TempFolder::~TempFolder() {
  if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
    // Nothing sensible is left to do; the folder is still removed below.
  }
  RemoveTree(path_);
}

bool TempFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
  std::string full = path_ + "/" + relative;
  std::size_t cut = full.find_last_of('/');
  if (!MakeFolders(full.substr(0, cut))) return false;
  FILE* f = std::fopen(full.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, and its result counts because buffered bytes may fail
  // only now.
  return std::fclose(f) == 0 && ok;
}

std::string TempFolder::ReadFile(const std::string& relative) const {
  std::string out;
  FILE* f = std::fopen((path_ + "/" + relative).c_str(), "rb");
  if (!f) return out;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
  std::fclose(f);
  return out;
}

}  // namespace fs
