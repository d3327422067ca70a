// The wizard's dialogs without their windows: the main list, "D3D Options", the driver
// dialog's choice and what OK and Cancel leave behind.

#include <gtest/gtest.h>

#include <sstream>

#include "fake_display.h"
#include "platform/os/registry.h"
#include "tools/wizard/driver_dialog.h"
#include "tools/wizard/info_file.h"
#include "tools/wizard/main_dialog.h"
#include "tools/wizard/text_front_end.h"

namespace {

using fake_display::Driver;
using fake_display::Machine;

// Calls the dialogs' handlers directly and checks what reaches the detection, DravokInfo.cfg and
// the registry. MainDialogRun brings up a MainDialog whose Init fills the list and preselects a
// build; Select moves the selection, OnOK records it, and both OnOK and OnCancel leave the
// detection's driver list empty. OnDriverOptions hands a DriverDialog to a callback that plays the
// user, and the pending choice made there reaches the detection only through OnOk. RunTextWizard
// works the same MainDialog from a text stream.
std::vector<std::string> Names(const wizard::MainDialog& d) {
  std::vector<std::string> out;
  for (const auto& e : d.List()) out.push_back(e.name);
  return out;
}

// A main dialog on a made-up machine, in a folder of its own.
struct MainDialogRun {
  // Declared first so that the folder is current before Init looks for a recorded build, and is
  // left and removed only after the other members are gone.
  fake_display::TempFolder folder;
  // Has to stand before detection: the sources handed to it point into this member, not into the
  // constructor's argument, and members are initialised in the order of declaration.
  Machine machine;
  wizard::Detection detection;
  wizard::MainDialog dialog;
  explicit MainDialogRun(Machine m = Machine()) : machine(std::move(m)), detection(machine.Sources()), dialog(&detection) {
    dialog.Init();
  }
};

// Sorting by name separates rows from build numbers: build 1 is in row 0, build 2 in row 1 and
// build 0 in row 2. Hence the tests go through EntryOfBuild and never select a build number
// directly.
TEST(BuildSelectMainDialog, TheListIsSortedAndTheD3DButtonFollowsTheSelection) {
  MainDialogRun run;
  wizard::MainDialog& dialog = run.dialog;
  EXPECT_EQ(Names(dialog), (std::vector<std::string>{"AMD----- D3D", "AMD----- Glide", "AMD----- Software", "Intel------ D3D",
                                                     "Intel------ Glide", "Intel------ Software"}));
  ASSERT_EQ(dialog.Selection(), dialog.EntryOfBuild(2));
  EXPECT_FALSE(dialog.D3DButtonEnabled());
  dialog.Select(dialog.EntryOfBuild(4));
  EXPECT_TRUE(dialog.D3DButtonEnabled());
  dialog.Select(dialog.EntryOfBuild(3));
  EXPECT_FALSE(dialog.D3DButtonEnabled());
}

TEST(BuildSelectMainDialog, CancelWritesNothing) {
  MainDialogRun run;
  run.dialog.OnCancel();
  EXPECT_FALSE(std::filesystem::exists("DravokInfo.cfg"));
  std::string value;
  // TempFolder points the registry at a file of its own, so a value left by another run cannot
  // show up here.
  EXPECT_FALSE(os::RegGetString(os::kBuildRegistryKey, "File", &value));
  EXPECT_TRUE(run.detection.Drivers().empty());
}

TEST(BuildSelectMainDialog, OkRecordsTheDirect3DChoiceWithItsRecord) {
  MainDialogRun run;
  run.dialog.Select(run.dialog.EntryOfBuild(1));
  run.dialog.OnOK();
  // Read to the Direct3D depth, so the status covers the record and not just the code. The file is
  // the place to look, since OnOK has emptied the detection's lists by now.
  const os::InfoRead read = os::ReadInfoFile("DravokInfo.cfg", os::InfoDepth::kDirect3D);
  ASSERT_EQ(read.status, os::InfoStatus::kOk);
  EXPECT_EQ(read.info.code, "EXE0001 ");
  EXPECT_EQ(read.info.guts.valid, 1);
  EXPECT_TRUE(run.detection.Drivers().empty());  // the lists are freed
}

// Without the identification instruction no build is available, so there is no row to select and
// -1 must pass through the button state and OnOK without a file being made.
TEST(BuildSelectMainDialog, OkWithNothingAvailableWritesNothing) {
  Machine m;
  m.cpuid.hasCpuid = false;
  MainDialogRun run(m);
  wizard::MainDialog& dialog = run.dialog;
  EXPECT_TRUE(dialog.List().empty());
  EXPECT_EQ(dialog.Selection(), -1);
  EXPECT_FALSE(dialog.D3DButtonEnabled());
  dialog.OnOK();
  EXPECT_FALSE(std::filesystem::exists("DravokInfo.cfg"));
}

// A driver with two devices (the second current) whose modes include ones the dialog leaves out.
Machine TwoDriverMachine() {
  Machine m;
  wizard::SourceDriver first = Driver("first", true);
  // Added after the HAL device, and the last kept device becomes the current one.
  first.devices.push_back(fake_display::HalDevice(0x90, "second device"));
  first.modes = {{640, 480, 16}, {800, 600, 16}, {640, 480, 32}, {1024, 768, 32}};
  wizard::SourceDriver second = Driver("second", false, 0x50);
  m.display.drivers = {first, second};
  return m;
}

TEST(BuildSelectDriverDialog, CancelAndAnUntouchedOkKeepTheChoice) {
  Machine m = TwoDriverMachine();
  wizard::Detection detection(m.Sources());
  detection.EnumerateDrivers();
  wizard::DriverInfo* driver = detection.CurrentDriver();
  wizard::DeviceInfo* device = driver->currentDevice;
  wizard::ModeInfo* mode = device->currentMode;
  int result = 0;
  wizard::OnDriverOptions(&detection, [&](wizard::DriverDialog& d) {
    // Row 0 is "first" while "second" is current, so a real change is pending when Cancel throws
    // it away.
    d.OnSelectionDone(wizard::kDriverList, 0);
    result = d.OnCancel();
  });
  EXPECT_EQ(result, wizard::kDialogCancel);
  EXPECT_EQ(detection.CurrentDriver(), driver);
  wizard::OnDriverOptions(&detection, [&](wizard::DriverDialog& d) { result = d.OnOk(); });
  EXPECT_EQ(result, wizard::kDialogOk);
  EXPECT_EQ(detection.CurrentDriver(), driver);
  // Pointers and not names are compared: an untouched OK must leave the very same device and mode
  // objects in place.
  EXPECT_EQ(driver->currentDevice, device);
  EXPECT_EQ(device->currentMode, mode);
}

TEST(BuildSelectDriverDialog, ListsShowDriversTheFixedDeviceAndThe640x480Modes) {
  Machine m = TwoDriverMachine();
  wizard::Detection detection(m.Sources());
  detection.EnumerateDrivers();
  detection.SetCurrentDriver(detection.Drivers()[0].get());
  wizard::OnDriverOptions(&detection, [&](wizard::DriverDialog& d) {
    EXPECT_EQ(d.Drivers().labels, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(d.Drivers().selection, 0);
    EXPECT_EQ(d.Devices().labels, (std::vector<std::string>{"HAL", "second device"}));
    EXPECT_EQ(d.Devices().selection, 1);  // the last kept device is current
    EXPECT_FALSE(d.Devices().enabled);
    EXPECT_EQ(d.Modes().labels, (std::vector<std::string>{"640 x 480 x 16", "640 x 480 x 32"}));
    EXPECT_EQ(d.Modes().selection, 0);
    // Choosing the other driver shows its device and mode; choosing a mode makes it pending.
    d.OnSelectionDone(wizard::kDriverList, 1);
    EXPECT_EQ(d.PendingDriver(), detection.Drivers()[1].get());
    EXPECT_EQ(d.Devices().labels, (std::vector<std::string>{"HAL"}));
    // Rows count only the 640 x 480 modes. The second driver keeps 640 x 480 x 16, 800 x 600 x 16
    // and 640 x 480 x 32, so row 1 is the third kept mode and not the 800 x 600 one.
    d.OnSelectionDone(wizard::kModeList, 1);
    EXPECT_EQ(d.PendingMode()->text, "640 x 480 x 32");
    d.OnOk();
  });
  EXPECT_EQ(detection.CurrentDriver(), detection.Drivers()[1].get());
  EXPECT_EQ(detection.CurrentDriver()->currentDevice->currentMode->text, "640 x 480 x 32");
}

// The highlighted row is only a display default. The current 800 x 600 x 16 has no row, so row 0
// is shown selected, yet OK without a choice in the list must not switch to 640 x 480 x 32.
TEST(BuildSelectDriverDialog, AModeOutsideTheListShowsTheFirstEntryAndOkKeepsIt) {
  Machine m;
  m.display.drivers[0].modes = {{800, 600, 16}, {640, 480, 32}};
  wizard::Detection detection(m.Sources());
  detection.EnumerateDrivers();
  wizard::ModeInfo* own = detection.CurrentDriver()->currentDevice->currentMode;
  ASSERT_EQ(own->text, "800 x 600 x 16");
  wizard::OnDriverOptions(&detection, [&](wizard::DriverDialog& d) {
    EXPECT_EQ(d.Modes().labels, (std::vector<std::string>{"640 x 480 x 32"}));
    EXPECT_EQ(d.Modes().selection, 0);
    d.OnOk();
  });
  EXPECT_EQ(detection.CurrentDriver()->currentDevice->currentMode, own);
}

TEST(BuildSelectDriverDialog, WithoutADriverNothingOpens) {
  Machine m;
  m.display.drivers.clear();
  wizard::Detection detection(m.Sources());
  detection.EnumerateDrivers();
  bool opened = false;
  wizard::OnDriverOptions(&detection, [&](wizard::DriverDialog&) { opened = true; });
  EXPECT_FALSE(opened);
}

struct TextCase {
  const char* input;
  wizard::TextOutcome outcome;
  int recorded;  // -1: no file
};

class BuildSelectText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BuildSelectText, TheTerminalFrontEndTakesOneLine) {
  const TextCase& c = GetParam();
  MainDialogRun run;
  wizard::MainDialog& dialog = run.dialog;
  std::istringstream in(c.input);
  std::ostringstream out;
  EXPECT_EQ(wizard::RunTextWizard(dialog, in, out), c.outcome) << out.str();
  // The star marks the preselected build, and the number is the build number that the user types,
  // not the row in the sorted list.
  EXPECT_NE(out.str().find("* 2 AMD----- Glide\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("  3 Intel------ Software\n"), std::string::npos) << out.str();
  const std::optional<int> read = wizard::ReadBuildIndex("DravokInfo.cfg");
  EXPECT_EQ(read.value_or(-1), c.recorded);
}

// An empty line takes the preselected build 2. Unknown answers are passed over and the next line
// is read, so "9", "x", "4" ends with build 4, while "7" alone runs into the end of the input and
// records nothing, just as "c" does.
INSTANTIATE_TEST_SUITE_P(BuildSelectTextTable, BuildSelectText,
                         ::testing::Values(TextCase{"3\n", wizard::TextOutcome::kConfirmed, 3},
                                           TextCase{"\n", wizard::TextOutcome::kConfirmed, 2},
                                           TextCase{"9\nx\n4\n", wizard::TextOutcome::kConfirmed, 4},
                                           TextCase{"c\n", wizard::TextOutcome::kCancelled, -1},
                                           TextCase{"", wizard::TextOutcome::kEndOfInput, -1},
                                           TextCase{"7\n", wizard::TextOutcome::kEndOfInput, -1}));

}  // namespace
