#pragma once
// The mission save: a mission in progress written to a file and played on later from the
// same point. SaveGame writes a mission save file ("settings\saves\*.sfl"); a campaign save
// embeds the same record in its own file through WriteSaveGame. A level start reads the
// record in four steps while it builds the level: the names before the level file is parsed,
// the settings before the players are seated, the players and the world state once the
// level's objects exist, and the clock last.
//
// The record, in file order (tagged items unless raw): the levels folder name and the level
// name (each a count n and n characters with the terminating zero); the mission file name and
// the level name again (64 characters each); the 16 multiplayer settings words; the power-up
// settings; the local human player's record; the world player's record (when it takes part);
// the path planner, the gate chains and the checkpoint routes; the mission script's state
// (20 raw words, then its variables and named units); the game tick.
//
// Every reader checks what it reads (tags, lengths, counts, object types with a class) and
// answers false with the reason in SaveGameError() when the save is damaged; what a step has
// not yet changed stays as it was (a player record is applied only when it is whole).

#include <cstdint>
#include <cstdio>

class Player;
class SaveStream;

// The levels folder ("grids", or the custom folder chosen in the shell) and the mission file
// the shell started, as a save records them.
constexpr int kSaveNameSize = 64;
extern char gLevelsFolderName[kSaveNameSize];
extern char gMissionFileName[kSaveNameSize];

// While a save is read, the player whose objects are being loaded (the unit classes read it
// in their Load); null otherwise.
extern Player* gLoadingPlayer;

// Writes the record to a temporary file beside the path and renames it over the old file,
// so a failed save never destroys the previous one. False (old file untouched) when the file
// cannot be written, in a network game, or when the world cannot be saved.
bool SaveGame(const char* path);
// Writes the record at the file's current position; false when it could not be written whole.
bool WriteSaveGame(FILE* file);

// The four reading steps; each false when the save is damaged.
bool LoadSaveNames(FILE* file);
bool LoadSaveSettings(FILE* file);
bool LoadSavePlayers(FILE* file);
// The saved tick into gGameTick; the clock then continues from it.
bool LoadSaveTick(FILE* file);

// The mission script's part of the record.
void SaveScriptVariables(SaveStream& file);
bool LoadScriptVariables(SaveStream& file);

// Why the last failed save or load failed ("" after a success).
const char* SaveGameError();
// Records the reason (also sent to DebugPrintf); always false, for `return SaveGameFail(...)`.
bool SaveGameFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearSaveGameError();
