#pragma once
// Running a game build as a child process in a game folder of its own: the folder (every entry
// of the built game folder linked in, its own settings), the start with environment and log,
// the wait with a time-out.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace game_run {

namespace stdfs = std::filesystem;

inline bool OnPath(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A game folder of its own: every entry of the built one linked in, its own settings folder.
class GameFolder {
 public:
  explicit GameFolder(const std::string& gameDir = SARNHOLD_GAME_DIR) {
    char pattern[] = "/tmp/sarnhold_level_XXXXXX";
    if (!::mkdtemp(pattern)) return;
    dir_ = pattern;
    for (const stdfs::directory_entry& e : stdfs::directory_iterator(gameDir)) {
      if (e.path().filename() == "settings") continue;
      stdfs::create_symlink(e.path(), dir_ / e.path().filename());
    }
    stdfs::create_directories(dir_ / "settings" / "scrshts");
    stdfs::create_directories(dir_ / "settings" / "saves");
  }
  ~GameFolder() {
    std::error_code ec;
    if (!dir_.empty()) stdfs::remove_all(dir_, ec);
  }
  const stdfs::path& Dir() const { return dir_; }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }

 private:
  stdfs::path dir_;
};

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const stdfs::path& cwd,
            const stdfs::path& log) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (!log.empty()) {
      FILE* f = std::freopen(log.c_str(), "w", stdout);
      if (f) dup2(fileno(stdout), 2);
    }
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Waits up to the time-out; the exit status, or -1 (the process is killed) when it ran on.
inline int WaitFor(pid_t pid, int seconds) {
  int status = 0;
  for (int i = 0; i < seconds * 50; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

inline std::string ReadText(const stdfs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace game_run
