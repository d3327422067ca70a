// scriptcheck [--mp] [--game DIR] FILE
//
// Compiles FILE as a level of the game folder DIR (default: the current folder) would, in a
// single-player game unless --mp is given. Prints the compiled tree (one statement per line
// with its source line) and exits 0, or prints every diagnostic as FILE:LINE: ROUTINE:
// expected TEXT and exits 1. A usage error or an unreadable file exits 2.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "script/script_compile.h"
#include "script/script_env.h"
#include "script/script_units.h"
#include "world/level_file.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: scriptcheck [--mp] [--game DIR] FILE\n");
  return 2;
}


}  // namespace

int main(int argc, char** argv) {
  bool network = false;
  std::string game = ".";
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mp") == 0) {
      network = true;
    } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      game = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return Usage();
    } else if (file.empty()) {
      file = argv[i];
    } else {
      return Usage();
    }
  }
  if (file.empty()) return Usage();

  // The file as named from here, or else inside the game folder.
  std::string text;
  const bool here = ReadScriptFile(file, text);
  if (chdir(game.c_str()) != 0) {
    std::fprintf(stderr, "scriptcheck: no game folder %s\n", game.c_str());
    return 2;
  }
  if (!here && !ReadScriptFile(file, text)) {
    std::fprintf(stderr, "scriptcheck: cannot read %s\n", file.c_str());
    return 2;
  }

  // A level that names a script keeps its optional sections.
  gMultiplayerSettings[kMpHasScript] = 1;
  GameScriptEnv env;
  env.m_forceNetwork = network ? 1 : 0;
  ResetScriptUnits();
  std::vector<ScriptDiagnostic> diagnostics;
  bool ok;
  {
    MissionScript script;
    ok = CompileMissionScript(text, env, script, diagnostics);
    if (ok) std::fputs(DumpMissionScript(script).c_str(), stdout);
  }
  FreeScriptUnits();
  if (!ok) {
    std::fputs(FormatScriptDiagnostics(diagnostics, file).c_str(), stderr);
    return 1;
  }
  return 0;
}
