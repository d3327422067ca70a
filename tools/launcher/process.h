#pragma once
// Starting programs the way the launcher and the wizard do: start one and wait for its end,
// or replace the running program by another. Tests put recorders in their place.

#include <string>
#include <vector>

namespace launcher {

class ProcessOps {
 public:
  virtual ~ProcessOps() = default;
  // Starts `path` (relative to the current folder, no search) with `args` (args[0] is its
  // name) and the environment, and waits for it to end. False when it could not be started.
  virtual bool StartAndWait(const std::string& path, const std::vector<std::string>& args) = 0;
  // Becomes `path`; returns only when that failed.
  virtual void Replace(const std::string& path, const std::vector<std::string>& args) = 0;
  // Starts `path` in the caller's stead without waiting for it: it runs on after the caller
  // has ended, and the caller's exit status stays its own. False when it could not be started.
  virtual bool HandOver(const std::string& path, const std::vector<std::string>& args) = 0;
};

ProcessOps& RealProcessOps();

}  // namespace launcher
