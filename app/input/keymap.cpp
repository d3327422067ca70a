/*
 * Keeps three tables in step: the action of each scan code, the scan code of each action, and the
 * button of each stick function. Loading reads the file into local arrays and copies them to the
 * global tables only once every action has passed the range check. Saving writes the key and
 * button tables and then rebuilds the reverse table, which is not stored in the file. Installing a
 * built-in map changes only the first and third tables, so BuildKeyReverseMap or SaveKeyMap has to
 * follow before the reverse table is used.
 */
#include "app/input/keymap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/core/dx_result.h"
#include "app/core/player_profile.h"
#include "app/files/save_stream.h"
#include "platform/fs/fs.h"
#include "platform/fs/replace_file.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"

const char* const kKeyMapPath = "settings\\keymap.cfg";

int32_t gKeyMap[kKeyMapSize];
int32_t gKeyReverseMap[kKeyActionCount];
int32_t gButtonMap[kButtonMapSize];

namespace {

constexpr const char* kObsoleteKeyMapText = "ERROR: Obsolete \"fonts\\KEYMAP.CFG\" file.\nPlease delete and restart app\n";

// The code is used directly as an index into gKeyMap with no check, so it must stay below
// kKeyMapSize; the action must stay below kKeyActionCount or BuildKeyReverseMap ends the program.
struct Binding {
  int code;
  int32_t action;
};

// clang-format off
const Binding kDefaultMap[] = {
    {1, kActionPause},           {28, kActionChat},          {50, kActionReplayMessage},
    {82, kActionSupportStrike},  {183, kActionScreenshot},   {200, kActionForward},
    {203, kActionTurnLeft},      {205, kActionTurnRight},    {207, kActionOverheadMap},
    {208, kActionReverse},       {209, kActionNextWeaponSlot1}, {211, kActionToggleControl},
};
// clang-format on

// clang-format off
const Binding kAlternateMap[] = {
    {1, kActionPause},          {17, kActionForward},        {19, kActionOverheadMap},
    {20, kActionToggleControl}, {28, kActionChat},           {30, kActionTurnLeft},
    {31, kActionReverse},       {32, kActionTurnRight},      {46, kActionNextWeaponSlot1},
    {50, kActionReplayMessage}, {57, kActionSupportStrike},  {183, kActionScreenshot},
    {201, 20},                  {209, 19},
};
// clang-format on

// Each row names, position by position, the stick function of each button.
const int32_t kButtonLayouts[2][kButtonMapSize] = {
    {1, 2, 6, 5, 4, 0, 3, 0, 7},
    {7, 3, 4, 1, 2, 0, 5},
};

// Codes that the table does not name end up with action 0, because the whole map is cleared first.
// The profile's layout is set to 0 to agree with the button map just built, and is skipped while
// there is no profile.
template <int N>
void ApplyMap(const Binding (&bindings)[N]) {
  std::memset(gKeyMap, 0, sizeof gKeyMap);
  for (const Binding& b : bindings) gKeyMap[b.code] = b.action;
  RebuildButtonMap(0);
  if (gPlayerProfile) gPlayerProfile->stickLayout = 0;
}

// Leaves the file at its start, so that reading can begin straight away. A failed seek gives -1,
// which LoadKeyMap treats like any file that is too short.
long FileSize(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  std::rewind(file);
  return size;
}

}  // namespace

// Inverts a layout row: the row gives a function for each button, the map gives a button for each
// function. In layout 0, function 3 stands at position 6, so gButtonMap[3] becomes 6. The first
// match wins, which matters for function 0 because the unlisted tail of a row is zero too: it gets
// position 5. A function missing from the row, such as 6 in layout 1, gets 0. Entries from
// kStickFunctionCount on are not touched.
void RebuildButtonMap(int layout) {
  if (layout < 0 || layout > 1) {
    DebugPrintf("RebuildButtonMap: no button layout %d\n", layout);
    return;
  }
  const int32_t* row = kButtonLayouts[layout];
  for (int function = 0; function < kStickFunctionCount; ++function) {
    gButtonMap[function] = 0;
    for (int j = 0; j < kButtonMapSize; ++j) {
      if (row[j] == function) {
        gButtonMap[function] = j;
        break;
      }
    }
  }
}

void SetDefaultKeyMap() { ApplyMap(kDefaultMap); }
void SetAlternateKeyMap() { ApplyMap(kAlternateMap); }

