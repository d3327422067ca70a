#pragma once
// The main window of the game, its window procedure and the thread message hook that keeps
// the system keys away from the game.

#include <cstdint>

#include "platform/os/messages.h"

// Creates the main window "Sarnhold" (class and title); 1, or 0 when it cannot be made.
// The application counts as active from then on.
int CreateMainWindow();
// The main window handle (null before CreateMainWindow); parent of every message box.
void* GetMainWindow();
// Destroys the main window and closes its SDL window, and empties the message queue of what
// the destruction posted (its quit), so that the game can be started again in this process.
void DestroyMainWindow();

intptr_t WndProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// What the window procedure hands on to the layers above it: the end of the lobby's host-name
// lookup (message 0x403). The lobby installs its answer with SetWindowServices at start-up;
// until it does the message is dropped.
class WindowServices {
 public:
  virtual ~WindowServices() = default;
  virtual void HostLookupDone(intptr_t lParam);
};

// Installs the window services (null restores the neutral ones).
void SetWindowServices(WindowServices* services);

// Looks at every message taken from the queue: blanks the Windows and Application keys and
// the system keys; Alt+F4 ends the program with code 244, and a system key while the
// application is inactive ends it too.
intptr_t GetMessageHook(int code, uintptr_t wParam, os::Msg* msg);

// Installs GetMessageHook on the main thread (once); RemoveMessageHook tolerates no hook.
void InstallMessageHook();
void RemoveMessageHook();
