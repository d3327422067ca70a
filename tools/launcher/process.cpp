#include "tools/launcher/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace launcher {

namespace {

std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

class RealOps : public ProcessOps {
 public:
  bool StartAndWait(const std::string& path, const std::vector<std::string>& args) override {
    std::vector<char*> argv = Argv(args);
    std::fflush(stdout);
    pid_t pid = 0;
    // glibc's posix_spawn reports a program that cannot be run as its own failure.
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
  }
  void Replace(const std::string& path, const std::vector<std::string>& args) override {
    std::vector<char*> argv = Argv(args);
    std::fflush(stdout);
    execv(path.c_str(), argv.data());
  }
};

}  // namespace

ProcessOps& RealProcessOps() {
  static RealOps ops;
  return ops;
}

}  // namespace launcher
