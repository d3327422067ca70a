#pragma once
// The state of the current level that the world and the subsystems above it read: its name
// and saved game, when it began, and the players seated on its start slots.

#include <cstdint>
#include <cstdio>

class Player;

// The tick at which the level began (0, 1 or the saved tick).
extern int32_t gLevelStartTick;
// gNetworkGame as it was when the level began.
extern int gNetworkAtStart;
// Set when WM_QUIT is seen; ends the level's message pump and the shell.
extern int gQuitRequested;

// The active players, newest first (so in reverse slot order), walked by the tick.
extern Player* gActivePlayers;
// Human players whose slot is in use.
extern int gNumHumanPlayers;
// Human start slots of the level's start file (the world side's slot not counted).
extern int gNumStartSlots;
// When set, a level whose level file, start file or script cannot be used fails its start
// with the reason as its end message instead of ending the program (the shell sets it for the
// levels its screens start, so that the player is told and the shell goes on).
extern int gLevelStartReportsDamage;
// For each start slot the index of the player seated on it, -1 when free; slot 8 is the
// world player's.
constexpr int kNumStartSlots = 9;
constexpr int kWorldStartSlot = 8;
extern int gStartSlotOwner[kNumStartSlots];
// Bit i set for each player that was active when the last level ended.
extern uint16_t gActiveSlotMask;

// The current level: the file name in the grids folder ("demo.lfl"), chosen by the shell or
// the command line, or restored from a saved game.
constexpr int kLevelNameSize = 64;
extern char gLevelName[kLevelNameSize];
// Sets gLevelName (cut to 63 characters).
void SetCurrentLevel(const char* name);

// A campaign save is recognised by its extension (".sav"): its mission part starts at the
// offset kept in its first four bytes. Mission saves take any other name (".sfl").
bool IsCampaignSave(const char* name);

// The saved game being read into the level (open from the start of the level's start until
// the clock is set), null otherwise.
extern FILE* gSavedGameFile;
