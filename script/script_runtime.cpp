// The mission script over a level: set up at level start, compiled from the script file the
// level names, its top-level statements collected and run every 32 ticks, freed at level end.

#include "script/script_runtime.h"

#include <cstdio>
#include <string>

#include "platform/os/debug.h"
#include "script/script_compile.h"
#include "script/script_env.h"
#include "script/script_units.h"
#include "world/level_file.h"
#include "world/script_services.h"

namespace {

MissionScript* gScript = nullptr;
std::vector<ScriptAction*> gActionArray;

// What the tank and the units ask of the script's named units.
class MissionScriptServices : public ScriptServices {
 public:
  void FlagScriptUnit(int32_t guid, uint8_t bits) override { ::FlagScriptUnit(guid, bits); }
  void BindTankScriptUnit(int slot, GameObject* tank) override { ::BindTankScriptUnit(slot, tank); }
};
MissionScriptServices gServices;


}  // namespace

MissionScript* CurrentMissionScript() { return gScript; }

void InitScriptRuntime() {
  SetScriptServices(&gServices);
  ResetScriptUnits();
  gActionArray.clear();
  delete gScript;
  gScript = new MissionScript;
}

void FreeScriptRuntime() {
  FreeScriptUnits();
  gActionArray.clear();
  delete gScript;
  gScript = nullptr;
}

int LoadMissionScript() {
  if (gMultiplayerSettings[kMpHasScript] == 0) return 1;
  if (!gScript) InitScriptRuntime();
  MakeTankScriptUnits();
  const std::string name = gLevelVars.scriptFile;
  if (name.empty()) return 1;
  const std::string path = "grids\\" + name;
  if (!IsPlainScriptName(name)) {
    std::fprintf(stderr, "%s: refused: a script is named by a plain file name in grids\n", path.c_str());
    return 0;
  }
  std::string text;
  if (!ReadScriptFile(path, text)) {
    std::fprintf(stderr, "%s: cannot be opened\n", path.c_str());
    return 0;
  }
  GameScriptEnv env;
  std::vector<ScriptDiagnostic> diagnostics;
  const bool ok = CompileMissionScript(text, env, *gScript, diagnostics);
  const std::string report = FormatScriptDiagnostics(diagnostics, path);
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    DebugPrintf("%s", report.c_str());
  }
  return ok ? 1 : 0;
}

void CollectScriptActions() {
  gActionArray.clear();
  if (!gScript) return;
  for (const ActionPtr& action : gScript->actions) gActionArray.push_back(action.get());
}

void RunScriptActions() {
  for (ScriptAction* action : gActionArray)
    if (action) action->Execute();
}
