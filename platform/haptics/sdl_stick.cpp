// The stick library over SDL's joystick and haptic devices. Port n is joystick n - 1; the
// forces need a haptic device behind the joystick.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/haptics/stick_library.h"
#include "platform/os/debug.h"

namespace haptics {

namespace {

// Relies on kYSpring being the last effect; the value sizes effects_ and bounds the loop in
// ClearForces.
constexpr int kEffectCount = static_cast<int>(Effect::kYSpring) + 1;

// Holds at most one open joystick and, where it has one, its haptic device. Available starts the
// SDL subsystems, SetPort picks the joystick, Init opens it and EnableForces lets StartEffect
// through. Without a haptic device the position still works, while EnableForces and the effect
// calls answer 0.
class SdlStick : public StickBackend {
 public:
  bool Available() override {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
      DebugPrintf("stick: no joystick support (%s)\n", SDL_GetError());
      return false;
    }
    // Haptic support is tried once and its failure is not an error: haveHaptic_ stays false and
    // Init opens the joystick without forces.
    if (!hapticTried_) {
      hapticTried_ = true;
      haveHaptic_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    }
    return SDL_NumJoysticks() > 0;
  }

  int32_t SetPort(int32_t port) override {
    // The port is kept even when it is out of range; Init checks it again, as the number of
    // joysticks may have changed.
    port_ = port;
    return port >= 1 && port <= SDL_NumJoysticks() ? 1 : 0;
  }

  int32_t Init(void* info) override {
    // Lets go of the handles of an earlier Init before they are overwritten. A failed Init
    // therefore leaves no stick open, not even the former one.
    Close();
    if (port_ < 1 || port_ > SDL_NumJoysticks()) return 0;
    joystick_ = SDL_JoystickOpen(port_ - 1);
    if (!joystick_) return 0;
    if (haveHaptic_ && SDL_JoystickIsHaptic(joystick_) == 1) haptic_ = SDL_HapticOpenFromJoystick(joystick_);
    FillInfo(info);
    return 1;
  }

  int32_t Status(void* info) override {
    if (!joystick_) return 0;
    FillInfo(info);
    return 1;
  }

  int32_t Error() override { return joystick_ ? 0 : 1; }

  int32_t Close() override {
    // Effects are stopped and destroyed while haptic_ is still open, which also sets their slots
    // back to -1 for the next device. The null handles below make a second Close do nothing.
    ClearForces();
    if (haptic_) SDL_HapticClose(haptic_);
    if (joystick_) SDL_JoystickClose(joystick_);
    haptic_ = nullptr;
    joystick_ = nullptr;
    forces_ = false;
    return 1;
  }

  int32_t EnableForces() override {
    if (!haptic_) return 0;
    // 100 is SDL's full gain; a device without gain control is used as it is.
    if (SDL_HapticQuery(haptic_) & SDL_HAPTIC_GAIN) SDL_HapticSetGain(haptic_, 100);
    forces_ = true;
    return 1;
  }

  int32_t DisableForces() override {
    ClearForces();
    forces_ = false;
    return 1;
  }

  int32_t ClearForces() override {
    for (int i = 0; i < kEffectCount; ++i) ClearEffect(static_cast<Effect>(i));
    return 1;
  }

  int32_t EnablePositionReporting(int32_t) override { return joystick_ ? 1 : 0; }
  int32_t DisablePositionReporting() override { return 1; }

  int32_t GetPosition(StickPosition* out) override {
    if (!joystick_ || !SDL_JoystickGetAttached(joystick_)) return 0;
    SDL_JoystickUpdate();
    const int axes = SDL_JoystickNumAxes(joystick_);
    // Scales SDL's -32768 ... 32767 to -128 ... 127. The division rounds towards zero, so -255
    // gives 0; an axis the stick lacks reads 0.
    auto axis = [&](int i) { return i < axes ? SDL_JoystickGetAxis(joystick_, i) / 256 : 0; };
    out->x = axis(0);
    out->y = axis(1);
    out->z = axis(2);
    uint32_t buttons = 0;
    // Buttons take bits 0 to 7 only, as the hat's bits start at 8.
    const int count = std::min(SDL_JoystickNumButtons(joystick_), 8);
    for (int i = 0; i < count; ++i)
      if (SDL_JoystickGetButton(joystick_, i)) buttons |= 1u << i;
    if (SDL_JoystickNumHats(joystick_) > 0) {
      const Uint8 hat = SDL_JoystickGetHat(joystick_, 0);
      // Each hat direction sets two bits four apart (up: 8 and 12), and a diagonal combines two
      // directions: up and right give 0x3300.
      if (hat & SDL_HAT_UP) buttons |= 0x1100;
      if (hat & SDL_HAT_RIGHT) buttons |= 0x2200;
      if (hat & SDL_HAT_DOWN) buttons |= 0x4400;
      if (hat & SDL_HAT_LEFT) buttons |= 0x8800;
    }
    out->buttons = buttons;
    return 1;
  }

