#pragma once
// The input script of a headless run (SARNHOLD_INPUT=FILE): its key, mouse and button events
// are handed to the devices at the level's tick (an event at t ms plays before the first tick
// whose start, tick x 32 ms, is at or after t) and the game's input step reads them, as the
// game program's input does.

#include <cstdint>
#include <string>

namespace levelrun {

// Reads the script; false with a message naming the first bad line.
bool LoadInputReplay(const std::string& path, std::string* error);
// From the script's start again, without the events before the tick (a run loaded from a save
// plays on from its tick).
void RewindInputReplay(int32_t tick);
// The first tick after from at which an event is due, or -1 when none is left.
int32_t NextInputTick(int32_t from);
// Plays every event due at or before the tick and runs the input step; true when a "quit"
// came.
bool PlayInputAt(int32_t tick);
bool HasInputReplay();
void ClearInputReplay();

}  // namespace levelrun
