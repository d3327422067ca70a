#pragma once
// The main window over SDL2. By default it covers the desktop (full-screen desktop mode) and
// the game's picture is scaled to it keeping its aspect ratio; with SARNHOLD_WINDOWED=1 it is
// an ordinary window. Without a usable display (SDL_VIDEODRIVER=dummy, no video device) the
// window still exists as a handle with its procedure, only nothing is shown: the headless
// form used by tests.

#include "platform/os/messages.h"

struct SDL_Window;
struct SDL_Renderer;

namespace os {

// The SDL window of the main window, or null while there is none (not created, or no video).
SDL_Window* GetSdlWindow();
// The renderer of the main window, made on first request; null without an SDL window.
SDL_Renderer* GetSdlRenderer();
// True when nothing can be shown to a user: no SDL window, or a video driver that shows
// nothing (dummy, offscreen).
bool IsHeadless();

// Why no display could be used although none that shows nothing was asked for by name
// (SDL_VIDEODRIVER=dummy or offscreen); null when the window shows, or when headless was
// asked for. Set by CreateMainWindow.
const char* NoDisplayReason();

// Creates the main window (there is one) with its class name, title and procedure, sends it
// WM_CREATE and returns its handle; null when the class name or procedure is missing or a
// main window already exists. A failing SDL video start leaves the headless form.
void* CreateMainWindow(const char* className, const char* title, WindowProc proc);
// Sends WM_DESTROY to the window, then forgets it and closes its SDL window.
bool DestroyWindow(void* hwnd);
// The end of the window's life after DestroyWindow: closes the SDL window and its renderer and
// ends SDL's video, so that a later CreateMainWindow in the same process starts afresh.
void CloseVideo();
bool IsWindow(void* hwnd);
// The main window's handle, or null.
void* MainWindowHandle();
// Whether the main window is minimised, and whether it has the input focus.
bool IsWindowMinimized();
bool MainWindowHasFocus();

// The size of the picture the game draws (its video mode): the window's content is scaled
// to it with the aspect ratio kept; in a window the window takes this size.
void SetLogicalSize(int width, int height);
void GetLogicalSize(int* width, int* height);
// Covers the whole screen again (after a display change).
void FitMainWindowToScreen();
// The screen (desktop) size, 640x480 without a display.
void GetScreenSize(int* width, int* height);

// Whether the window is windowed (SARNHOLD_WINDOWED=1) rather than full-screen desktop.
bool WindowedMode();

}  // namespace os
