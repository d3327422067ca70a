/*
 * Turns SDL events into numbered, time-stamped records and queues them per device until the game
 * reads them. HandleSdlEvent, reached through the observer that Open installs, maps keys, motion,
 * buttons and wheel to the Inject functions, which hand a record by way of DeliverTo to the
 * devices of that kind. A device keeps it only while acquired and given a buffer, so a reader sets
 * the size first, then acquires, then calls GetDeviceData. Focus events take the same route and
 * end the acquisition of foreground devices.
 */
#include "platform/input/device.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/input/dinput_keys.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"

namespace input {

namespace {

bool gOpen = false;
std::vector<std::unique_ptr<Device>> gDevices;
// Not reset by Open or Close, so numbers keep rising across a reopening; the first record gets 1.
uint32_t gSequence = 0;
bool gFocusSeen = false;
bool gForeground = false;

const char* KindName(DeviceKind kind) { return kind == DeviceKind::kMouse ? "mouse" : "keyboard"; }

void DeliverTo(DeviceKind kind, const DeviceEvent& event) {
  for (const auto& device : gDevices)
    if (device->Kind() == kind) device->Deliver(event);
}

DeviceEvent MakeRecord(uint32_t offset, uint32_t data, uint32_t sequence) {
  return DeviceEvent{offset, data, os::GetTimeMs(), sequence};
}

void Observer(const SDL_Event& event) { HandleSdlEvent(event); }

}  // namespace

Result Device::SetCooperativeLevel(void* window, uint32_t flags) {
  const bool exclusive = flags & kCoopExclusive, nonExclusive = flags & kCoopNonExclusive;
  const bool foreground = flags & kCoopForeground, background = flags & kCoopBackground;
  // Exactly one flag of each pair must be set: 0x5 passes, while 0x4 alone fails because neither
  // exclusive nor non-exclusive is given.
  if (exclusive == nonExclusive || foreground == background) return kInvalidParam;
  if (foreground && !window) return kInvalidParam;
  if (acquired_) return kAcquired;
  coopFlags_ = flags;
  coopSet_ = true;
  return kOk;
}

Result Device::SetBufferSize(uint32_t records) {
  if (acquired_) return kAcquired;
  if (records > 0x10000) return kInvalidParam;
  capacity_ = records;
  // Resizing discards what was queued; a size of 0 is accepted and leaves the device unbuffered.
  ring_.assign(records, DeviceEvent{});
  head_ = used_ = 0;
  return kOk;
}

Result Device::SetEventNotification(AutoResetEvent* event) {
  if (acquired_) return kAcquired;
  event_ = event;
  return kOk;
}

Result Device::Acquire() {
  if (acquired_) return kOk;
  // A device with no cooperative level set may be acquired without the focus.
  if (coopSet_ && (coopFlags_ & kCoopForeground) && !HasForeground()) return kOtherAppHasPrio;
  acquired_ = true;
  lost_ = false;
  return kOk;
}

Result Device::Unacquire() {
  if (!acquired_) return kOk;
  acquired_ = false;
  head_ = used_ = 0;
  return kOk;
}

Result Device::GetDeviceData(DeviceEvent* out, uint32_t* count) {
  if (!count) return kInvalidParam;
  const uint32_t wanted = *count;
  *count = 0;
  // Tested before acquired_, because LoseForeground also clears that; otherwise the reader would
  // get kNotAcquired and never learn of the loss.
  if (lost_) {
    lost_ = false;
    return kInputLost;
  }
  if (!acquired_) return kNotAcquired;
  if (capacity_ == 0) return kNotBuffered;
  if (wanted > 0 && !out) return kInvalidParam;
  const uint32_t n = std::min(wanted, used_);
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = ring_[head_];
    head_ = (head_ + 1) % capacity_;
  }
  used_ -= n;
  *count = n;
  // The records have already been moved out, so the caller must use them even though the result is
  // not kOk.
  if (overflowed_) {
    overflowed_ = false;
    dropped_ = 0;
    return kBufferOverflow;
  }
  return kOk;
}

