// Stand-ins for the mission script's operations that start-up and shutdown call before the
// code that owns them exists. Each is replaced (and removed from here) when its own code is
// written.

#include "script/debrief.h"
#include "script/script_runtime.h"

void ClearDebriefTexts() {}
void FreeDebriefTexts() {}
void ClearLevelTextList() {}
void FreeLevelTextList() {}
