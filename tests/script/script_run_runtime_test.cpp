// The script's run time over a level: when the script runs (every 32nd tick, only where it
// runs), the default victory after the statements, the marks of units that left in good
// order, and the globals, variables and named units through a mission save.

#include <cstdio>

#include "platform/fs/temp_folder.h"
#include "script_run_fixture.h"
#include "game/sim_tick.h"
#include "world/save_game.h"

namespace scriptrun {
namespace {

// Checks when the collected script actions run and what they leave in the globals, variables and
// named units. Load writes a body as a script file, compiles it through the loader and collects
// its actions; a test then runs them by whole ticks or directly through RunScriptActions. Var
// reads the current script, so it needs a Load first. The script file name and the has-script
// setting are process-wide and are put back after each test.
class ScriptRunRuntime : public ScriptRunTest {
 protected:
  void SetUp() override {
    ScriptRunTest::SetUp();
    gMultiplayerSettings[kMpHasScript] = 1;
  }
  void TearDown() override {
    // Cleared so that a following test which calls no Load does not find this test's script name.
    gLevelVars.scriptFile[0] = '\0';
    gMultiplayerSettings[kMpHasScript] = 0;
    ScriptRunTest::TearDown();
  }
  // The level's script loaded and collected as a level start does.
  void Load(const std::string& body) {
    ASSERT_TRUE(folder_.WriteFile("grids/run.scr", Script(body)));
    std::snprintf(gLevelVars.scriptFile, sizeof gLevelVars.scriptFile, "%s", "run.scr");
    gMultiplayerSettings[kMpHasScript] = 1;
    // The fixture has set up the run time once already; doing it again before the load gives the
    // script cleared globals.
    InitScriptRuntime();
    ASSERT_EQ(LoadMissionScript(), 1);
    CollectScriptActions();
  }
  // An undeclared name gives -12345, so a misspelt variable fails its comparison instead of
  // indexing the list with -1.
  int32_t Var(const char* name) {
    MissionScript* s = CurrentMissionScript();
    const int i = s->variables.FindInt(name);
    return i < 0 ? -12345 : s->variables.ints[std::size_t(i)]->value;
  }
  fs::TempFolder folder_;
};

TEST_F(ScriptRunRuntime, RunsAtTickZeroAndEvery32ndTickAfter) {
  Load("VDECL VINT RUNS 0\nCHANGE_VBL RUNS ADD 1");
  ASSERT_EQ(ScriptActionCount(), 2);  // the statement and the default victory
  std::vector<int> at;
  // The loop has no step of its own: RunOneTick moves gGameTick on. The tick is therefore kept
  // before the call, so that a change is booked to the tick it happened in.
  for (gGameTick = 0; gGameTick < 70;) {
    const int32_t before = Var("RUNS");
    const int32_t tick = gGameTick;
    RunOneTick();
    if (Var("RUNS") != before) at.push_back(tick);
  }
  EXPECT_EQ(at, (std::vector<int>{0, 32, 64}));
}

TEST_F(ScriptRunRuntime, OnlyAHostThatStaysHostRunsTheScript) {
  Load("VDECL VINT RUNS 0\nCHANGE_VBL RUNS ADD 1");
  RunScriptActions();
  EXPECT_EQ(Var("RUNS"), 1);  // single player
  // With network set and host still false this machine counts as a client, so the counter must
  // stay at 1.
  net.network = true;
  RunScriptActions();
  EXPECT_EQ(Var("RUNS"), 1);  // a client
  net.host = true;
  RunScriptActions();
  EXPECT_EQ(Var("RUNS"), 2);
  net.handingOver = true;
  RunScriptActions();
  EXPECT_EQ(Var("RUNS"), 2);
}

TEST_F(ScriptRunRuntime, ALevelWithoutAScriptRunsTheDefaultVictoryAlone) {
  // No Load here, so the collected list holds the default victory and nothing else.
  InitScriptRuntime();
  CollectScriptActions();
  ASSERT_EQ(ScriptActionCount(), 1);
  gScriptGlobals.defaultVictory = 1;
  gGameTick = 320;
  RunScriptActions();
  EXPECT_EQ(Human(0)->m_missionEnding, 1);
  EXPECT_EQ(Human(0)->m_stats.objective, 1);
}

TEST_F(ScriptRunRuntime, GlobalsStartClearedAndFollowTheStatements) {
  Load("ADD_TO_MISSION_REWARD 250\nADD_TO_MISSION_REWARD 50\nSWITCH_TO_CAMPAIGN 2 1\nSET_USE_DEFAULT_VICTORY 1");
  // Loading compiles and collects but executes nothing, so the campaign switch has not taken
  // effect and both fields still hold their starting -22.
  EXPECT_EQ(gScriptGlobals.nextCampaign, -22);
  EXPECT_EQ(gScriptGlobals.nextMission, -22);
  RunScriptActions();
  // Rewards add up rather than replace each other: 250 + 50 = 300.
  EXPECT_EQ(gScriptGlobals.missionReward, 300);
  EXPECT_EQ(gScriptGlobals.nextCampaign, 2);
  EXPECT_EQ(gScriptGlobals.nextMission, 1);
  EXPECT_EQ(gScriptGlobals.defaultVictory, 1);
  int32_t words[kNumScriptGlobals];
  Script().GetGlobals(words);
  // GetGlobals lays the globals out as a flat array: the default victory first, the multiplayer
  // settings from word 1, and the reward, campaign and mission in words 17 to 19.
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(words[1], gMultiplayerSettings[0]);
  EXPECT_EQ(words[17], 300);
  EXPECT_EQ(words[18], 2);
  EXPECT_EQ(words[19], 1);
  InitScriptRuntime();  // the next level
  EXPECT_EQ(gScriptGlobals.missionReward, 0);
  EXPECT_EQ(gScriptGlobals.nextCampaign, -22);
}

TEST_F(ScriptRunRuntime, FlagScriptUnitMarksEveryRecordOfTheIdentity) {
  Load("DESTROY_UNIT alpha\nDESTROY_UNIT bravo\nDESTROY_UNIT charlie");
  GameObject* a = SpawnUnit(kTypeSoldier, 8, 1000.0f, 1000.0f);
  Bind("alpha", a);
  // Two names share one object, so a single identity has to reach both records.
  Bind("bravo", a);
  Script().FlagScriptUnit(a->m_GUID, kScriptUnitLeftInOrder);
  // The script spells the name in lower case; finding it in capitals shows that the lookup ignores
  // case.
  EXPECT_EQ(FindScriptUnit("ALPHA")->m_flags, kScriptUnitLeftInOrder);
  EXPECT_EQ(FindScriptUnit("bravo")->m_flags, kScriptUnitLeftInOrder);
  EXPECT_EQ(FindScriptUnit("charlie")->m_flags, 0);
  // The unbound charlie holds identity 0 itself, so matching on 0 would wrongly mark it.
  Script().FlagScriptUnit(0, kScriptUnitLeftInOrder);  // no object's identity marks nothing
  EXPECT_EQ(FindScriptUnit("charlie")->m_flags, 0);
}

TEST_F(ScriptRunRuntime, GlobalsVariablesAndNamedUnitsComeBackFromASave) {
  Load(
      "VDECL VINT A 5\nVDECL VLOC P VEC ( 1 , 2 , 3 )\nVDECL VINTLIST L ( 1 , 2 , 3 )\n"
      "VDECL VLOCLIST Q ( VEC ( 0 , 0 , 0 ) )\nDESTROY_UNIT alive\nDESTROY_UNIT gone\nDESTROY_UNIT never");
  GameObject* alive = SpawnUnit(kTypeSoldier, 8, 1000.0f, 1000.0f);
  GameObject* gone = SpawnUnit(kTypeSoldier, 8, 2000.0f, 1000.0f);
  Bind("alive", alive);
  Bind("gone", gone);
  FindScriptUnit("alive")->m_flags = 1;
  const int32_t goneGUID = gone->m_GUID;
  // The record of "gone" still holds the old identity while its object now carries another, so the
  // two no longer match when the save is written.
  gone->m_GUID = 0x7777;  // the unit died and its object went back to the bank
  gScriptGlobals = ScriptGlobals{1, 300, 2, 4};
  MissionScript* s = CurrentMissionScript();
  s->variables.ints[0]->value = 42;
  s->variables.locs[0]->vector = ScriptVec3{7, 8, 9};
  s->variables.intLists[0]->values[2] = -6;
  s->variables.locLists[0]->vectors[0] = ScriptVec3{4, 5, 6};

  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  SaveStream out(file);
  SaveScriptVariables(out);
  // Another run of the same mission, changed in every part.
  gScriptGlobals = ScriptGlobals{};
  s->variables.ints[0]->value = 0;
  s->variables.locs[0]->vector = ScriptVec3{};
  s->variables.intLists[0]->values[2] = 0;
  s->variables.locLists[0]->vectors[0] = ScriptVec3{};
  // Binding to null also zeroes the record's identity, so whatever is found after the load must
  // have come from the file.
  Bind("alive", nullptr);
  Bind("gone", nullptr);
  FindScriptUnit("alive")->m_flags = 0;

  // The same FILE goes from writing to reading, which C allows only after a flush or a reposition;
  // rewind also returns to the start of the saved data.
  std::rewind(file);
  SaveStream in(file);
  ASSERT_TRUE(LoadScriptVariables(in)) << SaveGameError();
  std::fclose(file);
  EXPECT_EQ(gScriptGlobals.defaultVictory, 1);
  EXPECT_EQ(gScriptGlobals.missionReward, 300);
  EXPECT_EQ(gScriptGlobals.nextCampaign, 2);
  EXPECT_EQ(gScriptGlobals.nextMission, 4);
  EXPECT_EQ(s->variables.ints[0]->value, 42);
  EXPECT_EQ(s->variables.locs[0]->vector.z, 9.0f);
  EXPECT_EQ(s->variables.intLists[0]->values[2], -6);
  EXPECT_EQ(s->variables.locLists[0]->vectors[0].y, 5.0f);
  // BoundObject resolves the object together with its identity, so this checks that both came back
  // as a matching pair.
  EXPECT_EQ(BoundObject("alive"), alive);
  EXPECT_EQ(FindScriptUnit("alive")->m_flags, 1);
  // The unit that died keeps its identity without an object: it lived and died.
  EXPECT_EQ(FindScriptUnit("gone")->m_object, nullptr);
  EXPECT_EQ(FindScriptUnit("gone")->m_GUID, goneGUID);
  EXPECT_EQ(FindScriptUnit("never")->m_GUID, 0);
}

TEST_F(ScriptRunRuntime, PeersTakeOnlyValuesOfDeclaredVariables) {
  Load("VDECL VINT A 5\nVDECL VINTLIST L ( 1 , 2 )\nVDECL VLOC P VEC ( 1 , 2 , 3 )");
  MissionScript* s = CurrentMissionScript();
  // Plain variable ids count from 1: id 1 is ints[0], while 0 and 2 name nothing here and are
  // refused.
  EXPECT_TRUE(ApplyScriptIntVariable(1, 9));
  EXPECT_EQ(s->variables.ints[0]->value, 9);
  EXPECT_FALSE(ApplyScriptIntVariable(2, 9));  // no second VINT
  EXPECT_FALSE(ApplyScriptIntVariable(0, 9));
  // A list element's id is 0xC0000000 plus the element index times 65536 plus the list index. Here
  // 0xC0010000 means list 0, element 1; index 2 is past the end of the two-element list, and a low
  // part of 1 asks for a second list.
  EXPECT_TRUE(ApplyScriptIntVariable(int32_t(0xC0000000u + 65536u), 7));  // L[1]
  EXPECT_EQ(s->variables.intLists[0]->values[1], 7);
  EXPECT_FALSE(ApplyScriptIntVariable(int32_t(0xC0000000u + 2 * 65536u), 7));  // L[2]
  EXPECT_FALSE(ApplyScriptIntVariable(int32_t(0xC0000001u), 7));               // a second list
  EXPECT_FALSE(ApplyScriptIntVariable(int32_t(0x80000003u), 7));               // no such setting
  const float v[3] = {4, 5, 6};
  // Locations have their own numbering, also from 1, so id 1 is P although the VINT A has id 1
  // too.
  EXPECT_TRUE(ApplyScriptLocVariable(1, v));
  EXPECT_EQ(s->variables.locs[0]->vector.y, 5.0f);
  EXPECT_FALSE(ApplyScriptLocVariable(2, v));
  EXPECT_FALSE(ApplyScriptLocVariable(-1, v));
}

}  // namespace
}  // namespace scriptrun
