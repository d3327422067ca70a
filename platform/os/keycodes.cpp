/*
 * Translates SDL scancodes into virtual-key codes and PC set-1 scan codes through one constant
 * table, and virtual keys into the characters they type. The two table lookups share a linear
 * search and report 0 for a key without a row. The character step works on the virtual key alone
 * and takes the modifier states from its caller, so nothing here depends on SDL's keyboard state
 * or the active layout; the punctuation follows the US keyboard.
 */
#include "platform/os/keycodes.h"

#include <SDL.h>

#include "platform/os/vkeys.h"

namespace os {

namespace {
// One physical key. Left and right modifiers share a virtual key and differ only in the scan part:
// Shift by its code (0x2A and 0x36), Control and Alt by the extended bit. The reverse also occurs:
// Pause and Num Lock both have scan code 0x45 without the bit, so only the virtual key tells them
// apart.
struct KeyRow {
  SDL_Scancode sdl;
  uint32_t vk;
  uint32_t scan;  // set-1 code, 0x100 bit = extended (E0)
};

// Lies just above the 8-bit code, so it can be combined with a code and masked off again. It
// separates keys that share a code, such as Home (extended 0x47) and keypad 7 (plain 0x47).
constexpr uint32_t E = 0x100;

// clang-format off
const KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01},
    {SDL_SCANCODE_1, '1', 0x02}, {SDL_SCANCODE_2, '2', 0x03}, {SDL_SCANCODE_3, '3', 0x04},
    {SDL_SCANCODE_4, '4', 0x05}, {SDL_SCANCODE_5, '5', 0x06}, {SDL_SCANCODE_6, '6', 0x07},
    {SDL_SCANCODE_7, '7', 0x08}, {SDL_SCANCODE_8, '8', 0x09}, {SDL_SCANCODE_9, '9', 0x0A},
    {SDL_SCANCODE_0, '0', 0x0B},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E}, {SDL_SCANCODE_TAB, VK_TAB, 0x0F},
    {SDL_SCANCODE_Q, 'Q', 0x10}, {SDL_SCANCODE_W, 'W', 0x11}, {SDL_SCANCODE_E, 'E', 0x12},
    {SDL_SCANCODE_R, 'R', 0x13}, {SDL_SCANCODE_T, 'T', 0x14}, {SDL_SCANCODE_Y, 'Y', 0x15},
    {SDL_SCANCODE_U, 'U', 0x16}, {SDL_SCANCODE_I, 'I', 0x17}, {SDL_SCANCODE_O, 'O', 0x18},
    {SDL_SCANCODE_P, 'P', 0x19},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D},
    {SDL_SCANCODE_A, 'A', 0x1E}, {SDL_SCANCODE_S, 'S', 0x1F}, {SDL_SCANCODE_D, 'D', 0x20},
    {SDL_SCANCODE_F, 'F', 0x21}, {SDL_SCANCODE_G, 'G', 0x22}, {SDL_SCANCODE_H, 'H', 0x23},
    {SDL_SCANCODE_J, 'J', 0x24}, {SDL_SCANCODE_K, 'K', 0x25}, {SDL_SCANCODE_L, 'L', 0x26},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27}, {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29}, {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B},
    {SDL_SCANCODE_Z, 'Z', 0x2C}, {SDL_SCANCODE_X, 'X', 0x2D}, {SDL_SCANCODE_C, 'C', 0x2E},
    {SDL_SCANCODE_V, 'V', 0x2F}, {SDL_SCANCODE_B, 'B', 0x30}, {SDL_SCANCODE_N, 'N', 0x31},
    {SDL_SCANCODE_M, 'M', 0x32},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35}, {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, VK_MENU, 0x38},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A},
    {SDL_SCANCODE_F1, VK_F1, 0x3B}, {SDL_SCANCODE_F2, VK_F1 + 1, 0x3C},
    {SDL_SCANCODE_F3, VK_F1 + 2, 0x3D}, {SDL_SCANCODE_F4, VK_F4, 0x3E},
    {SDL_SCANCODE_F5, VK_F1 + 4, 0x3F}, {SDL_SCANCODE_F6, VK_F1 + 5, 0x40},
    {SDL_SCANCODE_F7, VK_F1 + 6, 0x41}, {SDL_SCANCODE_F8, VK_F1 + 7, 0x42},
    {SDL_SCANCODE_F9, VK_F1 + 8, 0x43}, {SDL_SCANCODE_F10, VK_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45}, {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47}, {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, 0x48},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, 0x4B}, {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, 0x4D}, {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F}, {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, 0x50},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, 0x51}, {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57}, {SDL_SCANCODE_F12, VK_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, E | 0x1C}, {SDL_SCANCODE_RCTRL, VK_CONTROL, E | 0x1D},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, E | 0x35}, {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, E | 0x37},
    {SDL_SCANCODE_RALT, VK_MENU, E | 0x38}, {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45},
    {SDL_SCANCODE_HOME, VK_HOME, E | 0x47}, {SDL_SCANCODE_UP, VK_UP, E | 0x48},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, E | 0x49}, {SDL_SCANCODE_LEFT, VK_LEFT, E | 0x4B},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, E | 0x4D}, {SDL_SCANCODE_END, VK_END, E | 0x4F},
    {SDL_SCANCODE_DOWN, VK_DOWN, E | 0x50}, {SDL_SCANCODE_PAGEDOWN, VK_NEXT, E | 0x51},
    {SDL_SCANCODE_INSERT, VK_INSERT, E | 0x52}, {SDL_SCANCODE_DELETE, VK_DELETE, E | 0x53},
    {SDL_SCANCODE_LGUI, VK_LWIN, E | 0x5B}, {SDL_SCANCODE_RGUI, VK_RWIN, E | 0x5C},
    {SDL_SCANCODE_APPLICATION, VK_APPS, E | 0x5D},
};
// clang-format on

