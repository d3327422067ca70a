// levelrun [--level NAME] [--ticks N] [--frame-ticks F] [--hash-at TICK]... [--save FILE]
//          [--load FILE] [--repeat R] [--stats]
//
// Plays a level of the game folder (the current folder) headless on the virtual clock: starts
// it (from the saved game FILE with --load), runs N ticks (3000 by default) in frames of F
// ticks each (32 by default: a frame each second of game time, which runs the ticks it missed
// before it draws; 1 draws every tick), prints the world-state hash at each --hash-at tick
// (a frame ends there), saves the mission to FILE with --save, and tears the level down. Every line it prints is "<what> tick <T> hash <H>":
//   start  after the level started (for a load: the saved state just read back)
//   at     at a --hash-at tick
//   saved  after the save was written
//   end    after the last tick
// With --stats each pass prints, before its "end" line, one line per active player:
//   stats slot <S> kills <K> losses <L>      the kills and losses its statistics counted
//   infantry slot <S> kills <K> losses <L>   the part of them that were soldiers
// With --repeat R the level is played R times in one process, each from its start (a level
// start after a level end, as the front end does); the lines of each pass are printed.
// When the local player's mission ends (won or lost), the pass stops there and prints
//   mission tick <T> victory <V> <TEXT>      the tick, the victory flag and the end text
//   debrief <SLOT> <VALUE> <TEXT>            each debrief slot (0..6) that holds a text
//   debrief par <TEXT>                       the par-time text, when there is one
// before its "end" line.
// With SARNHOLD_INPUT=FILE in the environment the input script is played as the game program
// plays it, timed by the level's tick (tick x 32 ms; a run loaded at tick T plays the events
// after T), in every pass; its "quit" ends the pass there.
// With --net host --players N or --net join (and --name NAME) the level is a network game on
// the real clock: the host and N - 1 joiners meet through the session list (port base,
// targets and impairment from SARNHOLD_NET_PORT, SARNHOLD_NET_HOSTS, SARNHOLD_NETSIM), go
// through a headless stand-in of the set-up screen (the host names the level, each player
// marks ready once it is available, the host launches), the start handshake and the ticks.
// Each prints
//   net seated SLOT of N    its slot and the number of players
//   net start MS            the monotonic clock's millisecond at which tick 1 was due
// before its "start" line. SARNHOLD_FIXED_FRAME_MS is refused there. With --lobby L (1-30) the
// players meet through internet lobby L (SARNHOLD_LOBBY_SERVER and its companions): the host
// registers its game there, a joiner lists the lobby's games and joins the first by its
// address; the host closes its registration when it leaves.
// In a network level
//   --drive          steers the local tank on a fixed pattern (forward, a left and a right turn,
//                    fire every 2 s, standing still from tick 450)
//   --time-min M     (host) the game's time limit in minutes, as the set-up screen's
//                    "Time (min)" entry sets it
//   --net-log DIR    writes DIR/sent.txt (each tick item of the packets this machine sends) and
//                    DIR/recv-SLOT.txt (the items decoded from that peer): one line per item,
//                    the code in decimal and the payload in hex; DIR is made when it does
//                    not exist
// at each --hash-at tick it also prints
//   net tank SLOT X Z       the position of every active human slot's tank
// and whenever the host changes
//   net host SLOT           the new host's slot
// When the local player's mission ends, the "mission" and "debrief" lines are printed as in a
// single level and the ticks stop there. At the end of its ticks the player leaves the game (a
// host hands the role on first).
// The exit status is 0 when every step worked.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "app/core/game_clock.h"
#include "game/frame_tick.h"
#include "tools/levelrun/headless_level.h"
#include "platform/os/number_text.h"
#include "tools/levelrun/input_replay.h"
#include "tools/levelrun/net_play.h"
#include "tools/levelrun/net_setup.h"
#include "net/session.h"
#include "net/session_machine.h"
#include "platform/os/clock.h"
#include "world/human_player.h"
#include "world/level_state.h"
#include "world/mission_report.h"
#include "world/player.h"
#include "world/save_game.h"
#include "world/sim_ticks.h"

