// The level file reader: every keyword of its table, the environment lines, values that do not
// parse, the fatal lines and a file without its end line; the shared data-line reader.

#include <cstdio>
#include <cstring>
#include <functional>

#include "level_fixture.h"
#include "net/session.h"
#include "shell/shell_state.h"
#include "tank/powerup.h"
#include "world/level_file.h"

namespace {

using level_test::FatalCodeOf;

// Gives each test a single-player game with default level variables and writes small level files
// for the parser. Both mode flags are cleared before InitLevelVariables because its result depends
// on them: a network game sets the level funds, and one shell state keeps the multiplayer
// settings.
class LevelFileTest : public level_test::LevelFolderTest {
 protected:
  void SetUp() override {
    LevelFolderTest::SetUp();
    gNetworkGame = 0;
    gShellControllerState = 0;
    InitLevelVariables();
  }
  // A level file of a title line, the lines and the end line.
  int Parse(const std::string& lines, bool endLine = true) {
    // The title line is needed because the parser takes the first data line as a title, so a
    // keyword put there would be lost.
    Write("grids/t.lfl", "Test level\n" + lines + (endLine ? "END_LFL_FILE\n" : ""));
    return ParseLflFile("grids\\t.lfl");
  }
};

TEST_F(LevelFileTest, DefaultsOfALevelThatNamesNothing) {
  // Set after the fixture's own reset, so reading 0 later shows that ParseLflFile restores the
  // defaults itself before it reads lines.
  gLevelVars.rain = 3;
  ASSERT_EQ(Parse(""), 1);
  const LevelVariables& v = gLevelVars;
  EXPECT_STREQ(v.slkFile, "");
  EXPECT_EQ(v.environment, kGrassEnvironment);
  EXPECT_EQ(v.rain, 0);
  EXPECT_FLOAT_EQ(v.sunSize, 32.0f);
  EXPECT_EQ(v.skySpeed, 1.0f);
  uint32_t step;
  // Copies the float's bits so the check is for the exact stored value and not for a rounded one.
  std::memcpy(&step, &v.skyDriftStep, 4);
  EXPECT_EQ(step, 0x3B5A740Eu);
  EXPECT_FLOAT_EQ(v.lightLevel, 2.0f);
  EXPECT_FLOAT_EQ(v.lightBumpyness, 0.5f);
  EXPECT_EQ(v.fogColor, -1);
  EXPECT_EQ(v.fog3DColor, 0xAF9471u);
  EXPECT_EQ(v.ditherOn, 1);
  EXPECT_EQ(v.lightingOn, 1);
  EXPECT_EQ(v.initLives, 5);
  EXPECT_EQ(v.powerupRadiusMin, 6000);
  EXPECT_EQ(v.powerupRadiusMax, 12000);
  // The powerup times are kept in ticks at 31.25 a second: 3125 is 100 seconds, 6250 is 200 and
  // the lifespan of 3750 is 120.
  EXPECT_EQ(v.powerupFreqMin, 3125);
  EXPECT_EQ(v.powerupFreqMax, 6250);
  EXPECT_EQ(v.powerupLifespan, 3750);
  const int32_t edge[4] = {20, 235, 235, 20};
  EXPECT_EQ(0, std::memcmp(v.worldEdge, edge, sizeof edge));
  const int32_t mp[16] = {1, 0, 0, 0, 1, 580, 580, 580, 580, 120, 5, 25, 12, 600, 4, 1200};
  EXPECT_EQ(0, std::memcmp(gMultiplayerSettings, mp, sizeof mp));
}

// One line of each keyword and what it stores.
TEST_F(LevelFileTest, EveryKeywordStoresItsValue) {
  struct Case {
    const char* line;
    std::function<bool()> stored;
  };
  // A reference to the global, so each check run after a parse sees the values just stored.
  const LevelVariables& v = gLevelVars;
  // Some values are changed on the way in. The sun size is halved, 40 to 20, and a sky speed of
  // -2.5 is stored as 2.5 with no drift. The fog color 10,20,30 is packed with the first number in
  // the lowest byte, giving 0x1E140A. Seconds become ticks, so 10 and 20 give 312 and 625. The
  // strike map edge line is only checked for being accepted.
  const Case cases[] = {
      {"SLK_FILE: demo.slk", [&] { return std::strcmp(v.slkFile, "demo.slk") == 0; }},
      {"SCRIPT_FILE: demo.scr",
       [&] { return std::strcmp(v.scriptFile, "demo.scr") == 0 && gMultiplayerSettings[kMpHasScript] == 1; }},
      {"ENVIRONMENT_TYPE: TECH_ENVIRONMENT", [&] { return v.environment == kTechEnvironment; }},
      {"RAIN: 2", [&] { return v.rain == 2; }},
      {"SNOW: 1", [&] { return v.snow == 1; }},
      {"MAP_TEXT: demo.txt", [&] { return std::strcmp(v.mapText, "demo.txt") == 0; }},
      {"SUN: sun1 40.0", [&] { return std::strcmp(v.sunTexture, "sun1") == 0 && v.sunSize == 20.0f; }},
      {"POLY_SKY2: clouds", [&] { return std::strcmp(v.polySky2, "clouds") == 0 && v.polySky[0] == '\0'; }},
      {"POLY_SKY: nightsky", [&] { return std::strcmp(v.polySky, "nightsky") == 0; }},
      {"HORIZON_MAP: hills", [&] { return std::strcmp(v.horizonMap, "hills") == 0; }},
      {"SKY_SPEED: -2.5", [&] { return v.skySpeed == 2.5f && v.skyDriftStep == 0.0f; }},
      {"LIGHT_LEVEL: 1.5", [&] { return v.lightLevel == 1.5f; }},
      {"LIGHT_BUMPYNESS: 0.25", [&] { return v.lightBumpyness == 0.25f; }},
      {"PALETTE: dusk.bmp", [&] { return std::strcmp(v.palette, "grids\\palettes\\dusk.bmp") == 0; }},
      {"FOG_COLOR: 7", [&] { return v.fogColor == 7; }},
      {"DUR8_FOG_COLOR: 10,20,30", [&] { return v.fog3DColor == 0x1E140Au; }},
      {"DUR8_FOG_LEVEL: 0.75", [&] { return v.fog3DLevel == 0.75f; }},
      {"STRIKE_RANDOM_MODE: 1", [&] { return v.strikeRandomMode == 1; }},
      {"MP_MAX_LIVES: 3", [&] { return gMultiplayerSettings[kMpLivesLimit] == 3; }},
      {"MP_MAX_FRAGS: 9", [&] { return gMultiplayerSettings[kMpFragLimit] == 9; }},
      {"MP_MAX_LAPS: 4", [&] { return gMultiplayerSettings[kMpLapsLimit] == 4; }},
      {"MP_MAX_TIME: 300", [&] { return gMultiplayerSettings[kMpTimeLimit] == 300; }},
      {"DITHER_ON: 0", [&] { return v.ditherOn == 0; }},
      {"LIGHTING_ON: 0", [&] { return v.lightingOn == 0; }},
      {"RANDDC_ON: 1", [&] { return v.randdcOn == 1; }},
      {"INIT_LIVES: 2", [&] { return v.initLives == 2; }},
      {"STRIKE_MAP_EDGE: north", [&] { return true; }},
      {"LOAD_MISSION_SOUNDS: 12", [&] { return v.missionSoundGroup == 12; }},
      {"USE_RANDOM_POWERUPS: 0", [&] { return gMultiplayerSettings[kMpRandomPowerups] == 0; }},
      {"POWERUP_RADIUS_RANGE: 100 200", [&] { return v.powerupRadiusMin == 100 && v.powerupRadiusMax == 200; }},
      {"POWERUP_FREQ_RANGE: 10 20", [&] { return v.powerupFreqMin == 312 && v.powerupFreqMax == 625; }},
      {"POWERUP_LIFESPAN: 60", [&] { return v.powerupLifespan == 1875; }},
      {"POWERUP_SETTING: PU_AMMO 7 250",
       [&] { return GetPowerupSetting(3, 0) == 7 && GetPowerupSetting(3, 1) == 250; }},
      {"WORLD_EDGE: 1 2 3 4",
       [&] { return v.worldEdge[0] == 1 && v.worldEdge[1] == 2 && v.worldEdge[2] == 3 && v.worldEdge[3] == 4; }},
  };
  for (const Case& c : cases) {
    // Starts each case from the defaults, so a value left by an earlier line cannot make a later
    // one pass.
    InitLevelVariables();
    ASSERT_EQ(Parse(std::string(c.line) + "\n"), 1) << c.line;
    EXPECT_TRUE(c.stored()) << c.line;
    EXPECT_FALSE(Logged("Bad lfl line")) << c.line;
  }
}

TEST_F(LevelFileTest, TheFirstDataLineIsNeverInterpreted) {
  // The comment and the blank lines do not count as data, so the RAIN line is the first data line
  // and is taken as the title. SNOW is the first line to be interpreted.
  Write("grids/t.lfl", "# comment\n\n   \nRAIN: 2\nSNOW: 1\nEND_LFL_FILE\n");
  ASSERT_EQ(ParseLflFile("grids\\t.lfl"), 1);
  EXPECT_EQ(gLevelVars.rain, 0);
  EXPECT_EQ(gLevelVars.snow, 1);
}

TEST_F(LevelFileTest, LinesAfterTheEndLineAreNotRead) {
  // The end line is written inside the text, so Parse is told not to add its own.
  ASSERT_EQ(Parse("RAIN: 1\nEND_LFL_FILE\nSNOW: 1\n", false), 1);
  EXPECT_EQ(gLevelVars.rain, 1);
  EXPECT_EQ(gLevelVars.snow, 0);
}

TEST_F(LevelFileTest, AFileWithoutItsEndLineEndsAtTheEndOfTheFile) {
  // The last line also lacks a line break and must still be stored.
  ASSERT_EQ(Parse("RAIN: 1\nSNOW: 1", false), 1);
  EXPECT_EQ(gLevelVars.rain, 1);
  EXPECT_EQ(gLevelVars.snow, 1);
}

TEST_F(LevelFileTest, EnvironmentLinesCompareTheValueWithoutCase) {
  // Only the value is free in its case. Keywords must match exactly, as the lower-case rain line
  // in UnknownLinesAreSkipped shows.
  const struct {
    const char* line;
    int index;
  } cases[] = {
      {"ENVIRONMENT_TYPE: snow_environment", kSnowEnvironment},
      {"ENVIRONMENT_TYPE: Dirt_Environment", kDirtEnvironment},
      {"ENVIRONMENT_TYPE: LAVA_ENVIRONMENT", kLavaEnvironment},
      {"ENVIRONMENT_TYPE: GRASS_ENVIRONMENT", kGrassEnvironment},
  };
  for (const auto& c : cases) {
    gLevelVars.environment = -1;
    ASSERT_EQ(Parse(std::string(c.line) + "\n"), 1);
    EXPECT_EQ(gLevelVars.environment, c.index) << c.line;
  }
}

TEST_F(LevelFileTest, AnUnknownEnvironmentEndsTheProgramWithCode12) {
  // Any line that begins with ENVIRONMENT_ is an environment line.
  for (const char* line : {"ENVIRONMENT_TYPE: SWAMP_ENVIRONMENT", "ENVIRONMENT_KIND: SNOW_ENVIRONMENT",
                           "ENVIRONMENT_TYPE:"}) {
    std::string message;
    // FatalCodeOf runs the parse, catches the program end and hands back its exit code and
    // message. The line with no value at all fails in the same way as one with an unknown name.
    EXPECT_EQ(FatalCodeOf([&] { Parse(std::string(line) + "\n"); }, &message), kBadEnvironmentExitCode) << line;
    EXPECT_NE(message.find("is invalid environment type in level file grids\\t.lfl"), std::string::npos);
  }
}

TEST_F(LevelFileTest, FatalPowerupLines) {
  // The two messages about a missing pair differ before the word Got, two spaces in one and a tab
  // in the other, so the strings here must keep that difference.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"POWERUP_RADIUS_RANGE: 100", "Expected 2 ints after keyword POWERUP_RADIUS_RANGE.  Got"},
      {"POWERUP_RADIUS_RANGE: 300 200", "first number should be smaller than second"},
      {"POWERUP_FREQ_RANGE: x y", "Expected 2 ints after keyword POWERUP_FREQ_RANGE.\tGot"},
      {"POWERUP_FREQ_RANGE: 20 10", "first number should be smaller than second"},
      {"POWERUP_SETTING: PU_AMMO 3", "Expected a string and 2 ints after keyword POWERUP_SETTING."},
      {"POWERUP_SETTING: PU_AMMO -1 3", "Expected 2 positive ints after keyword POWERUP_SETTING"},
  };
  for (const auto& c : cases) {
    std::string message;
    // These errors end the program with code 0, unlike the environment error with its own code, so
    // the message is what tells them apart.
    EXPECT_EQ(FatalCodeOf([&] { Parse(std::string(c.line) + "\n"); }, &message), 0) << c.line;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_TRUE(Logged(c.message)) << c.line;
  }
}

