// What the mission-flow, debrief, message, variable and nav-point statements do when they
// run, alone and in a network game hosted here.

#include <climits>

#include "app/core/app_globals.h"
#include "platform/os/debug.h"
#include "script_run_fixture.h"
#include "app/core/game_clock.h"
#include "ui/headsup.h"

namespace scriptrun {
namespace {

// The tests compile statements, run them against the fixture's world and then read what changed:
// globals, the player in slot 0, the script's variables and net.log. Run gives one result for each
// statement, while RunOne compiles and runs a short text for a single result. HostNetworkGame has
// to come before the statements whose messages are checked, because billboards and debriefs send
// nothing without it. The nav-point table, the debrief slots and the ending flag live outside the
// script, so the tests read or reset them between runs.
class ScriptRunMission : public ScriptRunTest {};

TEST_F(ScriptRunMission, DefaultVictoryWaitsFor312TicksThenWinsForTheLastOneStanding) {
  InitScriptRuntime();
  CollectScriptActions();
  // No statement is compiled in this test, so action 0 is the rule that the two setup calls leave
  // in the list.
  ScriptAction* rule = ScriptActionAt(0);
  gScriptGlobals.defaultVictory = 1;
  auto* depot = world.Spawn<mission::TestBuilding>(kTypeBasicBuilding, 8, 5000.0f, 5000.0f, 100);
  gGameTick = 311;
  EXPECT_EQ(rule->Execute(), 0);
  EXPECT_EQ(Human(0)->m_missionEnding, 0);
  gGameTick = 320;
  EXPECT_EQ(rule->Execute(), 0);  // the world player still has an asset
  EXPECT_EQ(Human(0)->m_missionEnding, 0);
  // The building stays in the world and loses just its asset flag, so the rule has to go by
  // OF_ASSET. The same call at the same tick then returns 1 instead of 0.
  depot->m_flags &= ~OF_ASSET;
  EXPECT_EQ(rule->Execute(), 1);
  EXPECT_EQ(Human(0)->m_missionEnding, 1);
  EXPECT_EQ(Human(0)->m_stats.objective, 1);
  EXPECT_EQ(Human(0)->m_missionEndTick, 320 + 312);
  EXPECT_STREQ(GetLevelEndMessage(), "You win because everyone else is dead.");
}

// A script that waits for the player's large overhead map: the condition follows the map's
// size flag.
TEST_F(ScriptRunMission, PlayerPropsInOverheadMapFollowsTheMapsSizeFlag) {
  // N starts at 5, which neither branch sets, so a run that took no branch would show.
  Compile("VDECL VINT N 5\nIF ( PLAYER_PROPS 0 IN_OVERHEAD_MAP ) THEN ( CHANGE_VBL N SET_SYNC 1 ) ELSE ( CHANGE_VBL N SET_SYNC 0 )");
  // The last pass returns to 0 to show that the condition follows the flag down as well as up.
  for (int large : {0, 1, 0}) {
    gOverheadMapLarge = large;
    Run();
    EXPECT_EQ(Int("N"), large) << large;
  }
  gOverheadMapLarge = 0;
}

TEST_F(ScriptRunMission, APlayerOutOfLivesLosesWhateverTheFlagSays) {
  InitScriptRuntime();
  CollectScriptActions();
  ScriptAction* rule = ScriptActionAt(0);
  LocalTank()->m_hitPoints = 0;
  Human(0)->m_respawns = -1;  // unlimited
  // Tick 400 is past the 312-tick wait, so the unlimited respawns alone hold the loss back here.
  gGameTick = 400;
  rule->Execute();
  EXPECT_EQ(Human(0)->m_missionEnding, 0);
  Human(0)->m_respawns = 0;
  gGameTick = 300;
  rule->Execute();
  EXPECT_EQ(Human(0)->m_missionEnding, 0);  // not before tick 312
  gGameTick = 416;
  // A loss returns 0, where the default victory returns 1. The player's m_missionEnding tells that
  // the mission is ending, not the result.
  EXPECT_EQ(rule->Execute(), 0);
  EXPECT_EQ(Human(0)->m_missionEnding, 1);
  EXPECT_EQ(Human(0)->m_stats.objective, 0);
  EXPECT_STREQ(GetLevelEndMessage(), "You lose because you ran out of lives.");
}

TEST_F(ScriptRunMission, EndMissionEndsAfterThePauseAndABrokenTextIsABlank) {
  gGameTick = 64;
  EXPECT_EQ(RunOne("END_MISSION 0 1 10 {Won}"), 1);
  // The end tick is 64 + 312 = 376; the 10 in the statement does not move it.
  EXPECT_EQ(Human(0)->m_missionEndTick, 64 + 312);
  EXPECT_EQ(Human(0)->m_stats.objective, 1);
  EXPECT_STREQ(GetLevelEndMessage(), "Won");
  // The flag is cleared by hand so that the next statement starts with a mission that is not
  // ending.
  Human(0)->m_missionEnding = 0;
  // N is 5 and L has one element, so the text cannot be joined. END_MISSION still returns 1 and
  // the message becomes a single space.
  EXPECT_EQ(RunOne("VDECL VINTLIST L ( 1 )\nVDECL VINT N 5\nEND_MISSION 0 0 0 {Lost } & L [ N ] {}"), 1);
  EXPECT_STREQ(GetLevelEndMessage(), " ");
  Human(0)->m_missionEnding = 0;
  EXPECT_EQ(RunOne("END_MISSION 4 1 10 {Won}"), 1);  // nobody in slot 4
  EXPECT_EQ(Human(0)->m_missionEnding, 0);
}

TEST_F(ScriptRunMission, DebriefStatementsFillTheirSlots) {
  Compile(
      "DEBRIEF_PRIMARY 0 100 {Reach the ford}\nDEBRIEF_SECONDARY 1 20 {Outpost}\nDEBRIEF_BONUS 1 500 {Fast}\n"
      "DEBRIEF_SUMMARY {Done}\nPAR_TIME {1 : 3 0}\nDEBRIEF_BONUS 7 9 {Nowhere}");
  SetDebriefValue(0, 77);
  // The 0 belongs to DEBRIEF_BONUS 7, whose index has no slot; the other statements succeed around
  // it.
  EXPECT_EQ(Run(), (std::vector<int>{1, 1, 1, 1, 1, 0}));
  EXPECT_STREQ(GetDebriefText(1), "Reach the ford");
  EXPECT_EQ(GetDebriefValue(1), 100);
  // The groups share one table: primary 0 lands in slot 1, secondary 1 in slot 4 and bonus 1 in
  // slot 6, with the summary in slot 0.
  EXPECT_STREQ(GetDebriefText(4), "Outpost");
  EXPECT_STREQ(GetDebriefText(6), "Fast");
  EXPECT_EQ(GetDebriefValue(6), 500);
  EXPECT_STREQ(GetDebriefText(0), "Done");
  EXPECT_EQ(GetDebriefValue(0), 77);  // the summary leaves the value
  // The par time loses the spaces between its parts, so {1 : 3 0} reads 1:30.
  EXPECT_STREQ(GetParTimeText(), "1:30");
  // DebriefSummary gives the par time text, not the summary held in slot 0.
  EXPECT_STREQ(Script().DebriefSummary(), "1:30");
  EXPECT_STREQ(Script().DebriefText(6), "Fast");
  // A slot that no statement filled gives a null pointer, not an empty string.
  EXPECT_EQ(GetDebriefText(2), nullptr);
  EXPECT_TRUE(net.log.empty());
}

TEST_F(ScriptRunMission, ATextThatCannotBeMadeLeavesTheDebriefSlot) {
  SetDebriefText(1, "old");
  SetParTimeText("2:00");
  Compile("VDECL VINTLIST L ( 1 )\nVDECL VINT N 5\nDEBRIEF_PRIMARY 0 3 {x} & L [ N ] {}\nPAR_TIME {y} & L [ N ] {}");
  // Both statements return 0 and keep the old text, unlike END_MISSION, which puts in a blank and
  // returns 1.
  EXPECT_EQ(Run(), (std::vector<int>{0, 0}));
  EXPECT_STREQ(GetDebriefText(1), "old");
  EXPECT_STREQ(GetParTimeText(), "2:00");
}

// A string-list element outside its list has no text: the statement fails with a diagnostic
// and the debrief slot keeps its text; an element inside the list is taken.
TEST_F(ScriptRunMission, AStringListElementOutsideItsListFailsTheStatement) {
  Compile("VDECL VSTRINGLIST Lines ( {first} , {second} )\nVDECL VINT N 5\nDEBRIEF_SUMMARY Lines [ N ]");
  // The list has two elements, so 0 and 1 are inside; 2 and -1 are the nearest indices outside.
  const struct {
    int32_t index;
    int result;
    const char* text;
  } cases[] = {{5, 0, "old"}, {2, 0, "old"}, {-1, 0, "old"}, {1, 1, "second"}, {0, 1, "first"}};
  for (const auto& c : cases) {
    // The old text is put back on each pass, since a pass that succeeds replaces it.
    SetDebriefText(0, "old");
    SetInt("N", c.index);
    std::string debug;
    os::SetDebugCapture(&debug);
    EXPECT_EQ(Run(), (std::vector<int>{c.result})) << c.index;
    // The capture points at a string local to this pass and has to be dropped before that string
    // goes away.
    os::SetDebugCapture(nullptr);
    EXPECT_STREQ(GetDebriefText(0), c.text) << c.index;
    // The diagnostic must appear exactly when the statement fails: a missing one and a needless
    // one both break the test.
    EXPECT_EQ(debug.find("String list Lines has no element " + std::to_string(c.index)) != std::string::npos,
              c.result == 0)
        << debug;
  }
}

TEST_F(ScriptRunMission, TheHostSendsDebriefsAndTheDefaultVictoryFlag) {
  HostNetworkGame();
  Compile("DEBRIEF_BONUS 0 5 {B}\nDEBRIEF_SUMMARY {S}\nPAR_TIME {9 9}\nSET_USE_DEFAULT_VICTORY 1");
  Run();
  // Bonus 0 travels as slot 5 with its value. The summary has -1 where the value stands, which
  // fits its leaving the value alone, and the par time has -1 where the slot stands.
  EXPECT_EQ(net.log, (Log{"38 5 B 5", "38 0 S -1", "38 -1 99 -1", "27 1"}));
}

class ScriptRunDisplay : public ScriptRunTest {
 protected:
  // Seconds the status line stays up from now.
  int StatusSeconds() { return int(((StatusMessageExpiry() - int32_t(GameClockMs() >> 5)) * 32 + 999) / 1000); }
  void SeatRemote(int slot) {
    Human(slot)->Occupy(slot + 100, "Remote", nullptr);
    Human(slot)->Activate();
    Human(slot)->SetSlot(slot);
  }
};

TEST_F(ScriptRunDisplay, ABillboardShowsOnTheStatusLineForItsSeconds) {
  EXPECT_EQ(RunOne("SHOW_BILLBOARD {Reach the ford}"), 1);
  EXPECT_STREQ(GetStatusMessageText(), "Reach the ford");
  // The status line counts in steps of 32 ms. With no time given a billboard stays for 4 seconds,
  // 4000 >> 5 = 125 steps.
  EXPECT_EQ(StatusMessageExpiry() - int32_t(GameClockMs() >> 5), (4 * 1000) >> 5);
  EXPECT_EQ(RunOne("SHOW_BILLBOARD 0 {Hold} 10"), 1);
  EXPECT_STREQ(GetStatusMessageText(), "Hold");
  // Ten seconds are 10000 >> 5 = 312 steps, the half step being cut off.
  EXPECT_EQ(StatusMessageExpiry() - int32_t(GameClockMs() >> 5), (10 * 1000) >> 5);
  EXPECT_TRUE(net.log.empty());
}

TEST_F(ScriptRunDisplay, TheHostSendsBillboardsOfOtherPlayersAndOfEveryone) {
  HostNetworkGame();
  SeatRemote(3);
  EXPECT_EQ(RunOne("SHOW_BILLBOARD 3 {Hi} 10"), 1);
  EXPECT_STREQ(GetStatusMessageText(), "");
  EXPECT_EQ(RunOne("SHOW_BILLBOARD {All}"), 1);
  EXPECT_STREQ(GetStatusMessageText(), "All");
  // A billboard for slot 3 is sent and not shown here; one for everyone is both shown and sent,
  // with slot -1 and the default 4 seconds.
  EXPECT_EQ(net.log, (Log{"4 3 10 Hi", "4 -1 4 All"}));
}

TEST_F(ScriptRunDisplay, SoundsGoToTheirPlayers) {
  EXPECT_EQ(RunOne("PLAY_SOUND SILENCE"), 1);
  EXPECT_EQ(RunOne("PLAY_SOUND 5 ALARM"), 0);  // nobody in slot 5
  HostNetworkGame();
  SeatRemote(3);
  EXPECT_EQ(RunOne("PLAY_SOUND 3 RADIO_HQ"), 1);
  LocalTank()->m_hitPoints = 0;
  EXPECT_EQ(RunOne("PLAY_SOUND 0 ALARM"), 1);  // a dead local tank hears nothing, nothing is sent
  EXPECT_EQ(RunOne("PLAY_SOUND 3 SILENCE"), 1);
  // Just RADIO_HQ was sent. SILENCE for slot 3 returned 1 as well but left no message.
  EXPECT_EQ(net.log, (Log{"5 3 1"}));
}

TEST_F(ScriptRunDisplay, MessagesAndRosterRows) {
  EXPECT_EQ(RunOne("PLAY_MESSAGE {Nothing to see}"), 1);
  EXPECT_EQ(RunOne("HUD_DISPLAY 2 0 {Row two}"), 1);
  EXPECT_EQ(RunOne("HUD_DISPLAY 8 0 {Outside}"), 0);
  EXPECT_EQ(RunOne("HUD_DISPLAY -1 0 {Outside}"), 0);
  EXPECT_EQ(RunOne("PRINT_ERROR {dropped}"), 1);
  HostNetworkGame();
  SeatRemote(3);
  EXPECT_EQ(RunOne("PLAY_MESSAGE 3 {To three}"), 1);
  EXPECT_EQ(RunOne("PLAY_MESSAGE {To all}"), 1);
  // The roster row was logged before the game was hosted, while the first PLAY_MESSAGE left
  // nothing. The two failed rows and PRINT_ERROR leave no entry either.
  EXPECT_EQ(net.log, (Log{"roster 2 0 Row two", "3 3 To three", "3 -1 To all"}));
  EXPECT_STREQ(GetStatusMessageText(), "");
}

// V begins at start and is changed by value, held in W. The name becomes part of the test's name,
// so it must be unique and made of letters, digits and underscores.
struct ChangeCase {
  const char* name;
  int32_t start;
  const char* word;
  int32_t value;
  int32_t expected;
  int result;
};

class ScriptRunChangeVbl : public ScriptRunTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ScriptRunChangeVbl, Arithmetic) {
  const ChangeCase& c = GetParam();
  Compile("VDECL VINT V 0\nVDECL VINT W 0\nCHANGE_VBL V " + std::string(c.word) + " W");
  // The numbers are set after compiling, so extreme and negative ones need not be written in the
  // script text.
  SetInt("V", c.start);
  SetInt("W", c.value);
  EXPECT_EQ(Run(), (std::vector<int>{c.result}));
  EXPECT_EQ(Int("V"), c.expected);
}

// -7 DIV 2 gives -3 and MOD leaves -1, as -3 * 2 - 1 = -7. Add, subtract and multiply wrap: 65536
// * 65536 is 2^32, which leaves 0. INT32_MIN / -1 does not fit, so like a zero divisor it returns
// 0 and keeps V.
INSTANTIATE_TEST_SUITE_P(
    ScriptRunChange, ScriptRunChangeVbl,
    ::testing::Values(ChangeCase{"div_truncates", -7, "DIV", 2, -3, 1}, ChangeCase{"mod_sign_of_dividend", -7, "MOD", 2, -1, 1},
                      ChangeCase{"div_by_zero", 9, "DIV", 0, 9, 0}, ChangeCase{"mod_by_zero", 9, "MOD", 0, 9, 0},
                      ChangeCase{"min_div_minus_one", INT32_MIN, "DIV_SYNC", -1, INT32_MIN, 0},
                      ChangeCase{"add_wraps", INT32_MAX, "ADD", 1, INT32_MIN, 1},
                      ChangeCase{"sub_wraps", INT32_MIN, "SUB_NOSYNC", 1, INT32_MAX, 1},
                      ChangeCase{"mul_wraps", 65536, "MUL", 65536, 0, 1}, ChangeCase{"set", 3, "SET_SYNC", -4, -4, 1}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptRunMission, OnlyTheSyncWordsSendAndCampaignVariablesNever) {
  HostNetworkGame();
  Compile(
      "VDECL VINT A 1\nVDECL VINT B 1\nVDECL VINTLIST L ( 0 , 0 )\nVDECL VLOC P VEC ( 1 , 1 , 1 )\n"
      "CHANGE_VBL B ADD 2\nCHANGE_VBL B ADD_SYNC 3\nCHANGE_VBL L [ 1 ] SET_SYNC 4\nCHANGE_VBL CAMPAIGN_VBL 7 ADD_SYNC 5\n"
      "CHANGE_VBL CAMPAIGN_VBL 100 SET 1\nCHANGE_LOC_VBL P SET_SYNC VEC ( 0 , 0 , 0 )\nCHANGE_LOC_VBL P MOD VEC ( 1 , 1 , 1 )\n"
      "CHANGE_LOC_VBL P ADD VEC ( 0 , 0 , 0 )");
  gCampaignBlock[7] = 10;
  // The zeros are campaign variable 100 and MOD on a location; the statements after them still
  // run.
  EXPECT_EQ(Run(), (std::vector<int>{1, 1, 1, 1, 0, 1, 0, 1}));
  // 1 + 2 + 3 = 6. The sync message carries this result and not the 3 that was added.
  EXPECT_EQ(Int("B"), 6);
  EXPECT_EQ(gCampaignBlock[7], 15);
  gCampaignBlock[7] = 0;
  const ScriptVec3& p = script_->variables.locs[0]->vector;
  // The location message was made by SET_SYNC but is compared with P after the last ADD, so adding
  // the zero vector must leave P as it was.
  EXPECT_EQ(net.log, (Log{"25 2 6", Line("25 %d 4", int32_t(0xC0000000u + 65536u)),
                          Line("26 1 %g %g %g", double(p.x), double(p.y), double(p.z))}));
}

class ScriptRunNavPoints : public ScriptRunTest {};

TEST_F(ScriptRunNavPoints, UpdateNpAddsOneEachRunUntilTheTableIsFullThenRemovesWhenTheUnitDies) {
  Compile("VDECL VINT I -1\nUPDATE_NP scout I");
  GameObject* scout = SpawnUnit(kTypeSoldier, 8, 3000.0f, 3000.0f);
  Bind("scout", scout);
  std::vector<int32_t> indices;
  for (int i = 0; i < 16; ++i) {
    Run();
    indices.push_back(Int("I"));
  }
  EXPECT_EQ(indices.front(), 0);
  EXPECT_EQ(indices[14], 14);
  EXPECT_EQ(indices[15], 15);  // the table was full
  EXPECT_EQ(NavPointsInUse(), 15);
  SetInt("I", 4);
  // Adding 64 changes the GUID but keeps its low six bits, so the name scout no longer finds the
  // object it was bound to.
  scout->m_GUID += 64;  // destroyed
  Run();
  EXPECT_EQ(Int("I"), -1);
  EXPECT_EQ(NavPointsInUse(), 14);
}

TEST_F(ScriptRunNavPoints, NavPointsAtPlacesAndOnObjects) {
  Compile(
      "VDECL VINT A 0\nVDECL VINT B 0\nVDECL VINT C 0\nSET_NAV_POINT VEC ( 1 , 0 , 1 ) OFF\n"
      "SET_NAV_POINT VEC ( 1 , 0 , 1 ) ON\nSET_NAV_POINT VEC ( 1 , 0 , 1 ) ON\n"
      "ADD_LOC_NAV_POINT A null 2 VEC ( 2 , 0 , 2 )\nADD_OBJ_NAV_POINT B Outpost 1 dead\nADD_OBJ_NAV_POINT C Scout 1 scout\n"
      "ADD_ANOTHER_OBJ_TO_NAV_POINT C scout");
  GameObject* scout = SpawnUnit(kTypeSoldier, 8, 3000.0f, 3000.0f);
  GameObject* dead = SpawnUnit(kTypeSoldier, 8, 4000.0f, 3000.0f);
  Bind("scout", scout);
  Bind("dead", dead);
  dead->m_GUID += 64;
  Run();
  EXPECT_EQ(NavPointsInUse(), 4);
  // The three SET_NAV_POINT statements leave two points, so A gets index 2.
  EXPECT_EQ(Int("A"), 2);
  EXPECT_STREQ(gNavPoints[2]->m_name, "");
  EXPECT_EQ(gNavPoints[2]->m_style, 2);
  // An object already destroyed gets no point and uses up no index, which is why C follows A with
  // 3.
  EXPECT_EQ(Int("B"), -1);
  EXPECT_EQ(Int("C"), 3);
  EXPECT_STREQ(gNavPoints[3]->m_name, "Scout");
  EXPECT_EQ(gNavPoints[3]->m_refObjects[1], scout);
  // The table outlives the script: a new script with A at 2 removes the point that the earlier one
  // made.
  EXPECT_EQ(RunOne("VDECL VINT A 2\nREMOVE_NAV_POINT A"), 1);
  EXPECT_EQ(NavPointsInUse(), 3);
}

}  // namespace
}  // namespace scriptrun
