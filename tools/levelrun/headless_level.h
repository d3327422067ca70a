#pragma once
// A level played without a window on the virtual clock: the game's initialisation in the game
// folder (the current folder), the level's start through the play loop's own start, frames of
// one tick each, saves and loads through the mission save, and the level's tear-down.

#include <cstdint>
#include <string>

namespace levelrun {

// The game folder of a program of the build (a benchmark): SARNHOLD_GAME_DIR when set, else
// the "game" folder beside the folder of the program (build/bench/x -> build/game).
std::string GameFolder();

// In the game folder of GameFolder: the game's start and the level's; false (with a message)
// when either fails (the benchmarks' set-up).
bool StartLevelInGameFolder(const char* levelName);
// The game's initialisation and the resource archives, the virtual clock, the local player
// seated; false when the folder has no game data.
bool StartHeadlessGame();
// Starts the level, from a saved game when one is named; false (with the end message on
// stderr) when the start failed. The tear-down runs then already.
bool EnterHeadlessLevel(const char* levelName, const char* saveName);
// One frame that simulates up to the tick (at most ticks ahead of now): the clock moves to the
// start of the tick's successor, the frame runs every tick missed since the last frame, then
// draws.
void RunFrameTo(int32_t tick);
// One frame of one tick.
void RunFrame();
// The hash of the world state a mission save holds.
uint64_t WorldStateHash();
// The level's tear-down.
void LeaveHeadlessLevel();
// The end of the game program as the game's shutdown and exit clean-up make it (the profile
// freed unwritten): the sound manager (whose mixer runs on a thread of its own), the CD
// player, the tables, pools and player records, the 3D device, the display, the input, the
// archives and the window; the settings the profile applied back to their defaults. The game
// can be started again in the same process afterwards.
void StopHeadlessGame();

}  // namespace levelrun
