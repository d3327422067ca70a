// velt1 -dontshowintro headless on the fixed frame clock: the debrief after a level tells the
// level's real outcome. A won campaign mission is "accomplished" with the script's own lines;
// the demo lost by retreating is "failed" with the script's lines; a level lost by the tank's
// death is "failed" and says the tank was lost. (The network end is in velt1_mp_test.cpp.)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/game_run.h"
#include "campaign_test_levels.h"
#include "velt1_x_shot.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using shell_run::ClickAt;

const std::string kGameDir = SARNHOLD_GAME_DIR;

// The main menu's Campaign, the start menu's mission button, the mission menu's single
// mission: the level select.
std::string ToLevelSelect() { return ClickAt(300, 182, 170) + ClickAt(1800, 445, 420) + ClickAt(3300, 465, 345); }

// What the debrief page showed: its summary line and the texts of its two lists, in order.
std::vector<std::string> DebriefLines(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("debrief summary: ", 0) == 0 || line.rfind("debrief list ", 0) == 0) lines.push_back(line);
  return lines;
}

std::string Play(GameFolder& folder, const std::string& script) {
  folder.Write("input.txt", script);
  const int status = game_run::PlayHeadless(folder, "velt1", std::vector<std::string>{"-dontshowintro"}, 300);
  return "status " + std::to_string(status) + "\n" + game_run::ReadText(folder.Dir() / "run.log");
}

TEST(ShellDebriefVelt1, AWonCampaignMissionIsAccomplishedWithTheScriptsLines) {
  if (!shell_run::Velt1Built()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  // What the debrief makes of a won campaign mission, not the mission itself: the short
  // stand-in of camp01, whose script wins it 5 s in.
  ASSERT_TRUE(shell_run::UseStandInMissions(folder.Dir()));
  // New Campaign, camp01 started from the campaign screen.
  const std::string log =
      Play(folder, ClickAt(300, 182, 170) + ClickAt(800, 465, 170) + ClickAt(4300, 445, 420) + "30000 quit\n");
  ASSERT_EQ(log.rfind("status 0\n", 0), 0u) << log;
  EXPECT_EQ(DebriefLines(log),
            (std::vector<std::string>{"debrief list 0: The column passed.", "debrief list 1: Valley road held",
                                      "debrief summary: Mission camp01: accomplished"}))
      << log;
}

TEST(ShellDebriefVelt1, TheDemoLostByRetreatingIsFailedWithTheScriptsLines) {
  if (!shell_run::Velt1Built()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  // The demo (the first level of the list) started, then reverse held until the script ends
  // it behind the start.
  const std::string log =
      Play(folder, ToLevelSelect() + ClickAt(4300, 400, 380) + "8000 key 208 down\n48000 key 208 up\n70000 quit\n");
  ASSERT_EQ(log.rfind("status 0\n", 0), 0u) << log;
  EXPECT_NE(log.find("You retreated. Mission failed."), std::string::npos) << log;
  EXPECT_EQ(DebriefLines(log),
            (std::vector<std::string>{"debrief list 0: The tank fell back from the start.",
                                      "debrief list 1: Reach the ford", "debrief list 1: Destroy the forward outpost",
                                      "debrief summary: Mission DEMO: failed"}))
      << log;
}

// A level of the custom folder on the demo's terrain whose script sets three enemy heavy
// tanks round the player's start: the tank is destroyed, and with no respawn the level ends.
void WriteAmbushLevel(const GameFolder& folder) {
  const stdfs::path custom = folder.Dir() / "custom";
  stdfs::remove(custom);  // the built folder's link
  stdfs::create_directories(custom);
  std::ifstream in(kGameDir + "/custom/custom1.lfl");
  std::ostringstream lfl;
  bool first = true;
  for (std::string line; std::getline(in, line); first = false) {
    if (first) line = "Ambush";
    if (line.rfind("SCRIPT_FILE:", 0) == 0) line = "SCRIPT_FILE: ambush.scr";
    if (line.rfind("MAP_TEXT:", 0) == 0) line = "MAP_TEXT: demo.txt";
    lfl << line << "\n";
  }
  std::ofstream(custom / "ambush.lfl") << lfl.str();
  for (const char* name : {"demo.slk", "demo.trn", "demo.txt"})
    stdfs::create_symlink(kGameDir + "/grids/" + name, custom / name);
  std::ofstream(custom / "ambush.scr") << "START_SCRIPT_FILE\n"
                                          "VDECL VINT Stage 0\n"
                                          "VDECL VLOC A LOC ( 50 , 62 , 0 )\n"
                                          "VDECL VLOC B LOC ( 62 , 62 , 0 )\n"
                                          "VDECL VLOC C LOC ( 56 , 68 , 0 )\n"
                                          "IF ( VBL_TEST Stage EQUAL 0 ) THEN (\n"
                                          "  DEBRIEF_PRIMARY 0 0 {Survive the ambush}\n"
                                          "  DEBRIEF_SUMMARY {The ambush was survived.}\n"
                                          "  CREATE_UNIT a 8 HEAVY_TANK A YAW ( 0 ) NULL\n"
                                          "  CREATE_UNIT b 8 HEAVY_TANK B YAW ( 0 ) NULL\n"
                                          "  CREATE_UNIT c 8 HEAVY_TANK C YAW ( 0 ) NULL\n"
                                          "  CHANGE_VBL Stage SET 1\n"
                                          ")\n"
                                          "END_SCRIPT_FILE\n";
}

TEST(ShellDebriefVelt1, ALevelLostByTheTanksDeathSaysTheTankWasLost) {
  if (!shell_run::Velt1Built()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  WriteAmbushLevel(folder);
  // The folder button (the custom levels), the start button, and no input while the ambush
  // does its work.
  const std::string log =
      Play(folder, ToLevelSelect() + ClickAt(4300, 400, 420) + ClickAt(5300, 400, 380) + "200000 quit\n");
  ASSERT_EQ(log.rfind("status 0\n", 0), 0u) << log;
  EXPECT_NE(log.find("victory 0 You lose because you ran out of lives."), std::string::npos) << log;
  EXPECT_EQ(DebriefLines(log), (std::vector<std::string>{"debrief list 0: Your tank was lost. The mission has failed.",
                                                         "debrief summary: Mission AMBUSH: failed"}))
      << log;
}

}  // namespace
