// The mission save record: writing it (through a temporary file renamed over the old one) and
// reading it back in the level start's four steps.

#include "world/save_game.h"
#include "world/level_state.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "app/files/save_stream.h"
#include "app/core/game_clock.h"
#include "platform/fs/replace_file.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "world/battle_services.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/net_services.h"
#include "world/player.h"
#include "world/sim_ticks.h"
#include "world/unit_services.h"

char gLevelsFolderName[kSaveNameSize] = "grids";
char gMissionFileName[kSaveNameSize] = "";
Player* gLoadingPlayer = nullptr;

namespace {

char gSaveGameError[256] = "";

// A saved tick must leave room for the clock arithmetic (tick × 32 ms).
constexpr int32_t kMaxSavedTick = 0x7FFFFFFF / 32 - 1;

// Both WriteSaveGame and LoadSavePlayers use this test to decide whether the record has a world
// player part. Nothing in the record says so, which means the world player must be as active at
// loading as it was at saving, or the reads that follow start at the wrong place.
Player* WorldPlayerIfActive() {
  Player* world = gPlayerArray[kWorldPlayerSlot];
  return world && world->IsActive() ? world : nullptr;
}

// A name written as its length with the zero, then that many characters.
void WriteCountedName(SaveStream& file, const char* name) {
  // The count includes the zero: "grids" gives 6. Cutting the name at 63 characters keeps n at 64
  // or less, the most that ReadCountedName accepts.
  const int n = static_cast<int>(strnlen(name, kSaveNameSize - 1)) + 1;
  char field[kSaveNameSize] = {};
  std::memcpy(field, name, static_cast<size_t>(n - 1));
  file.WriteInt(n).WriteString(field, n);
}

bool ReadCountedName(SaveStream& file, char out[kSaveNameSize], const char* what) {
  int32_t n = 0;
  file.ReadInt(&n);
  if (file.Failed()) return SaveGameFail("the %s is missing", what);
  // This must come before ReadString, because n decides how many characters go into the 64-byte
  // text.
  if (n < 1 || n > kSaveNameSize) return SaveGameFail("the %s has the impossible length %d", what, n);
  char text[kSaveNameSize] = {};
  file.ReadString(text, n);
  if (file.Failed()) return SaveGameFail("the %s is cut off", what);
  // The first zero has to be the last character counted. For n = 6 that means text[5] is zero and
  // the five characters before it are not.
  if (text[n - 1] != '\0' || strnlen(text, size_t(n)) != size_t(n - 1))
    return SaveGameFail("the %s does not end where its length says", what);
  std::memcpy(out, text, kSaveNameSize);
  return true;
}

// A 64-character name field; it must hold its terminating zero.
void WriteNameField(SaveStream& file, const char* name) {
  char field[kSaveNameSize] = {};
  std::memcpy(field, name, strnlen(name, kSaveNameSize - 1));
  file.WriteString(field, kSaveNameSize);
}

bool ReadNameField(SaveStream& file, char out[kSaveNameSize], const char* what) {
  char field[kSaveNameSize] = {};
  file.ReadString(field, kSaveNameSize);
  if (file.Failed()) return SaveGameFail("the %s is missing or damaged", what);
  // A field with no zero in its 64 characters could not be used as a C string by the callers.
  if (strnlen(field, kSaveNameSize) == kSaveNameSize) return SaveGameFail("the %s has no end", what);
  std::memcpy(out, field, kSaveNameSize);
  return true;
}

void CopyName(char* out, const char* text) { std::snprintf(out, kSaveNameSize, "%s", text); }

}  // namespace

const char* SaveGameError() { return gSaveGameError; }
void ClearSaveGameError() { gSaveGameError[0] = '\0'; }

bool SaveGameFail(const char* format, ...) {
  // The 16 bytes held back are for the prefix "Bad save game: ", 15 characters, and the final
  // zero, so the second snprintf never cuts the text. Formatting into a local buffer first also
  // lets an argument point into gSaveGameError.
  char text[sizeof gSaveGameError - 16];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::snprintf(gSaveGameError, sizeof gSaveGameError, "Bad save game: %s", text);
  DebugPrintf("%s\n", gSaveGameError);
  return false;
}

// The order of the writes is the file format, and the four loading steps must read in the same
// order. The names are written twice because two steps need them: LoadSaveNames takes the counted
// pair and LoadSaveSettings the fixed fields.
bool WriteSaveGame(FILE* file) {
  ClearSaveGameError();
  if (!file) return SaveGameFail("no file to write");
  if (!gLocalPlayer) return SaveGameFail("there is no local player to save");
  SaveStream s(file);
  WriteCountedName(s, gLevelsFolderName);
  WriteCountedName(s, gLevelName);
  WriteNameField(s, gMissionFileName);
  WriteNameField(s, gLevelName);
  s.WriteLongs(gMultiplayerSettings, kNumMultiplayerSettings);
  Battle().SavePowerupSettings(s);
  // A reason already recorded by the failing part is more exact, so the general message is used
  // only when there is none. ClearSaveGameError at the start of each step makes this test
  // reliable, and the load steps use the same pattern.
  if (!gLocalPlayer->Save(s)) return SaveGameError()[0] ? false : SaveGameFail("the local player's record failed");
  if (Player* world = WorldPlayerIfActive(); world && !world->Save(s))
    return SaveGameError()[0] ? false : SaveGameFail("the world player's record failed");
  Units().SavePathPlanner(s);
  Units().SaveGateChains(s);
  Units().SaveCheckpointRoutes(s);
  SaveScriptVariables(s);
  s.WriteInt(gGameTick);
  if (s.Failed() || std::ferror(file)) return SaveGameFail("the record could not be written");
  return true;
}

