#pragma once
// Running a game build as a child process in a game folder of its own (common/game_folder.h),
// the start with environment and log,
// the wait with a time-out.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/game_folder.h"
#include "render/glide/golden_tga.h"

namespace game_run {

namespace stdfs = std::filesystem;

inline bool OnPath(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A game folder of its own: every entry of the built one linked in, its own settings folder.
using GameFolder = test_game::GameFolder;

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

// A game build played headless in the folder with its arguments on the fixed 32 ms frame clock
// with the folder's input.txt as its input script, up to the time-out: its exit status (-1 when
// it did not start or ran on), its output in the folder's run.log.
inline int PlayHeadless(const GameFolder& folder, const std::string& build, const std::vector<std::string>& args,
                        int seconds) {
  std::vector<std::string> argv = {(folder.Dir() / "exes" / build).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = Spawn(argv,
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                           "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string(), "SARNHOLD_DEBUG=1"},
                          folder.Dir(), folder.Dir() / "run.log");
  return pid > 0 ? WaitFor(pid, seconds) : -1;
}

// The same with a level as its one argument.
inline int PlayHeadless(const GameFolder& folder, const std::string& build, const std::string& level, int seconds) {
  return PlayHeadless(folder, build, std::vector<std::string>{level}, seconds);
}

// An X server of its own (Xvfb picks a free display and writes its number to a file of the
// folder), waited for up to 10 s: its display name (":N") and its process, or "" (nothing left
// running) when it did not start.
inline std::string StartXvfb(const stdfs::path& folder, pid_t* server) {
  const stdfs::path displayFile = folder / "display.txt";
  *server = Spawn({"sh", "-c", "exec Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp > '" + displayFile.string() + "'"},
                  {}, {}, {});
  if (*server <= 0) return "";
  std::string number;
  for (int i = 0; i < 500 && number.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    number = ReadText(displayFile);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  }
  if (number.empty()) {
    kill(*server, SIGKILL);
    waitpid(*server, nullptr, 0);
    return "";
  }
  return ":" + number;
}

// Whether a binary PPM screenshot shows the level: many colours, the sky above the ground.
inline bool PpmShowsTheLevel(const stdfs::path& path) {
  golden_tga::Image image;
  return golden_tga::ReadPpm(path.string(), &image) && golden_tga::DistinctColours(image) > 20 &&
         golden_tga::SkyAboveGround(image);
}

// A game build played on the demo level in its folder on an X server of its own (Xvfb,
// 640 x 480), on the real clock until the script's quit 8 s in, with an X screenshot of the
// screen (binary PPM) in `shot`: the first grab that shows the level (every half second), else
// the last one. `skip` says why it could not run (no Xvfb or
// import, no server); else `grabbed` is import's status and `status` the game's.
struct XRun {
  std::string skip;
  int grabbed = -1, status = -1;
};

inline XRun RunLevelOnX(const GameFolder& folder, const std::string& build, const stdfs::path& shot) {
  XRun run;
  if (!OnPath("Xvfb") || !OnPath("import")) {
    run.skip = "Xvfb or ImageMagick's import is not installed";
    return run;
  }
  pid_t server = 0;
  const std::string display = StartXvfb(folder.Dir(), &server);
  if (display.empty()) {
    run.skip = "Xvfb did not start";
    return run;
  }
  folder.Write("input.txt", "8000 quit\n");
  const pid_t game = Spawn({(folder.Dir() / "exes" / build).string(), "grids\\demo.lfl"},
                           {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SARNHOLD_WINDOWED=1",
                            "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()},
                           folder.Dir(), folder.Dir() / "run.log");
  if (game > 0) {
    // The screen is grabbed every half second until it shows the level, the game has ended or a
    // minute has passed, so that a busy machine's slow start is waited for.
    const std::string grab =
        "import -display " + display + " -window root -depth 8 'ppm:" + shot.string() + "' >/dev/null 2>&1";
    bool ended = false;
    for (int i = 0; i < 120; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      int status = 0;
      if (waitpid(game, &status, WNOHANG) == game) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ended = true;
        break;
      }
      run.grabbed = std::system(grab.c_str());
      if (run.grabbed == 0 && PpmShowsTheLevel(shot)) break;
    }
    if (!ended) run.status = WaitFor(game, 60);
  }
  kill(server, SIGTERM);
  WaitFor(server, 5);
  return run;
}

}  // namespace game_run
