#pragma once
// The level play loop: PlayLevel plays one level from its files to its end. It reads the
// level file and its objectives (SetupLevel), seats the players on start slots
// (AssignPlayerSlots), builds the level's world (PlaylevelInit), fixes the start time of the
// game clock, runs the level's message pump (MainLoop) until the level is left, and releases
// everything the level made (CleanupLevel). A level whose start fails is not played: the
// tear-down runs at once and the end message tells why.

#include <cstdint>
#include <cstdio>

class Player;

// 0 at program start, 10 while a level starts, 11 while it is played, 12 while it is torn
// down; 1 to 8 between levels (multiplayer session and shell).
extern int gGameState;
constexpr int kGameStateStarting = 10;
constexpr int kGameStatePlaying = 11;
constexpr int kGameStateTearingDown = 12;

// The tick at which the level began (0, 1 or the saved tick).
extern int32_t gLevelStartTick;
// gNetworkGame as it was when the level began.
extern int gNetworkAtStart;
// Set by RequestLevelExit; MainLoop ends when it is set.
extern int gLevelExitRequested;
// Set when WM_QUIT is seen; ends MainLoop and the shell.
extern int gQuitRequested;
// What MainLoop runs when idle: DoFrame during a level, null otherwise.
extern void (*gFrameCallback)();
// 0 at level start and end, 1 after the first frame was drawn.
extern int gFrameDrawn;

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

// Asks the play loop to leave the level; returns the previous request flag.
int RequestLevelExit();

// The line that tells why the level ended (shown by the debrief screen).
constexpr int kLevelEndMessageSize = 128;
void SetLevelEndMessage(const char* text);
const char* GetLevelEndMessage();

// The current level: the file name in the grids folder ("demo.lfl"), chosen by the shell or
// the command line, or restored from a saved game.
constexpr int kLevelNameSize = 64;
extern char gLevelName[kLevelNameSize];
// Sets gLevelName (cut to 63 characters).
void SetCurrentLevel(const char* name);

// A campaign save is recognised by its extension (".sav"): its mission part starts at the
// offset kept in its first four bytes. Mission saves take any other name (".sfl").
bool IsCampaignSave(const char* name);

// The saved game being read into the level (open from the start of PlayLevel until the clock
// is set), null otherwise.
extern FILE* gSavedGameFile;

// Plays the current level (its name in gLevelName): EnterLevel, the message pump when the level
// is ready, LeaveLevel. 1 when the level was played; 0 when its start failed (the end message
// says why).
int PlayLevel();
// The start of PlayLevel: the saved game opened, the level file read, the players seated, the
// level built and the clock started. 1 when the level is ready to be played; 0 when its start
// failed (the end message says why). LeaveLevel follows in either case.
int EnterLevel();
// The tear-down of PlayLevel: the weather, the textures, the sky and the 3D display, then
// CleanupLevel.
void LeaveLevel();
// The level file and its objectives; 1, or 0 when the level file cannot be read.
int SetupLevel();
// Seats the active players on start slots: 1, or 0 when the start file's slots cannot be
// read (the end message says why).
int AssignPlayerSlots();
// Builds the level; 1 when it is ready, 0 when the 3D display or the sky could not be opened
// (the end message says which). Fatal failures end the program.
int PlaylevelInit();
// The level's message pump; the wParam of the last message read.
uintptr_t MainLoop();
// Network host hand-over after the level.
void WaitForNewHost();
// Releases the level.
void CleanupLevel();
