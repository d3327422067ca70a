// The main window on a real X server (Xvfb): full-screen desktop by default, an ordinary
// window of the picture's size with SARNHOLD_WINDOWED=1. Skipped where Xvfb is missing.

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/os/msgbox.h"
#include "platform/os/window.h"

namespace {

intptr_t Proc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

class XServer {
 public:
  XServer() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
    // Xvfb picks a free display itself and writes its number to the pipe: many tests start
    // servers at once, so a number of our own choosing could collide.
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    number_ = std::atoi(number.c_str());
    name_ = ":" + number;
    up_ = true;
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool Up() const { return up_; }
  const std::string& Name() const { return name_; }

 private:
  int number_ = 0;
  std::string name_;
  pid_t pid_ = -1;
  bool up_ = false;
};

// Runs `check` in a child on the X server; returns its exit status (-1 for a signal).
template <typename Check>
int OnX(const XServer& x, bool windowed, Check check) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (windowed) setenv("SARNHOLD_WINDOWED", "1", 1);
    else unsetenv("SARNHOLD_WINDOWED");
    os::SetMessageBoxAnswer(os::IDOK);  // a box must never wait for a user here
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(MainWindowOnX, FullScreenDesktopByDefaultWindowedOnRequest) {
  XServer x;
  if (!x.Up()) GTEST_SKIP() << "Xvfb is not available";

  EXPECT_EQ(OnX(x, false, [] {
              if (!os::CreateMainWindow("Sarnhold", "Sarnhold", Proc)) return 2;
              SDL_Window* window = os::GetSdlWindow();
              if (!window || os::IsHeadless()) return 3;
              const Uint32 flags = SDL_GetWindowFlags(window);
              if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN_DESKTOP) return 4;
              int sw = 0;
              int sh = 0;
              os::GetScreenSize(&sw, &sh);
              if (sw != 1024 || sh != 768) return 5;
              SDL_Renderer* renderer = os::GetSdlRenderer();
              if (!renderer) return 6;
              os::SetLogicalSize(640, 480);
              int lw = 0;
              int lh = 0;
              SDL_RenderGetLogicalSize(renderer, &lw, &lh);
              return lw == 640 && lh == 480 ? 0 : 7;
            }),
            0);

  EXPECT_EQ(OnX(x, true, [] {
              if (!os::CreateMainWindow("Sarnhold", "Sarnhold", Proc)) return 2;
              SDL_Window* window = os::GetSdlWindow();
              if (!window || os::IsHeadless()) return 3;
              if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return 4;
              os::SetLogicalSize(800, 600);
              int w = 0;
              int h = 0;
              SDL_GetWindowSize(window, &w, &h);
              return w == 800 && h == 600 ? 0 : 5;
            }),
            0);
}

// With no window manager nobody makes the window full-screen: it must be created covering the
// screen, or the picture, scaled for the desktop, shows only in a corner of it.
TEST(FirstRunFullScreen, TheWindowCoversTheScreenWithoutAWindowManager) {
  XServer x;
  if (!x.Up()) GTEST_SKIP() << "Xvfb is not available";
  if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "xwininfo is not available";
  EXPECT_EQ(OnX(x, false, [] {
              if (!os::CreateMainWindow("Sarnhold", "FirstRunFullScreen", Proc)) return 2;
              SDL_Event event;
              for (int i = 0; i < 10; ++i) {
                while (SDL_PollEvent(&event)) {
                }
                SDL_Delay(20);
              }
              // The X server's own idea of the window's size, not SDL's.
              FILE* p = popen("xwininfo -name FirstRunFullScreen", "r");
              if (!p) return 3;
              char line[256];
              int w = 0, h = 0;
              while (std::fgets(line, sizeof line, p)) {
                std::sscanf(line, "  Width: %d", &w);
                std::sscanf(line, "  Height: %d", &h);
              }
              pclose(p);
              return w == 1024 && h == 768 ? 0 : 4;
            }),
            0);
}
