/*
 * Holds two constant tables for key assignment: the legend of each key, indexed by scan code, and
 * the list of actions that keys can be bound to. A legend's position is its meaning, so an entry
 * added or dropped would shift all the later ones; codes without a legend hold an empty string.
 * Extended keys lie 128 above their base codes, as with LEFT CTRL at 29 and RIGHT CTRL at 157. In
 * the action table the third value of a row equals the row's own index.
 */
#include "app/input/keymap.h"

#include "app/files/string_table.h"

// The legends printed on the keys, by scan code.
// clang-format off
const char* const gKeyNames[kKeyNameCount] = {
    /*   0 */ "", "ESCAPE", "1", "2", "3", "4", "5", "6",
    /*   8 */ "7", "8", "9", "0", "-", "=", "BACKSPACE", "TAB",
    /*  16 */ "Q", "W", "E", "R", "T", "Y", "U", "I",
    /*  24 */ "O", "P", "[", "]", "ENTER", "LEFT CTRL", "A", "S",
    /*  32 */ "D", "F", "G", "H", "J", "K", "L", ";",
    /*  40 */ "'", "`", "LEFT SHIFT", "\\", "Z", "X", "C", "V",
    /*  48 */ "B", "N", "M", ",", ".", "/", "RIGHT SHIFT", "NUM *",
    /*  56 */ "LEFT ALT", "SPACE", "CAPS LOCK", "F1", "F2", "F3", "F4", "F5",
    /*  64 */ "F6", "F7", "F8", "F9", "F10", "NUM LOCK", "SCROLL LOCK", "NUM 7",
    /*  72 */ "NUM 8", "NUM 9", "NUM -", "NUM 4", "NUM 5", "NUM 6", "NUM +", "NUM 1",
    /*  80 */ "NUM 2", "NUM 3", "NUM 0", "NUM .", "", "", "< >", "F11",
    /*  88 */ "F12", "", "", "", "", "", "", "",
    /*  96 */ "", "", "", "", "F13", "F14", "F15", "",
    /* 104 */ "", "", "", "", "", "", "", "",
    /* 112 */ "KANA", "", "", "RO", "", "", "", "",
    /* 120 */ "", "CONVERT", "", "NO CONVERT", "", "YEN", "NUM , (BR)", "",
    /* 128 */ "", "", "", "", "", "", "", "",
    /* 136 */ "", "", "", "", "", "NUM =", "", "",
    /* 144 */ "PREV TRACK", "@", ":", "_", "KANJI", "STOP", "AX", "UNLABELED",
    /* 152 */ "", "NEXT TRACK", "", "", "NUM ENTER", "RIGHT CTRL", "", "",
    /* 160 */ "MUTE", "CALCULATOR", "PLAY/PAUSE", "", "MEDIA STOP", "", "", "",
    /* 168 */ "", "", "", "", "", "", "VOLUME -", "",
    /* 176 */ "VOLUME +", "", "WEB HOME", "NUM ,", "", "NUM /", "", "PRINT SCREEN",
    /* 184 */ "RIGHT ALT", "", "", "", "", "", "", "",
    /* 192 */ "", "", "", "", "", "PAUSE", "", "HOME",
    /* 200 */ "UP", "PAGE UP", "", "LEFT", "", "RIGHT", "", "END",
    /* 208 */ "DOWN", "PAGE DOWN", "INSERT", "DELETE", "", "", "", "",
    /* 216 */ "", "", "", "LEFT WINDOWS", "RIGHT WINDOWS",
};
// clang-format on

namespace {
// The names of the actions are game strings 100 to 126.
constexpr uint32_t kActionNameFirst = MakeStringId(2, 100);
constexpr uint32_t Name(int action) { return kActionNameFirst + static_cast<uint32_t>(action); }
}  // namespace

// clang-format off
const KeyActionEntry gKeyActions[kKeyActionCount] = {
    {Name(0), 0, 0},   {Name(1), 1, 1},   {Name(2), 1, 2},   {Name(3), 1, 3},   {Name(4), 1, 4},
    {Name(5), 0, 5},   {Name(6), 0, 6},   {Name(7), 0, 7},   {Name(8), 0, 8},   {Name(9), 1, 9},
    {Name(10), 1, 10}, {Name(11), 1, 11}, {Name(12), 0, 12}, {Name(13), 0, 13}, {Name(14), 0, 14},
    {Name(15), 0, 15}, {Name(16), 1, 16}, {Name(17), 1, 17}, {Name(18), 1, 18}, {Name(19), 0, 19},
    {Name(20), 0, 20}, {Name(21), 1, 21}, {Name(22), 0, 22}, {Name(23), 0, 23}, {Name(24), 1, 24},
    {Name(25), 0, 25}, {Name(26), 1, 26},
};
// clang-format on