TEST_F(LevelFileTest, ValuesThatDoNotParseLeaveTheVariableAndAreReported) {
  // Each line has a known keyword and a value that does not fit: a word for a number, a color
  // without commas, two edges out of four, and nan. The parse still succeeds and every variable
  // keeps its default. The first edge stays 20, so a partial line stores nothing.
  ASSERT_EQ(Parse("RAIN: lots\nLIGHT_LEVEL: bright\nDUR8_FOG_COLOR: 1 2 3\nWORLD_EDGE: 1 2\nSKY_SPEED: nan\n"), 1);
  EXPECT_EQ(gLevelVars.rain, 0);
  EXPECT_FLOAT_EQ(gLevelVars.lightLevel, 2.0f);
  EXPECT_EQ(gLevelVars.fog3DColor, 0xAF9471u);
  EXPECT_EQ(gLevelVars.worldEdge[0], 20);
  EXPECT_EQ(gLevelVars.skySpeed, 1.0f);
  EXPECT_TRUE(Logged("Bad value in lfl line: RAIN: lots"));
}

TEST_F(LevelFileTest, UnknownLinesAreSkipped) {
  // Both bad lines are logged and reading goes on, so the SNOW line after them still takes effect.
  ASSERT_EQ(Parse("FOO: 1\nrain: 3\nSNOW: 1\n"), 1);
  EXPECT_TRUE(Logged("Bad lfl line: FOO: 1"));
  EXPECT_TRUE(Logged("Bad lfl line: rain: 3"));
  EXPECT_EQ(gLevelVars.snow, 1);
}

