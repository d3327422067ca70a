// The demo level of the data kit: its level file, objectives text and start file read as a
// level start reads them, from the game folder the kit writes.

#include <unistd.h>

#include <cstring>
#include <string>

#include "app/files/cln_archive.h"
#include "start_file_fixture.h"
#include "world/objectives.h"
#include "world/unit_attrib.h"

namespace {

class DemoLevelTest : public level_test::LevelWorldTest {
 protected:
  void SetUp() override {
    LevelWorldTest::SetUp();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_ = cwd;
    ASSERT_EQ(chdir(SARNHOLD_GAME_DIR), 0);
    OpenClnArchives();
    ReadAttribFiles();
    SeatSinglePlayer();
    debug_.clear();
  }
  void TearDown() override {
    CloseClnArchives();
    ASSERT_EQ(chdir(previous_.c_str()), 0);
    LevelWorldTest::TearDown();
  }
  std::string previous_;
};

TEST_F(DemoLevelTest, TheLevelFileUsesEveryKeywordAndParsesCleanly) {
  InitLevelVariables();
  ASSERT_EQ(ParseLflFile("grids\\demo.lfl"), 1);
  EXPECT_FALSE(Logged("Bad lfl line")) << debug_;
  EXPECT_FALSE(Logged("Bad value")) << debug_;
  EXPECT_STREQ(gLevelVars.slkFile, "demo.slk");
  EXPECT_STREQ(gLevelVars.scriptFile, "demo.scr");
  EXPECT_EQ(gMultiplayerSettings[kMpHasScript], 1);
  EXPECT_STREQ(gLevelVars.palette, "grids\\palettes\\demo.bmp");
  EXPECT_EQ(gLevelVars.missionSoundGroup, 3);
  EXPECT_EQ(gLevelVars.powerupFreqMin, 3125);
  // The level lists by its string-table keyword.
  FILE* file = std::fopen("grids/demo.lfl", "rb");
  ASSERT_NE(file, nullptr);
  char buffer[4096];
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  buffer[n] = '\0';
  EXPECT_NE(std::strstr(buffer, "# SP_MISSION"), nullptr);
  for (const char* keyword :
       {"SLK_FILE:", "SCRIPT_FILE:", "ENVIRONMENT_TYPE:", "RAIN:", "SNOW:", "MAP_TEXT:", "SUN:", "POLY_SKY2:",
        "POLY_SKY:", "HORIZON_MAP:", "SKY_SPEED:", "LIGHT_LEVEL:", "LIGHT_BUMPYNESS:", "PALETTE:", "FOG_COLOR:",
        "DUR8_FOG_COLOR:", "DUR8_FOG_LEVEL:", "STRIKE_RANDOM_MODE:", "MP_MAX_LIVES:", "MP_MAX_FRAGS:",
        "MP_MAX_LAPS:", "MP_MAX_TIME:", "DITHER_ON:", "LIGHTING_ON:", "RANDDC_ON:", "INIT_LIVES:",
        "STRIKE_MAP_EDGE:", "LOAD_MISSION_SOUNDS:", "USE_RANDOM_POWERUPS:", "POWERUP_RADIUS_RANGE:",
        "POWERUP_FREQ_RANGE:", "POWERUP_LIFESPAN:", "POWERUP_SETTING:", "WORLD_EDGE:", "END_LFL_FILE"}) {
    EXPECT_NE(std::strstr(buffer, keyword), nullptr) << keyword;
  }
}

TEST_F(DemoLevelTest, TheObjectivesTextHasItsRankingAndLines) {
  InitLevelVariables();
  ASSERT_EQ(ParseLflFile("grids\\demo.lfl"), 1);
  ReadMissionObjectives();
  EXPECT_EQ(gCampaignRanking, 1);
  EXPECT_NE(std::strstr(gLevelObjectives, "take the road west to the ford."), nullptr);
  EXPECT_NE(std::strchr(gLevelObjectives, '\n'), nullptr);
}

TEST_F(DemoLevelTest, TheStartFileReadsWholeWithEverythingInsideTheWorld) {
  InitLevelVariables();
  ASSERT_EQ(ParseLflFile("grids\\demo.lfl"), 1);
  EXPECT_EQ(CountSlkSlots("demo.slk"), 4);
  ASSERT_EQ(LoadSlkFile(), 1) << debug_;
  EXPECT_FALSE(Logged("outside the world")) << debug_;
  EXPECT_EQ(gNumStartLocations, 5);
  for (const StartLocation& l : gStartLocations) EXPECT_TRUE(GameObject::IsPointInWorld(l.position));
  // The level has a script: the gate and checkpoint paths are chains, the others paths.
  EXPECT_EQ(gNumGateChains, 2);  // gate_ford and the start flank's
  EXPECT_EQ(gNumCheckpointRoutes, 2);
  EXPECT_EQ(gNumMovementPaths, 2);
  // Every unit the start file names is an attribute record of the demo set.
  EXPECT_FALSE(Logged("Unknown unit attrib")) << debug_;
  LoadNeededAttribs(0);
  ObBank::MakePrototypes();
  CreateSlkObjects();
  for (GameObject* o : Owned(8)) EXPECT_TRUE(o->IsInsideWorld());
}

}  // namespace