void Device::Deliver(const DeviceEvent& event) {
  if (!acquired_ || capacity_ == 0) return;
  if (used_ == capacity_) {
    // One diagnostic per overflow: the flag stays up until a read reports it.
    if (!overflowed_)
      DebugPrintf("input: the %s buffer is full (%u records); newer records are dropped\n",
                  KindName(kind_), capacity_);
    overflowed_ = true;
    ++dropped_;
    return;
  }
  // The free slot follows the newest record, wrapping round: with capacity 4, head_ 3 and used_ 2,
  // slots 3 and 0 are taken and the record goes to slot 1.
  ring_[(head_ + used_) % capacity_] = event;
  ++used_;
  if (event_) event_->Signal();
}

void Device::LoseForeground() {
  if (!acquired_ || !(coopFlags_ & kCoopForeground)) return;
  // Unacquire empties the ring, so stale input from before the loss is not read later.
  Unacquire();
  lost_ = true;
  // The reader wakes and learns of the loss.
  if (event_) event_->Signal();
}

bool Open() {
  if (gOpen) return true;
  gOpen = true;
  gFocusSeen = false;
  os::AddSdlEventObserver(Observer);
  return true;
}

void Close() {
  if (!gOpen) return;
  os::RemoveSdlEventObserver(Observer);
  // Destroys the devices, so pointers from CreateDevice are invalid from here on.
  gDevices.clear();
  gOpen = false;
}

bool IsOpen() { return gOpen; }

Device* CreateDevice(DeviceKind kind) {
  if (!gOpen) return nullptr;
  gDevices.push_back(std::make_unique<Device>(kind));
  return gDevices.back().get();
}

void ReleaseDevice(Device* device) {
  gDevices.erase(std::remove_if(gDevices.begin(), gDevices.end(),
                                [device](const std::unique_ptr<Device>& d) { return d.get() == device; }),
                 gDevices.end());
}

// Until a first focus event arrives after Open, the window itself is asked.
bool HasForeground() { return gFocusSeen ? gForeground : os::MainWindowHasFocus(); }

void HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        gFocusSeen = true;
        gForeground = true;
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        gFocusSeen = true;
        gForeground = false;
        for (const auto& device : gDevices) device->LoseForeground();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The device reports changes: the keyboard's own repeats are not records.
      if (event.key.repeat) break;
      const uint32_t code = KeyCodeOfScancode(event.key.keysym.scancode);
      if (code) InjectKey(code, event.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION:
      InjectMouseMotion(event.motion.xrel, event.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = -1;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: button = 0; break;
        case SDL_BUTTON_RIGHT: button = 1; break;
        case SDL_BUTTON_MIDDLE: button = 2; break;
        case SDL_BUTTON_X1: button = 3; break;
        default: break;
      }
      if (button >= 0) InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      // SDL reports a flipped wheel with the opposite sign; undoing it gives one direction
      // throughout, so 2 flipped becomes -2 and then -240.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches) InjectMouseWheel(notches * kWheelStep);
      break;
    }
    default:
      break;
  }
}

void InjectKey(uint32_t code, bool down) {
  if (code == 0 || code > 0xFF) return;
  DeliverTo(DeviceKind::kKeyboard, MakeRecord(code, down ? kDownBit : 0, ++gSequence));
}

void InjectMouseMotion(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  const uint32_t sequence = ++gSequence;
  // Negative motion travels as its two's complement, -3 as 0xFFFFFFFD, and the reader casts it
  // back. An axis that did not move makes no record.
  if (dx) DeliverTo(DeviceKind::kMouse, MakeRecord(kMouseOffsetX, static_cast<uint32_t>(dx), sequence));
  if (dy) DeliverTo(DeviceKind::kMouse, MakeRecord(kMouseOffsetY, static_cast<uint32_t>(dy), sequence));
}

void InjectMouseWheel(int delta) {
  if (delta == 0) return;
  DeliverTo(DeviceKind::kMouse, MakeRecord(kMouseOffsetWheel, static_cast<uint32_t>(delta), ++gSequence));
}

void InjectMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtonCount) return;
  DeliverTo(DeviceKind::kMouse, MakeRecord(kMouseOffsetButton0 + static_cast<uint32_t>(button),
                                           down ? kDownBit : 0, ++gSequence));
}

}  // namespace input
