// The mission script over a level: set up at level start, compiled from the script file the
// level names, its top-level statements collected with the default victory after them and
// run every 32 ticks where the script runs, freed at level end. Also what the players and the
// mission save need of it: the debrief table, the globals, the variables and the named units.

#include "script/script_runtime.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/core/app_globals.h"
#include "platform/os/debug.h"
#include "script/debrief.h"
#include "script/script_compile.h"
#include "script/script_env.h"
#include "script/script_statements.h"
#include "script/script_units.h"
#include "script/script_values.h"
#include "world/game_object.h"
#include "world/level_file.h"
#include "world/net_services.h"
#include "world/script_services.h"

ScriptGlobals gScriptGlobals;

namespace {

// Owned here: made by InitScriptRuntime, deleted by it or by FreeScriptRuntime, and null in
// between, which is why the routines below test it.
MissionScript* gScript = nullptr;
// Borrowed pointers to the nodes that gScript and gDefaultVictory own. It has to be emptied before
// either is freed, or RunScriptActions would call into deleted nodes.
std::vector<ScriptAction*> gActionArray;
std::unique_ptr<DefaultVictoryStatement> gDefaultVictory;
// The campaign block as it stood when InitScriptRuntime ran; later changes to gCampaignBlock do
// not show here.
int32_t gCampaignCopy[kCampaignBlockWords] = {};

// The index is a position in the linked list, so it names the same unit only while the list keeps
// its order. An index past the end runs off to null; a negative one skips the loop and is caught
// in the return.
NamedScriptUnit* NamedUnitAt(int index) {
  NamedScriptUnit* unit = ScriptUnitList();
  for (int i = 0; unit && i < index; ++i) unit = unit->m_next;
  return index >= 0 ? unit : nullptr;
}

// What the players, the save game and the tank ask of the mission script.
class MissionScriptServices : public ScriptServices {
 public:
  // The debrief summary of the save and the debrief screen is the par-time text; the seven
  // lines are the table's slots.
  int32_t DebriefValue(int line) override { return GetDebriefValue(line); }
  const char* DebriefText(int line) override { return GetDebriefText(line); }
  const char* DebriefSummary() override { return GetParTimeText(); }
  void SetDebriefLine(int line, int32_t value, const char* text) override {
    if (line < 0 || line >= kDebriefSlots) return;
    SetDebriefValue(line, value);
    SetDebriefText(line, text);
  }
  void SetDebriefSummary(const char* text) override { SetParTimeText(text); }

  // The layout must match SetGlobals word for word: the default victory in 0, the multiplayer
  // settings from 1, the rest in 17 to 19. The settings may therefore take up 16 words at most
  // before they run into word 17.
  void GetGlobals(int32_t words[kNumScriptGlobals]) override {
    words[0] = gScriptGlobals.defaultVictory;
    std::memcpy(words + 1, gMultiplayerSettings, sizeof(int32_t) * kNumMultiplayerSettings);
    words[17] = gScriptGlobals.missionReward;
    words[18] = gScriptGlobals.nextCampaign;
    words[19] = gScriptGlobals.nextMission;
  }
  void SetGlobals(const int32_t words[kNumScriptGlobals]) override {
    gScriptGlobals.defaultVictory = words[0];
    std::memcpy(gMultiplayerSettings, words + 1, sizeof(int32_t) * kNumMultiplayerSettings);
    gScriptGlobals.missionReward = words[17];
    gScriptGlobals.nextCampaign = words[18];
    gScriptGlobals.nextMission = words[19];
  }