TEST_F(LevelFileTest, LongWordsAreCutToTheirFields) {
  const std::string longName(200, 'a');
  // All three lines carry a 200-character word. The parse must still return 1, which means that
  // the long powerup name is not a fatal error either.
  ASSERT_EQ(Parse("SLK_FILE: " + longName + "\nPALETTE: " + longName + "\nPOWERUP_SETTING: " + longName +
                  " 1 2\n"),
            1);
  EXPECT_EQ(std::string(gLevelVars.slkFile), std::string(kLevelTextSize - 1, 'a'));
  // The palette field also holds a folder prefix before the name, so only its bound is checked,
  // not an exact length.
  EXPECT_LT(std::strlen(gLevelVars.palette), sizeof gLevelVars.palette);
}

TEST_F(LevelFileTest, AMissingFileEndsTheProgramOutsideANetworkGame) {
  // Outside a network game the missing file is fatal with code 0. In a network game the same call
  // returns 0, and the caller has to deal with it.
  EXPECT_EQ(FatalCodeOf([] { ParseLflFile("grids\\none.lfl"); }), 0);
  gNetworkGame = 1;
  EXPECT_EQ(ParseLflFile("grids\\none.lfl"), 0);
  gNetworkGame = 0;
}

TEST_F(LevelFileTest, TheShellCanKeepTheMultiplayerSettings) {
  gMultiplayerSettings[kMpRandomStartSlots] = 1;
  // In this shell state the reset must leave the multiplayer settings as they are. Once the state
  // is back to 0, the same call clears the setting to its default of 0.
  gShellControllerState = kShellStateKeepsMpSettings;
  InitLevelVariables();
  EXPECT_EQ(gMultiplayerSettings[kMpRandomStartSlots], 1);
  gShellControllerState = 0;
  InitLevelVariables();
  EXPECT_EQ(gMultiplayerSettings[kMpRandomStartSlots], 0);
}

