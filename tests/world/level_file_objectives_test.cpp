// The mission objectives text: the ranking, the text between its markers, line breaks written
// as backslash-n, the length limit and the files that lack what is looked for.

#include <cstring>
#include <string>

#include "level_fixture.h"
#include "net/session.h"
#include "world/level_file.h"
#include "world/objectives.h"

namespace {

// Sets up a single-player level whose map text names obj.txt. Read writes that file, runs the
// reader on it and returns the global text, so a test is one string in and one string out.
class ObjectivesTest : public level_test::LevelFolderTest {
 protected:
  void SetUp() override {
    LevelFolderTest::SetUp();
    gNetworkGame = 0;
    InitLevelVariables();
    std::snprintf(gLevelVars.mapText, sizeof gLevelVars.mapText, "obj.txt");
  }
  std::string Read(const std::string& text) {
    Write("grids/obj.txt", text);
    ReadMissionObjectives();
    return gLevelObjectives;
  }
};

TEST_F(ObjectivesTest, RankingAndTextBetweenTheMarkers) {
  // The doubled backslash puts a backslash and an n into the file, and that pair becomes the line
  // break. The real line break after it is dropped.
  EXPECT_EQ(Read("Header\nCAMPAIGN_RANKING\n3\nblah\nOBJECTIVE_BEGIN\nTake the hill.\\nHold it.\nOBJECTIVE_END\nlater\n"),
            "Take the hill.\nHold it.");
  EXPECT_EQ(gCampaignRanking, 3);
}

TEST_F(ObjectivesTest, FileLineBreaksAreDroppedAndOtherBackslashesKept) {
  // Only backslash-n is converted: backslash-t stays two characters, and so does a backslash right
  // before a real line end.
  EXPECT_EQ(Read("CAMPAIGN_RANKING\n1\nOBJECTIVE_BEGIN\nOne\r\nTwo \\t three\\\nOBJECTIVE_END"), "OneTwo \\t three\\");
}

TEST_F(ObjectivesTest, TheTextIsCutAt2047Characters) {
  const std::string text = Read("CAMPAIGN_RANKING\n2\nOBJECTIVE_BEGIN\n" + std::string(5000, 'x') + "OBJECTIVE_END\n");
  EXPECT_EQ(text.size(), size_t(kObjectivesTextSize - 1));
}

TEST_F(ObjectivesTest, AByte0xFFEndsTheText) {
  // The literal is split because a hex escape takes in all the hex digits that follow, and d, e
  // and f are such digits.
  EXPECT_EQ(Read("CAMPAIGN_RANKING\n2\nOBJECTIVE_BEGIN\nabc\xff"
                 "def"),
            "abc");
}

TEST_F(ObjectivesTest, MissingFileOrMarkersKeepTheDefaults) {
  // The first file lacks the ranking marker, the second the objective marker; either gap leaves
  // the default text.
  const char* const files[] = {"no ranking here\nOBJECTIVE_BEGIN\ntext\nOBJECTIVE_END\n",
                               "CAMPAIGN_RANKING\n4\nno objective\n"};
  for (const char* file : files) {
    gCampaignRanking = 9;
    const std::string text = Read(file);
    EXPECT_EQ(text, kNoObjectivesText) << file;
  }
  EXPECT_EQ(gCampaignRanking, 4);  // the second file's ranking stands
  std::snprintf(gLevelVars.mapText, sizeof gLevelVars.mapText, "missing.txt");
  ReadMissionObjectives();
  EXPECT_STREQ(gLevelObjectives, kNoObjectivesText);
  // A missing file sets the ranking to 1 instead of keeping the 4 read before.
  EXPECT_EQ(gCampaignRanking, 1);
}

TEST_F(ObjectivesTest, TheFundWordsAreClearedOutsideANetworkGame) {
  gLevelFunds[0] = gLevelFunds[1] = 5;
  Read("CAMPAIGN_RANKING\n1\n");
  EXPECT_EQ(gLevelFunds[0], 0);
  EXPECT_EQ(gLevelFunds[1], 0);
}

}  // namespace
