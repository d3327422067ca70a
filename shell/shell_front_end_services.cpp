/*
 * Connects the UI toolkit to the shell by forwarding its calls through one static object,
 * installed by pointer.
 */
#include "shell/shell_front_end_services.h"

#include "shell/ingame_menus.h"
#include "shell/profile.h"
#include "shell/shell_input.h"
#include "ui/front_end_services.h"

namespace {

class ShellFrontEndServices : public FrontEndServices {
 public:
  int HandleEscape(int key, int lParam, int value) override { return HandleShellEscape(key, lParam, value); }
  // The leading :: is needed: without it the method would call itself without end.
  int SuspendInGameMenu(int key, int lParam, int value) override { return ::SuspendInGameMenu(key, lParam, value); }
  void StoreHudDisplay(int mode) override {
    if (gPlayerProfile) gPlayerProfile->hudDisplay = mode;
  }
};

ShellFrontEndServices gShellFrontEnd;

}  // namespace

void InstallShellFrontEndServices() { SetFrontEndServices(&gShellFrontEnd); }
