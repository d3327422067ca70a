#pragma once
// Helpers of the demo-level runs of the tank tests: an input script written to a temporary
// file, the level entered in the test's own process with a script, a levelrun process in a
// game folder of its own and the hashes it prints, and the power-ups lying about.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "common/headless_game.h"
#include "tank/powerup.h"
#include "tools/levelrun/headless_level.h"
#include "tools/levelrun/input_replay.h"
#include "app/core/class_ids.h"
#include "world/player.h"

namespace tank_demo_run {

// The lake run's drive (ticks are 32 ms): the mouse turns the turret left before the tank
// moves (the hull follows it once it drives); full throttle from tick 10 over the lives
// power-up left of the start lane; from tick 140 the mouse turns it right, north along the
// clear way to the lake, where it drowns in the deep water near tick 1265.
constexpr const char* kLakeDriveScript =
    "100 mouse 40 0\n"
    "164 mouse 40 0\n"
    "228 mouse 40 0\n"
    "320 key 200 down\n"
    "4480 mouse -40 0\n"
    "4544 mouse -40 0\n"
    "4608 mouse -40 0\n"
    "4672 mouse -40 0\n"
    "4736 mouse -40 0\n"
    "4800 mouse -40 0\n"
    "4864 mouse -40 0\n"
    "4928 mouse -40 0\n";

// The start of the strike runs: the sight lowered onto the forward outpost's bunker (eleven
// small mouse steps down) and the typed code that puts the four strike kinds on F1 to F4 typed
// on the chat line (Enter, O K R E, Enter), all before 1.4 s.
inline std::string StrikeKeysOnTheBunker() {
  std::string script;
  for (int i = 0; i < 11; ++i) script += std::to_string(100 + 32 * i) + " mouse 0 4\n";
  int at = 700;
  for (int key : {28, 24, 37, 19, 18, 28}) {
    script += std::to_string(at) + " key " + std::to_string(key) + " down\n";
    script += std::to_string(at + 40) + " key " + std::to_string(key) + " up\n";
    at += 100;
  }
  return script;
}

// The script in a new temporary file; its path, or empty when it cannot be written.
inline std::string WriteScript(const char* text) {
  char path[] = "/tmp/tank_demo_input_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  const ssize_t n = ssize_t(std::char_traits<char>::length(text));
  const bool ok = write(fd, text, size_t(n)) == n;
  close(fd);
  return ok ? path : "";
}

// Loads the input script (none when it is empty); false with the reason when it fails.
inline bool LoadScript(const char* script, std::string* error) {
  const std::string path = WriteScript(script);
  if (path.empty()) return *error = "the script cannot be written", false;
  const bool loaded = levelrun::LoadInputReplay(path, error);
  std::remove(path.c_str());
  return loaded;
}

// levelrun's lines for a run of the demo level in a game folder of its own, with the input
// script unless it is empty; "failed:" first when it did not end well.
inline std::string LevelRun(const std::string& script, const std::string& args) {
  test_game::GameFolder folder("tank_levelrun");
  std::string command = "cd '" + folder.Dir().string() + "' && ";
  if (!script.empty()) command += "SARNHOLD_INPUT='" + script + "' ";
  command += std::string("'") + LEVELRUN_EXE + "' " + args + " 2>/dev/null < /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) out += line;
  return pclose(pipe) == 0 ? out : "failed:\n" + out;
}

// The hash of the line that starts with the word.
inline std::string HashOf(const std::string& out, const std::string& word) {
  const size_t at = out.find(word + " tick");
  if (at == std::string::npos) return "";
  const size_t hash = out.find("hash ", at);
  return hash == std::string::npos ? "" : out.substr(hash + 5, 16);
}

// Every power-up within the reach of the point (on the ground plane), by each player's lists.
template <typename Visit>
void ForEachPowerupNear(const Vector3& at, float reach, Visit visit) {
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* head : {p->MobileList(), p->OrderedList(), p->StaticList()})
      for (GameObject* o = head->NextLive(); o; o = o->NextLive())
        if (o->IsKindOf(kClassPowerup) &&
            std::hypot(o->m_placement.position.x - at.x, o->m_placement.position.z - at.z) <= reach)
          visit(static_cast<PowerupObject*>(o));
  }
}

}  // namespace tank_demo_run

// The headless game started in its folder of its own (a test's test_game::HeadlessGame) on the
// demo level with the input script; the test ends when a step fails (skipped when the game
// cannot be started again in this process).
#define ENTER_DEMO_LEVEL(game, script)                                             \
  do {                                                                             \
    std::string scriptError_;                                                      \
    ASSERT_TRUE(tank_demo_run::LoadScript(script, &scriptError_)) << scriptError_; \
    START_HEADLESS_GAME(game);                                                     \
    ASSERT_TRUE((game).EnterLevel("demo.lfl")) << "the level does not start";      \
  } while (0)