bool SaveGame(const char* path) {
  ClearSaveGameError();
  if (!path || !path[0]) return SaveGameFail("no file name to save to");
  if (Net().IsNetworkGame()) return SaveGameFail("network games are not saved");
  fs::ReplacingFile out(path);
  if (!out.File()) return SaveGameFail("%s", out.Error());
  // A write that failed on the disk is said as such, not as the record that met it.
  if (!WriteSaveGame(out.File())) return out.Error()[0] ? SaveGameFail("%s", out.Error()) : false;
  // Commit is reached only after the whole record was written, so each earlier return leaves
  // without replacing the old file.
  if (!out.Commit()) return SaveGameFail("%s", out.Error());
  return true;
}

bool LoadSaveNames(FILE* file) {
  ClearSaveGameError();
  SaveStream s(file);
  char folder[kSaveNameSize];
  char level[kSaveNameSize];
  // Both names are read into locals first, so a damaged level name does not leave a new folder
  // name beside the old level.
  if (!ReadCountedName(s, folder, "levels folder name") || !ReadCountedName(s, level, "level name")) return false;
  CopyName(gLevelsFolderName, folder);
  CopyName(gLevelName, level);
  return true;
}

bool LoadSaveSettings(FILE* file) {
  ClearSaveGameError();
  SaveStream s(file);
  char mission[kSaveNameSize];
  char level[kSaveNameSize];
  int32_t settings[kNumMultiplayerSettings] = {};
  if (!ReadNameField(s, mission, "mission file name") || !ReadNameField(s, level, "level file name")) return false;
  s.ReadLongs(settings, kNumMultiplayerSettings);
  if (s.Failed()) return SaveGameFail("the multiplayer settings are missing or damaged");
  // This is the last read of the step. The names and multiplayer settings held in locals are
  // copied to the globals only once it has succeeded.
  if (!Battle().LoadPowerupSettings(s) || s.Failed())
    return SaveGameError()[0] ? false : SaveGameFail("the power-up settings are missing or damaged");
  CopyName(gMissionFileName, mission);
  CopyName(gLevelName, level);
  std::memcpy(gMultiplayerSettings, settings, sizeof settings);
  return true;
}

bool LoadSavePlayers(FILE* file) {
  ClearSaveGameError();
  if (!gLocalPlayer) return SaveGameFail("there is no local player to load into");
  SaveStream s(file);
  Player* world = WorldPlayerIfActive();
  // Must be set before Load runs, and set again for the world player, since the unit classes look
  // here for the player they belong to.
  gLoadingPlayer = gLocalPlayer;
  bool ok = gLocalPlayer->Load(s);
  if (ok && world) {
    gLoadingPlayer = world;
    ok = world->Load(s);
  }
  // Cleared before the result is checked, so a failed load does not leave it set either.
  gLoadingPlayer = nullptr;
  if (!ok) return SaveGameError()[0] ? false : SaveGameFail("a player record is damaged");

  // Resolving waits until both records are loaded, so that an identity in one record can refer to
  // an object from the other.
  gLocalPlayer->ResolveGUIDs();
  if (world) world->ResolveGUIDs();

  if (!Units().LoadPathPlanner(s) || s.Failed())
    return SaveGameError()[0] ? false : SaveGameFail("the path planner's record is damaged");
  if (!Units().LoadGateChains(s) || s.Failed())
    return SaveGameError()[0] ? false : SaveGameFail("the gate chains' records are damaged");
  if (!Units().LoadCheckpointRoutes(s) || s.Failed())
    return SaveGameError()[0] ? false : SaveGameFail("the checkpoint routes' records are damaged");
  // The script's part comes after the players because it looks up its named units by GUID, and
  // those objects must exist by then.
  return LoadScriptVariables(s);
}

bool LoadSaveTick(FILE* file) {
  ClearSaveGameError();
  SaveStream s(file);
  int32_t tick = 0;
  s.ReadInt(&tick);
  if (s.Failed()) return SaveGameFail("the game tick is missing");
  // The largest tick accepted is 67108862. Times 32 and with 32 more added it is 2147483616, which
  // still fits a signed 32-bit value.
  if (tick < 0 || tick > kMaxSavedTick) return SaveGameFail("the game tick %d is out of range", tick);
  gGameTick = tick;
  // Moves the level start back so that the elapsed time agrees with the restored tick, plus one
  // tick of 32 ms. For tick 100 the start lies 3232 ms before now.
  gLevelStartTime = os::GetTimeMs() - static_cast<uint32_t>(tick) * 32u - 32u;
  return true;
}
