/*
 * Holds the process-wide state with its values from before start-up runs, and keeps the error file
 * name and level-end text behind functions.
 */
#include "app/core/app_globals.h"

#include <cstdio>
#include <string>

void* gAppInstance = nullptr;
int gAppActive = 0;
char gLevelFileName[kLevelFileNameSize] = "";
char gLevelFolder[kLevelFolderSize] = "grids";
int gAllAttribsFlag = 0;
int gIForceFlag = 0;
int gIForceLoaded = 0;
int32_t gIForceStickPos[2] = {0, 0};
int gComPort = 0;
int gShowIntro = 1;
int gUseTilePacks = 1;
int gWriteTilePacks = 0;
int gTestScriptFlag = 0;
int gNoArenaFlag = 1;
int gMemoryLevel = 1;
int gNetworkGame = 0;
int gGameState = 0;
int gLevelExitRequested = 0;

namespace {
char gLevelEndMessage[kLevelEndMessageSize] = "";

// Created on first use and never destroyed, so the name is usable during static initialisation and
// at exit.
std::string& ErrorFileName() {
  static auto* name = new std::string();
  return *name;
}
}  // namespace

const char* GetErrorFileName() {
  return ErrorFileName().empty() ? "settings\\ERRORFILE.TXT" : ErrorFileName().c_str();
}

// Null is stored as an empty name, which GetErrorFileName answers with the default path.
void SetErrorFileName(const char* name) { ErrorFileName() = name ? name : ""; }

int RequestLevelExit() {
  const int previous = gLevelExitRequested;
  gLevelExitRequested = 1;
  return previous;
}

void SetLevelEndMessage(const char* text) {
  // Text beyond 127 characters is cut.
  std::snprintf(gLevelEndMessage, sizeof gLevelEndMessage, "%s", text ? text : "");
}

const char* GetLevelEndMessage() { return gLevelEndMessage; }
