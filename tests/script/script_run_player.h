#pragma once
// A player of a level played in the test's own process: the input played into the devices as
// the input replay plays it and written down at its tick as an input script, and the turn keys
// that bring the tank's hull round towards a point.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/input/input.h"
#include "app/core/window_proc.h"
#include "game/input_poll.h"
#include "platform/input/device.h"
#include "tank/hmntank.h"
#include "ui/nav_points.h"
#include "world/human_player.h"
#include "world/sim_ticks.h"
#include "common/headless_game.h"
#include "render/game_run.h"
#include "tools/levelrun/headless_level.h"

namespace scriptrun {

constexpr int32_t kStepTicks = 8;  // the player looks and acts every 8 ticks

// The game started in its own game folder and the level entered as a new player's game
// starts it (the hull following the turret, as the turret-follow key left it in no earlier
// level of the process), so that a run in a fresh game folder plays alike. False (the game
// stopped again) when either failed.
inline bool StartLevelAsNewPlayer(test_game::HeadlessGame& game, const char* level) {
  std::string why;
  if (game.Start(&why) != test_game::StartResult::kStarted) return false;
  gTurretFollowSetting = 1;
  if (game.EnterLevel(level)) return true;
  game.Stop();
  return false;
}

class RecordingPlayer {
 public:
  void Key(int code, bool down) {
    input::InjectKey(uint32_t(code), down);
    Line("key " + std::to_string(code) + (down ? " down" : " up"));
  }
  void Buttons(bool down) {
    input::InjectMouseButton(0, down);
    input::InjectMouseButton(1, down);
    Line(std::string("button 0 ") + (down ? "down" : "up"));
    Line(std::string("button 1 ") + (down ? "down" : "up"));
  }
  // The input step of the tick, when an event came.
  void Poll() {
    if (pending_) PollInput(GetMainWindow());
    pending_ = false;
  }
  const std::string& Script() const { return script_; }

 private:
  void Line(const std::string& event) {
    script_ += std::to_string(gGameTick * 32) + " " + event + "\n";
    pending_ = true;
  }
  std::string script_;
  bool pending_ = false;
};

// The turn key that brings the hull's heading towards the point (world x, z) and the ticks to
// hold it (a held key turns the hull about 15 angle steps a tick at speed; right turns towards
// smaller angles), or no key when the heading is near enough.
struct Turn {
  int key = 0;
  int32_t ticks = 0;
};
inline Turn TurnTowards(const HumanTankObject& tank, float x, float z) {
  const float dx = x - tank.m_placement.position.x, dz = z - tank.m_placement.position.z;
  const int wanted = int(std::lround(std::atan2(dx, dz) * 2048.0 / 6.283185307179586));
  int error = (wanted - tank.m_placement.yaw) & 2047;
  if (error >= 1024) error -= 2048;
  if (std::abs(error) <= 8) return {};
  return {error < 0 ? 205 : 203, std::clamp(int32_t(std::lround(std::abs(error) / 15.0)), int32_t(1), kStepTicks)};
}

// The next objective: the lowest nav point in use, or null.
inline const NavPoint* NextNavPoint() {
  for (int i = 0; i < kMaxNavPoints; ++i)
    if (gNavPoints && gNavPoints[i] && gNavPoints[i]->IsInUse()) return gNavPoints[i];
  return nullptr;
}

// Plays the level running in this process up to its end or the give-up tick as a player who
// steers by the nav points: the lowest one in use is the next objective. A nav point of the
// first style on a live object is a target: both fire buttons held (the main weapon stepped on
// to the rockets) until it falls and a little after. Any other is a place: full throttle
// towards it, the turret no longer steering, the hull steered by the turn keys, the throttle
// let go within a few cells of it (to hold it, or to wait there for an escorted unit).
inline void DriveByNavPoints(RecordingPlayer& player, int32_t giveUpTick) {
  constexpr int32_t kFireOnTicks = 96;
  constexpr float kNearEnough = 3.0f * 512.0f;
  bool firing = false, driving = false, hullSteered = false;
  int32_t lastTarget = -kFireOnTicks, turnEnd = 0;
  int turnKey = 0;
  while (gGameTick < giveUpTick && !gLocalPlayer->m_missionEnding) {
    auto* tank = static_cast<HumanTankObject*>(gLocalPlayer->m_tank);
    const NavPoint* nav = NextNavPoint();
    const bool target = nav && nav->FirstLiveObject() && nav->m_style == 0;
    if (target) lastTarget = gGameTick;
    const bool fire = gGameTick >= 8 && gGameTick < lastTarget + kFireOnTicks;
    if (fire != firing) player.Buttons(firing = fire);
    // PageDown steps the main weapon on: to the rockets after two steps, 4 and 8 seconds in.
    for (const int32_t at : {128, 256}) {
      if (gGameTick == at) player.Key(209, true);
      if (gGameTick == at + kStepTicks) player.Key(209, false);
    }
    if (turnKey && gGameTick >= turnEnd) {
      player.Key(turnKey, false);
      turnKey = 0;
    }
    if (tank && nav && !fire) {
      const Vector3 at = nav->Position();
      const float dx = at.x - tank->m_placement.position.x, dz = at.z - tank->m_placement.position.z;
      const bool near = dx * dx + dz * dz < kNearEnough * kNearEnough;
      if (near && driving) {
        player.Key(200, driving = false);
      } else if (!near && !driving) {
        // Full throttle, the turret no longer steering: the turn keys steer the hull.
        player.Key(200, driving = true);
        if (!hullSteered) {
          player.Key(211, hullSteered = true);
          player.Key(211, false);
        }
      } else if (driving && !turnKey) {
        const Turn turn = TurnTowards(*tank, at.x, at.z);
        if (turn.key) player.Key(turnKey = turn.key, true);
        turnEnd = gGameTick + turn.ticks;
      }
    }
    player.Poll();
    levelrun::RunFrameTo(turnKey ? std::min(turnEnd, gGameTick + kStepTicks) : gGameTick + kStepTicks);
  }
}

// The mission's lines of a game's log.
inline std::string MissionLines(const std::string& log) {
  std::string lines;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    end = end == std::string::npos ? log.size() : end + 1;
    const std::string line = log.substr(at, end - at);
    if (line.rfind("mission tick ", 0) == 0 || line.rfind("debrief ", 0) == 0) lines += line;
    at = end;
  }
  return lines;
}

// The first game build played headless on the fixed frame clock in a game folder of its own
// with the level on its command line and the input script (the quit only guards a run that
// goes on past the give-up tick): its log, headed "status N" when it did not end with 0.
inline std::string PlayVelt1(const std::string& level, const std::string& script, int32_t giveUpTick) {
  game_run::GameFolder folder;
  folder.Write("input.txt", script + std::to_string((giveUpTick + 1000) * 32) + " quit\n");
  const game_run::stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = game_run::Spawn({VELT1_EXE, level},
                                    {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32",
                                     "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string(), "SARNHOLD_DEBUG=1"},
                                    folder.Dir(), log);
  const int status = pid > 0 ? game_run::WaitFor(pid, 900) : -1;
  const std::string text = game_run::ReadText(log);
  return status == 0 ? text : "status " + std::to_string(status) + "\n" + text;
}

}  // namespace scriptrun
