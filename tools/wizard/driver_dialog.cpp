/*
 * Keeps a pending choice of driver, device, mode and windowed flag, and writes it to the
 * detection's objects only in OnOk. Init copies the current choice, OnSelectionDone changes it,
 * and both end in Fill, which rebuilds the three lists. List entries point at objects the
 * detection owns, so its driver list must stay alive while the dialog is in use.
 */
#include "tools/wizard/driver_dialog.h"

namespace wizard {

void DriverDialog::Init() {
  driver_ = detection_->CurrentDriver();
  device_ = driver_ ? driver_->currentDevice : nullptr;
  mode_ = device_ ? device_->currentMode : nullptr;
  windowed_ = device_ && device_->windowed;
  Fill();
}

void DriverDialog::OnSelectionDone(int list, int entry) {
  if (entry < 0) return;
  if (list == kDriverList && entry < int(drivers_.data.size())) {
    auto* chosen = const_cast<DriverInfo*>(static_cast<const DriverInfo*>(drivers_.data[entry]));
    // Picking the driver that is already pending keeps the pending device and mode instead of
    // resetting them.
    if (chosen != driver_) {
      driver_ = chosen;
      device_ = driver_->currentDevice;
      mode_ = device_ ? device_->currentMode : nullptr;
      windowed_ = device_ && device_->windowed;
    }
  } else if (list == kDeviceList && entry < int(devices_.data.size())) {
    auto* chosen = const_cast<DeviceInfo*>(static_cast<const DeviceInfo*>(devices_.data[entry]));
    if (chosen != device_) {
      device_ = chosen;
      mode_ = device_->currentMode;
      windowed_ = device_->windowed;
    }
  } else if (list == kModeList && entry < int(modes_.data.size())) {
    mode_ = const_cast<ModeInfo*>(static_cast<const ModeInfo*>(modes_.data[entry]));
    // Picking a mode, even the one already pending, turns windowed off.
    windowed_ = false;
  } else {
    return;
  }
  Fill();
}

int DriverDialog::OnOk() {
  if (driver_) {
    detection_->SetCurrentDriver(driver_);
    // Each level remembers its own choice, so the device and mode stored in other drivers stay as
    // they were.
    driver_->currentDevice = device_;
    if (device_) {
      device_->currentMode = mode_;
      device_->windowed = windowed_;
    }
  }
  return kDialogOk;
}

void DriverDialog::Fill() {
  const auto& all = detection_->Drivers();
  // The fallbacks serve the display only; driver_ stays null, and OnOk then stores nothing.
  DriverInfo* driver = driver_ ? driver_ : (all.empty() ? nullptr : all.front().get());
  DeviceInfo* device = device_ ? device_ : (driver && !driver->devices.empty() ? driver->devices.front().get() : nullptr);
  drivers_ = devices_ = modes_ = ListContents{};
  for (const auto& d : all) {
    if (d.get() == driver) drivers_.selection = int(drivers_.data.size());
    drivers_.labels.push_back(d->name);
    drivers_.data.push_back(d.get());
  }
  if (driver) {
    for (const auto& d : driver->devices) {
      if (d.get() == device) devices_.selection = int(devices_.data.size());
      devices_.labels.push_back(d->name);
      devices_.data.push_back(d.get());
    }
  }
  // The user sees the device but cannot change it.
  devices_.enabled = false;
  if (device) {
    for (const auto& m : device->modes) {
      if (m->width != 640 || m->height != 480 || (m->bits != 16 && m->bits != 32)) continue;
      if (!HasTextureFormat(*device, m->bits)) continue;
      // While windowed is pending no mode matches, and the first entry is shown instead.
      if (m.get() == mode_ && !windowed_) modes_.selection = int(modes_.data.size());
      modes_.labels.push_back(m->text);
      modes_.data.push_back(m.get());
    }
  }
  // Only shown: the pending mode stays until the user picks an entry.
  if (modes_.selection < 0 && !modes_.data.empty()) modes_.selection = 0;
}

}  // namespace wizard