  // An unknown kind counts 0, which also makes GetVariable refuse any index for it.
  int VariableCount(int kind) override {
    if (!gScript) return 0;
    const ScriptVariables& v = gScript->variables;
    switch (kind) {
      case kScriptIntVariables: return int(v.ints.size());
      case kScriptLocVariables: return int(v.locs.size());
      case kScriptIntLists: return int(v.intLists.size());
      case kScriptLocLists: return int(v.locLists.size());
      default: return 0;
    }
  }
  // Hands out pointers into the script's own storage, not copies: writing through them changes the
  // variable, and they end with the script when it is freed or set up again. For a location list
  // the length counts locations, not floats.
  bool GetVariable(int kind, int index, ScriptVariableRef* out) override {
    if (!gScript || index < 0 || index >= VariableCount(kind)) return false;
    ScriptVariables& v = gScript->variables;
    *out = ScriptVariableRef{};
    switch (kind) {
      case kScriptIntVariables:
        out->name = v.ints[index]->name.c_str();
        out->ints = &v.ints[index]->value;
        return true;
      case kScriptLocVariables:
        out->name = v.locs[index]->name.c_str();
        out->floats = &v.locs[index]->vector.x;
        return true;
      case kScriptIntLists:
        out->name = v.intLists[index]->name.c_str();
        out->ints = v.intLists[index]->values.data();
        out->length = int32_t(v.intLists[index]->values.size());
        return true;
      case kScriptLocLists:
        out->name = v.locLists[index]->name.c_str();
        // An empty list has no element 0 whose address could be taken.
        out->floats = v.locLists[index]->vectors.empty() ? nullptr : &v.locLists[index]->vectors[0].x;
        out->length = int32_t(v.locLists[index]->vectors.size());
        return true;
      default: return false;
    }
  }

  int NamedUnitCount() override {
    int n = 0;
    for (NamedScriptUnit* unit = ScriptUnitList(); unit; unit = unit->m_next) ++n;
    return n;
  }
  bool GetNamedUnit(int index, NamedUnitRef* out) override {
    NamedScriptUnit* unit = NamedUnitAt(index);
    if (!unit) return false;
    out->name = unit->m_name;
    out->guid = unit->m_GUID;
    out->flag = unit->m_flags;
    return true;
  }
  // Binding null clears the saved identity to 0 as well; RestoreNamedUnit is the one to call to
  // keep it.
  void BindNamedUnit(int index, GameObject* object, uint8_t flag) override {
    RestoreNamedUnit(index, object ? object->m_GUID : 0, object, flag);
  }
  // The saved identity is kept when its object is gone, so that the conditions that tell a
  // unit that lived and died from one that never was answer as before the save.
  void RestoreNamedUnit(int index, int32_t guid, GameObject* object, uint8_t flag) override {
    NamedScriptUnit* unit = NamedUnitAt(index);
    if (!unit) return;
    unit->m_object = object;
    unit->m_GUID = guid;
    unit->m_flags = flag;
  }

  // The leading :: picks the free function; without it the method would call itself without end.
  void FlagScriptUnit(int32_t guid, uint8_t bits) override { ::FlagScriptUnit(guid, bits); }
  void BindTankScriptUnit(int slot, GameObject* tank) override { ::BindTankScriptUnit(slot, tank); }
  void DeclareStartFileUnit(const char* name) override { BindScriptUnit(name, nullptr); }
  // The object must not be null, since its GUID is read. A name that FindScriptUnit does not know
  // is passed over.
  void BindStartFileUnit(const char* name, GameObject* object) override {
    if (NamedScriptUnit* unit = FindScriptUnit(name)) {
      unit->m_object = object;
      unit->m_GUID = object->m_GUID;
    }
  }
  int32_t StartFileUnitGUID(const char* name) override {
    NamedScriptUnit* unit = FindScriptUnit(name);
    return unit ? unit->m_GUID : 0;
  }
};
MissionScriptServices gServices;

}  // namespace

MissionScript* CurrentMissionScript() { return gScript; }
const int32_t* CampaignBlockAtLevelStart() { return gCampaignCopy; }

// The script's texts belong to the statements that hold them: there is no list of its own.
void ClearLevelTextList() {}
void FreeLevelTextList() {}

// In a network game one machine runs the statements, the host, and it stops while it is handing
// over.
bool ScriptRunsHere() {
  if (!Net().IsNetworkGame()) return true;
  return Net().IsHost() && !Net().IsHostHandingOver();
}

// Can be called again without FreeScriptRuntime: the action array is emptied before the old script
// it points into is deleted. The globals return to their defaults and the campaign copy is taken
// anew.
void InitScriptRuntime() {
  SetScriptServices(&gServices);
  ResetScriptUnits();
  gActionArray.clear();
  delete gScript;
  gScript = new MissionScript;
  gScriptGlobals = ScriptGlobals{};
  gDefaultVictory = std::make_unique<DefaultVictoryStatement>();
  std::memcpy(gCampaignCopy, gCampaignBlock, sizeof gCampaignCopy);
}

void FreeScriptRuntime() {
  FreeScriptUnits();
  gActionArray.clear();
  gDefaultVictory.reset();
  delete gScript;
  gScript = nullptr;
}