  int32_t StartEffect(Effect effect, int32_t a, int32_t b) override {
    if (!haptic_ || !forces_) return 0;
    const int slot = static_cast<int>(effect);
    // Frees the slot first: a second start would otherwise overwrite the id of the running effect,
    // which could then no longer be stopped.
    ClearEffect(effect);
    if (effect == Effect::kJolt || effect == Effect::kButtonReflexJolt) {
      // Both jolts go through SDL's one rumble effect, so they use no slot and clearing either
      // stops the other. b is the length in milliseconds, at least 1.
      if (SDL_HapticRumbleInit(haptic_) != 0) return 0;
      return SDL_HapticRumblePlay(haptic_, Strength(a), static_cast<Uint32>(std::max(b, 1))) == 0;
    }
    SDL_HapticEffect e;
    // Fields not set below, such as delay, envelope and the other axes of a spring, count as zero.
    std::memset(&e, 0, sizeof e);
    switch (effect) {
      case Effect::kXVibration:
      case Effect::kYVibration:
      case Effect::kBuffeting:
        e.type = SDL_HAPTIC_SINE;
        e.periodic.direction.type = SDL_HAPTIC_CARTESIAN;
        // X vibration points along (1, 0), Y along (0, 1) and buffeting along (1, 1). All three
        // run until cleared, with b as the period in milliseconds.
        e.periodic.direction.dir[0] = effect == Effect::kYVibration ? 0 : 1;
        e.periodic.direction.dir[1] = effect == Effect::kXVibration ? 0 : 1;
        e.periodic.length = SDL_HAPTIC_INFINITY;
        e.periodic.magnitude = Level(a);
        e.periodic.period = static_cast<Uint16>(std::clamp(b, 1, 65535));
        break;
      case Effect::kVectorForce:
      case Effect::kXYVectorForce:
        e.type = SDL_HAPTIC_CONSTANT;
        if (effect == Effect::kVectorForce) {
          e.constant.direction.type = SDL_HAPTIC_POLAR;
          // 2048 steps of b make a full circle, in SDL's hundredths of a degree: 512 gives 9000
          // (90 degrees). The mask wraps other values, so -512 becomes 1536 and gives 27000.
          e.constant.direction.dir[0] = (b & 2047) * 36000 / 2048;
          e.constant.level = Level(a);
        } else {
          e.constant.direction.type = SDL_HAPTIC_CARTESIAN;
          e.constant.direction.dir[0] = a;
          e.constant.direction.dir[1] = b;
          // a and b give the direction by their ratio and signs; the larger size gives the
          // strength. For a = -3000 and b = 4000 the level is Level(4000) = 13106.
          e.constant.level = Level(std::max(std::abs(a), std::abs(b)));
        }
        e.constant.length = SDL_HAPTIC_INFINITY;
        break;
      case Effect::kXSpring:
      case Effect::kYSpring: {
        e.type = SDL_HAPTIC_SPRING;
        e.condition.length = SDL_HAPTIC_INFINITY;
        const int axis = effect == Effect::kXSpring ? 0 : 1;
        const Sint16 k = Level(a);
        e.condition.right_sat[axis] = e.condition.left_sat[axis] = 0xFFFF;
        e.condition.right_coeff[axis] = e.condition.left_coeff[axis] = k;
        // b is the spring's centre in SDL's own axis units, so it is clamped but not scaled as a
        // is.
        e.condition.center[axis] = static_cast<Sint16>(std::clamp(b, -32768, 32767));
        break;
      }
      default:
        return 0;
    }
    // Asks for the effect's type before creating it, since a device may have forces but lack this
    // kind.
    if (!(SDL_HapticQuery(haptic_) & e.type)) return 0;
    const int id = SDL_HapticNewEffect(haptic_, &e);
    if (id < 0) return 0;
    // An effect that does not start is destroyed at once; only a running one gets its id into the
    // slot.
    if (SDL_HapticRunEffect(haptic_, id, 1) != 0) {
      SDL_HapticDestroyEffect(haptic_, id);
      return 0;
    }
    effects_[slot] = id;
    return 1;
  }

  int32_t ClearEffect(Effect effect) override {
    if (!haptic_) return 0;
    const int slot = static_cast<int>(effect);
    if (effect == Effect::kJolt || effect == Effect::kButtonReflexJolt) {
      SDL_HapticRumbleStop(haptic_);
      return 1;
    }
    // -1 marks an empty slot; clearing one still answers 1.
    if (effects_[slot] >= 0) {
      SDL_HapticStopEffect(haptic_, effects_[slot]);
      SDL_HapticDestroyEffect(haptic_, effects_[slot]);
      effects_[slot] = -1;
    }
    return 1;
  }

 private:
  static float Strength(int32_t a) { return std::clamp(a, 0, 10000) / 10000.0f; }
  // 0 ... 10000 to 0 ... 32767: 5000 gives 16383, and negative values give 0. The product stays
  // below 2^31 because the clamp comes first.
  static Sint16 Level(int32_t a) { return static_cast<Sint16>(std::clamp(a, 0, 10000) * 32767 / 10000); }

  void FillInfo(void* info) {
    if (!info) return;
    std::memset(info, 0, kStickInfoSize);
    const char* name = joystick_ ? SDL_JoystickName(joystick_) : nullptr;
    // Cuts a long name to fit and ends it with a zero; a joystick without a name gives an empty
    // string.
    std::snprintf(static_cast<char*>(info), kStickInfoSize, "%s", name ? name : "");
  }

  bool hapticTried_ = false;
  bool haveHaptic_ = false;
  int32_t port_ = 0;
  SDL_Joystick* joystick_ = nullptr;
  SDL_Haptic* haptic_ = nullptr;
  bool forces_ = false;
  // One SDL effect id per Effect value. A new effect needs another -1 here, as a missing
  // initializer would be 0, which ClearEffect takes for a live id.
  int effects_[kEffectCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace

StickBackend& SdlStickBackend() {
  static SdlStick stick;
  return stick;
}

}  // namespace haptics
