// scriptcheck on the demo script and on a broken one, and the game on a level whose script is
// broken: it ends with a failure status (not a signal) and the script's line on stderr.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/game_folder.h"

namespace {

namespace stdfs = std::filesystem;

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string output;
};

ProgramRun RunCommand(const std::string& command) {
  ProgramRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  const int raw = pclose(p);
  if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  return r;
}

void WriteText(const stdfs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const char* const kBroken = "START_SCRIPT_FILE\nPLAY_SOUND SILENCE\nIF ( IS_DEAD tank1 ) THEN ( PLAY_SOUND SILENCE )\nEND_SCRIPT_FILE\n";

// A game folder of links to the built one, with its own grids folder holding a level "brokn"
// whose script is broken, and its own settings folder (the game writes there).
class ScriptParseBrokenLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Made()) << folder_.Why();
    dir_ = folder_.Dir();
    std::string lfl = folder_.Read("grids/demo.lfl");
    const std::size_t at = lfl.find("SCRIPT_FILE: demo.scr");
    ASSERT_NE(at, std::string::npos);
    lfl.replace(at, 21, "SCRIPT_FILE: BROKN.SCR");
    WriteText(dir_ / "grids" / "brokn.lfl", lfl);
    WriteText(dir_ / "grids" / "brokn.scr", kBroken);
  }
  // The grids folder is the test's own (its files linked), so that the broken level can stand
  // beside the demo level.
  test_game::GameFolder folder_{"scriptparse", {"grids/demo.lfl"}};
  stdfs::path dir_;
};

TEST(ScriptParseCheck, AcceptsTheDemoScript) {
  const ProgramRun r = RunCommand(std::string(SCRIPTCHECK_EXE) + " --game " + SARNHOLD_GAME_DIR + " 'grids\\demo.scr'");
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(ScriptParseCheck, NamesTheFileAndLineOfABrokenScript) {
  const stdfs::path file = stdfs::temp_directory_path() / ("sarnhold_broken_" + std::to_string(::getpid()) + ".scr");
  WriteText(file, kBroken);
  const ProgramRun r = RunCommand(std::string(SCRIPTCHECK_EXE) + " " + file.string());
  stdfs::remove(file);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output.rfind(file.string() + ":3: GetCondition: expected token indicating start of condition\n", 0), 0u)
      << r.output;
}

TEST(ScriptParseCheck, PrintsTheTreeInANetworkGame) {
  const stdfs::path file = stdfs::temp_directory_path() / ("sarnhold_mp_" + std::to_string(::getpid()) + ".scr");
  WriteText(file, "START_SCRIPT_FILE\nSTART_SECTION_MP_ONLY\nPLAY_SOUND SILENCE\nEND_SECTION\nEND_SCRIPT_FILE\n");
  const ProgramRun sp = RunCommand(std::string(SCRIPTCHECK_EXE) + " " + file.string());
  const ProgramRun mp = RunCommand(std::string(SCRIPTCHECK_EXE) + " --mp " + file.string());
  stdfs::remove(file);
  EXPECT_EQ(sp.status, 0);
  EXPECT_EQ(sp.output, "");
  EXPECT_EQ(mp.status, 0);
  EXPECT_EQ(mp.output, "3 PLAY_SOUND player=local sound=-1\n");
}

TEST_F(ScriptParseBrokenLevel, TheGameEndsWithAFailureAndTheScriptLine) {
  const ProgramRun r = RunCommand("cd " + dir_.string() + " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " +
                                  VELT1_EXE + " brokn.lfl");
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_NE(r.status, -1) << r.output;
  EXPECT_NE(r.status, 124) << "timed out";
  EXPECT_NE(r.output.find("grids\\BROKN.SCR:3: GetCondition: expected token indicating start of condition\n"), std::string::npos)
      << r.output;
}

}  // namespace