void BuildKeyReverseMap() {
  for (int code = 0; code < kKeyMapSize; ++code) {
    // As an unsigned number a negative action becomes huge, so the single comparison below rejects
    // both ends of the range before the value is used as an index.
    const uint32_t action = static_cast<uint32_t>(gKeyMap[code]);
    if (action >= static_cast<uint32_t>(kKeyActionCount)) {
      DebugPrintf("%s", kObsoleteKeyMapText);
      FatalExit(1, "%s", kObsoleteKeyMapText);
    }
    // Codes are visited in ascending order, so a later key overwrites an earlier one. With the
    // alternate map, codes without a binding all write entry 0.
    gKeyReverseMap[action] = code;
  }
}

namespace {

// A key map the game cannot use (an old format number, an action it does not know): the player
// is told in the system's words, the file is kept beside the new one under a free name
// ("keymap.cfg.old", then "keymap.cfg.old1" ...) and the game goes on with the built-in keys,
// written as the new file.
int SetAsideUnusableKeyMap(const char* text) {
  DebugPrintf("%s\n", text);
  ShowDirectXError(0, text);
  const std::string path = fs::Resolve(kKeyMapPath);
  std::string aside = path + ".old";
  for (int n = 1; n < 100 && fs::IsRegularFile(aside); ++n) aside = path + ".old" + std::to_string(n);
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    DebugPrintf("the old key map is kept as \"%s\"\n", aside.c_str());
    // SetDefaultKeyMap leaves the reverse map alone; here SaveKeyMap rebuilds it, while the other
    // branch, which must not overwrite the file, has to do so itself.
    SetDefaultKeyMap();
    SaveKeyMap();
  } else {
    DebugPrintf("\"%s\" cannot be set aside; it is left as it is\n", kKeyMapPath);
    SetDefaultKeyMap();
    BuildKeyReverseMap();
  }
  return 1;
}

}  // namespace

int LoadKeyMap() {
  FILE* file = fs::Open(kKeyMapPath, "rb");
  if (!file) return 0;
  const long size = FileSize(file);
  SaveStream in(file);
  // The tags are not checked: only the numbers count.
  int32_t version = 0;
  in.ReadInt(&version);
  if (size < 8) {
    std::fclose(file);
    DebugPrintf("\"%s\" is damaged (%ld bytes); the built-in keys are used\n", kKeyMapPath, size);
    return 0;
  }
  // The version is judged before the full length, so a file of another format is set aside
  // whatever its size, as long as it has the first 8 bytes. The file is closed first because
  // setting it aside renames it.
  if (version != kKeyMapVersion) {
    std::fclose(file);
    char text[128];
    std::snprintf(text, sizeof text, "Old \"fonts\\KEYMAP.CFG\" version %d not compatible with %d",
                  version, kKeyMapVersion);
    return SetAsideUnusableKeyMap(text);
  }
  // The version, 256 actions and 32 buttons are 289 numbers, or 1156 of the bytes required here.
  // On this return the maps are untouched; installing the built-in keys is left to the caller.
  if (size < kKeyMapFileSize) {
    std::fclose(file);
    DebugPrintf("\"%s\" is damaged (%ld bytes); the built-in keys are used\n", kKeyMapPath, size);
    return 0;
  }
  int32_t keys[kKeyMapSize];
  int32_t buttons[kButtonMapSize];
  in.ReadInts(keys, kKeyMapSize);
  in.ReadInts(buttons, kButtonMapSize);
  std::fclose(file);
  // Checked here because BuildKeyReverseMap would end the program on the same value, whereas a bad
  // file only costs the player the custom keys.
  for (int32_t action : keys)
    if (static_cast<uint32_t>(action) >= static_cast<uint32_t>(kKeyActionCount))
      return SetAsideUnusableKeyMap(kObsoleteKeyMapText);
  std::memcpy(gKeyMap, keys, sizeof keys);
  std::memcpy(gButtonMap, buttons, sizeof buttons);
  BuildKeyReverseMap();
  return 1;
}

int SaveKeyMap() {
  // Written beside the old file and moved over it, so a failed write keeps the old map.
  const std::string temporary = std::string(kKeyMapPath) + ".new";
  fs::ReplacingFile file(kKeyMapPath, temporary.c_str());
  bool saved = file.File() != nullptr;
  if (saved) {
    SaveStream out(file.File());
    out.WriteInt(kKeyMapVersion).WriteInts(gKeyMap, kKeyMapSize).WriteInts(gButtonMap, kButtonMapSize);
    // Commit runs only when the stream reports no failure, so a partly written file does not
    // replace the old one.
    saved = !out.Failed() && file.Commit();
  }
  if (!saved) DebugPrintf("writing \"%s\" failed: %s\n", kKeyMapPath, file.Error());
  // Done even after a failed write, since the reverse map must follow the gKeyMap in memory and
  // not the file.
  BuildKeyReverseMap();
  return saved ? 1 : 0;
}
