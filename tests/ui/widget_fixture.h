#pragma once
// Shared by the widget tests: the UI fixture with the shell fonts, a fresh event manager as
// the current one, the gadget sounds recorded, and the router's handling of the mouse
// messages (513 sets the held-button flag, 514 clears it and the pressed gadget).

#include <vector>

#include "ui/shell_widgets.h"
#include "ui/event_manager.h"
#include "ui_fixture.h"

namespace ui_test {

struct PlayedSound {
  int id;
  float pan;
};
std::vector<PlayedSound>& PlayedSounds();

// Counts the reports of a callback: the last message and parameter.
struct Reports {
  int count = 0;
  int message = 0;
  int param = 0;
};
Reports& Reported();
int CountingCallback(UiObject* object, int message, int param);

class WidgetTest : public UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // One mouse message as the front end's router hands it on (key-state word 1 while held).
  void Mouse(int message, int x, int y);
  void Click(int x, int y) {
    Mouse(513, x, y);
    Mouse(514, x, y);
  }

  CEventManager* manager = nullptr;
};

}  // namespace ui_test
