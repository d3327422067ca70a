// velt1 -dontshowintro headless on the fixed frame clock through the demo campaign: a new
// campaign from the start menu, its intro and briefings, camp01 won, camp02 lost and then
// won (the chapter-won video), camp03 and camp04 won, the game-won video and the main menu.
// The automatic saves and the temporary progress file are left behind; a second run ends its
// levels at the same ticks with the same world hashes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "render/game_run.h"
#include "campaign_test_levels.h"
#include "velt1_x_shot.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using game_run::ReadText;

const std::string kGameDir = SARNHOLD_GAME_DIR;

bool GameBuilt() { return stdfs::exists(kGameDir + "/exes/velt1"); }

std::string Script() {
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/input/campaign.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string RunCampaign(GameFolder& folder) {
  if (folder.Dir().empty() || !shell_run::UseStandInMissions(folder.Dir())) return "no folder";
  folder.Write("input.txt", Script());
  const int status = game_run::PlayHeadless(folder, "velt1", std::vector<std::string>{"-dontshowintro"}, 900);
  return "status " + std::to_string(status) + "\n" + ReadText(folder.Dir() / "run.log");
}

std::vector<std::string> LinesStarting(const std::string& log, const std::string& start) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  return lines;
}

std::vector<uint8_t> ReadBytes(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size() ? int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                      uint32_t(b[at + 3]) << 24)
                            : -1;
}

TEST(ShellCampaignVelt1, ANewCampaignThroughBothChaptersToTheGameWonVideo) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  const std::string text = RunCampaign(folder);
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  // The briefings of camp01 and of the missions without their own video; the chapter video
  // between camp02's win and camp03's briefing; a lost camp02 shows the screen at once.
  const std::vector<int> want = {7, 58, 97, 61, 100, 61, 55, 64, 61, 100, 61, 55, 64, 61, 55, 64, 61,
                                 103, 61, 100, 61, 55, 64, 61, 100, 61, 55, 64, 61, 106, 7, 4, 1};
  EXPECT_EQ(shell_run::ScreensOf(text), want) << text;
  EXPECT_NE(text.find("video camp01_brief.smk frames 6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("video wincamp.smk frames 6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("video wingame.smk frames 6\n"), std::string::npos) << text;
  // Five levels: camp02's first try lost, every other won.
  const std::vector<std::string> missions = LinesStarting(text, "mission tick ");
  ASSERT_EQ(missions.size(), 5u) << text;
  for (size_t k = 0; k < missions.size(); ++k)
    EXPECT_NE(missions[k].find(k == 1 ? " victory 0 " : " victory 1 "), std::string::npos) << missions[k];
  EXPECT_EQ(LinesStarting(text, "level end tick ").size(), 5u) << text;

  const stdfs::path saves = folder.Dir() / "settings" / "saves";
  for (const char* name : {"02_camp02.sav", "03_camp03.sav", "04_camp04.sav"}) {
    EXPECT_TRUE(stdfs::exists(saves / name)) << name;
    if (stdfs::exists(saves / name)) {
      EXPECT_EQ(stdfs::file_size(saves / name), 440u) << name;
    }
  }
  EXPECT_FALSE(stdfs::exists(saves / "05_camp04.sav"));
  // The temporary file as camp04 started: four missions, the first three completed, camp04
  // (id 3) current, campaign variable 0 set by camp02's lost try, chapter 1 by its won one.
  const std::vector<uint8_t> temp = ReadBytes(saves / "temp");
  ASSERT_EQ(temp.size(), 440u);
  EXPECT_EQ(WordAt(temp, 0), 0);
  EXPECT_EQ(WordAt(temp, 4), 0);
  EXPECT_EQ(WordAt(temp, 8), 4);
  EXPECT_EQ(std::vector<int32_t>({WordAt(temp, 12), WordAt(temp, 16), WordAt(temp, 20), WordAt(temp, 24)}),
            std::vector<int32_t>({1, 1, 1, 0}));
  EXPECT_EQ(WordAt(temp, 28), 3);
  EXPECT_EQ(WordAt(temp, 32), 1);
  EXPECT_EQ(WordAt(temp, 432), 2);
  EXPECT_EQ(WordAt(temp, 436), 1);

  GameFolder again;
  const std::string second = RunCampaign(again);
  ASSERT_EQ(second.rfind("status 0\n", 0), 0u) << second;
  EXPECT_EQ(LinesStarting(second, "level end tick "), LinesStarting(text, "level end tick "));
}

TEST(ShellCampaignVelt1, ANewCampaignAfterTheWonCampaignStartsAtItsFirstMission) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  // The campaign through to the main menu (chapter 1 current at its end), then New Campaign
  // again, its briefing, and the program ended on the campaign screen.
  std::string script = Script();
  script = script.substr(0, script.find("# quit"));
  script +=
      "124300 pointer 182 170\n124332 button 0 down\n124364 button 0 up\n"
      "124800 pointer 465 170\n124832 button 0 down\n124864 button 0 up\n"
      "130000 quit\n";
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  ASSERT_TRUE(shell_run::UseStandInMissions(folder.Dir()));
  folder.Write("input.txt", script);
  const int status = game_run::PlayHeadless(folder, "velt1", std::vector<std::string>{"-dontshowintro"}, 900);
  const std::string text = ReadText(folder.Dir() / "run.log");
  ASSERT_EQ(status, 0) << text;
  const std::vector<int> screens = shell_run::ScreensOf(text);
  const std::vector<int> tail = {106, 7, 58, 97, 61, 100, 61, 1};
  ASSERT_GE(screens.size(), tail.size()) << text;
  EXPECT_EQ(std::vector<int>(screens.end() - tail.size(), screens.end()), tail) << text;
  // camp01's briefing twice: once per new campaign.
  const std::string brief = "video camp01_brief.smk frames 6\n";
  const std::size_t first = text.find(brief);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find(brief, first + 1), std::string::npos) << text;
  // The temporary file of the new campaign: nothing completed, camp01 (id 0) current, chapter 0.
  const std::vector<uint8_t> temp = ReadBytes(folder.Dir() / "settings" / "saves" / "temp");
  ASSERT_EQ(temp.size(), 440u);
  EXPECT_EQ(std::vector<int32_t>({WordAt(temp, 12), WordAt(temp, 16), WordAt(temp, 20), WordAt(temp, 24)}),
            std::vector<int32_t>({0, 0, 0, 0}));
  EXPECT_EQ(WordAt(temp, 28), 0);
  EXPECT_EQ(WordAt(temp, 436), 0);
}

}  // namespace
