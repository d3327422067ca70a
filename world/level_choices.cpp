/*
 * Gives the level's start choices neutral values until something sets them.
 */
#include "world/level_choices.h"

int gShellControllerState = 0;
char gPendingSaveName[kPendingSaveNameSize] = "";
int32_t gTankChoice[8] = {};
int32_t gExtraUnitFlag = 0;
int32_t gRaceLevel = 0;
