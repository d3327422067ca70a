#include "game/sim_tick.h"

#include "game/play_level.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "script/script_runtime.h"
#include "world/attach_watcher.h"
#include "world/game_object.h"
#include "world/play_level_log.h"
#include "world/play_level_players.h"
#include "world/proximity_grid.h"
#include "world/sim_ticks.h"

namespace {
constexpr int32_t kScriptTickInterval = 32;
}  // namespace

void RunOneTick() {
  LevelStep("UpdatePlayerProximityGrid");
  UpdatePlayerProximityGrid();
  if (gGameTick % kScriptTickInterval == 0) {
    LevelStep("RunScriptActions");
    RunScriptActions();
  }
  LevelStep("PollAttachWatchers");
  PollAttachWatchers();
  // The next player is taken after the update, from the updated player's link.
  for (Player* player = gActivePlayers; player; player = NextActivePlayer(player)) {
    LevelStep("Player::Update", PlayerIndex(player));
    UpdatePlayer(player);
  }
  LevelStep("FlushDeferredRemovals");
  FlushDeferredRemovals();
  LevelStep("CheckSightTarget");
  CheckLocalSightTarget();
  ++gGameTick;
}

void RunSimulationTicks(int32_t target) {
  int32_t limit = target;
  if (gNetworkGame) {
    if (gNetManager) {
      gNetManager->ReceiveMsgs();
      gNetManager->DeliverTankTicks();
    }
    // Never beyond what the clock showed when the previous frame finished simulating.
    limit = gFrameTick;
    CheckPeerTimeouts();
  }
  while (gGameTick < limit) RunOneTick();
}
