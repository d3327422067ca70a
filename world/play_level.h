#pragma once
// The level play loop's globals that the application frame reads and writes.

// 0 at program start, 10 while a level starts, 11 while it is played, 12 while it is torn
// down; 1 to 8 between levels (multiplayer session and shell).
extern int gGameState;
constexpr int kGameStatePlaying = 11;

// Asks the play loop to leave the level; returns the previous request flag.
int RequestLevelExit();

// The line that tells why the level ended (shown by the debrief screen).
constexpr int kLevelEndMessageSize = 128;
void SetLevelEndMessage(const char* text);
const char* GetLevelEndMessage();
