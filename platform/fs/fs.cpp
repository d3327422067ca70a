#include "platform/fs/fs.h"

#include <cerrno>
#include <sys/stat.h>

namespace fs {

std::string Resolve(const char* gamePath) {
  std::string out = gamePath ? gamePath : "";
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

FILE* Open(const char* gamePath, const char* mode) {
  return std::fopen(Resolve(gamePath).c_str(), mode);
}

bool MakeDir(const char* gamePath, int* err) {
  if (::mkdir(Resolve(gamePath).c_str(), 0777) == 0) return true;
  if (err) *err = errno;
  return false;
}

bool Exists(const char* gamePath) {
  struct stat st;
  return ::stat(Resolve(gamePath).c_str(), &st) == 0;
}

}  // namespace fs
