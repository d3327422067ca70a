#include "game/init_game.h"

#include <ctime>
#include <string>

#include "app/sound/cd_player.h"
#include "app/input/keymap.h"
#include "app/core/lookup_tables.h"
#include "app/sound/sound_manager.h"
#include "app/core/startup_log.h"
#include "app/files/string_table.h"
#include "net/lobby.h"
#include "game/game_services.h"
#include "platform/fs/fs.h"
#include "platform/os/crand.h"
#include "platform/os/fatal.h"
#include "render/effect_batches.h"
#include "world/effects/effect_instance.h"
#include "render/model_module.h"
#include "render/model_services.h"
#include "render/point_lights.h"
#include "render/render_pools.h"
#include "render/terrain_mesh.h"
#include "script/debrief.h"
#include "shell/game_sound_services.h"
#include "shell/profile.h"
#include "shell/shell_front_end_services.h"
#include "shell/shell_view_services.h"
#include "tank/tank_makers.h"
#include "units/unit_makers.h"
#include "ui/game_camera_services.h"
#include "ui/hud_detail_services.h"
#include "ui/hud_input_mode.h"
#include "ui/hud_resolution_mode.h"
#include "ui/hud_script_services.h"
#include "world/sight.h"
#include "render/soft_font.h"
#include "world/collision_tests.h"
#include "world/human_player.h"
#include "app/core/object_types.h"
#include "world/player.h"
#include "world/world_grid.h"

// The texts of every screen come from the eight string files: without them the game has
// nothing to show, so it stops here with a message that says what is missing.
void RequireStringFiles() {
  for (int i = 0; i < kStringFileCount; ++i) {
    if (!fs::Exists(kStringFileNames[i])) {
      FatalExit(0, "the game data is missing: \"%s\" not found (start the game in its folder)",
                kStringFileNames[i]);
    }
  }
}

namespace {

void LoadStringTables() {
  StartupStep("CreateStringTable");
  RequireStringFiles();
  if (!gStringTable) gStringTable = new StringTable();
  for (int file : {5, 6, 7, 3}) {
    StartupStep("StringTable::Preload", std::to_string(file).c_str());
    gStringTable->Preload(file);
  }
}

void CreatePlayerRecords() {
  StartupStep("CreatePlayerRecords");
  for (int slot = 0; slot < kWorldPlayerSlot; ++slot) gPlayerArray[slot] = new HumanPlayer(slot);
  gPlayerArray[kWorldPlayerSlot] = new WorldPlayer(kWorldPlayerSlot);
}

}  // namespace

void InitGame() {
  LoadStringTables();

  // The profile's detail settings ask the back-end for its view distance and lay the HUD out;
  // a change of the resolution mode gives the HUD's view and text the whole new screen.
  InstallHudDetailServices();
  InstallHudResolutionModeHooks();
  StartupStep("LoadPlayerProfile");
  gPlayerName[0] = '\0';
  LoadPlayerProfile();

  StartupStep("InitMatrixStacks");
  InitMatrixStacks();

  StartupStep("CreateCDPlayer");
  CreateCDPlayer();
  StartupStep("ListAudioDevices");
  ListAudioDevices();

  StartupStep("InitObjectTypes");
  InitObjectTypes();
  // The world reaches the models, the ground and the camera through the rendering core's
  // services, the cameras reach the tanks, the units and the HUD through the game's, the UI
  // toolkit and the players reach the front end and the HUD through the shell's, the mission
  // script reaches the HUD through the HUD's, the window procedure hands the lobby its
  // lookups, the sound manager hears from the current camera, the HUD shows the input mode's
  // changes, and the object bank makes the types of the subsystems that are linked.
  InstallRenderCoreServices();
  InstallGameCameraServices();
  InstallShellFrontEndServices();
  InstallShellViewServices();
  InstallHudScriptServices();
  InstallLobbyWindowServices();
  InstallGameSoundServices();
  InstallHudInputModeServices();
  InstallGameServices();
  RegisterEffectMakers();
  RegisterTankMakers();
  RegisterUnitMakers();

  StartupStep("BuildTrigTables");
  BuildTrigTables();

  StartupStep("LoadKeyMap");
  if (!LoadKeyMap()) {
    StartupStep("SetDefaultKeyMap");
    SetDefaultKeyMap();
    StartupStep("BuildKeyReverseMap");
    BuildKeyReverseMap();
  }

  StartupStep("Srand");
  os::Srand(static_cast<uint32_t>(std::time(nullptr)));

  StartupStep("CreateSoundManager");
  CreateSoundManager();
  StartupStep("LoadSoundGroup", "0");
  LoadSoundGroup(0);

  StartupStep("BuildStartupTables");
  if (!BuildStartupTables()) FatalExit(-50, "the start-up tables could not be built");

  StartupStep("AllocTerrainMeshPools");
  if (!AllocTerrainMeshPools()) FatalExit(0, "the terrain mesh pools could not be allocated");

  StartupStep("AllocRenderPools");
  if (!AllocRenderPools()) FatalExit(-55, "the render pools could not be allocated");

  StartupStep("SelectSoftFont");
  SelectSoftFont(nullptr);
  StartupStep("SoftFont::BuildEffectTables");
  if (SoftFont* font = GetDefaultSoftFont()) font->BuildEffectTables(160, 16);

  StartupStep("BuildWaveTables");
  BuildWaveTables();

  StartupStep("CreateLightPool");
  if (!CreateLightPool()) FatalExit(0, "the light pool could not be allocated");

  StartupStep("AllocEffectBatches");
  if (!AllocEffectBatches()) FatalExit(0, "the effect batches could not be allocated");

  StartupStep("WorldGrid::BuildViewCones");
  WorldGrid::BuildViewCones();

  CreatePlayerRecords();

  StartupStep("ClearDebriefTexts");
  ClearDebriefTexts();
  StartupStep("InitCollisionTests");
  InitCollisionTests();
  StartupStep("CreateSight");
  CreateSight();
}
