/*
 * Checks the translation between SDL scancodes and the numeric key codes up to 255, in both
 * directions. A table of known pairs pins individual codes, and a sweep over the SDL scancode
 * range then looks for collisions, also among keys the table leaves out. Code 0 means that a
 * scancode has no key code, which the sweep relies on to skip unmapped keys.
 */
#include "platform/input/dinput_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct KeyCase {
  SDL_Scancode sdl;
  uint32_t code;
};

// The codes the key map file stores, by key position.
// clang-format off
const KeyCase kCases[] = {
    {SDL_SCANCODE_ESCAPE, 1},       {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},       {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},           {SDL_SCANCODE_P, 25},         {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},       {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_GRAVE, 41},       {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44},           {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},      {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},       {SDL_SCANCODE_CAPSLOCK, 58},  {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F4, 62},          {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},  {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},   {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},         {SDL_SCANCODE_KP_EQUALS, 141}, {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},      {SDL_SCANCODE_KP_COMMA, 179}, {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184},    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},       {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},       {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},       {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},     {SDL_SCANCODE_LGUI, 219},     {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
};
// clang-format on

TEST(KeyCodes, KeysGiveTheirSetOneCodesExtendedPlus128) {
  // An extended key has the code of its plain partner plus 128: Return is 28 and keypad Enter 28 +
  // 128 = 156, left Ctrl is 29 and right Ctrl 157.
  for (const KeyCase& c : kCases) {
    EXPECT_EQ(input::KeyCodeOfScancode(c.sdl), c.code) << SDL_GetScancodeName(c.sdl);
    // The round trip compares codes, not scancodes, because aliases share a code and the way back
    // can give just one of them.
    EXPECT_EQ(input::KeyCodeOfScancode(input::ScancodeOfKeyCode(c.code)), c.code) << c.code;
  }
  EXPECT_EQ(input::KeyCodeOfScancode(SDL_SCANCODE_UNKNOWN), 0u);
  EXPECT_EQ(input::ScancodeOfKeyCode(0), SDL_SCANCODE_UNKNOWN);
  EXPECT_EQ(input::ScancodeOfKeyCode(300), SDL_SCANCODE_UNKNOWN);
}

// Two different keys never share a code (only a key and its alias do).
TEST(KeyCodes, NoTwoKeysShareACode) {
  // Each pair has the lower scancode first, since the upward sweep below stores that one first.
  const std::set<std::pair<int, int>> aliases = {
      {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_SYSREQ}, {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE}};
  std::map<uint32_t, int> first;
  int mapped = 0;
  for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc) {
    const uint32_t code = input::KeyCodeOfScancode(sc);
    if (!code) continue;
    ++mapped;
    EXPECT_LE(code, 255u);
    // On a repeated code emplace keeps the old entry, so it->second is the first scancode that had
    // it.
    auto [it, fresh] = first.emplace(code, sc);
    if (!fresh) {
      EXPECT_TRUE(aliases.count({it->second, sc})) << it->second << " and " << sc;
    }
  }
  // Without a lower limit, a map with hardly any keys would pass the loop unnoticed.
  EXPECT_GE(mapped, 120);  // the full keyboard and the extra keys
}

}  // namespace
