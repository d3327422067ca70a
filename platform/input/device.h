#pragma once
// The buffered keyboard and mouse in the manner the game expects of its input devices: each
// device keeps the records of what happened (key and button changes, axis motion) in a
// buffer of a set size, signals an auto-reset event when a record arrives, and hands the
// records out oldest first. A device only gathers while it is acquired; a device that works
// in the foreground loses its acquisition, and its records, when the main window loses the
// focus, and says so once ("input lost") at the next read.
//
// The records come from the SDL events the message pump takes (the layer observes them), or
// are injected (tests, the record player). When a buffer is full the newest records are
// dropped, as a device would, and a diagnostic says so.

#include <cstdint>
#include <vector>

union SDL_Event;

namespace input {

// The results keep the numbers of the device interface the game was written for, so that
// its error names apply.
enum Result : int32_t {
  kOk = 0,
  kBufferOverflow = 1,                                  // success; the buffer filled and newer records were dropped
  kOtherAppHasPrio = static_cast<int32_t>(0x80070005),  // a foreground device without the focus
  kNotAcquired = static_cast<int32_t>(0x8007000C),
  kInputLost = static_cast<int32_t>(0x8007001E),  // the acquisition was lost since the last read
  kInvalidParam = static_cast<int32_t>(0x80070057),
  kAcquired = static_cast<int32_t>(0x800700AA),     // not allowed while the device is acquired
  kNotBuffered = static_cast<int32_t>(0x80040207),  // no buffer size was set
};
constexpr bool Succeeded(Result r) { return r >= 0; }

// Cooperative-level flags.
constexpr uint32_t kCoopExclusive = 0x1;
constexpr uint32_t kCoopNonExclusive = 0x2;
constexpr uint32_t kCoopForeground = 0x4;
constexpr uint32_t kCoopBackground = 0x8;

// One record (16 bytes). Keyboard: offset = the key code (platform/input/dinput_keys.h).
// Mouse: offset 0 x axis, 4 y axis, 8 wheel (data = relative motion, signed), 12 to 15
// buttons 0 to 3. Keys and buttons: data bit 0x80 = down. Sequence numbers count across all
// devices, so records of two devices can be merged in the order they happened; records
// made by one motion (x and y) share a number.
struct DeviceEvent {
  uint32_t offset;
  uint32_t data;
  uint32_t timeStamp;
  uint32_t sequence;
};
static_assert(sizeof(DeviceEvent) == 16);

constexpr uint32_t kMouseOffsetX = 0;
constexpr uint32_t kMouseOffsetY = 4;
constexpr uint32_t kMouseOffsetWheel = 8;
constexpr uint32_t kMouseOffsetButton0 = 12;
constexpr int kMouseButtonCount = 4;
constexpr uint32_t kDownBit = 0x80;
constexpr int kWheelStep = 120;  // one notch of the wheel

// Signalled when a device has a new record; polling takes the signal away.
class AutoResetEvent {
 public:
  void Signal() { signalled_ = true; }
  // A wait with a time-out of 0: true when signalled, and the event is unsignalled after.
  bool Poll() {
    const bool was = signalled_;
    signalled_ = false;
    return was;
  }
  bool IsSignalled() const { return signalled_; }

 private:
  bool signalled_ = false;
};

enum class DeviceKind { kMouse,
                        kKeyboard };

class Device {
 public:
  explicit Device(DeviceKind kind) : kind_(kind) {}
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() = default;

  DeviceKind Kind() const { return kind_; }
  // `window` may be null only with kCoopBackground.
  Result SetCooperativeLevel(void* window, uint32_t flags);
  // Both only while not acquired.
  Result SetBufferSize(uint32_t records);
  Result SetEventNotification(AutoResetEvent* event);
  Result Acquire();
  // kOk also when it was not acquired (nothing to do then).
  Result Unacquire();
  bool Acquired() const { return acquired_; }
  // Moves up to *count records, oldest first, to out and sets *count to the number moved.
  Result GetDeviceData(DeviceEvent* out, uint32_t* count);

  // The record path (used by the layer's feeding and injection): buffered when acquired.
  void Deliver(const DeviceEvent& event);
  // The focus went away: a foreground device loses its acquisition and its records.
  void LoseForeground();

 private:
  DeviceKind kind_;
  uint32_t coopFlags_ = 0;
  bool coopSet_ = false;
  bool acquired_ = false;
  bool lost_ = false;
  bool overflowed_ = false;
  uint32_t dropped_ = 0;
  uint32_t capacity_ = 0;
  AutoResetEvent* event_ = nullptr;
  std::vector<DeviceEvent> ring_;
  uint32_t head_ = 0;
  uint32_t used_ = 0;
};

// The layer. Opening installs the observer of the SDL events; the devices made by
// CreateDevice live until ReleaseDevice or Close.
bool Open();
void Close();
bool IsOpen();
Device* CreateDevice(DeviceKind kind);
void ReleaseDevice(Device* device);

// One SDL event (the observer calls this; tests may too): keys, mouse motion, buttons and
// wheel become records; the focus events decide what may be acquired.
void HandleSdlEvent(const SDL_Event& event);

// Records as the hardware would have delivered them, to every acquired device of the kind.
void InjectKey(uint32_t code, bool down);
void InjectMouseMotion(int dx, int dy);
void InjectMouseWheel(int delta);
void InjectMouseButton(int button, bool down);

// Whether the main window has the focus as far as the devices know.
bool HasForeground();

}  // namespace input
