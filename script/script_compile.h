#pragma once
// Compiling a mission script's text: the file grammar (START_SCRIPT_FILE, the declarations
// each after VDECL, the top-level statements, END_SCRIPT_FILE), the diagnostics and a dump of
// the result. The parser never ends the program: a fatal error stops the parse at once, any
// other error lets it run to the end; either way the compile fails with its diagnostics.

#include <string>
#include <vector>

#include "script/script_nodes.h"
#include "script/script_parse.h"
#include "script/script_variables.h"

class ScriptCompileEnv;

struct MissionScript {
  ScriptVariables variables;
  ActionList actions;  // the top-level statements in source order
};

// Compiles the text into the script (its variables and top-level statements are added to
// what it holds); binds names through the named-unit list. True without a flagged error.
bool CompileMissionScript(const std::string& text, ScriptCompileEnv& env, MissionScript& script,
                          std::vector<ScriptDiagnostic>& diagnostics);

// "<file>:<line>: <routine>: expected <text>", one line each.
std::string FormatScriptDiagnostics(const std::vector<ScriptDiagnostic>& diagnostics, const std::string& fileName);

// The declared variables, then one line per statement with its source line.
std::string DumpMissionScript(const MissionScript& script);

// The bytes of a game file (found without regard to case); false when it cannot be read.
bool ReadScriptFile(const std::string& gamePath, std::string& text);

// A level's script name: a plain file name (no separator, "..", drive or absolute prefix).
bool IsPlainScriptName(const std::string& name);
