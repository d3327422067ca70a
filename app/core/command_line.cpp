#include "app/core/command_line.h"

#include <strings.h>

#include <cstring>

#include "app/core/app_globals.h"
#include "app/core/startup_log.h"
#include "app/core/net_options.h"
#include "platform/net/lobby.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"

namespace {

bool Is(const char* arg, const char* option) { return strcasecmp(arg, option) == 0; }

bool EndsWithLevelSuffix(const char* arg, size_t length) {
  return length >= 4 && strcasecmp(arg + length - 4, ".lfl") == 0;
}

// The level buffer holds 63 characters and the terminating zero. A longer name is refused:
// cut, it would name another file (or none) and the front end would start as if all were well.
void SetLevelFileName(const char* name, size_t length) {
  if (length > static_cast<size_t>(kCommandLineLevelChars)) {
    FatalExit(0, "the level file name \"%s\" is longer than %zu characters", name,
              static_cast<size_t>(kCommandLineLevelChars));
  }
  std::memcpy(gLevelFileName, name, length);
  gLevelFileName[length] = '\0';
}

}  // namespace

void ParseCommandLine(int argc, char** argv) {
  if (!argv) return;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!arg) continue;
    const size_t length = std::strlen(arg);
    if (EndsWithLevelSuffix(arg, length)) {
      SetLevelFileName(arg, length);
    } else if (Is(arg, "-allattribs")) {
      gAllAttribsFlag = 1;
    } else if (Is(arg, "-errorfile")) {
      // The name is taken only to be replaced by the fixed one later in start-up.
      if (i + 1 < argc && argv[i + 1]) SetErrorFileName(argv[++i]);
    } else if (Is(arg, "-lobby")) {
      // The lobby start's connection file (Linux has no lobby application to hand it over).
      if (i + 1 < argc && argv[i + 1]) dp::SetLobbyConnectionFile(argv[++i]);
    } else if (Is(arg, "-iforce")) {
      gIForceFlag = 1;
    } else if (Is(arg, "-com1")) {
      gComPort = 1;
    } else if (Is(arg, "-com2")) {
      gComPort = 2;
    } else if (length >= 4 && strncasecmp(arg, "-net", 4) == 0) {
      StartupStep("ParseNetOption", arg + 4);
      ParseNetOption(arg + 4);
    } else if (Is(arg, "-generatebinary")) {
      gUseTilePacks = 0;
      gWriteTilePacks = 1;
    } else if (Is(arg, "-dontusebinary")) {
      gUseTilePacks = 0;
    } else if (Is(arg, "-dontshowintro")) {
      gShowIntro = 0;
    } else if (std::strstr(arg, "-testscript")) {
      gTestScriptFlag = 1;
    } else if (std::strstr(arg, "-useramlock")) {
      gNoArenaFlag = 0;
    } else {
      DebugPrintf("unknown command: \"%s\"\n", arg);
    }
  }
}