namespace {

void Print(const char* what) {
  std::printf("%s tick %d hash %016llx\n", what, int(gGameTick),
              static_cast<unsigned long long>(levelrun::WorldStateHash()));
  std::fflush(stdout);
}

// The local player's mission ended: its lines, and true so that the pass stops.
bool PrintMissionEnd() {
  HumanPlayer* local = gLocalPlayer;
  if (!local || !local->m_missionEnding) return false;
  std::fputs(MissionEndReport(*local, gGameTick).c_str(), stdout);
  std::fflush(stdout);
  return true;
}

// The kills and losses of every active player.
void PrintStats() {
  for (int slot = 0; slot < kNumPlayerSlots; ++slot) {
    const Player* p = gPlayerArray[slot];
    if (!p || !p->IsActive()) continue;
    int kills = 0, losses = 0;
    for (int i = 0; i < kNumStatsCategories; ++i) {
      kills += p->m_stats.entries[i];
      losses += p->m_stats.entries[kNumStatsCategories + i];
    }
    std::printf("stats slot %d kills %d losses %d\n", slot, kills, losses);
    std::printf("infantry slot %d kills %d losses %d\n", slot, p->m_stats.entries[kStatsInfantry],
                p->m_stats.entries[kNumStatsCategories + kStatsInfantry]);
  }
  std::fflush(stdout);
}

int Usage() {
  std::fprintf(stderr,
               "usage: levelrun [--level NAME] [--ticks N] [--frame-ticks F] [--hash-at TICK]... [--save FILE] "
               "[--load FILE] [--repeat R] [--net host|join] [--players N] [--name NAME] [--lobby L] [--stats] "
               "[--drive] [--time-min M] [--net-log DIR]\n");
  return 2;
}

bool ReadCount(const char* text, long* out) {
  return os::ParseBoundedNumber(text, 0, 100000000, out);
}

// A network game: the set-up, the start handshake inside the level's start, then the ticks
// on the real clock.
struct NetRunOptions {
  bool drive = false;
  std::string logDir;
  std::set<long> hashAt;
};

int PlayNetworkLevel(bool host, int players, const std::string& name, const std::string& level, long ticks,
                     const NetRunOptions& options) {
  if (const char* fixed = std::getenv("SARNHOLD_FIXED_FRAME_MS"); fixed && *fixed) {
    std::fprintf(stderr, "levelrun: --net: a network level runs on the real clock (SARNHOLD_FIXED_FRAME_MS is set)\n");
    return 2;
  }
  if (!levelrun::StartHeadlessGame()) return 1;
  os::UseVirtualClock(false);
  if (!levelrun::SetUpNetworkGame(host, players, name.c_str(), level.c_str())) {
    levelrun::StopHeadlessGame();
    return 1;
  }
  const std::string agreed = gLevelName;  // the host's level
  if (!levelrun::EnterHeadlessLevel(agreed.c_str(), nullptr)) {
    levelrun::StopHeadlessGame();
    return 1;
  }
  // The agreed instant is tick 2's: the level clock starts 64 ms before it, tick 1 is due
  // 32 ms before it (the level's first frames may move the clock on when they run late).
  const net::Session& session = GameSession();
  std::printf("net start %u\n", static_cast<unsigned>(session.levelStartTime + session.startDelay - kTickMs));
  Print("start");
  if (!options.logDir.empty() && !levelrun::StartNetLog(options.logDir)) {
    std::fprintf(stderr, "levelrun: --net-log %s: the folder cannot be written\n", options.logDir.c_str());
    levelrun::LeaveHeadlessLevel();
    levelrun::StopHeadlessGame();
    return 1;
  }
  levelrun::ReportHostChange();
  const long end = long(gGameTick) + ticks;
  auto nextHash = options.hashAt.begin();
  while (gGameTick < end) {
    if (options.drive) levelrun::DriveAt(gGameTick + 1);
    DoFrame();
    levelrun::ReportHostChange();
    while (nextHash != options.hashAt.end() && *nextHash <= long(gGameTick)) {
      Print("at");
      levelrun::PrintNetTanks();
      ++nextHash;
    }
    if (PrintMissionEnd()) break;
    os::SleepMs(1);
  }
  levelrun::QuitNetworkLevel();
  Print("end");
  levelrun::StopNetLog();
  levelrun::LeaveHeadlessLevel();
  levelrun::LeaveNetworkGame();
  levelrun::StopHeadlessGame();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A headless tool shows and plays nothing: SDL starts on its dummy drivers whatever the
  // environment says, so stderr carries only levelrun's own lines.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string level = "demo.lfl", save, load;
  long ticks = 3000, frameTicks = 32, repeat = 1;
  std::set<long> hashAt;
  std::string netMode, name = "levelrun";
  long players = 2;
  bool stats = false;
  NetRunOptions netOptions;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long value = 0;
    if (arg == "--level" && hasValue) {
      level = argv[++i];
    } else if (arg == "--save" && hasValue) {
      save = argv[++i];
      if (IsCampaignSave(save.c_str())) {
        // --load would read it as a campaign save and refuse it.
        std::fprintf(stderr,
                     "levelrun: --save %s: a .sav name is read back as a campaign save; "
                     "name the mission save otherwise (e.g. .sfl)\n",
                     save.c_str());
        return 2;
      }
    } else if (arg == "--load" && hasValue) {
      load = argv[++i];
    } else if (arg == "--ticks" && hasValue && ReadCount(argv[i + 1], &value)) {
      ticks = value;
      ++i;
    } else if (arg == "--frame-ticks" && hasValue && ReadCount(argv[i + 1], &value) && value > 0) {
      frameTicks = value;
      ++i;
    } else if (arg == "--repeat" && hasValue && ReadCount(argv[i + 1], &value) && value > 0 && value <= 100) {
      repeat = value;
      ++i;
    } else if (arg == "--net" && hasValue && (std::strcmp(argv[i + 1], "host") == 0 || std::strcmp(argv[i + 1], "join") == 0)) {
      netMode = argv[++i];
    } else if (arg == "--players" && hasValue && ReadCount(argv[i + 1], &value) && value >= 2 && value <= 8) {
      players = value;
      ++i;
    } else if (arg == "--name" && hasValue && argv[i + 1][0] != '\0') {
      name = argv[++i];
    } else if (arg == "--lobby" && hasValue && ReadCount(argv[i + 1], &value) && value >= 1 && value <= 30) {
      levelrun::UseLobby(int(value));
      ++i;
    } else if (arg == "--time-min" && hasValue && ReadCount(argv[i + 1], &value) && value >= 1 && value <= 9999) {
      levelrun::SetHostTimeLimit(int(value));
      ++i;
    } else if (arg == "--stats") {
      stats = true;
    } else if (arg == "--drive") {
      netOptions.drive = true;
    } else if (arg == "--net-log" && hasValue && argv[i + 1][0] != '\0') {
      netOptions.logDir = argv[++i];
    } else if (arg == "--hash-at" && hasValue && ReadCount(argv[i + 1], &value)) {
      hashAt.insert(value);
      ++i;
    } else {
      return Usage();
    }
  }

