// Stand-ins for the world's players and play-loop state that start-up, shutdown and the
// window procedure use before the code that owns them exists. Each is replaced (and removed
// from here) when its own code is written.

#include <cstdio>

#include "world/human_player.h"
#include "world/play_level.h"
#include "world/player.h"

Player* gPlayerArray[kNumPlayerSlots] = {};

int gGameState = 0;

namespace {
int gLevelExitRequested = 0;
char gLevelEndMessage[kLevelEndMessageSize] = "";
}  // namespace

int RequestLevelExit() {
  const int previous = gLevelExitRequested;
  gLevelExitRequested = 1;
  return previous;
}

void SetLevelEndMessage(const char* text) {
  std::snprintf(gLevelEndMessage, sizeof gLevelEndMessage, "%s", text ? text : "");
}

const char* GetLevelEndMessage() { return gLevelEndMessage; }
