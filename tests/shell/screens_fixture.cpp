/*
 * Runs the real shell controller and its screens inside a temporary game folder, on a clock that
 * moves only when told to. SetUp fills the folder, creates the string table and profile, and then
 * the controller; TearDown takes them down again and clears the shared globals. Tests ask for a
 * screen with Go, which sends an event and lets loop passes carry out the change.
 */
#include "screens_fixture.h"

#include <fstream>

#include "app/files/cln_archive.h"
#include "app/files/string_table.h"
#include "platform/os/clock.h"
#include "shell/mp_setup.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "shell/shell_dialogs.h"
#include "ui/button_gadget.h"
#include "ui/soft_text.h"

namespace ui_test {

namespace stdfs = std::filesystem;

void ShellScreensTest::SetUp() {
  WidgetTest::SetUp();
  goldenDir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/golden/";
  ASSERT_TRUE(AttachShellArchive());
  for (const char* f : {"strshell.txt", "strgame.txt", "strcamp.txt", "credits.txt", "camp.cmp"})
    stdfs::copy_file(stdfs::path(SARNHOLD_GAME_DIR) / "fonts" / f, dir / "fonts" / f);
  // The folders the game makes at its start: the campaign writes its progress there.
  stdfs::create_directories(dir / "settings" / "saves");
  stdfs::create_directories(dir / "grids");
  stdfs::create_directories(dir / "custom");
  gStringTable = new StringTable();
  gPlayerProfile = new PlayerProfile();
  os::UseVirtualClock(true);
  gScreenTransitionQueue.Clear();
  gTransitionRequested = 0;
  CreateGadgetFocusRing();
  // The pointer is not kept here: the object is reached through gShellController, which TearDown
  // deletes.
  new ShellController(kShellControllerId);
  manager->SetFallbackKeyFunction(ShellFallbackKeyFunction, -1);
}

void ShellScreensTest::TearDown() {
  // Goes first, while the profile, string table and archive still exist.
  delete gShellController;
  // The multiplayer screens' state outlives the shell screens (a level keeps it): the next
  // test must not find its widgets in the display list.
  delete gMpSetupState;
  gMpSetupState = nullptr;
  FreeGadgetFocusRing();
  gScreenTransitionQueue.Clear();
  gTransitionRequested = 0;
  gShellQuit = 0;
  if (gPlayerProfile) {
    gPlayerProfile->FreeTexts();
    delete gPlayerProfile;
    gPlayerProfile = nullptr;
  }
  delete gStringTable;
  gStringTable = nullptr;
  CloseClnArchives();
  os::UseVirtualClock(false);
  WidgetTest::TearDown();
}

void ShellScreensTest::Passes(int n) {
  for (int i = 0; i < n; ++i) {
    // Resetting the animation state before every pass makes the drawn text independent of how many
    // passes ran earlier.
    SoftText().shimmerPhase = 0;
    SoftText().shimmerDirection = 0;
    SoftText().drawCounter = 5;
    RunShellIdlePass();
    os::AdvanceVirtualClock(32);
  }
}

void ShellScreensTest::Go(int code) {
  manager->SendEvent(kShellControllerId, kMsgGotoScreen, code);
  Passes(3);
}

// The level file names its text file, so both are written: "alpha" gives alpha.lfl and alpha.txt.
void ShellScreensTest::WriteLevel(const std::string& folder, const std::string& name, const std::string& keywords) {
  std::ofstream out(dir / folder / (name + ".lfl"));
  out << name << " title\n# " << keywords << "\nMAP_TEXT: " << name << ".txt\nEND_LFL_FILE\n";
  std::ofstream text(dir / folder / (name + ".txt"));
  text << "x\nCAMPAIGN_RANKING\n1\nOBJECTIVE_BEGIN\nThe objectives of " << name << ".\nOBJECTIVE_END\n";
}

void ShellScreensTest::ClickOn(const ScreenElement* e) {
  // A null element is reported and ends this function only; the calling test goes on.
  ASSERT_NE(e, nullptr);
  Click((e->rect.left + e->rect.right) / 2, (e->rect.top + e->rect.bottom) / 2);
}

}  // namespace ui_test
