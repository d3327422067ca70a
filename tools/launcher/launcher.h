#pragma once
// The launcher: reads the build code of DravokInfo.cfg, starts that build from exes/ with the
// launcher's own arguments and waits for it, or starts the wizard when there is no valid
// choice. It always ends with status 0; its messages go to standard output.

#include <string>

#include "tools/launcher/process.h"

namespace launcher {

// At most this many of the launcher's own arguments reach the build.
constexpr int kMaxPassedArguments = 18;

// The launcher's reader: true when the file opened and has version 1; `ci` and `vi` are the
// parsed code, or -1 when it does not parse.
bool ParseVimboInfo(const std::string& path, int* ci, int* vi);

// The launcher's whole run; answers the exit status (0).
int RunBuild(int argc, char** argv, ProcessOps& ops, const std::string& infoPath = "DravokInfo.cfg");

}  // namespace launcher
