#pragma once
// The mission script's run time over a level: made at level start, compiled from the level's
// script file, run every 32 ticks, freed at level end.

#include <cstdint>

struct MissionScript;
class ScriptAction;

// The script's global values, reset by every level load and kept by the mission save.
struct ScriptGlobals {
  int32_t defaultVictory = 0;  // the last-one-standing win rule is on
  int32_t missionReward = 0;
  int32_t nextCampaign = -22;  // -22: no switch
  int32_t nextMission = -22;
};
extern ScriptGlobals gScriptGlobals;

// The campaign variable block as it stood when the level started (100 words): the campaign
// progress save stores this copy, not the live block the script changes.
const int32_t* CampaignBlockAtLevelStart();

// The script runs on this machine: a single-player game, or the host of a network game that
// has not announced that it stops being host.
bool ScriptRunsHere();

// Level start: the named-unit list, the six variable arrays, the script's services.
void InitScriptRuntime();
// Level end: the named units, the actions and variables.
void FreeScriptRuntime();
// 1 when the script file the level names loaded without a flagged error, else 0 (every
// diagnostic written to stderr as "grids\<name>:<line>: <routine>: expected <text>").
int LoadMissionScript();
// After the level's objects exist: the top-level actions.
void CollectScriptActions();
// Every top-level action once, the default victory last (only where the script runs).
void RunScriptActions();
// The collected actions, the default victory last (tests and the benchmark).
int ScriptActionCount();
ScriptAction* ScriptActionAt(int index);

// A variable's new value from the host (kinds 25 and 26): stored only when the identity names
// a declared variable or list element of this script (or a settings word for an int); false
// and nothing changed otherwise.
bool ApplyScriptIntVariable(int32_t id, int32_t value);
bool ApplyScriptLocVariable(int32_t id, const float* xyz);
// The level-lifetime list of text nodes: emptied at level load, freed at level end.
void ClearLevelTextList();
void FreeLevelTextList();
// The compiled script of the level (null outside a level).
MissionScript* CurrentMissionScript();
