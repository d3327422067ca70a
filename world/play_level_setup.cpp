// The level's set-up before its world is built: the level file and objectives, the players'
// level state and their start slots.

#include <cstdio>
#include <string>

#include "app/core/app_globals.h"
#include "app/core/lookup_tables.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "world/level_file.h"
#include "world/objectives.h"
#include "world/level_state.h"
#include "world/play_level_log.h"
#include "world/play_level_players.h"
#include "world/play_level_setup.h"
#include "world/player.h"
#include "world/save_game.h"
#include "world/start_file.h"

int SetupLevel() {
  if (gSavedGameFile && !LoadSaveNames(gSavedGameFile)) {
    SetLevelEndMessage("The saved game is damaged.");
    return 0;
  }
  InitLevelVariables();
  gCampaignRanking = 1;
  std::snprintf(gLevelObjectives, sizeof gLevelObjectives, "%s", kNoObjectivesText);
  if (!gNetworkGame) gLevelFunds[0] = gLevelFunds[1] = 0;

  char path[kLevelPathSize];
  std::snprintf(path, sizeof path, "%s\\%s", gLevelFolder, gLevelName);
  if (gSavedGameFile && !fs::IsRegularFile(fs::Resolve(path))) {
    // A level name from a saved game that names no level file: the save is damaged (the
    // reader of the level file would end the program).
    DebugPrintf("The saved game names the level %s, which is not there\n", gLevelName);
    SetLevelEndMessage("The saved game is damaged.");
    return 0;
  }
  // A level file that cannot be played: a message and a failed start where the shell asks for
  // it, else the program's end (in a network game a missing file only fails the start).
  char why[kLevelEndMessageSize];
  int code = 0;
  const int read = gLevelStartReportsDamage ? ReadLflFile(path, &code, why, sizeof why) : ParseLflFile(path);
  if (read != 1) {
    std::string text = std::string("Could not read level file ") + gLevelName;
    if (gLevelStartReportsDamage) text += std::string(": ") + why;
    SetLevelEndMessage((text + ".").c_str());
    return 0;
  }
  ReadMissionObjectives();

  ResetPlayersForLevel(gNetworkGame != 0);
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) gAllianceMatrix[i][j] = 0;
    gAllianceMatrix[i][i] = 1;
  }
  return 1;
}

int AssignPlayerSlots() {
  char why[kLevelEndMessageSize];
  if (!gLevelStartReportsDamage) {
    gNumStartSlots = CountSlkSlots(gLevelVars.slkFile);
  } else if (!ReadSlkSlotCount(gLevelVars.slkFile, &gNumStartSlots, why, sizeof why)) {
    SetLevelEndMessage(why);
    return 0;
  }
  if (gNumHumanPlayers > gNumStartSlots + 1) {
    DebugPrintf("Fatal error: %d players and only %d slots\n", gNumHumanPlayers, gNumStartSlots);
    FatalExit(0, "Fatal error: %d players and only %d slots", gNumHumanPlayers, gNumStartSlots);
  }
  for (int& owner : gStartSlotOwner) owner = -1;

  if (!gNetworkGame || gMultiplayerSettings[kMpWorldPlayerPlays]) {
    SeatPlayer(PlayerAt(kWorldStartSlot), kWorldStartSlot);
    gStartSlotOwner[kWorldStartSlot] = kWorldStartSlot;
  }
  if (!gNetworkGame) {
    SeatPlayer(PlayerAt(0), 0);
    gStartSlotOwner[0] = 0;
    LevelStep("Seat", 0);
    return 1;
  }

  if (gMultiplayerSettings[kMpRandomStartSlots]) {
    // Each active human draws a slot from the shared random table, in player order, and takes
    // the next free one from there. A player for whom no slot is left is not seated.
    for (int i = 0; i < 8; ++i) {
      Player* player = PlayerAt(i);
      if (!PlayerIsActive(player)) continue;
      int s = int(float(gNumStartSlots) * NextRandom());
      if (s >= gNumStartSlots) s = gNumStartSlots - 1;
      int tries = 0;
      while (tries < gNumStartSlots && gStartSlotOwner[s] != -1) {
        s = (s + 1) % gNumStartSlots;
        ++tries;
      }
      if (tries == gNumStartSlots) {
        DebugPrintf("No free start slot for player %d of %d slots\n", i, gNumStartSlots);
        continue;
      }
      SeatPlayer(player, s);
      gStartSlotOwner[s] = i;
      LevelStep("Seat", i);
    }
    return 1;
  }
  for (int i = 0; i < 8; ++i) {
    Player* player = PlayerAt(i);
    if (!PlayerIsActive(player)) continue;
    SeatPlayer(player, i);
    gStartSlotOwner[i] = i;
    LevelStep("Seat", i);
  }
  return 1;
}
