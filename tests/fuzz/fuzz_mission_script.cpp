// The mission script compiler over untrusted bytes: the bytes are a script, compiled in a
// single-player or (by the input's length) a network game with the game's own compile
// environment, then dumped. Whatever the bytes, the compile ends with a tree or with its
// diagnostics: no crash, no hang, no unbounded stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_compile.h"
#include "script/script_env.h"
#include "script/script_units.h"
#include "world/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  gMultiplayerSettings[kMpHasScript] = 1;
  GameScriptEnv env;
  env.m_forceNetwork = static_cast<int>(size & 1);
  ResetScriptUnits();
  {
    MissionScript script;
    std::vector<ScriptDiagnostic> diagnostics;
    if (CompileMissionScript(text, env, script, diagnostics)) {
      (void)DumpMissionScript(script);
    } else {
      (void)FormatScriptDiagnostics(diagnostics, "fuzz.scr");
    }
  }
  FreeScriptUnits();
  return 0;
}
