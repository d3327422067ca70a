#include "platform/input/dinput_keys.h"

#include <SDL.h>

#include "platform/os/keycodes.h"

namespace input {

namespace {

struct ExtraKey {
  SDL_Scancode sdl;
  uint32_t code;
};

// Keys whose code is not their set-1 make code (Pause sends E1 1D 45 and is given a code of
// its own), and the keys of international and multimedia keyboards.
const ExtraKey kExtraKeys[] = {
    {SDL_SCANCODE_PAUSE, kKeyPause},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // Kana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // Ro (ABNT C1)
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // Convert
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // No convert
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // Yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_KP_AT, 0x91},
    {SDL_SCANCODE_KP_COLON, 0x92},
    {SDL_SCANCODE_LANG2, 0x94},  // Kanji
    {SDL_SCANCODE_STOP, 0x95},
    {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_SYSREQ, kKeyPrintScreen},
    {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};

}  // namespace

uint32_t KeyCodeOfScancode(int sdlScancode) {
  for (const ExtraKey& key : kExtraKeys)
    if (key.sdl == sdlScancode) return key.code;
  // Every other key: its set-1 make code, with 128 added for the E0-prefixed keys.
  bool extended = false;
  const uint32_t scan = os::ScanCodeOfScancode(sdlScancode, &extended);
  if (scan == 0 || scan > 0x7F) return 0;
  return extended ? scan + 0x80 : scan;
}

int ScancodeOfKeyCode(uint32_t code) {
  if (code == 0 || code > 0xFF) return SDL_SCANCODE_UNKNOWN;
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
    if (KeyCodeOfScancode(sc) == code) return sc;
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace input
