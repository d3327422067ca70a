#pragma once
// The built game run as a user would run it: a child process in a game folder (one of its own
// unless the test names one), its stderr kept, its end told apart (status or signal). A shadow
// game folder links every file of the built data except the ones a test damages, which are
// real copies.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/game_folder.h"

namespace first_run {

inline std::string GameExe(const char* name) { return std::string(SARNHOLD_GAME_DIR) + "/exes/" + name; }

struct Outcome {
  bool signalled = false;
  int signal = 0;
  int status = -1;
  std::string err;
  std::string out;
  bool timedOut = false;
  bool Exited(int want) const { return !signalled && status == want; }
};

struct RunOptions {
  // The folder it runs in; empty: a game folder of the child's own (common/game_folder.h),
  // removed when the child is collected.
  std::string folder;
  // Variables set ("NAME=value") or removed ("NAME") in the child's environment, after the
  // headless drivers are set.
  std::vector<std::string> env;
  bool headless = true;
};

// A started child; Wait collects it.
struct Child {
  pid_t pid = -1;
  std::string errPath;
  std::string outPath;
  std::shared_ptr<test_game::GameFolder> ownFolder;
};

inline Child Start(const std::string& exe, const std::vector<std::string>& args,
                   const RunOptions& options = {}) {
  static int counter = 0;
  Child child;
  const std::string stem = "/tmp/sarnhold_firstrun_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  child.errPath = stem + ".err";
  child.outPath = stem + ".out";
  std::string folder = options.folder;
  if (folder.empty()) {
    child.ownFolder = std::make_shared<test_game::GameFolder>("firstrun");
    folder = child.ownFolder->Dir().string();
  }
  child.pid = fork();
  if (child.pid != 0) return child;
  const int err = open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int out = open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int null = open("/dev/null", O_RDWR);
  if (err < 0 || out < 0 || null < 0 || chdir(folder.c_str()) != 0) _exit(120);
  dup2(err, STDERR_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(null, STDIN_FILENO);
  unsetenv("SARNHOLD_DEBUG");
  if (options.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  for (const std::string& e : options.env) {
    const size_t eq = e.find('=');
    if (eq == std::string::npos) {
      unsetenv(e.c_str());
    } else {
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
  }
  std::vector<char*> argv;
  std::string arg0 = exe.substr(exe.rfind('/') + 1);
  argv.push_back(arg0.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(exe.c_str(), argv.data());
  _exit(121);
}

// Collects the child; one still running after `seconds` is killed (timedOut).
inline Outcome Wait(const Child& child, int seconds = 120) {
  Outcome out;
  int status = 0;
  if (child.pid <= 0) return out;
  for (int waited = 0;; ++waited) {
    const pid_t got = waitpid(child.pid, &status, WNOHANG);
    if (got == child.pid) break;
    if (got < 0) return out;
    if (waited >= seconds * 20) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      out.timedOut = true;
      break;
    }
    usleep(50000);
  }
  if (WIFSIGNALED(status)) {
    out.signalled = true;
    out.signal = WTERMSIG(status);
  } else if (WIFEXITED(status)) {
    out.status = WEXITSTATUS(status);
  }
  auto slurp = [](const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    std::remove(path.c_str());
    return text.str();
  };
  out.err = slurp(child.errPath);
  out.out = slurp(child.outPath);
  return out;
}

inline Outcome Run(const std::string& exe, const std::vector<std::string>& args,
                   const RunOptions& options = {}, int seconds = 120) {
  return Wait(Start(exe, args, options), seconds);
}

// A game folder of its own whose entries link to the built game's, except along the paths
// given (relative, '/' separated): their folders are real, the files are real copies that the
// test may damage. The settings folder is the shadow's own.
class ShadowGame : public test_game::GameFolder {
 public:
  explicit ShadowGame(const std::vector<std::string>& ownPaths) : GameFolder("firstrun", ownPaths) {}

  std::string Root() const { return Dir().string(); }
  std::string Path(const std::string& rel) const { return (Dir() / rel).string(); }

  // Overwrites `count` bytes at `offset` of an own file.
  bool Poke(const std::string& rel, long offset, const std::string& bytes) const {
    FILE* f = std::fopen(Path(rel).c_str(), "r+b");
    if (!f) return false;
    const bool ok = std::fseek(f, offset, SEEK_SET) == 0 &&
                    std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }
};

}  // namespace first_run