TEST_F(LevelFileTest, ANetworkGameTakesTheLevelFunds) {
  gNetworkGame = 1;
  InitLevelVariables();
  EXPECT_EQ(gLevelFunds[0], 1200);
  EXPECT_EQ(gLevelFunds[1], 1200);
  gNetworkGame = 0;
}

TEST(LevelFileTicks, SecondsBecomeTicksWithinRange) {
  // Ten seconds are 312.5 ticks, and the fraction is dropped toward zero for both signs. The
  // largest and smallest inputs would overflow when multiplied, so they are held at the limits of
  // the type.
  EXPECT_EQ(SecondsToTicks(10), 312);
  EXPECT_EQ(SecondsToTicks(-10), -312);
  EXPECT_EQ(SecondsToTicks(INT32_MAX), INT32_MAX);
  EXPECT_EQ(SecondsToTicks(INT32_MIN), INT32_MIN);
}

// Adds nothing to the folder fixture; it gives the line reader tests a suite name of their own.
class DataLineTest : public level_test::LevelFolderTest {};

TEST_F(DataLineTest, SkipsCommentsAndBlankLinesAndCountsEveryLine) {
  Write("d.txt", "# c\n\t\n  # indented comment\nfirst\n\nsecond");
  FILE* file = std::fopen("d.txt", "rb");
  ASSERT_NE(file, nullptr);
  char line[64] = "untouched";
  int count = 0;
  ASSERT_EQ(ReadDataLine(line, sizeof line, file, &count), 1);
  EXPECT_STREQ(line, "first\n");
  // The count takes in skipped lines too: a comment, a blank, an indented comment and the data
  // line make 4. The next blank and the last line make 6.
  EXPECT_EQ(count, 4);
  ASSERT_EQ(ReadDataLine(line, sizeof line, file, &count), 1);
  EXPECT_STREQ(line, "second");
  // At the end of the file the buffer and the count are left as they were, so the return value is
  // the only sign that no line was read.
  EXPECT_EQ(ReadDataLine(line, sizeof line, file, &count), 0);
  EXPECT_STREQ(line, "second");
  EXPECT_EQ(count, 6);
  std::fclose(file);
}