// 1 means compiled, or nothing to compile: scripts switched off or no file named. 0 means a
// refused name, an unreadable file or a failed compile. The tanks' units are made before the file
// name is looked at, so a level without a script has them too.
int LoadMissionScript() {
  if (gMultiplayerSettings[kMpHasScript] == 0) return 1;
  if (!gScript) InitScriptRuntime();
  MakeTankScriptUnits();
  const std::string name = gLevelVars.scriptFile;
  if (name.empty()) return 1;
  const std::string path = std::string(gLevelFolder) + "\\" + name;
  // Tested before the file is opened, so a name that is not plain never reaches ReadScriptFile.
  if (!IsPlainScriptName(name)) {
    std::fprintf(stderr, "%s: refused: a script is named by a plain file name in grids\n", path.c_str());
    return 0;
  }
  std::string text;
  if (!ReadScriptFile(path, text)) {
    std::fprintf(stderr, "%s: cannot be opened\n", path.c_str());
    return 0;
  }
  // Lives only until this function returns, so nothing compiled may hold on to it.
  GameScriptEnv env;
  std::vector<ScriptDiagnostic> diagnostics;
  const bool ok = CompileMissionScript(text, env, *gScript, diagnostics);
  const std::string report = FormatScriptDiagnostics(diagnostics, path);
  // Goes by the text and not by the result, so diagnostics of a successful compile are shown as
  // well.
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    DebugPrintf("%s", report.c_str());
  }
  return ok ? 1 : 0;
}

// Has to run again after each load, since the array holds plain pointers into the script. The
// default victory goes last, so the script's own statements run before it in each pass, and it is
// there even without a script.
void CollectScriptActions() {
  gActionArray.clear();
  if (gScript)
    for (const ActionPtr& action : gScript->actions) gActionArray.push_back(action.get());
  if (!gDefaultVictory) gDefaultVictory = std::make_unique<DefaultVictoryStatement>();
  gActionArray.push_back(gDefaultVictory.get());
}

// The results are dropped, so a statement that fails does not stop those after it.
void RunScriptActions() {
  if (!ScriptRunsHere()) return;
  for (ScriptAction* action : gActionArray)
    if (action) action->Execute();
}

int ScriptActionCount() { return int(gActionArray.size()); }
ScriptAction* ScriptActionAt(int index) {
  return index >= 0 && index < ScriptActionCount() ? gActionArray[std::size_t(index)] : nullptr;
}

// Takes an id of one of three forms and gives false, changing nothing, when it fits no variable
// here. Plain ids count from 1, so id 3 is ints[2], and 0 names none.
bool ApplyScriptIntVariable(int32_t id, int32_t value) {
  if (!gScript) return false;
  ScriptVariables& v = gScript->variables;
  const uint32_t u = static_cast<uint32_t>(id);
  // Must come before the test of the top bit alone, which these ids would pass too. For 0xC0020001
  // the rest is 0x20001: list 1 in the low 16 bits, element 2 above them.
  if ((u & 0xC0000000u) == 0xC0000000u) {  // a list element: list index and element
    const uint32_t rest = u - 0xC0000000u;
    const uint32_t list = rest & 0xFFFFu, element = rest >> 16;
    if (list >= v.intLists.size() || element >= v.intLists[list]->values.size()) return false;
    v.intLists[list]->values[element] = value;
    return true;
  }
  if ((u & 0x80000000u) != 0) {  // a level-settings word
    // A temporary node is built just to find the word through its GetPtr; id 0x80000002 asks for
    // setting 2.
    ScriptLflSetting setting(int32_t(u - 0x80000000u));
    int32_t* p = setting.GetPtr(0);
    if (!p) return false;
    *p = value;
    return true;
  }
  if (id < 1 || std::size_t(id) > v.ints.size()) return false;
  v.ints[std::size_t(id) - 1]->value = value;
  return true;
}

// Ids count from 1 as for plain ints, but there is no form for list elements: a negative id is
// refused.
bool ApplyScriptLocVariable(int32_t id, const float* xyz) {
  if (!gScript || !xyz || id < 1 || std::size_t(id) > gScript->variables.locs.size()) return false;
  ScriptVec3& v = gScript->variables.locs[std::size_t(id) - 1]->vector;
  v.x = xyz[0];
  v.y = xyz[1];
  v.z = xyz[2];
  return true;
}
