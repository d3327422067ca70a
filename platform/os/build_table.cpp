/*
 * Turns a table path into one this system can start; the suffix test is case-sensitive, so a final
 * ".EXE" would stay.
 */
#include "platform/os/build_table.h"

#include <algorithm>

namespace os {

std::string ProgramPathForCall(const std::string& tablePath) {
  std::string path = tablePath;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string exe = ".exe";
  if (path.size() >= exe.size() && path.compare(path.size() - exe.size(), exe.size(), exe) == 0)
    path.resize(path.size() - exe.size());
  return path;
}

}  // namespace os
