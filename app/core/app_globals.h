#pragma once
// The application's globals: alive for the whole process, set by start-up and the command
// line, read across the program.

#include <cstdint>

// The module handle of the program (there is none here: null).
extern void* gAppInstance;
// 1 once the main window exists; then the wParam of the last WM_ACTIVATEAPP.
extern int gAppActive;

// The file name of the level to play: the one named on the command line ("" otherwise), later
// the one the shell chose. The command line puts at most kCommandLineLevelChars into it.
constexpr int kLevelFileNameSize = 128;
constexpr int kCommandLineLevelChars = 63;
extern char gLevelFileName[kLevelFileNameSize];
// The folder the level files are read from ("grids" or "custom"): the shell's level lists
// choose it, and it goes back to "grids" after every level.
constexpr int kLevelFolderSize = 8;
extern char gLevelFolder[kLevelFolderSize];

extern int gAllAttribsFlag;         // "-allattribs": every attribute record is kept
extern int gIForceFlag;             // "-iforce": probe the force-feedback stick at start-up
extern int gIForceLoaded;           // the stick's library is loaded and a stick was found
extern int32_t gIForceStickPos[2];  // the first position read from the stick
extern int gComPort;                // "-com1" / "-com2" (nothing reads it)
extern int gShowIntro;              // 1 unless "-dontshowintro"
// The software builds' terrain tile packs, for the whole run: use them (cleared by
// "-dontusebinary", "-generatebinary" and by a level whose packs do not load) and write them
// (set by "-generatebinary" and by a level whose packs do not load).
extern int gUseTilePacks;
extern int gWriteTilePacks;
extern int gTestScriptFlag;  // "-testscript"
extern int gNoArenaFlag;     // 1 unless "-useramlock"
extern int gMemoryLevel;     // 1, or 2 with 60 MB of physical memory or more

// 1 while a network game is being set up or played (the multiplayer screens and the session
// set it; the level, the frame and the sound read it).
extern int gNetworkGame;

// The append-only error file: the name start-up set, or "settings\ERRORFILE.TXT" while none
// is set.
const char* GetErrorFileName();
void SetErrorFileName(const char* name);  // null clears it

// The program's game state: 0 at program start, 10 while a level starts, 11 while it is
// played, 12 while it is torn down; 1 to 8 between levels (multiplayer session and shell).
extern int gGameState;
constexpr int kGameStateStarting = 10;
constexpr int kGameStatePlaying = 11;
constexpr int kGameStateTearingDown = 12;

// Set by RequestLevelExit; the level's message pump ends when it is set.
extern int gLevelExitRequested;
// Asks the play loop to leave the level; returns the previous request flag.
int RequestLevelExit();

// The line that tells why the level ended (shown by the debrief screen).
constexpr int kLevelEndMessageSize = 128;
void SetLevelEndMessage(const char* text);
const char* GetLevelEndMessage();
