/*
 * Plays a timed text script as if someone were at the keyboard and mouse. StartInputScript reads
 * the file, has ParseInputScript turn it into a sorted list, notes the clock and registers a pump
 * listener. At each call the listener runs PlayDueScriptEvents, which plays whatever has come due.
 * Keys and buttons go two ways, as records to the input devices and as translated SDL events to
 * the window; the other kinds take only one of these ways. The list, the position in it and the
 * start time are shared by these functions until StopInputScript clears the script.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <SDL.h>

#include "platform/input/device.h"
#include "platform/input/dinput_keys.h"
#include "platform/os/cursor.h"
#include "platform/os/window.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "platform/os/messages.h"

namespace input {

namespace {

std::vector<ScriptEvent> gEvents;
// Index of the next event to play; those before it are done.
std::size_t gNext = 0;
uint32_t gStart = 0;
bool gActive = false;

void Listener() { PlayDueScriptEvents(); }

uint32_t gButtonsHeld = 0;  // SDL button masks of the scripted buttons held

// A key as the window sees it: the SDL key event of the key's place, translated into its
// key message as the pump would.
void PostKeyMessage(int code, bool down) {
  const int scancode = ScancodeOfKeyCode(static_cast<uint32_t>(code));
  // A code that belongs to no SDL key gives no window message.
  if (scancode <= 0) return;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  os::TranslateSdlEvent(event);
}

// The button indexes the table unchecked, so it must be 0 to 3; the parser enforces that.
void PostButtonMessage(int button, bool down) {
  static const uint8_t kSdlButton[kMouseButtonCount] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE,
                                                        SDL_BUTTON_X1};
  const uint8_t sdl = kSdlButton[button];
  // Updated before the event is sent, so later pointer moves carry the held buttons: left (1) and
  // right (4) together give 5.
  if (down) gButtonsHeld |= SDL_BUTTON(sdl);
  else gButtonsHeld &= ~SDL_BUTTON(sdl);
  int x = 0, y = 0;
  os::GetCursorPos(&x, &y);
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = sdl;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  os::TranslateSdlEvent(event);
}

// Moves the cursor and tells the window, but makes no device record; a script needs a mouse line
// for relative motion.
void MovePointer(int x, int y) {
  os::SetCursorPos(x, y);
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.state = gButtonsHeld;
  event.motion.x = x;
  event.motion.y = y;
  os::TranslateSdlEvent(event);
}

bool ParseDown(const std::string& word, bool* down) {
  if (word == "down") *down = true;
  else if (word == "up") *down = false;
  else return false;
  return true;
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>* out, std::string* error) {
  // Filled locally, so a bad line leaves the caller's list as it was.
  std::vector<ScriptEvent> events;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // The file is read in binary mode, so lines ending in CR LF still carry the CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream in(line);
    long long time = -1;
    std::string what, extra;
    ScriptEvent e;
    // Read into 64 bits so that a time too big for timeMs is refused, not cut: 4294967295 passes
    // and 4294967296 fails.
    bool ok = static_cast<bool>(in >> time >> what) && time >= 0 && time <= 0xFFFFFFFFLL;
    if (ok) {
      e.timeMs = static_cast<uint32_t>(time);
      std::string updown;
      if (what == "key") {
        e.kind = ScriptEvent::Kind::kKey;
        ok = static_cast<bool>(in >> e.a >> updown) && e.a >= 0 && e.a < 256 && ParseDown(updown, &e.down);
      } else if (what == "mouse") {
        e.kind = ScriptEvent::Kind::kMouse;
        ok = static_cast<bool>(in >> e.a >> e.b);
      } else if (what == "button") {
        e.kind = ScriptEvent::Kind::kButton;
        ok = static_cast<bool>(in >> e.a >> updown) && e.a >= 0 && e.a < kMouseButtonCount &&
             ParseDown(updown, &e.down);
      } else if (what == "wheel") {
        e.kind = ScriptEvent::Kind::kWheel;
        ok = static_cast<bool>(in >> e.a);
      } else if (what == "pointer") {
        e.kind = ScriptEvent::Kind::kPointer;
        ok = static_cast<bool>(in >> e.a >> e.b) && e.a >= -32768 && e.a < 32768 && e.b >= -32768 && e.b < 32768;
      } else if (what == "text") {
        e.kind = ScriptEvent::Kind::kText;
        ok = static_cast<bool>(in >> e.text);
      } else if (what == "quit") {
        e.kind = ScriptEvent::Kind::kQuit;
      } else {
        ok = false;
      }
      // Leftover words make the line bad, so "100 quit now" fails, and so does a text line with
      // two words: the typed text cannot contain blanks.
      if (ok && (in >> extra)) ok = false;
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(number) + ": \"" + line + "\"";
      return false;
    }
    events.push_back(e);
  }
  // Stability keeps lines of equal time in file order, so a "down" written before an "up" at the
  // same time is played first.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& x, const ScriptEvent& y) { return x.timeMs < y.timeMs; });
  *out = std::move(events);
  return true;
}

bool StartInputScript(const char* path) {
  // Done before the new file is opened, so a failed start leaves no script running.
  StopInputScript();
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) {
    DebugPrintf("input script: %s cannot be opened\n", path ? path : "(null)");
    return false;
  }
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  std::string error;
  std::vector<ScriptEvent> events;
  if (!ParseInputScript(text, &events, &error)) {
    DebugPrintf("input script: %s: bad %s\n", path, error.c_str());
    return false;
  }
  gEvents = std::move(events);
  gNext = 0;
  // Taken after parsing, so the time spent loading does not count against the script.
  gStart = os::GetTimeMs();
  gActive = true;
  os::AddPumpListener(Listener);
  return true;
}

void StartInputScriptFromEnvironment() {
  const char* path = std::getenv("SARNHOLD_INPUT");
  if (!path || !*path) return;
  if (!StartInputScript(path)) FatalExit(1, "SARNHOLD_INPUT: the input script %s cannot be played\n", path);
}

void StopInputScript() {
  // The listener was added only if a script is active, so stopping twice, or before any start, is
  // harmless.
  if (gActive) os::RemovePumpListener(Listener);
  gActive = false;
  gEvents.clear();
  gNext = 0;
}

int PlayDueScriptEvents() {
  if (!gActive) return 0;
  // Unsigned subtraction stays right when the clock wraps: a start at 0xFFFFFFF0 and a clock of
  // 0x10 give 32 ms.
  const uint32_t now = os::GetTimeMs() - gStart;
  int played = 0;
  // Catches up after a slow frame: all events now due are played in this one call.
  while (gNext < gEvents.size() && gEvents[gNext].timeMs <= now) {
    const ScriptEvent& e = gEvents[gNext++];
    ++played;
    switch (e.kind) {
      case ScriptEvent::Kind::kKey:
        InjectKey(static_cast<uint32_t>(e.a), e.down);
        PostKeyMessage(e.a, e.down);
        break;
      case ScriptEvent::Kind::kMouse:
        InjectMouseMotion(e.a, e.b);
        break;
      case ScriptEvent::Kind::kButton:
        InjectMouseButton(e.a, e.down);
        PostButtonMessage(e.a, e.down);
        break;
      case ScriptEvent::Kind::kPointer:
        MovePointer(e.a, e.b);
        break;
      case ScriptEvent::Kind::kText:
        // Unsigned bytes keep values above 127 positive. The word goes out byte by byte, so a
        // multi-byte UTF-8 character becomes several messages.
        for (unsigned char c : e.text) os::PostMessage(os::MainWindowHandle(), os::WM_CHAR, c, 1);
        break;
      case ScriptEvent::Kind::kWheel:
        InjectMouseWheel(e.a);
        break;
      case ScriptEvent::Kind::kQuit:
        os::PostQuitMessage(0);
        break;
    }
  }
  return played;
}

int PendingScriptEvents() { return gActive ? static_cast<int>(gEvents.size() - gNext) : 0; }

}  // namespace input
