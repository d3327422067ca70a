#pragma once
// The mission script's run time over a level: made at level start, compiled from the level's
// script file, run every 32 ticks, freed at level end.

// Level start: the named-unit list, the six variable arrays, the default-victory action.
void InitScriptRuntime();
// Level end: the named units, the movement paths' script side, the actions and variables.
void FreeScriptRuntime();
// 1 when the script file the level names loaded without a flagged error, else 0.
int LoadMissionScript();
// After the level's objects exist: the top-level actions and the default-victory action.
void CollectScriptActions();
// Every top-level action once (on the host only in a network game).
void RunScriptActions();
// The level-lifetime list of text nodes: emptied at level load, freed at level end.
void ClearLevelTextList();
void FreeLevelTextList();
