/*
 * Defines the current level's shared state, initially with no players, save or name.
 */
#include "world/level_state.h"

#include <cstring>
#include <strings.h>

int32_t gLevelStartTick = 0;
int gNetworkAtStart = 0;
int gQuitRequested = 0;
char gLevelName[kLevelNameSize] = "";
FILE* gSavedGameFile = nullptr;

Player* gActivePlayers = nullptr;
int gNumHumanPlayers = 0;
int gNumStartSlots = 0;
int gLevelStartReportsDamage = 0;
// Free slots hold -1 because 0 is a valid player index.
int gStartSlotOwner[kNumStartSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
uint16_t gActiveSlotMask = 0;

// Ignores case; null and names under four characters give false.
bool IsCampaignSave(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  return n >= 4 && strcasecmp(name + n - 4, ".sav") == 0;
}

void SetCurrentLevel(const char* name) { std::snprintf(gLevelName, sizeof gLevelName, "%s", name ? name : ""); }