  if (const char* script = std::getenv("SARNHOLD_INPUT"); script && *script) {
    std::string error;
    if (!levelrun::LoadInputReplay(script, &error)) {
      std::fprintf(stderr, "levelrun: SARNHOLD_INPUT: %s\n", error.c_str());
      return 1;
    }
  }
  if (!netMode.empty()) {
    netOptions.hashAt = hashAt;
    return PlayNetworkLevel(netMode == "host", int(players), name, level, ticks, netOptions);
  }
  if (netOptions.drive || !netOptions.logDir.empty()) {
    std::fprintf(stderr, "levelrun: --drive and --net-log play a network level (--net host|join)\n");
    return 2;
  }
  if (!levelrun::StartHeadlessGame()) return 1;
  bool ok = true;
  for (long pass = 0; ok && pass < repeat; ++pass) {
    if (!levelrun::EnterHeadlessLevel(level.c_str(), load.empty() ? nullptr : load.c_str())) {
      levelrun::StopHeadlessGame();
      return 1;
    }
    Print("start");
    levelrun::RewindInputReplay(gGameTick);
    const long end = long(gGameTick) + ticks;
    while (gGameTick < end) {
      if (levelrun::PlayInputAt(gGameTick)) break;
      long to = std::min(end, long(gGameTick) + frameTicks);
      auto next = hashAt.upper_bound(long(gGameTick));
      if (next != hashAt.end() && *next < to) to = *next;
      // A frame ends where the next input event is due.
      const long input = levelrun::NextInputTick(gGameTick);
      if (input > 0 && input < to) to = input;
      levelrun::RunFrameTo(int32_t(to));
      if (hashAt.count(gGameTick)) Print("at");
      if (PrintMissionEnd()) break;
    }
    if (!save.empty()) {
      ok = SaveGame(save.c_str());
      if (ok) {
        Print("saved");
      } else {
        std::fprintf(stderr, "levelrun: the save failed: %s\n", SaveGameError());
      }
    }
    if (stats) PrintStats();
    Print("end");
    levelrun::LeaveHeadlessLevel();
  }
  levelrun::StopHeadlessGame();
  return ok ? 0 : 1;
}
