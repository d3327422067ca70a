/*
 * Turns mission script text into a MissionScript, and turns the result or its diagnostics back
 * into readable text. Compiling installs a ScriptCompiler as the global one that the parsing
 * routines work on, then reads the start word, the declarations, the action list and the end word
 * in that order. Variables go straight into the caller's script, while actions are handed over
 * once their whole list is parsed.
 */
#include "script/script_compile.h"

#include <cstdio>

#include "platform/fs/fs.h"
#include "script/script_dump.h"
#include "script/script_env.h"
#include "script/script_units.h"
#include "script/script_values.h"

namespace {

// The order must match kParsers in GetDeclarations, since a keyword's index picks its parser.
const char* const kDeclarationKeywords[] = {"VINT", "VLOC", "VINTLIST", "VLOCLIST", "VNAMELIST", "VSTRINGLIST"};

void GetDeclarations() {
  static void (*const kParsers[])() = {GetIntVariableDecl, GetLocVariableDecl, GetIntListDecl,
                                       GetLocListDecl, GetNameListDecl, GetStringListDecl};
  // Each parser has to leave the token after its declaration as the current one, because the loop
  // tests that token for the next VDECL.
  while (TokenIs("VDECL")) {
    Read();
    bool known = false;
    for (int i = 0; i < 6 && !known; ++i) {
      if (TokenIs(kDeclarationKeywords[i])) {
        kParsers[i]();
        known = true;
      }
    }
    if (!known) ScriptParseError("GetVariableDecl", "token after 'VDECL' should be 'VINT' or 'VLOC'");
  }
}

// %g drops trailing zeros, so 1, 2.5 and -3 give "(1, 2.5, -3)".
std::string Vec(const ScriptVec3& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
  return text;
}

}  // namespace

bool CompileMissionScript(const std::string& text, ScriptCompileEnv& env, MissionScript& script,
                          std::vector<ScriptDiagnostic>& diagnostics) {
  ScriptCompiler compiler;
  compiler.source = &text;
  compiler.env = &env;
  compiler.variables = &script.variables;
  // The previous compiler is put back at the end, since this one is a local and dies with the
  // call.
  ScriptCompiler* outer = gScriptCompiler;
  gScriptCompiler = &compiler;
  MakeTankScriptUnits();
  try {
    Read();
    if (TestForMismatch("START_SCRIPT_FILE") == 0) Read();
    GetDeclarations();
    ActionList actions = GetActionList();
    // A fatal error inside GetActionList skips this step, so script.actions gains nothing, though
    // variables declared before the error stay in the script.
    for (ActionPtr& action : actions) script.actions.push_back(std::move(action));
    LinkActionList(script.actions);
    TestForMismatch("END_SCRIPT_FILE");
  } catch (const ScriptFatalError&) {
    // The diagnostic is recorded; what was built so far is released by its owners.
  }
  gScriptCompiler = outer;
  // Replaces whatever the caller's list held, also after a fatal error.
  diagnostics = std::move(compiler.diagnostics);
  return !compiler.parseError;
}

std::string FormatScriptDiagnostics(const std::vector<ScriptDiagnostic>& diagnostics, const std::string& fileName) {
  std::string text;
  for (const ScriptDiagnostic& d : diagnostics)
    text += fileName + ":" + std::to_string(d.line) + ": " + d.routine + ": expected " + d.expected + "\n";
  return text;
}

// Variables come out grouped by type and not in the order they were declared across types,
// followed by the actions. An empty list prints as "()".
std::string DumpMissionScript(const MissionScript& script) {
  ScriptDump out;
  const ScriptVariables& v = script.variables;
  for (const auto& r : v.ints) out.Line("VINT " + r->name + " " + std::to_string(r->value));
  for (const auto& r : v.locs) out.Line("VLOC " + r->name + " " + Vec(r->vector));
  for (const auto& r : v.intLists) {
    std::string s = "VINTLIST " + r->name + " (";
    for (std::size_t i = 0; i < r->values.size(); ++i) s += (i ? ", " : "") + std::to_string(r->values[i]);
    out.Line(s + ")");
  }
  for (const auto& r : v.locLists) {
    std::string s = "VLOCLIST " + r->name + " (";
    for (std::size_t i = 0; i < r->vectors.size(); ++i) s += (i ? ", " : "") + Vec(r->vectors[i]);
    out.Line(s + ")");
  }
  for (const auto& r : v.nameLists) {
    std::string s = "VNAMELIST " + r->name + " (";
    for (std::size_t i = 0; i < r->names.size(); ++i) s += (i ? ", " : "") + r->names[i];
    out.Line(s + ")");
  }
  for (const auto& r : v.stringLists) {
    std::string s = "VSTRINGLIST " + r->name + " (";
    for (std::size_t i = 0; i < r->texts.size(); ++i) s += (i ? ", " : "") + r->texts[i]->Describe();
    out.Line(s + ")");
  }
  for (const ActionPtr& action : script.actions) action->Dump(out);
  return out.m_text;
}

// Accepts a bare file name only. Two dots in a row are refused anywhere, so "a..b" fails while
// "a.b" passes.
bool IsPlainScriptName(const std::string& name) {
  if (name.empty()) return false;
  if (name.find_first_of("\\/:") != std::string::npos) return false;
  if (name.find("..") != std::string::npos) return false;
  return true;
}

// Appends to text without clearing it, so pass an empty string to get just the file. Binary mode
// keeps line endings as they are stored.
bool ReadScriptFile(const std::string& gamePath, std::string& text) {
  FILE* f = fs::Open(gamePath.c_str(), "rb");
  if (!f) return false;
  char buffer[8192];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  std::fclose(f);
  return true;
}
