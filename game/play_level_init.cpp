// Building a level's world: pools, tables, palette and textures, the attribute files, the
// start file, sounds, the mission script, the prototypes and the start file's objects, the
// cameras, the active players, the network manager, the 3D display and the sky.

#include <cstdio>

#include "app/files/cln_archive.h"
#include "app/sound/cd_player.h"
#include "app/core/detail_settings.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"
#include "app/input/input.h"
#include "app/core/lookup_tables.h"
#include "app/memory/node_pool.h"
#include "app/display/screen_state.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "app/core/game_clock.h"
#include "game/frame_tick.h"
#include "game/local_tank.h"
#include "game/play_level.h"
#include "net/handshake.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/os/clock.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/effect_batches.h"
#include "render/loaded_textures.h"
#include "render/model_template.h"
#include "render/pockmarks.h"
#include "render/weather.h"
#include "script/script_runtime.h"
#include "shell/loading_screen.h"
#include "shell/shell_state.h"
#include "tank/strike.h"
#include "ui/headsup.h"
#include "ui/hud_panels.h"
#include "ui/message_lines.h"
#include "ui/shell_screen.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "ui/status_line.h"
#include "units/bomber.h"
#include "units/path_planner.h"
#include "world/attach_watcher.h"
#include "world/attribs.h"
#include "world/level_file.h"
#include "world/obbank.h"
#include "world/play_level_log.h"
#include "world/play_level_players.h"
#include "world/save_game.h"
#include "world/sim_ticks.h"
#include "world/start_file.h"

namespace {

// Must match the number of LoadingStep calls in PlaylevelInit: seven single ones and the loop of
// nine make 16.
constexpr int kLevelLoadingSteps = 16;
constexpr int kLevelSoundGroup = 2;
constexpr const char* kBasePalette = "data\\bg.bmp";
constexpr int kPockmarkBufferExitCode = -57;

// One step of the loading screen, recorded with its text.
void LoadingStep(const char* text, const char* title = nullptr) {
  LevelStep("Loading", text);
  StepLoadingScreen(text, title);
}

// A level without a palette of its own uses the base palette alone; otherwise both names go to
// LoadPalette. Either failure ends the program instead of returning to PlaylevelInit.
void LoadLevelPalette() {
  if (gLevelVars.palette[0] == '\0') {
    if (!LoadBasePalette(kBasePalette)) {
      // The archive's explanation is optional: when it is null, the last two strings are empty and
      // the message ends after the file name.
      const char* why = ClnArchiveProblem();
      FatalExit(0, "Could not load the base palette %s%s%s", kBasePalette, why ? ": " : "", why ? why : "");
    }
    return;
  }
  if (!LoadPalette(kBasePalette, gLevelVars.palette)) {
    DebugPrintf("LoadPalette failed in PlaylevelInit: %s or %s\n", kBasePalette, gLevelVars.palette);
    // The user is told which files: the palettes, and the archive that should hold them.
    const char* why = ClnArchiveProblem();
    FatalExit(0, "Could not load the palette %s or %s%s%s", kBasePalette, gLevelVars.palette,
              why ? ": " : "", why ? why : "");
  }
}

// Every active player at the front of the list, in slot order: the list ends in reverse slot
// order.
void BuildActivePlayerList() {
  // Each player is pushed in front of the earlier ones, so active slots 0, 2 and 5 give the list
  // 5, 2, 0. RunOneTick updates the players in this order, which therefore has to be the same on
  // every machine of a network game.
  gActivePlayers = nullptr;
  for (int i = 0; i < kNumStartSlots; ++i) {
    Player* player = PlayerAt(i);
    if (!player || !PlayerIsActive(player)) continue;
    SetNextActivePlayer(player, gActivePlayers);
    gActivePlayers = player;
  }
}

// A failed level start: why, for the end message and the diagnostics.
int FailLevelStart(const char* fmt, const char* name) {
  char text[kLevelEndMessageSize];
  // The format must take exactly one string. Longer text is cut to the size of the end message,
  // and the 0 returned below lets callers leave PlaylevelInit with this call.
  std::snprintf(text, sizeof text, fmt, name);
  DebugPrintf("%s\n", text);
  SetLevelEndMessage(text);
  return 0;
}

}  // namespace

