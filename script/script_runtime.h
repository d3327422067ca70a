#pragma once
// The mission script's run time over a level: made at level start, compiled from the level's
// script file, run every 32 ticks, freed at level end.

struct MissionScript;

// Level start: the named-unit list, the six variable arrays, the script's services.
void InitScriptRuntime();
// Level end: the named units, the actions and variables.
void FreeScriptRuntime();
// 1 when the script file the level names loaded without a flagged error, else 0 (every
// diagnostic written to stderr as "grids\<name>:<line>: <routine>: expected <text>").
int LoadMissionScript();
// After the level's objects exist: the top-level actions.
void CollectScriptActions();
// Every top-level action once.
void RunScriptActions();
// The level-lifetime list of text nodes: emptied at level load, freed at level end.
void ClearLevelTextList();
void FreeLevelTextList();
// The compiled script of the level (null outside a level).
MissionScript* CurrentMissionScript();
