#pragma once
// The front end's menu screens on the headless display: the demo's shell archive and string
// tables, a profile, the controller, and loop passes 32 ms apart on the virtual clock.

#include <filesystem>
#include <string>

#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "ui/widget_fixture.h"

namespace ui_test {

class ShellScreensTest : public WidgetTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Loop passes as the shell runs them, 32 ms apart.
  void Passes(int n);
  // Asks for a screen and runs three passes.
  void Go(int code);
  int Current() const { return gShellController->currentScreen; }
  ShellScreenManager* M() const { return gShellScreenManager; }
  // A level file in a folder of the test's game folder: a title line, the keyword comment,
  // then the demo level's keyword lines.
  void WriteLevel(const std::string& folder, const std::string& name, const std::string& keywords);
  // Clicks the middle of a screen element.
  void ClickOn(const ScreenElement* element);

  std::string goldenDir;
};

}  // namespace ui_test
