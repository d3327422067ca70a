#include "platform/os/window.h"

#include <SDL.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/debug.h"

namespace os {

namespace {

struct MainWindow {
  std::string className;
  std::string title;
};

MainWindow* gMain = nullptr;  // the handle is this record's address
SDL_Window* gSdlWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
bool gVideoStarted = false;
int gLogicalW = 640;
int gLogicalH = 480;

bool EnvIsOne(const char* name) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, "1") == 0;
}

bool DriverShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// A driver that shows nothing is chosen on purpose only by naming it (tests, headless tools).
bool HeadlessDriverAsked() {
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return v && (strcasecmp(v, "dummy") == 0 || strcasecmp(v, "offscreen") == 0);
}

std::string gNoDisplayReason;

void OpenSdlWindow(const char* title) {
  gNoDisplayReason.clear();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    DebugPrintf("no video: %s\n", SDL_GetError());
    if (!HeadlessDriverAsked()) gNoDisplayReason = SDL_GetError();
    return;
  }
  gVideoStarted = true;
  if (DriverShowsNothing() && !HeadlessDriverAsked()) {
    // SDL fell back to a driver that shows nothing: the game would run where no one sees it.
    const char* driver = SDL_GetCurrentVideoDriver();
    gNoDisplayReason = std::string("no screen to show the game on (only SDL's '") +
                       (driver ? driver : "none") +
                       "' video driver; set SDL_VIDEODRIVER=dummy to run without one)";
    return;
  }
  Uint32 flags = SDL_WINDOW_SHOWN;
  int w = gLogicalW;
  int h = gLogicalH;
  if (!WindowedMode()) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The window is made as large as the desktop from the start: where no window manager
    // makes it full-screen, SDL still takes it for desktop-sized and scales the picture to
    // that, so a window left at 640x480 would show only a corner of it.
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
      w = desktop.w;
      h = desktop.h;
    }
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  gSdlWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!gSdlWindow) {
    DebugPrintf("no window: %s\n", SDL_GetError());
    if (!HeadlessDriverAsked()) gNoDisplayReason = std::string("cannot open a window: ") + SDL_GetError();
  }
}

}  // namespace

bool WindowedMode() { return EnvIsOne("SARNHOLD_WINDOWED"); }

SDL_Window* GetSdlWindow() { return gSdlWindow; }

SDL_Renderer* GetSdlRenderer() {
  if (!gRenderer && gSdlWindow) {
    gRenderer = SDL_CreateRenderer(gSdlWindow, -1, 0);
    if (!gRenderer) {
      DebugPrintf("no renderer: %s\n", SDL_GetError());
      return nullptr;
    }
    // Scale the game's picture to the window with its aspect ratio kept (black bars).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(gRenderer, gLogicalW, gLogicalH);
  }
  return gRenderer;
}

const char* NoDisplayReason() { return gNoDisplayReason.empty() ? nullptr : gNoDisplayReason.c_str(); }

bool IsHeadless() { return !gSdlWindow || DriverShowsNothing(); }

void* CreateMainWindow(const char* className, const char* title, WindowProc proc) {
  if (!className || !proc || gMain) return nullptr;
  gMain = new MainWindow{className, title ? title : ""};
  SetWindowProc(gMain, proc);
  OpenSdlWindow(gMain->title.c_str());
  SendMessage(gMain, WM_CREATE, 0, 0);
  return gMain;
}

bool DestroyWindow(void* hwnd) {
  if (!hwnd || hwnd != gMain) return false;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  SetWindowProc(hwnd, nullptr);
  // The picture may still be presented during shutdown: keep the SDL window, only hide it.
  if (gSdlWindow) SDL_HideWindow(gSdlWindow);
  delete gMain;
  gMain = nullptr;
  return true;
}

void CloseVideo() {
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
  if (gSdlWindow) SDL_DestroyWindow(gSdlWindow);
  gSdlWindow = nullptr;
  if (gVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  gVideoStarted = false;
  gNoDisplayReason.clear();
}

bool IsWindow(void* hwnd) { return hwnd && hwnd == gMain; }

void* MainWindowHandle() { return gMain; }

bool IsWindowMinimized() {
  return gSdlWindow && (SDL_GetWindowFlags(gSdlWindow) & SDL_WINDOW_MINIMIZED);
}

bool MainWindowHasFocus() {
  if (!gSdlWindow) return gMain != nullptr;
  return (SDL_GetWindowFlags(gSdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0 || DriverShowsNothing();
}

void SetLogicalSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  gLogicalW = width;
  gLogicalH = height;
  if (gRenderer) SDL_RenderSetLogicalSize(gRenderer, width, height);
  if (gSdlWindow && WindowedMode()) SDL_SetWindowSize(gSdlWindow, width, height);
}

void GetLogicalSize(int* width, int* height) {
  if (width) *width = gLogicalW;
  if (height) *height = gLogicalH;
}

void FitMainWindowToScreen() {
  if (!gSdlWindow || WindowedMode()) return;
  SDL_SetWindowFullscreen(gSdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GetScreenSize(int* width, int* height) {
  int w = 640;
  int h = 480;
  SDL_DisplayMode mode;
  if (gVideoStarted && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    w = mode.w;
    h = mode.h;
  }
  if (width) *width = w;
  if (height) *height = h;
}

}  // namespace os
