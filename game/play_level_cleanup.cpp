// Releasing a level: everything PlaylevelInit made, in the order that keeps each thing's users
// alive until it goes. Safe after a level whose start failed part way.

#include "app/display/draw8.h"
#include "app/display/screen_state.h"
#include "app/input/input.h"
#include "app/memory/node_pool.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/core/game_clock.h"
#include "game/play_level.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/os/clock.h"
#include "render/camera.h"
#include "render/effect_batches.h"
#include "render/loaded_textures.h"
#include "render/model_template.h"
#include "render/pockmarks.h"
#include "render/terrain_load.h"
#include "render/view_projection.h"
#include "render/water_depth.h"
#include "script/script_runtime.h"
#include "shell/shell_state.h"
#include "tank/explosion_flash.h"
#include "ui/headsup.h"
#include "ui/hud_panels.h"
#include "ui/message_lines.h"
#include "ui/shell_screen.h"
#include "world/sight.h"
#include "world/attach_watcher.h"
#include "world/attribs.h"
#include "world/effect_entity.h"
#include "world/game_object.h"
#include "world/level_file.h"
#include "world/obbank.h"
#include "world/play_level_log.h"
#include "world/play_level_players.h"
#include "world/start_file.h"

namespace {

// How long the network manager may take to finish, in game-clock time.
constexpr uint32_t kNetManagerFinishMs = 2000;

// Gives the network manager up to two seconds to finish, polling in 1 ms sleeps, then destroys it
// whether or not it is done. Outside a network game PlaylevelInit leaves the pointer null and
// nothing happens here.
void DestroyNetManager() {
  if (!gNetManager) return;
  const uint32_t start = GameClockMs();
  while (!gNetManager->IsDone() && GameClockMs() - start < kNetManagerFinishMs) os::SleepMs(1);
  DestroyLevelNetManager();
}

}  // namespace

// LeaveLevel calls this even when EnterLevel failed, so a step may find that its part of the level
// was never built.
void CleanupLevel() {
  LevelStep("DestroyNetManager");
  DestroyNetManager();

  LevelStep("FreeHudPanels");
  ClearShellScreen();
  FreeHudPanels();
  FreeLevelTextList();

  LevelStep("Sounds");
  if (gSoundMan) {
    gSoundMan->StopAll();
    gSoundMan->EndLevel();
  }
  // Group 0 means the level names no sound group of its own; the number is zeroed so that the
  // group is not unloaded twice.
  if (gLevelVars.missionSoundGroup) {
    UnloadSoundGroup(gLevelVars.missionSoundGroup);
    gLevelVars.missionSoundGroup = 0;
  }
  // The group that PlaylevelInit loads as kLevelSoundGroup; the two numbers must stay equal.
  UnloadSoundGroup(2);

  LevelStep("ClearStartSlots");
  for (int& owner : gStartSlotOwner) owner = -1;
  gNumStartSlots = 0;
  Player* active[kNumStartSlots];
  int numActive = 0;
  // The successor is read before the link is cleared, otherwise the rest of the list would be
  // lost.
  while (Player* player = gActivePlayers) {
    gActivePlayers = NextActivePlayer(player);
    SetNextActivePlayer(player, nullptr);
  }
  // Gathered from the slots, not from the list: players are activated before PlaylevelInit, which
  // links them only near its end, so a failed start can leave active players outside the list.
  for (int i = 0; i < kNumStartSlots; ++i) {
    Player* player = PlayerAt(i);
    if (player && PlayerIsActive(player)) active[numActive++] = player;
  }

  FreeFlashPalettes();
  LevelStep("DestroyCameras");
  DestroyCameras();

  LevelStep("ResetPlayers");
  // The array filled above keeps this pass and the slot mask below on the same players, whatever
  // the reset changes in them.
  for (int i = 0; i < numActive; ++i) ResetPlayer(active[i]);

  LevelStep("FlushDeferredRemovals");
  FlushDeferredRemovals();
  LevelStep("ClearAttachWatchers");
  ClearAttachWatchers();
  LevelStep("DestroyAllEffectEntities");
  DestroyAllEffectEntities();
  LevelStep("ObBank::DestroyAll");
  ObBank::DestroyAll();
  LevelStep("FreeModelTemplates");
  FreeModelTemplates();
  FreeModelTextureNames();
  LevelStep("FreeAttribs");
  FreeAttribs();
  LevelStep("PurgeNodePools");
  PurgeNodePools();
  LevelStep("FreeTerrainGrid");
  FreeTerrainGrid();
  LevelStep("FreeDepthMap");
  FreeDepthMap();
  LevelStep("FreeScriptRuntime");
  FreeScriptRuntime();
  FreeSlkTables();

  LevelStep("ActiveSlotMask");
  // One bit for each player gathered above: player indices 0 and 3 give 0x0009.
  gActiveSlotMask = 0;
  for (int i = 0; i < numActive; ++i) {
    gActiveSlotMask = uint16_t(gActiveSlotMask | (1u << PlayerIndex(active[i])));
    ResetPlayerGUIDCounter(active[i]);
  }

  SetInputMode(kInputModeShell);
  // Without a callback the idle branch of the message pump does nothing, so DoFrame is not run on
  // a released level.
  gFrameCallback = nullptr;
  FreeReciprocalTable();
  FreeMessageLines();
  FreeHeadsup();
  LevelStep("FreePockmarks");
  FreePockmarks();
  FreeFogTables();
  FreeRasterTerrainBuffers();
  FreeModelBitmaps();
  FreeScreenBuffer16();
  FreeFontTextures();
  gFrameDrawn = 0;
  if (Sight* sight = GetSight()) sight->m_target = nullptr;  // the sight forgets its target
  ResetExplosionFlashes();
  ResetPlayerChoices();
  SetupProjection(&gViewProjection, 0, 0, 0, 0, 0, 0, 0, 0);
  LevelStep("CleanupDone");
}