// Runs after EnterLevel has set up the level and activated its players, since it reads gLevelVars
// and the active slots. An early return of 0 releases nothing here; LeaveLevel does that through
// CleanupLevel.
int PlaylevelInit() {
  const int resolution = GetDetailOption(15);
  LevelStep("InitNodePools");
  InitNodePools();
  InitAttachWatchers();
  ResetBomberGlobals();
  gGameTick = gEffectTick = 0;
  gRespawnState = kRespawnAtStart;
  ClearPendingStrike();

  // A back-end that opens its display first does it here, before the loading screen.
  const bool displayFirst = BackendOpensDisplayAtLevelStart() != 0;
  // Open3DDisplay runs once per level start, either here or near the end, and the resolution is
  // set on the same side of the loading screen.
  if (displayFirst) {
    SetResolutionMode(resolution);
    LevelStep("Open3DDisplay");
    if (!Open3DDisplay(1)) return FailLevelStart("Could not open the 3D display for %s.", gLevelName);
  }

  BeginLoadingScreen(kLevelLoadingSteps);
  LoadingStep("A/I", "Initializing Mission");

  // The tick was set to 0 above, so this table gets the same seed at each level start, while the
  // generator seeded from the clock below differs from run to run.
  BuildRandomTable(uint32_t(gGameTick));
  gPathPlanner.Reset();
  os::Srand(os::GetTimeMs());
  ClearLevelTextList();
  SetInputMode(kInputModeGame);
  // Set long before the world is ready, which works because the message pump that calls it starts
  // only after EnterLevel has succeeded.
  gFrameCallback = DoFrame;

  LevelStep("LoadPalette");
  LoadLevelPalette();
  LevelStep("LoadSpotTexture");
  if (!LoadSpotTexture()) FatalExit(0, "Could not load the spot texture");
  ClearModelBitmaps();
  LevelStep("LoadPockmarks");
  if (!LoadPockmarks()) FatalExit(kPockmarkBufferExitCode, "Could not allocate the pockmark image");

  LoadingStep("Heads Up Display");
  // Detail option 15 also decides on the display: with value 0 InitHeadsup is skipped.
  if (resolution != 0) InitHeadsup(resolution);
  ClearRosterPanelState();
  ResetStatusMessage();

  LoadingStep("Initialize Overhead Map");
  // Both positions start equal, so the first comparison between them shows no movement.
  if (GetMouseCursorPos(&gGameCursor)) gGameCursorPrev = gGameCursor;
  ClearModelTextureNames();
  InitScriptRuntime();

  LevelStep("ReadAttribFiles");
  ReadAttribFiles();

  LoadingStep("Debris and Explosions");
  LoadEffectTextures();
  LoadingStep("Load Support Units");
  // These steps only advance the loading screen; no unit is loaded in the loop.
  for (int i = 0; i < 9; ++i) LoadingStep("Unit");

  LoadingStep("Loading Level File");
  LevelStep("LoadSlkFile");
  if (!LoadSlkFile()) {
    // gLevelStartReportsDamage chooses how a bad file ends: unset, the program stops; set, the
    // level start fails with an end message. The script file below follows the same rule.
    if (!gLevelStartReportsDamage) FatalExit(0, "Could not load the start file grids\\%s", gLevelVars.slkFile);
    return FailLevelStart("Could not load the start file grids\\%s.", gLevelVars.slkFile);
  }

  LevelStep("Sounds");
  if (gSoundMan) gSoundMan->BeginLevel();
  if (gLevelVars.missionSoundGroup) LoadSoundGroup(gLevelVars.missionSoundGroup);
  LoadSoundGroup(kLevelSoundGroup);

  LoadingStep("Initialize Overhead Map");
  // A level may have no script; an empty name is not an error.
  if (gLevelVars.scriptFile[0] && !LoadMissionScript()) {
    DebugPrintf("ERROR: Bad Script File..exiting game\n");
    if (!gLevelStartReportsDamage) FatalExit(0, "Bad script file grids\\%s", gLevelVars.scriptFile);
    return FailLevelStart("Bad script file grids\\%s.", gLevelVars.scriptFile);
  }

  LevelStep("LoadNeededAttribs");
  LoadNeededAttribs(gExtraUnitFlag);
  LevelStep("MakePrototypes");
  ObBank::MakePrototypes();
  LevelStep("CreateModelTemplates");
  CreateModelTemplates();
  LevelStep("CreateSlkObjects");
  // The start file, attributes, prototypes and model templates are all in place before the objects
  // are created, and the player tanks follow.
  CreateSlkObjects();
  LevelStep("PlacePlayerTanks");
  PlacePlayerTanks();
  CollectScriptActions();
  BuildReciprocalTable();
  InitMessageLines();
  EndLoadingScreen();

  // The remainder is 0 to 3, so the track is 1 to 4; a random value of 7 gives track 4.
  if (gCDPlayer) gCDPlayer->Play(int(os::Rand() % 4) + 1);
  SetUiDrawMode3D();
  if (!displayFirst) SetResolutionMode(resolution);

  // The default name is written into gLevelVars itself, so LoadSky and its failure message below
  // use it too.
  if (gLevelVars.polySky[0] == '\0') std::snprintf(gLevelVars.polySky, sizeof gLevelVars.polySky, "%s", kDefaultSkyName);
  SetSkyDetail(GetDetailOption(8));
  LevelStep("CreateCameras");
  // Has to follow PlacePlayerTanks; LocalTank gives null when the local player has no player tank.
  CreateCameras(LocalTank());

  BuildActivePlayerList();
  if (gNetworkGame) {
    CreateLevelNetManager(gSessionLinkSpeed, gSessionLatency);
  } else {
    // A null manager is what RunSimulationTicks and the clean-up test for.
    gNetManager = nullptr;
  }

  ResetGameClock();
  // MainLoop would end before its first pass if a request from an earlier level were still set.
  gLevelExitRequested = 0;
  RestoreFullViewport();
  // EnterLevel has already read the settings from this open file, and StartGameClock reads the
  // tick from it afterwards, so the file must stay open here, on failure as well; EnterLevel
  // closes it.
  if (gSavedGameFile) {
    LevelStep("LoadSavePlayers");
    if (!LoadSavePlayers(gSavedGameFile)) return FailLevelStart("The saved game of %s is damaged.", gLevelName);
  }

  if (!displayFirst) {
    LevelStep("Open3DDisplay");
    if (!Open3DDisplay(1)) return FailLevelStart("Could not open the 3D display for %s.", gLevelName);
  }
  LevelStep("LoadSky");
  if (!LoadSky(gLevelVars.polySky)) {
    DebugPrintf("FATAL: Couldn't load sky %s\n", gLevelVars.polySky);
    return FailLevelStart("Could not load the sky %s.", gLevelVars.polySky);
  }

  if (GetHudDisplay() == 0) SwapAndClear();
  SelectResolutionFont(resolution);
  BuildSoftTextBlendTables(256, GetSoftTextColour(), 0, 0);
  InitWeather();
  CreateHudPanels();
  LevelStep("LevelReady");
  return 1;
}
