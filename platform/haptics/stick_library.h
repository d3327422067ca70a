#pragma once
// The force-feedback stick's library: a set of entry points found by name once the library
// is loaded, as the game expects of it. Behind the entries stands a stick backend: the SDL
// joystick and haptic devices by default (the library counts as absent when there is no
// joystick), or a stand-in that tests install.

#include <cstdint>

namespace haptics {

// What the position entry fills: the two stick axes, a third axis (0 when none) and the
// button bits (buttons 0 to 7 in bits 0 to 7; the hat up 0x1100, right 0x2200, down 0x4400,
// left 0x8800).
struct StickPosition {
  int32_t x;
  int32_t y;
  int32_t z;
  uint32_t buttons;
};

// The size of the buffer the init and status entries fill.
constexpr int kStickInfoSize = 60;

using EntryPoint = void (*)();
// The shapes of the entries.
using InfoEntry = int32_t (*)(void* info);              // _InitStick, _GetStickStatus
using CallEntry = int32_t (*)();                        // the switches and clears
using ValueEntry = int32_t (*)(int32_t value);          // _Echo, _SetJoystickPort, _EnablePositionReporting
using EffectEntry = int32_t (*)(int32_t a, int32_t b);  // the effect starts
using PositionEntry = int32_t (*)(StickPosition* out);  // _GetStickPosition

// False (nothing loaded) when the backend has no stick library to offer.
bool LoadLibrary();
void FreeLibrary();
bool LibraryLoaded();
// The entry of that name ("_InitStick", ...), or null when the library is not loaded or has
// no such entry.
EntryPoint FindEntryPoint(const char* name);

// The effects, in the library's terms. a and b: magnitude 0 to 10000 and a duration in ms
// (jolts), magnitude and period in ms (vibrations, buffeting), magnitude and direction in
// 2048 steps per turn (vector force), x and y force (XY vector force), strength and centre
// offset (springs).
enum class Effect { kJolt,
                    kButtonReflexJolt,
                    kXVibration,
                    kYVibration,
                    kBuffeting,
                    kVectorForce,
                    kXYVectorForce,
                    kXSpring,
                    kYSpring };

class StickBackend {
 public:
  virtual ~StickBackend() = default;
  // Whether the library can be loaded at all.
  virtual bool Available() = 0;
  // Whether the library has the entry of that name (a stand-in may leave some out).
  virtual bool HasEntry(const char* name) { return name != nullptr; }
  virtual int32_t Echo(int32_t value) { return value; }
  virtual int32_t SetPort(int32_t port) = 0;
  virtual int32_t Init(void* info) = 0;
  virtual int32_t Status(void* info) = 0;
  virtual int32_t Error() = 0;
  virtual int32_t Close() = 0;
  virtual int32_t EnableForces() = 0;
  virtual int32_t DisableForces() = 0;
  virtual int32_t ClearForces() = 0;
  virtual int32_t EnablePositionReporting(int32_t rate) = 0;
  virtual int32_t DisablePositionReporting() = 0;
  virtual int32_t GetPosition(StickPosition* out) = 0;
  virtual int32_t StartEffect(Effect effect, int32_t a, int32_t b) = 0;
  virtual int32_t ClearEffect(Effect effect) = 0;
};

// Null gives the SDL devices back. The backend must outlive its use.
void SetStickBackend(StickBackend* backend);
StickBackend& CurrentStickBackend();
// The SDL form.
StickBackend& SdlStickBackend();

}  // namespace haptics
