// Shows the display on a real X server (Xvfb) and compares a few pixels of an X screenshot
// of the window with what was drawn. Skipped where Xvfb or ImageMagick's import is missing.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/x_screenshot.h"

namespace {

using x_screenshot::OnPath;
using x_screenshot::ReadPpm;

// Runs args[0], looked up through PATH, in a forked child whose inherited environment also gets
// the NAME=value strings of env. A non-null out receives the read end of a pipe fed by the child's
// standard output, and the caller must close it. A failed exec shows up only as exit status 127,
// because the pid has been handed back by then.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int* out) {
  int pipeFds[2] = {-1, -1};
  if (out && pipe(pipeFds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    if (out) {
      dup2(pipeFds[1], 1);
      close(pipeFds[0]);
      close(pipeFds[1]);
    }
    // putenv keeps the pointer instead of copying, which works here because env outlives the exec.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers that fork copied from the test process.
    _exit(127);
  }
  if (out) {
    // While the parent held its own write end, read would never report end of file, and the loops
    // below would hang if the child died early.
    close(pipeFds[1]);
    *out = pipeFds[0];
  }
  return pid;
}

// Polls for up to 50 × 20 ms, one second, after SIGTERM, then kills and waits, so the child is
// reaped either way. Zero and negative pids are turned away because kill would take them as
// process groups.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

TEST(DisplayOnX, ScreenshotOfTheWindowShowsWhatWasDrawn) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick import is not installed";
  // Xvfb picks a free display itself and writes its number to our pipe.
  int numberPipe = -1;
  pid_t server = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"},
                       {}, &numberPipe);
  ASSERT_GT(server, 0);
  std::string number;
  char ch;
  while (read(numberPipe, &ch, 1) == 1 && ch != '\n') number.push_back(ch);
  close(numberPipe);
  if (number.empty()) {
    Stop(server);
    GTEST_SKIP() << "Xvfb did not start";
  }
  const std::string display = ":" + number;
  int out = -1;
  pid_t check = Spawn({SARNHOLD_DISPLAY_CHECK},
                      {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SARNHOLD_WINDOWED=1"}, &out);
  ASSERT_GT(check, 0);
  std::string said;
  char c;
  while (said.find("ready") == std::string::npos && read(out, &c, 1) == 1) said.push_back(c);
  close(out);
  ASSERT_NE(said.find("ready"), std::string::npos) << "the display program did not start";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string shot = std::filesystem::temp_directory_path() / ("sarnhold_x_" + std::to_string(getpid()) + ".ppm");
  const std::string cmd = "import -display " + display + " -window root -depth 8 ppm:" + shot + " 2>/dev/null";
  const int taken = std::system(cmd.c_str());
  // Both children are stopped before the result is asserted, so a failed shot leaves neither
  // running; the client goes before its server.
  Stop(check);
  Stop(server);
  ASSERT_EQ(taken, 0);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(ReadPpm(shot, &w, &h, &rgb));
  std::filesystem::remove(shot);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  auto pixel = [&](int x, int y) {
    // Rows are packed with three bytes per pixel: (20, 20) starts at (20 × 640 + 20) × 3 = 38460.
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  EXPECT_EQ(pixel(20, 20), 0x0000FFu);    // background
  EXPECT_EQ(pixel(200, 150), 0xFF0000u);  // the filled rectangle
  EXPECT_EQ(pixel(350, 100), 0xFFFF00u);  // the outline's left edge
  EXPECT_EQ(pixel(402, 300), 0xD2FF00u);  // the cursor's tip: shade 7
  EXPECT_EQ(pixel(420, 300), 0x0000FFu);  // transparent part of the cursor
}

}  // namespace
