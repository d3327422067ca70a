#include "tools/launcher/process.h"

#include <fcntl.h>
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
  bool HandOver(const std::string& path, const std::vector<std::string>& args) override {
    std::vector<char*> argv = Argv(args);
    std::fflush(stdout);
    // The child tells through a pipe that closes on a successful exec whether the program ran.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) {
      close(report[0]);
      close(report[1]);
      return false;
    }
    if (pid == 0) {
      close(report[0]);
      execv(path.c_str(), argv.data());
      const int error = errno;
      ssize_t ignored = write(report[1], &error, sizeof error);
      (void)ignored;
      _exit(127);
    }
    close(report[1]);
    int error = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got > 0) {
      // The child could not run the program and ends at once: collect it.
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    return true;
  }
};

}  // namespace

ProcessOps& RealProcessOps() {
  static RealOps ops;
  return ops;
}

}  // namespace launcher
