// The scripts of tests/script/data, each compiled as a single-player and as a network game's
// level, against the expected tree or diagnostics beside it (<name>.sp.expect, .mp.expect):
// every statement and condition once, the sections, and one script per diagnostic.

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "script/script_compile.h"
#include "script/script_env.h"
#include "script/script_units.h"
#include "world/level_file.h"

namespace {

// Reads the file as raw bytes. A file that can't be opened gives an empty string, which no result
// of Compile equals, so a missing expect file shows as a failed comparison.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Applied to both the result and the expected text, so newlines at the end of either make no
// difference.
std::string TrimEnd(std::string s) {
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::vector<std::string> DataScripts() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(SCRIPT_TEST_DATA)) {
    while (dirent* e = readdir(dir)) {
      // The size test passes over a file named just ".scr"; "vint.scr" gives "vint".
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".scr") == 0) names.push_back(name.substr(0, name.size() - 4));
    }
    closedir(dir);
  }
  // readdir gives no fixed order, so sorting keeps the order of failures the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string Compile(const std::string& name, bool network) {
  gMultiplayerSettings[kMpHasScript] = 1;
  GameScriptEnv env;
  env.m_forceNetwork = network ? 1 : 0;
  // Named units are global state: they are reset before each compile and freed once the result
  // text is built.
  ResetScriptUnits();
  MissionScript script;
  std::vector<ScriptDiagnostic> diagnostics;
  const std::string text = ReadText(std::string(SCRIPT_TEST_DATA) + "/" + name + ".scr");
  const bool ok = CompileMissionScript(text, env, script, diagnostics);
  const std::string out = ok ? "ok\n" + DumpMissionScript(script) : "fail\n" + FormatScriptDiagnostics(diagnostics, name + ".scr");
  FreeScriptUnits();
  return TrimEnd(out);
}

TEST(ScriptParseData, EveryScriptGivesItsExpectedResultInBothModes) {
  const std::vector<std::string> names = DataScripts();
  // Without this an unreadable data folder would give an empty list and the loop would pass having
  // compared nothing.
  ASSERT_GE(names.size(), 10u);
  for (const std::string& name : names) {
    for (const char* mode : {"sp", "mp"}) {
      const std::string expected = TrimEnd(ReadText(std::string(SCRIPT_TEST_DATA) + "/" + name + "." + mode + ".expect"));
      EXPECT_EQ(Compile(name, std::string(mode) == "mp"), expected) << name << " (" << mode << ")";
    }
  }
}

}  // namespace
