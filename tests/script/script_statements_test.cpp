// Operands, conditions and statements: what each compiles to, and the errors of their parts.

#include <gtest/gtest.h>

#include <strings.h>

#include "script/script_statements.h"
#include "script_test_env.h"

namespace {

struct StatementCase {
  const char* name;
  std::string body;
  bool ok;
  std::string expected;  // the dump when it compiles, else the first diagnostics
  bool network = false;
};

class ScriptParseStatements : public ::testing::TestWithParam<StatementCase> {};

TEST_P(ScriptParseStatements, CompileOrReport) {
  ExpectCompileResult(CompileText(Script(GetParam().body), GetParam().network), GetParam().ok, GetParam().expected);
}

const std::string kDecls = "VDECL VINT N 2\nVDECL VLOC P LOC ( 1 , 2 , 3 )\nVDECL VINTLIST L ( 5 , 6 )\n";

INSTANTIATE_TEST_SUITE_P(
    ScriptParse, ScriptParseStatements,
    ::testing::Values(
        StatementCase{"create_unit_yaw_90", "CREATE_UNIT u1 0 LightTank LOC ( 10 , 20 , 0 ) YAW ( 90 ) NULL", true,
                      "2 CREATE_UNIT unit=u1 player=slot 0 type=LightTank loc=(125952, 0, 10240) yaw=0 leader=NULL=none\n"},
        StatementCase{"create_unit_yaw_0", "CREATE_UNIT u1 1 LightTank VEC ( 1 , 2 , 3 ) YAW ( 0 ) u0", true,
                      "2 CREATE_UNIT unit=u1 player=slot 1 type=LightTank loc=(-512, 1536, 1024) yaw=1536 leader=u0\n"},
        StatementCase{"create_unit_without_yaw", "CREATE_UNIT u1 1 LightTank VEC ( 1 , 2 , 3 ) u0", false,
                      "t:2: TestForMismatch: expected YAW\n"},
        StatementCase{"end_mission_ticks", "END_MISSION 0 1 10 {Won}", true,
                      "2 END_MISSION player=slot 0 victory=1 ticks=312 text={Won}\n"},
        StatementCase{"end_mission_slot_9", "END_MISSION 9 1 10 {Won}", false,
                      "t:2: GetSlotNumberOptional: expected slot number between 0 and MAX_PLAYERS\n"
                      "t:3: GetSlotNumberMandatory: expected declared int or int constant for slot number\n"
                      "t:3: GetEndMissionAction: expected valid slot\n"},
        StatementCase{"change_loc_mul_refused", kDecls + "CHANGE_LOC_VBL P MUL LOC ( 0 , 0 , 0 )", false,
                      "t:5: GetChangeLocVblAction: expected tried to change with mult or div - that is not supported\n"},
        StatementCase{"change_loc_mod_accepted", kDecls + "CHANGE_LOC_VBL P MOD VEC ( 0 , 0 , 0 )", true,
                      "VINT N 2\nVLOC P (130560, 1536, 1024)\nVINTLIST L (5, 6)\n5 CHANGE_LOC_VBL var=P change=MOD value=(-0, 0, 0)\n"},
        StatementCase{"change_vbl_forms", kDecls + "CHANGE_VBL L [ N ] ADD_SYNC RANDOM_INT 6\nCHANGE_VBL LFL_SETTINGS mp_max_frags SET 3\n"
                                                   "CHANGE_VBL CAMPAIGN_VBL 4 DIV -2\nCHANGE_VBL PLAYER_STAT ( 1 , TANK_LOST ) SUB GAME_TIME",
                      true,
                      "VINT N 2\nVLOC P (130560, 1536, 1024)\nVINTLIST L (5, 6)\n"
                      "5 CHANGE_VBL var=L[N] change=ADD_SYNC value=RANDOM_INT 6\n"
                      "6 CHANGE_VBL var=LFL_SETTINGS 1 change=SET value=3\n"
                      "7 CHANGE_VBL var=CAMPAIGN_VBL[4] change=DIV value=-2\n"
                      "8 CHANGE_VBL var=PLAYER_STAT(slot 1, 11) change=SUB value=GAME_TIME\n"},
        StatementCase{"change_word_lower_case", kDecls + "CHANGE_VBL N add 1", false,
                      "t:5: StringToChangeType: expected valid change type\n"},
        StatementCase{"vint_other_case_not_found", kDecls + "CHANGE_VBL n ADD 1", false,
                      "t:5: GetSettableIntVblMandatory: expected settable int\n"},
        StatementCase{"list_without_index", kDecls + "CHANGE_VBL L ADD 1", false,
                      "t:5: GetDeclaredIntObj: expected declared int variable\n"
                      "t:6: GetSettableIntVblMandatory: expected settable int\n"},
        StatementCase{"div_accuracy_0", kDecls + "PRINT_ERROR {x} DIV 1 3 0 {}", false,
                      "t:5: GetParenActionList: expected decimal accuracy 1-10\n"
                      "t:6: GetPrintErrorAction: expected string\n"},
        StatementCase{"div_accuracy_11", kDecls + "PRINT_ERROR {x} DIV 1 3 11 {}", false,
                      "t:5: GetParenActionList: expected decimal accuracy 1-10\n"
                      "t:6: GetPrintErrorAction: expected string\n"},
        StatementCase{"text_pieces", kDecls + "PLAY_MESSAGE 2 {a} & N {b} % 1 {c} DIV N 3 2 {d} TICKS_TO_TIME 3200 {e} SECS_TO_TIME N {f}", true,
                      "VINT N 2\nVLOC P (130560, 1536, 1024)\nVINTLIST L (5, 6)\n"
                      "5 PLAY_MESSAGE player=slot 2 text={a} & N {b} % slot 1 {c} DIV N 3 %.2f {d} TICKS_TO_TIME 3200 {e} SECS_TO_TIME N {f}\n"},
        StatementCase{"htank_any_case", "DESTROY_UNIT htank3\nREMOVE_UNIT HTank3", true,
                      "2 DESTROY_UNIT unit=htank3\n3 REMOVE_UNIT unit=HTank3\n"},
        StatementCase{"null_unit", "DESTROY_UNIT null", true, "2 DESTROY_UNIT unit=null=none\n"},
        StatementCase{"show_billboard_forms", "SHOW_BILLBOARD {Go} 10\nSHOW_BILLBOARD 3 {Hi}", true,
                      "2 SHOW_BILLBOARD player=local text={Go} seconds=10\n3 SHOW_BILLBOARD player=slot 3 text={Hi} seconds=4\n"},
        StatementCase{"sound_any_case_silence", "PLAY_SOUND 1 silence\nPLAY_SOUND RADIO_HQ", true,
                      "2 PLAY_SOUND player=slot 1 sound=-1\n3 PLAY_SOUND player=local sound=1\n"},
        StatementCase{"orders", kDecls + "ADD_ORDER u1 move_to clan_priority P NULL\nADD_ORDER_MOVE 7 u1 P\nFLUSH_ORDERS u1 BOGUS\n"
                                         "SET_ORDER_MOVEMENT_PATH u1 LEADER_PRIORITY road\nSET_MOVEMENT_PATH u1 road\nSET_ORDER_MOVE_TO u1 DEFAULT_PRIORITY L [ 0 ]",
                      false,
                      "t:10: GetDeclaredLoc: expected declared loc variable\n"
                      "t:11: GetSetOrderMoveAction: expected valid location\n"},
        StatementCase{"world",
                      "SET_GATE gate1 1\nSET_TELEPORTER tp 1\nSET_TPORT_OWNER tp -1\nSET_TPORT_OWNER tp 2\n"
                      "CALL_AIR_STRIKE Bomber 0 target\nSET_STRIKE_EDGE SOUTHWEST\nSET_STRIKE_EDGE southwest\nKILLER_SAT 0 LOC ( 1 , 1 , 1 )\n"
                      "NUKE_IT 1 VEC ( 0 , 0 , 0 )\nCREATE_FIXED_PU pu PU_HEALTH 50 LOC ( 1 , 1 , 0 )\n"
                      "CREATE_FALLING_PU pu PU_HEALTH 50 LOC ( 1 , 1 , 0 ) 90 3 1.0\nREFRESH_WEAPONS 0\n",
                      true,
                      "2 SET_GATE gate=gate1=none value=1\n3 SET_TELEPORTER teleporter=tp value=1\n"
                      "4 SET_TPORT_OWNER teleporter=tp owner=none\n5 SET_TPORT_OWNER teleporter=tp owner=slot 2\n"
                      "6 CALL_AIR_STRIKE type=Bomber player=slot 0 target=target\n7 SET_STRIKE_EDGE edge=5\n8 SET_STRIKE_EDGE edge=-1\n"
                      "9 KILLER_SAT player=slot 0 loc=(130560, 512, 512)\n10 NUKE_IT player=slot 1 loc=(-0, 0, 0)\n"
                      "11 CREATE_FIXED_PU name=pu kind=PU_HEALTH=2 arg=50 loc=(130560, 0, 512) yaw=- distance=- flag=0\n"
                      "12 CREATE_FALLING_PU name=pu kind=PU_HEALTH=2 arg=50 loc=(130560, 0, 512) yaw=90 distance=3 flag=1\n"
                      "13 REFRESH_WEAPONS player=slot 0\n"},
        StatementCase{"tport_owner_word", "SET_TPORT_OWNER tp nobody", false,
                      "t:2: GetSetTportOwnershipAction: expected valid slot or -1 for no owner\n"},
        StatementCase{"free_units_type", "FREE_UNITS 0 AI_TANK 3\nFREE_UNITS 0 BUILDING 3", false,
                      "t:3: GetFreeUnitsAction: expected SOLDIER, AI_TANK, AAV, PLR_LIGHTTANK, SWARM_LIGHTTANK, SWARM_HVYTANK or "
                      "BOMBER for free unit type\n"},
        StatementCase{"nav_points", kDecls + "SET_NAV_POINT P ON\nSET_NAV_POINT_DETAIL LOC ( 0 , 0 , 0 ) OFF null 2\n"
                                             "ADD_LOC_NAV_POINT N Home 1 P\nADD_OBJ_NAV_POINT L [ 1 ] Tank 0 u1\nADD_ANOTHER_OBJ_TO_NAV_POINT N u2\n"
                                             "UPDATE_NP u1 N\nREMOVE_NAV_POINT N\nSET_NAV_POINT P maybe",
                      false, "t:12: GetSetNavPointAction: expected keywords \"ON\" or \"OFF\"\n"},
        StatementCase{"units", kDecls + "PRODUCE_UNIT u2 1 Soldier gen NULL\nSET_HEALTH u1 N\nGET_HEALTH u1 L [ 0 ]\n"
                                        "GET_LOCATION HTANK 0 P 2\nGET_LOCATION u1 P\nCOUNT_OBJECTS 1 3 N\nCOUNT_LOCAL_OBJECTS P LOC ( 0 , 0 , 0 ) 2 AI_TANK N\n"
                                        "CURRENT_WEAPON 0 RIGHT N\nGOTO_OVERHEAD 0\nHUD_DISPLAY 1 2 {row}",
                      true,
                      "VINT N 2\nVLOC P (130560, 1536, 1024)\nVINTLIST L (5, 6)\n"
                      "5 PRODUCE_UNIT unit=u2 player=slot 1 type=Soldier generator=gen leader=NULL=none\n"
                      "6 SET_HEALTH unit=u1 value=N\n7 GET_HEALTH unit=u1 target=L[0] htank=0\n"
                      "8 GET_LOCATION htank=slot 0 target=P distance=1024\n9 GET_LOCATION unit=u1 target=P distance=0\n"
                      "10 COUNT_OBJECTS player=slot 1 group=3 target=N\n"
                      "11 COUNT_LOCAL_OBJECTS corner1=P corner2=(131072, 0, 0) player=slot 2 type=5 target=N\n"
                      "12 CURRENT_WEAPON player=slot 0 side=RIGHT target=N\n13 GOTO_OVERHEAD player=slot 0\n"
                      "14 HUD_DISPLAY row=1 player=slot 2 text={row}\n"},
        StatementCase{"mission_flow",
                      "SET_USE_DEFAULT_VICTORY 1\nDEBRIEF_PRIMARY 0 100 {p}\nDEBRIEF_SECONDARY 1 5 {s}\n"
                      "DEBRIEF_BONUS 1 500 {b}\nDEBRIEF_SUMMARY {sum}\nPAR_TIME {1 2 : 3 0}\nADD_TO_MISSION_REWARD 25\nSWITCH_TO_CAMPAIGN 2 1",
                      true,
                      "2 SET_USE_DEFAULT_VICTORY value=1\n3 DEBRIEF_PRIMARY slot=1 value=100 text={p}\n"
                      "4 DEBRIEF_SECONDARY slot=4 value=5 text={s}\n5 DEBRIEF_BONUS slot=6 value=500 text={b}\n"
                      "6 DEBRIEF_SUMMARY text={sum}\n7 PAR_TIME text={1 2 : 3 0}\n8 ADD_TO_MISSION_REWARD amount=25\n"
                      "9 SWITCH_TO_CAMPAIGN campaign=2 mission=1\n"},
        StatementCase{"control_flow", kDecls + "IF ( AND ( IS_ALIVE u1 NOT ( DIED_WELL u1 ) ) ) THEN ( PLAY_SOUND SILENCE ) ELSE ( PLAY_SOUND ALARM )\n"
                                               "FOR N EQUAL 1 TO 3 DO ( PLAY_SOUND SILENCE )\n"
                                               "SWITCH N ( CASE 1 : ( PLAY_SOUND SILENCE ) CASE 2 : ( PLAY_SOUND ALARM ) DEFAULT : ( PLAY_SOUND RADIO_HQ ) )\n"
                                               "EVALUATE N ( IF ( OR ( CLOSE u1 u2 3 CLOSE HTANK 0 u1 2 ) ) THEN ( PLAY_SOUND SILENCE ) )",
                      true,
                      "VINT N 2\nVLOC P (130560, 1536, 1024)\nVINTLIST L (5, 6)\n"
                      "5 IF cond=AND(IS_ALIVE u1, NOT(DIED_WELL u1))\n  THEN\n    5 PLAY_SOUND player=local sound=-1\n"
                      "  ELSE\n    5 PLAY_SOUND player=local sound=0\n"
                      "6 FOR var=N low=1 high=3\n  DO\n    6 PLAY_SOUND player=local sound=-1\n"
                      "7 SWITCH selector=N\n  CASE 1\n    7 PLAY_SOUND player=local sound=-1\n  CASE 2\n"
                      "    7 PLAY_SOUND player=local sound=0\n  DEFAULT\n    7 PLAY_SOUND player=local sound=1\n"
                      "8 EVALUATE target=N\n  8 IF cond=OR(CLOSE u1 u2 3, CLOSE HTANK slot 0 u1 2)\n    THEN\n"
                      "      8 PLAY_SOUND player=local sound=-1\n"},
        StatementCase{"conditions", kDecls + "EVALUATE N ( CLOSE_PT u1 P 2 )\nEVALUATE N ( CLOSE_PT HTANK 1 LOC ( 0 , 0 , 0 ) N )\n"
                                             "EVALUATE N ( CLOSE_PT RECONS N P 1 )\nEVALUATE N ( DIED_VIOLENT u1 )\nEVALUATE N ( GATE_UP g )\n"
                                             "EVALUATE N ( LIVED_AND_DIED u1 )\nEVALUATE N ( ONLY_I_SURVIVE 0 )\nEVALUATE N ( PLAYER_HAS_UNITS 8 )\n"
                                             "EVALUATE N ( PLAYER_PROPS 0 IN_OVERHEAD_MAP )\nEVALUATE N ( ( VBL_TEST ALLIED_STAT ( 0 , AAV_KILLED ) "
                                             "GREATER_THAN_EQUAL PLAYER_TOTAL_KILLS N ) )",
                      true,
                      "VINT N 2\nVLOC P (130560, 1536, 1024)\nVINTLIST L (5, 6)\n"
                      "5 EVALUATE target=N cond=CLOSE_PT u1 P 2\n6 EVALUATE target=N cond=CLOSE_PT HTANK slot 1 (131072, 0, 0) N\n"
                      "7 EVALUATE target=N cond=CLOSE_PT RECONS slot N P 1\n8 EVALUATE target=N cond=DIED_VIOLENT u1\n"
                      "9 EVALUATE target=N cond=GATE_UP g=none\n10 EVALUATE target=N cond=LIVED_AND_DIED u1\n"
                      "11 EVALUATE target=N cond=ONLY_I_SURVIVE slot 0\n12 EVALUATE target=N cond=PLAYER_HAS_UNITS slot 8\n"
                      "13 EVALUATE target=N cond=PLAYER_PROPS slot 0 IN_OVERHEAD_MAP\n"
                      "14 EVALUATE target=N cond=VBL_TEST ALLIED_STAT(slot 0, 2) GREATER_THAN_EQUAL PLAYER_TOTAL_KILLS(slot N)\n"},
        StatementCase{"condition_errors", kDecls + "EVALUATE N ( IS_ALIVE )\nPLAY_SOUND SILENCE",
                      false,
                      "t:5: GetName: expected valid text name which starts with alphabetic character and is less than 32 chars\n"
                      "t:6: GetIsAliveCondition: expected valid name\n"},
        StatementCase{"vbl_test_word", "VDECL VINT N 0\nEVALUATE N ( VBL_TEST N SAME 1 )", false,
                      "t:3: StringToCompType: expected valid comp type\nt:4: GetVblTestCondition: expected valid change type\n"},
        StatementCase{"player_props_question", "VDECL VINT N 0\nEVALUATE N ( PLAYER_PROPS 0 IN_MENU )", false,
                      "t:3: GetQuestionID: expected valid player query\n"},
        StatementCase{"no_condition", "IF ( BOGUS ) THEN ( PLAY_SOUND SILENCE )", false,
                      "t:2: GetCondition: expected token indicating start of condition\n"},
        StatementCase{"paren_condition_unclosed", "IF ( ( IS_ALIVE u1 THEN ( PLAY_SOUND SILENCE )", false,
                      "t:2: TestForMismatch: expected )\n"},
        StatementCase{"player_query_needs_slot", "VDECL VINT X 0 EVALUATE X ( VBL_TEST PLAYER_TOTAL_KILLS EQUAL 1 )", false,
                      "t:2: GetSlotNumberMandatory: expected declared int or int constant for slot number\n"
                      "t:3: GetInt - player total kills: expected valid slot\n"},
        StatementCase{"allied_stat_needs_entry", "VDECL VINT X 0 CHANGE_VBL X SET ALLIED_STAT ( 0 , BOGUS )", false,
                      "t:2: GetLogEntryIndex: expected valid log entry name\n"
                      "t:3: GetInt - GetLogEntryIndex: expected log entry type in allied stat\n"},
        StatementCase{"allied_stat_needs_slot", "VDECL VINT X 0 CHANGE_VBL X SET ALLIED_STAT ( BOGUS , AAV_KILLED )",
                      false,
                      "t:2: GetSlotNumberMandatory: expected declared int or int constant for slot number\n"
                      "t:3: GetInt - Allied stat: expected valid slot index\n"},
        StatementCase{"random_int_negative", "VDECL VINT X 0 CHANGE_VBL X SET RANDOM_INT -3", false,
                      "t:2: GetInt: expected positive int constant to follow RANDOM_INT, giving range for random number\n"
                      "t:3: GetIntMandatory: expected int\n"},
        StatementCase{"switch_minus_case", "VDECL VINT X 0 SWITCH X ( CASE -1 : ( PLAY_SOUND SILENCE ) )", false,
                      "t:2: GetCase: expected int constant\nt:3: GetSwitchAction: expected at least one case\n"
                      "t:3: TestForMismatch: expected )\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The compiled script of a body, kept for running.
struct Compiled {
  TestScriptEnv env;
  MissionScript script;
  CompileResult result;
  explicit Compiled(const std::string& body) { result = CompileText(Script(body), env, &script); }
  int32_t Int(const char* name) {
    const int i = script.variables.FindInt(name);
    return i < 0 ? -9999 : script.variables.ints[i]->value;
  }
  void Run() {
    for (const ActionPtr& a : script.actions) a->Execute();
  }
};

TEST(ScriptParseRun, ComparisonsAndControlFlowGiveTheirResults) {
  Compiled c(
      "VDECL VINT A 0 VDECL VINT B 0 VDECL VINT C 0 VDECL VINT D 0 VDECL VINT E 0 VDECL VINT F 0 VDECL VINT G 9\n"
      "VDECL VINTLIST L ( 1 , 2 )\n"
      "EVALUATE A ( VBL_TEST 23 MOD_EQUAL 3 )\n"
      "EVALUATE B ( VBL_TEST -13 MOD_EQUAL 7 )\n"
      "EVALUATE C ( VBL_TEST L [ 2 ] EQUAL 69 )\n"
      "EVALUATE D ( IF ( OR ( VBL_TEST 1 EQUAL 1 VBL_TEST L [ 5 ] EQUAL 0 ) ) THEN ( PRINT_ERROR {x} ) )\n"
      "FOR E EQUAL 5 TO 3 DO ( PRINT_ERROR {x} )\n"
      "EVALUATE F ( SWITCH G ( CASE 9 : ( PRINT_ERROR {x} ) CASE 9 : ( PRINT_ERROR {y} ) ) )\n");
  ASSERT_TRUE(c.result.ok) << c.result.diagnostics;
  c.Run();
  EXPECT_EQ(c.Int("A"), 1);
  EXPECT_EQ(c.Int("B"), 0);  // -13 % 10 is -3
  EXPECT_EQ(c.Int("C"), 0);  // an element out of range cannot be read
  EXPECT_EQ(c.Int("D"), 1);
  EXPECT_EQ(c.Int("E"), 5);
  EXPECT_EQ(c.Int("F"), 1);
}

TEST(ScriptParseRun, TextPiecesCompose) {
  Compiled c("VDECL VINT N 7\nPRINT_ERROR {a} & N {b} DIV 1 3 2 {c} TICKS_TO_TIME 3200 {d} SECS_TO_TIME 3661 {e}\n");
  ASSERT_TRUE(c.result.ok) << c.result.diagnostics;
  auto* print = dynamic_cast<PrintErrorAction*>(c.script.actions[0].get());
  ASSERT_NE(print, nullptr);
  std::string text;
  ASSERT_TRUE(ComposeScriptText(print->m_text.get(), text));
  EXPECT_EQ(text, "a7b0.33c01:40.00d61:01e");
}

TEST(ScriptParseRun, NamesBindToOneRecordInAnyCase) {
  Compiled c("DESTROY_UNIT htank3\nREMOVE_UNIT Htank3\nDESTROY_UNIT Scout\nDESTROY_UNIT scout\n");
  ASSERT_TRUE(c.result.ok) << c.result.diagnostics;
  auto unitOf = [&](int i) { return dynamic_cast<DestroyUnitAction*>(c.script.actions[i].get()); };
  NamedScriptUnit* htank3 = FindScriptUnit("HTANK3");
  ASSERT_NE(htank3, nullptr);
  EXPECT_STREQ(htank3->m_name, "HTANK3");
  EXPECT_EQ(unitOf(0)->m_unit->Unit(), htank3);
  EXPECT_EQ(dynamic_cast<RemoveUnitAction*>(c.script.actions[1].get())->m_unit->Unit(), htank3);
  EXPECT_EQ(unitOf(2)->m_unit->Unit(), unitOf(3)->m_unit->Unit());
  // The list: the sentinel, then the names in order without regard to case.
  std::vector<std::string> names;
  for (NamedScriptUnit* u = ScriptUnitList(); u; u = u->m_next) names.push_back(u->m_name);
  EXPECT_EQ(names, (std::vector<std::string>{"dummy", "HTANK0", "HTANK1", "HTANK2", "HTANK3", "HTANK4", "HTANK5",
                                             "HTANK6", "HTANK7", "Scout"}));
}

TEST(ScriptParseRun, UnitTypesAreMarkedNeeded) {
  Compiled c(
      "VDECL VNAMELIST Kinds ( LightTank , Soldier )\nVDECL VINT I 0\n"
      "CREATE_UNIT u 0 Kinds [ I ] LOC ( 1 , 1 , 0 ) YAW ( 0 ) NULL\nCALL_AIR_STRIKE Bomber 0 u\n");
  ASSERT_TRUE(c.result.ok) << c.result.diagnostics;
  EXPECT_EQ(c.env.neededTypes, (std::vector<std::string>{"LightTank", "Soldier", "Bomber"}));
}

TEST(ScriptParseRun, BillboardLiteralIsLaidOutOutsideNetworkGames) {
  Compiled sp("SHOW_BILLBOARD {Go north}\n");
  EXPECT_EQ(sp.env.laidOut, (std::vector<std::string>{"Go north"}));
  TestScriptEnv mp;
  mp.network = true;
  CompileText(Script("SHOW_BILLBOARD {Go north}\n"), mp);
  EXPECT_TRUE(mp.laidOut.empty());
}

TEST(ScriptParseRun, FlagScriptUnitMarksEveryRecordOfTheIdentity) {
  ResetScriptUnits();
  NamedScriptUnit* a = BindScriptUnit("a", nullptr);
  NamedScriptUnit* b = BindScriptUnit("b", nullptr);
  a->m_GUID = b->m_GUID = 77;
  EXPECT_EQ(BindScriptUnit("A", nullptr), a);
  EXPECT_EQ(BindScriptUnit("NuLL", nullptr), nullptr);
  FlagScriptUnit(77, kScriptUnitLeftInOrder);
  FlagScriptUnit(78, 2);
  NamedScriptUnit* unbound = BindScriptUnit("c", nullptr);
  FlagScriptUnit(0, kScriptUnitLeftInOrder);
  EXPECT_EQ(a->m_flags, 1);
  EXPECT_EQ(b->m_flags, 1);
  EXPECT_EQ(unbound->m_flags, 0);
  EXPECT_EQ(ScriptUnitList()->m_flags, 0);
  FreeScriptUnits();
}

}  // namespace
