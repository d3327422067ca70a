/*
 * Feeds a recorded input script to the input devices in step with the level's ticks. The events
 * are kept sorted by time, and one cursor, gNext, separates those already played or skipped from
 * those to come. After a load, a run rewinds to its starting tick, then uses NextInputTick to end
 * its frames where input is due and PlayInputAt to deliver it.
 */
#include "tools/levelrun/input_replay.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/core/window_proc.h"
#include "app/input/input.h"
#include "app/core/game_clock.h"
#include "game/input_poll.h"
#include "platform/input/device.h"
#include "platform/input/input_script.h"

namespace levelrun {

namespace {

std::vector<input::ScriptEvent> gEvents;
size_t gNext = 0;
bool gLoaded = false;

// The tick before which an event plays.
int32_t TickOf(const input::ScriptEvent& e) { return int32_t((uint64_t(e.timeMs) + kTickMs - 1) / kTickMs); }

}  // namespace

bool LoadInputReplay(const std::string& path, std::string* error) {
  // Clearing first means a failed load leaves no replay behind, not the previous one.
  ClearInputReplay();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<input::ScriptEvent> events;
  if (!input::ParseInputScript(text, &events, error)) return false;
  // The stable sort keeps script order for equal times, so a press and release at the same
  // millisecond do not swap.
  std::stable_sort(events.begin(), events.end(),
                   [](const input::ScriptEvent& a, const input::ScriptEvent& b) { return a.timeMs < b.timeMs; });
  gEvents = std::move(events);
  gLoaded = true;
  return true;
}

// Events of the tick itself stay due: for tick 10, one at 288 ms (tick 9) is skipped and one at
// 320 ms is kept.
void RewindInputReplay(int32_t tick) {
  gNext = 0;
  while (gNext < gEvents.size() && TickOf(gEvents[gNext]) < tick) ++gNext;
}

// Only looks ahead; the cursor stays where it is.
int32_t NextInputTick(int32_t from) {
  for (size_t i = gNext; i < gEvents.size(); ++i)
    if (TickOf(gEvents[i]) > from) return TickOf(gEvents[i]);
  return -1;
}

bool PlayInputAt(int32_t tick) {
  bool quit = false, played = false;
  while (gNext < gEvents.size() && TickOf(gEvents[gNext]) <= tick) {
    const input::ScriptEvent& e = gEvents[gNext++];
    played = true;
    switch (e.kind) {
      case input::ScriptEvent::Kind::kKey:
        input::InjectKey(uint32_t(e.a), e.down);
        break;
      case input::ScriptEvent::Kind::kMouse:
        input::InjectMouseMotion(e.a, e.b);
        break;
      case input::ScriptEvent::Kind::kButton:
        input::InjectMouseButton(e.a, e.down);
        break;
      case input::ScriptEvent::Kind::kWheel:
        input::InjectMouseWheel(e.a);
        break;
      case input::ScriptEvent::Kind::kQuit:
        quit = true;
        break;
      case input::ScriptEvent::Kind::kPointer:
      case input::ScriptEvent::Kind::kText:
        // Window messages for the front end: a level run has none.
        break;
    }
  }
  // One poll follows the whole batch, and none runs when nothing was due. A quit does not cut the
  // batch short.
  if (played) PollInput(GetMainWindow());
  return quit;
}

bool HasInputReplay() { return gLoaded; }

void ClearInputReplay() {
  gEvents.clear();
  gNext = 0;
  gLoaded = false;
}

}  // namespace levelrun
