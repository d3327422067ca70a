// Compiling mission scripts: the demo mission, and a script that holds every statement and
// condition once. A level compiles its script once at its start.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/script_compile.h"
#include "script/script_env.h"
#include "script/script_units.h"
#include "world/level_file.h"

namespace {

// The path starts from this source file's own: everything after the last slash is cut, so
// "bench/script_compile.cpp" becomes "bench/" and the script is looked up under "bench/../". The
// read's result isn't checked here; text that stays empty makes Compile skip the benchmark.
std::string SourceFile(const char* relative) {
  std::string dir = __FILE__;
  dir.erase(dir.find_last_of('/') + 1);
  std::string text;
  ReadScriptFile(dir + "../" + relative, text);
  return text;
}

void Compile(benchmark::State& state, const std::string& text) {
  if (text.empty()) {
    state.SkipWithError("script not found");
    return;
  }
  gMultiplayerSettings[kMpHasScript] = 1;
  GameScriptEnv env;
  env.m_forceNetwork = 0;
  for (auto _ : state) {
    // The units are reset before each compile so that no iteration builds on the previous one's.
    // This reset, and making and destroying the script and its diagnostics, count in the measured
    // time.
    ResetScriptUnits();
    MissionScript script;
    std::vector<ScriptDiagnostic> diagnostics;
    benchmark::DoNotOptimize(CompileMissionScript(text, env, script, diagnostics));
  }
  FreeScriptUnits();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_CompileDemoScript(benchmark::State& state) { Compile(state, SourceFile("data/grids/demo.scr")); }
void BM_CompileEveryStatement(benchmark::State& state) {
  Compile(state, SourceFile("tests/script/data/all_statements.scr"));
}

}  // namespace

BENCHMARK(BM_CompileDemoScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompileEveryStatement)->Unit(benchmark::kMicrosecond);
