#pragma once
// The driver dialog without its window: the pending choice of driver, device, mode and
// windowed flag, the three lists it shows, and what OK, Cancel and a finished selection do.

#include <string>
#include <vector>

#include "tools/wizard/detection.h"

namespace wizard {

// Control ids of the dialog.
constexpr int kDriverList = 1000, kDeviceList = 1001, kModeList = 1002;
constexpr int kDialogOk = 1, kDialogCancel = 2;

struct ListContents {
  std::vector<std::string> labels;
  std::vector<const void*> data;
  int selection = -1;
  bool enabled = true;
};

class DriverDialog {
 public:
  explicit DriverDialog(Detection* detection) : detection_(detection) {}

  // Opening: the pending choice is the current one.
  void Init();
  // The user finished choosing `entry` in list `list` (kDriverList, kDeviceList, kModeList);
  // entry -1: the list has no selection.
  void OnSelectionDone(int list, int entry);
  // OK makes the pending choice current and answers kDialogOk; Cancel changes nothing.
  int OnOk();
  int OnCancel() { return kDialogCancel; }

  const ListContents& Drivers() const { return drivers_; }
  const ListContents& Devices() const { return devices_; }
  const ListContents& Modes() const { return modes_; }
  DriverInfo* PendingDriver() const { return driver_; }
  DeviceInfo* PendingDevice() const { return device_; }
  ModeInfo* PendingMode() const { return mode_; }
  bool PendingWindowed() const { return windowed_; }

 private:
  void Fill();

  Detection* detection_;
  DriverInfo* driver_ = nullptr;
  DeviceInfo* device_ = nullptr;
  ModeInfo* mode_ = nullptr;
  bool windowed_ = false;
  ListContents drivers_, devices_, modes_;
};

// "D3D Options": without a current driver nothing happens; otherwise the current device's
// windowed flag is cleared and the dialog is run by `run` (its result is not used).
template <typename Run>
void OnDriverOptions(Detection* detection, Run run) {
  DriverInfo* driver = detection->CurrentDriver();
  if (!driver) return;
  if (driver->currentDevice) driver->currentDevice->windowed = false;
  DriverDialog dialog(detection);
  dialog.Init();
  run(dialog);
}

}  // namespace wizard
