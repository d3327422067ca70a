// The level's script load: the script is named by a plain file name and looked up inside
// grids without regard to case; the compiled script stays with the run time.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/fs/temp_folder.h"
#include "script/script_compile.h"
#include "script/script_runtime.h"
#include "script/script_units.h"
#include "world/level_file.h"

namespace {

class ScriptParseLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    gMultiplayerSettings[kMpHasScript] = 1;
    InitScriptRuntime();
  }
  void TearDown() override {
    FreeScriptRuntime();
    gLevelVars.scriptFile[0] = '\0';
    gMultiplayerSettings[kMpHasScript] = 0;
  }
  int Load(const char* name) {
    std::snprintf(gLevelVars.scriptFile, sizeof gLevelVars.scriptFile, "%s", name);
    return LoadMissionScript();
  }
  fs::TempFolder folder_;
};

TEST_F(ScriptParseLoad, FindsTheScriptInGridsInAnyCase) {
  ASSERT_TRUE(folder_.WriteFile("grids/Mission.SCR", "START_SCRIPT_FILE\nVDECL VINT K 4\nPLAY_SOUND SILENCE\nEND_SCRIPT_FILE\n"));
  EXPECT_EQ(Load("mission.scr"), 1);
  ASSERT_NE(CurrentMissionScript(), nullptr);
  EXPECT_EQ(CurrentMissionScript()->variables.ints.size(), 1u);
  EXPECT_EQ(CurrentMissionScript()->actions.size(), 1u);
  EXPECT_NE(FindScriptUnit("htank5"), nullptr);
}

TEST_F(ScriptParseLoad, RefusesNamesOutsideGrids) {
  ASSERT_TRUE(folder_.WriteFile("grids/ok.scr", "START_SCRIPT_FILE\nEND_SCRIPT_FILE\n"));
  ASSERT_TRUE(folder_.WriteFile("top.scr", "START_SCRIPT_FILE\nEND_SCRIPT_FILE\n"));
  for (const char* name : {"..\\top.scr", "../top.scr", "grids\\ok.scr", "/etc/hostname", "c:ok.scr", ".."})
    EXPECT_EQ(Load(name), 0) << name;
  EXPECT_EQ(Load("missing.scr"), 0);
  EXPECT_EQ(Load("ok.scr"), 1);
}

TEST_F(ScriptParseLoad, ALevelWithoutItsScriptWordLoadsNothing) {
  gMultiplayerSettings[kMpHasScript] = 0;
  EXPECT_EQ(Load("missing.scr"), 1);
}

TEST_F(ScriptParseLoad, ABrokenScriptFails) {
  ASSERT_TRUE(folder_.WriteFile("grids/bad.scr", "START_SCRIPT_FILE\nPLAY_SOUND\nEND_SCRIPT_FILE\n"));
  EXPECT_EQ(Load("bad.scr"), 0);
}

}  // namespace
