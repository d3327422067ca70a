#pragma once
// The key map ("settings\keymap.cfg"): the key action of every keyboard scan code, the
// reverse map (the key of each action) and the map of the stick's buttons; the legends of
// the keys and the table of the actions the key-assignment screen lists.

#include <cstdint>

constexpr int kKeyMapSize = 256;
constexpr int kKeyActionCount = 27;  // actions 0 (none) to 26
constexpr int kButtonMapSize = 32;
constexpr int kStickFunctionCount = 8;
constexpr int32_t kKeyMapVersion = 9;
constexpr long kKeyMapFileSize = 1168;
extern const char* const kKeyMapPath;  // "settings\keymap.cfg"

// The key actions (what each does in play is in game/key_actions.h).
enum KeyAction : int32_t {
  kActionNone = 0,
  kActionForward = 1,
  kActionReverse = 2,
  kActionTurnLeft = 3,
  kActionTurnRight = 4,
  kActionFireSlot0 = 5,
  kActionFireSlot1 = 6,
  kActionNextWeaponSlot0 = 7,
  kActionPrevWeaponSlot0 = 8,
  kActionNextWeaponSlot1 = 9,
  kActionPrevWeaponSlot1 = 10,
  kActionSupportStrike = 11,
  kActionStrikeKind0 = 12,  // to 15: kinds 0 to 3
  kActionStrikeKind3 = 15,
  kActionOverheadMap = 16,
  kActionToggleControl = 17,
  kActionCruise = 18,
  kActionScreenshot = 21,
  kActionUnitView = 22,
  kActionPause = 23,
  kActionChat = 24,
  kActionReplayMessage = 26,
};

// The action of each scan code (0 to 26).
extern int32_t gKeyMap[kKeyMapSize];
// The scan code bound to each action (the highest when several share one; entry 0 means
// nothing).
extern int32_t gKeyReverseMap[kKeyActionCount];
// Entries 0 to 7: the button that performs each of the stick's eight functions; 8 to 31 are 0.
extern int32_t gButtonMap[kButtonMapSize];

// Reads the file; 0 (maps unchanged) when it is missing or damaged. A file of another format
// number, or one with an action out of range, shows the error box, is kept beside the new
// file ("settings\\keymap.cfg.old") and gives way to the built-in keys, saved as the new file
// (then 1).
int LoadKeyMap();
// Writes the file anew and rebuilds the reverse map; 0 when the file cannot be written.
int SaveKeyMap();
// The reverse map from the key map; an action of 27 or more ends the program.
void BuildKeyReverseMap();
// One of the two built-in maps, the button map of layout 0, and the profile's stick-layout
// choice 0. Neither rebuilds the reverse map nor saves.
void SetDefaultKeyMap();
void SetAlternateKeyMap();
// Entries 0 to 7 of the button map from built-in layout 0 or 1.
void RebuildButtonMap(int layout);

// The legend of each scan code 1 to 220 ("" for codes no key gives; entry 0 is "").
constexpr int kKeyNameCount = 221;
extern const char* const gKeyNames[kKeyNameCount];

struct KeyActionEntry {
  uint32_t nameId;   // string id of the action's name
  int32_t bindable;  // listed for binding on the key-assignment screen
  int32_t action;    // the action code (the entry's index)
};
extern const KeyActionEntry gKeyActions[kKeyActionCount];
