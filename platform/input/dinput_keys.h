#pragma once
// The keyboard codes of the buffered keyboard: the PC keyboard's set-1 make codes, extended
// (E0-prefixed) keys with 128 added, as the key map file stores them. SDL scancodes are key
// positions, so a key keeps its code whatever the layout.

#include <cstdint>

namespace input {

// Codes the game names.
constexpr uint32_t kKeyEscape = 1;
constexpr uint32_t kKeyBackspace = 14;
constexpr uint32_t kKeyEnter = 28;
constexpr uint32_t kKeyLeftCtrl = 29;
constexpr uint32_t kKeyLeftShift = 42;
constexpr uint32_t kKeyRightShift = 54;
constexpr uint32_t kKeyLeftAlt = 56;
constexpr uint32_t kKeySpace = 57;
constexpr uint32_t kKeyF1 = 59;
constexpr uint32_t kKeyPause = 197;
constexpr uint32_t kKeyRightCtrl = 157;
constexpr uint32_t kKeyPrintScreen = 183;
constexpr uint32_t kKeyRightAlt = 184;
constexpr uint32_t kKeyUp = 200;
constexpr uint32_t kKeyLeft = 203;
constexpr uint32_t kKeyRight = 205;
constexpr uint32_t kKeyDown = 208;

// The code of an SDL scancode; 0 for a key without one.
uint32_t KeyCodeOfScancode(int sdlScancode);
// The SDL scancode of a code; 0 (SDL_SCANCODE_UNKNOWN) for a code no key gives.
int ScancodeOfKeyCode(uint32_t code);

}  // namespace input