TEST_F(DataLineTest, ALongLineIsCutAndItsRestDropped) {
  Write("d.txt", std::string(100, 'x') + "\nnext\n");
  FILE* file = std::fopen("d.txt", "rb");
  ASSERT_NE(file, nullptr);
  char line[16];
  // A buffer of 16 holds 15 characters and the terminator. The other 85 must be read and thrown
  // away, or the next call would return them as a line. The line counter may be null.
  ASSERT_EQ(ReadDataLine(line, sizeof line, file, nullptr), 1);
  EXPECT_EQ(std::string(line), std::string(15, 'x'));
  ASSERT_EQ(ReadDataLine(line, sizeof line, file, nullptr), 1);
  EXPECT_STREQ(line, "next\n");
  std::fclose(file);
}

}  // namespace

namespace {

TEST(LevelFileWords, LongWordsAreCutAndShortOnesKept) {
  // An array and not a pointer to a literal, because CutLongWords changes the text in place.
  char line[] = "KEY: abcdefgh ab abcdef\tabcdefghij\n";
  CutLongWords(line, 4);
  // Words over 4 characters lose their end and the rest closes up behind them. Spaces, the tab and
  // the line break are kept as they were.
  EXPECT_STREQ(line, "KEY: abcd ab abcd\tabcd\n");
}

}  // namespace