const KeyRow* Find(int sdlScancode) {
  // The first matching row wins, so a scancode should have one row only; the order of the rows is
  // otherwise free.
  for (const KeyRow& row : kKeys)
    if (row.sdl == sdlScancode) return &row;
  return nullptr;
}
}  // namespace

uint32_t VirtualKeyOfScancode(int sdlScancode) {
  const KeyRow* row = Find(sdlScancode);
  return row ? row->vk : 0;
}

uint32_t ScanCodeOfScancode(int sdlScancode, bool* extended) {
  const KeyRow* row = Find(sdlScancode);
  // Also written for an unknown key, as false, so the caller's variable is set on either outcome.
  if (extended) *extended = row && (row->scan & E);
  // The extended bit is stripped because it is reported separately: right Control, stored as
  // 0x11D, gives 0x1D with extended true.
  return row ? (row->scan & 0xFF) : 0;
}

// The order of the tests matters: letters come first because they alone yield a character with
// Control held and they alone heed Caps Lock. The result 0 means that the key types nothing.
uint32_t CharacterOfVirtualKey(uint32_t vk, bool shift, bool capsLock, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    // Control with a letter gives the control codes 1 to 26 whatever Shift and Caps Lock say: 'C'
    // gives 67 - 65 + 1 = 3.
    if (control) return vk - 'A' + 1;
    // Shift and Caps Lock cancel each other, so a letter is upper case when exactly one of them is
    // on.
    const bool upper = shift != capsLock;
    return upper ? vk : vk - 'A' + 'a';
  }
  if (control) return 0;
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit's value, hence the string starts with the character above 0: Shift with
    // '2' picks index 2, '@'.
    static const char kShifted[] = ")!@#$%^&*(";
    return shift ? static_cast<uint32_t>(kShifted[vk - '0']) : vk;
  }
  // Keypad digits ignore Shift, and Num Lock is not consulted.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    // Keys such as arrows and function keys end here and produce no character.
    default: return 0;
  }
}

}  // namespace os
