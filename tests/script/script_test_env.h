#pragma once
// A compile environment with small fixed tables, and a helper that compiles a script text in
// it and gives the result, the diagnostics and the dump.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_compile.h"
#include "script/script_env.h"
#include "script/script_units.h"

class TestScriptEnv : public ScriptCompileEnv {
 public:
  bool NetworkGame() override { return network; }
  bool OptionalSections() override { return optional; }
  int SoundIndex(const std::string& name) override {
    for (std::size_t i = 0; i < sounds.size(); ++i)
      if (sounds[i] == name) return static_cast<int>(i);
    return -1;
  }
  void NeedUnitType(const std::string& name) override { neededTypes.push_back(name); }
  int ObjectTypeIndex(const std::string& name) override {
    static const char* const kTypes[] = {"NONE", "A", "B", "C", "SOLDIER", "AI_TANK", "AAV", "BOMBER", "BUILDING"};
    for (int i = 0; i < 9; ++i)
      if (name == kTypes[i]) return i;
    return 0;
  }
  // The game's own tables of strike edges, orders and priorities.
  int StrikeEdgeIndex(const std::string& name) override { return game.StrikeEdgeIndex(name); }
  int PowerupKind(const std::string& name) override { return name == "PU_HEALTH" ? 2 : 0; }
  int OrderIndex(const std::string& name) override { return game.OrderIndex(name); }
  int PriorityIndex(const std::string& name) override { return game.PriorityIndex(name); }
  GateChain* FindGateChain(const std::string&) override { return nullptr; }
  MovementPath* FindMovementPath(const std::string&) override { return nullptr; }
  void LayoutBillboard(std::string& text) override { laidOut.push_back(text); }

  GameScriptEnv game;
  bool network = false;
  bool optional = true;
  std::vector<std::string> sounds = {"ALARM", "RADIO_HQ"};
  std::vector<std::string> neededTypes;
  std::vector<std::string> laidOut;
};

struct CompileResult {
  bool ok = false;
  std::string diagnostics;  // "t:LINE: ROUTINE: expected TEXT" lines
  std::string dump;
};

// Compiles with a fresh named-unit list (kept until the next compile, so tests can look at it).
inline CompileResult CompileText(const std::string& text, TestScriptEnv& env, MissionScript* keep = nullptr) {
  ResetScriptUnits();
  MissionScript local;
  MissionScript& script = keep ? *keep : local;
  std::vector<ScriptDiagnostic> diagnostics;
  CompileResult r;
  r.ok = CompileMissionScript(text, env, script, diagnostics);
  r.diagnostics = FormatScriptDiagnostics(diagnostics, "t");
  r.dump = DumpMissionScript(script);
  return r;
}

inline CompileResult CompileText(const std::string& text, bool network = false) {
  TestScriptEnv env;
  env.network = network;
  return CompileText(text, env);
}

// A compile that gives the dump when it succeeds, and whose first diagnostics are expected
// when it fails (the recovery's later ones follow from them).
inline void ExpectCompileResult(const CompileResult& r, bool ok, const std::string& expected) {
  EXPECT_EQ(r.ok, ok) << r.diagnostics;
  if (r.ok) {
    EXPECT_EQ(r.dump, expected);
  } else {
    EXPECT_EQ(r.diagnostics.substr(0, expected.size()), expected) << r.diagnostics;
  }
}

// The script text of a body between the file's start and end lines.
inline std::string Script(const std::string& body) { return "START_SCRIPT_FILE\n" + body + "\nEND_SCRIPT_FILE\n"; }
