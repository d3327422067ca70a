/*
 * Gives each widget test fresh shell globals and two recorders, one for gadget sounds and one for
 * callback reports. SetUp installs a new event manager as the current one and empties both
 * recorders. Mouse sends to whichever manager is current, which may change during a test.
 */
#include "widget_fixture.h"

#include "platform/os/crand.h"
#include "ui/gadget_sound.h"
#include "ui/shell_fonts.h"
#include "render/soft_font.h"

namespace ui_test {

std::vector<PlayedSound>& PlayedSounds() {
  static std::vector<PlayedSound> sounds;
  return sounds;
}

Reports& Reported() {
  static Reports reports;
  return reports;
}

int CountingCallback(UiObject*, int message, int param) {
  Reports& r = Reported();
  ++r.count;
  r.message = message;
  r.param = param;
  return 7;
}

namespace {
void Record(int id, float pan) { PlayedSounds().push_back(PlayedSound{id, pan}); }
}  // namespace

void WidgetTest::SetUp() {
  UiTest::SetUp();
  os::Srand(1);
  SelectSoftFont(nullptr);
  CreateShellFonts();
  manager = new CEventManager();
  gEventManager = manager;
  gSavedEventManager = nullptr;
  gShellMouseDown = 0;
  gPressedGadget = nullptr;
  PlayedSounds().clear();
  Reported() = Reports{};
  SetGadgetSoundRecorder(Record);
}

void WidgetTest::TearDown() {
  SetGadgetSoundRecorder(nullptr);
  // A test can end in the middle of a drag, with a temporary manager as the current one. It is
  // deleted and the saved one put back before the fixture deletes its own.
  if (gSavedEventManager && gSavedEventManager != gEventManager) {
    delete gEventManager;
    gEventManager = gSavedEventManager;
    gSavedEventManager = nullptr;
  }
  delete manager;
  gEventManager = nullptr;
  gShellMouseDown = 0;
  gPressedGadget = nullptr;
  FreeShellFonts();
  FreeSoftFont();
  UiTest::TearDown();
}

void WidgetTest::Mouse(int message, int x, int y) {
  if (message == 513) gShellMouseDown = 1;
  // The flag is set before the dispatch and cleared after it, so press and release both carry 1.
  gEventManager->DispatchMouseEvent(message, x, y, gShellMouseDown ? 1 : 0);
  if (message == 514) {
    gShellMouseDown = 0;
    gPressedGadget = nullptr;
  }
}

}  // namespace ui_test
