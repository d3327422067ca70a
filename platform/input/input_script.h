#pragma once
// Scripted input for deterministic runs: a text file of timed key and mouse events that are
// handed to the devices (as injected records) when the program clock reaches their time.
//
//   # a comment; blank lines are skipped
//   <ms> key <code> down|up      a key by its scan code (platform/input/dinput_keys.h)
//   <ms> mouse <dx> <dy>         relative mouse motion
//   <ms> button <0-3> down|up
//   <ms> wheel <delta>
//   <ms> pointer <x> <y>         the pointer to a place of the picture (a mouse-move message)
//   <ms> text <word>             the word's characters typed (character messages)
//   <ms> quit                    the program is asked to end (WM_QUIT)
//
// Keys and buttons reach the window's message queue too, as real input does: a key as its
// key-down or key-up message (virtual key, scan code, extended bit), a button as its button
// message at the pointer.
//
// Times are milliseconds of the program clock (platform/os/clock.h) since the script started,
// in any order (they are played sorted, lines of one time in file order). The events are
// played at the start of the message pump.

#include <cstdint>
#include <string>
#include <vector>

namespace input {

struct ScriptEvent {
  enum class Kind { kKey,
                    kMouse,
                    kButton,
                    kWheel,
                    kPointer,
                    kText,
                    kQuit };
  uint32_t timeMs = 0;
  Kind kind = Kind::kKey;
  int a = 0, b = 0;  // key code / dx / button / delta; dy
  bool down = false;
  std::string text;  // kText
};

// The events of a script text; false with a message naming the first bad line (nothing kept).
bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>* out, std::string* error);

// Plays the file from now on; false (with a diagnostic) when it cannot be read or parsed.
bool StartInputScript(const char* path);
// With SARNHOLD_INPUT=<file> in the environment, StartInputScript of that file; a script that
// cannot be read ends the program with a message (a test run must not go on without its input).
void StartInputScriptFromEnvironment();
void StopInputScript();
// Hands in every event that is due (the message pump calls it); the number handed in.
int PlayDueScriptEvents();
// Events not played yet.
int PendingScriptEvents();

}  // namespace input
