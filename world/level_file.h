#pragma once
// The level file (grids\<name>.lfl): a small text file of keyword lines that names the
// level's start file and mission script, its sky, sun, palette, light and fog, weather and
// environment, the multiplayer limits and the power-up rules. InitLevelVariables sets every
// level variable to its default, ParseLflFile reads the keyword lines over them.
//
// Also the data-line reader that the level file, the start file and the mission script
// share: it skips comment lines ('#' as the first character that is not white space) and
// blank lines.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "render/level_vars.h"

// Longest data line of a level or start file, with its newline and zero.
constexpr int kLevelLineSize = 512;

// The environment types of "ENVIRONMENT_TYPE:", by index.
enum EnvironmentType : int32_t {
  kGrassEnvironment = 0,
  kSnowEnvironment = 1,
  kDirtEnvironment = 2,
  kTechEnvironment = 3,
  kLavaEnvironment = 4,
};
constexpr int kNumEnvironmentTypes = 5;
// The names compared (without regard to case) with the value of "ENVIRONMENT_TYPE:".
extern const char* const kEnvironmentTypeNames[kNumEnvironmentTypes];
// The exit code of a level file whose environment type is none of the five.
constexpr int kBadEnvironmentExitCode = 12;

// The default sky drift step (the 32-bit float 0x3B5A740E).
constexpr float kDefaultSkyDriftStep = 0.0033333334f;
// The sky used when a level names none.
constexpr const char* kDefaultSkyName = "tempsky";

// The multiplayer settings block: 16 words that the multiplayer screens and the network set-up
// also write and send, and that a saved game stores.
constexpr int kNumMultiplayerSettings = 16;
constexpr int kMpWorldPlayerPlays = 0;  // the world player takes part in a network game
constexpr int kMpNoSlkObjects = 1;      // the start file's objects are not created
constexpr int kMpRandomStartSlots = 2;  // network players are seated on random start slots
constexpr int kMpHasScript = 3;         // the level has a mission script ("SCRIPT_FILE:")
constexpr int kMpRandomPowerups = 4;
constexpr int kMpLivesLimit = 10;
constexpr int kMpFragLimit = 11;
constexpr int kMpLapsLimit = 12;
constexpr int kMpTimeLimit = 13;
constexpr int kMpLevelFunds = 15;
extern int32_t gMultiplayerSettings[kNumMultiplayerSettings];
// The shell controller's state code that keeps the multiplayer settings block as it is.
constexpr int kShellStateKeepsMpSettings = 52;

// The two per-game fund words of the level: the level funds in a network game, 0 otherwise.
extern int32_t gLevelFunds[2];

// Every level variable at its default; the multiplayer settings block too unless the shell
// keeps it (state code 52); the power-up settings reset.
void InitLevelVariables();

// Reads the keyword lines of a level file over the level variables. 1 when the file was read
// (up to "END_LFL_FILE" or the end of the file); 0 when it cannot be opened in a network game.
// Outside a network game a missing file ends the program (code 0), as do the bad power-up
// lines; an unknown environment type ends it with code 12.
int ParseLflFile(const char* path);
// The same reading without ending the program: 1 read; 0 the file cannot be opened; -1 a line
// the level cannot be played with. On failure *exitCode is the code ParseLflFile would end the
// program with and why the message (no line feed).
int ReadLflFile(const char* path, int* exitCode, char* why, size_t whySize);

// Seconds of a level file as simulation ticks (seconds * 1000 / 32, truncated), clamped to the
// int32 range.
int32_t SecondsToTicks(int32_t seconds);

// Cuts every word of a line (a run of characters other than blanks, tabs and line ends) to at
// most maxChars characters, in place, so that a bounded "%Ns" field takes a whole word and
// the fields after it still line up.
void CutLongWords(char* line, int maxChars);

// The next data line of a text file into buffer (with its newline): lines whose first
// character that is not white space is '#', and lines of white space only, are skipped. A
// line longer than the buffer is cut and the rest of it dropped. Each line read counts into
// *lineCounter when given. 1 with a line; 0 at the end of the file, the buffer left as it was.
int ReadDataLine(char* buffer, int size, FILE* file, int* lineCounter);
