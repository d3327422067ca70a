// The statement table: the 55 keywords with their parse routines, grouped by first letter,
// and the routines that read statements and action lists through it.

#include <cstring>

#include "script/script_parse.h"
#include "script/script_table.h"

namespace {

// Finds the parse routine for the current keyword and builds action lists from the results.
// GetActionList asks IsActionKeyword whether another statement follows and then lets GetAction run
// the matching row; GetParenActionList wraps that in brackets. Statements may hold lists of their
// own, so these routines can be entered again from a row's parser, with the depth counted in the
// shared script context. Failures are reported and replaced by do-nothing nodes, so callers get a
// node rather than null.
struct StatementRow {
  const char* keyword;
  ActionPtr (*parse)();
};

const StatementRow kStatements[kNumScriptStatements] = {
    {"ADD_ORDER", GetAddOrderAction},
    {"ADD_ORDER_MOVE", GetOldOrderMoveAction},
    {"ADD_LOC_NAV_POINT", GetAddLocNavPointAction},
    {"ADD_OBJ_NAV_POINT", GetAddObjNavPointAction},
    {"ADD_ANOTHER_OBJ_TO_NAV_POINT", GetAddAnotherObjToNavPointAction},
    {"ADD_TO_MISSION_REWARD", GetAddToCampReward},
    {"CALL_AIR_STRIKE", GetCallAirStrikeAction},
    {"CREATE_UNIT", GetCreateUnitAction},
    {"CHANGE_VBL", GetChangeVblAction},
    {"CHANGE_LOC_VBL", GetChangeLocVblAction},
    {"COUNT_OBJECTS", GetCountObjectsAction},
    {"COUNT_LOCAL_OBJECTS", GetCountLocalObjectsAction},
    {"CURRENT_WEAPON", GetCurrentWeaponAction},
    {"CREATE_FALLING_PU", GetCreateFallingPUAction},
    {"CREATE_FIXED_PU", GetCreateFixedPUAction},
    {"DESTROY_UNIT", GetDestroyUnitAction},
    {"DEBRIEF_PRIMARY", GetDebriefPrimaryAction},
    {"DEBRIEF_SECONDARY", GetDebriefSecondaryAction},
    {"DEBRIEF_SUMMARY", GetDebriefSummaryAction},
    {"DEBRIEF_BONUS", GetDebriefBonusAction},
    {"END_MISSION", GetEndMissionAction},
    {"EVALUATE", GetEvaluateAction},
    {"FOR", GetForAction},
    {"FLUSH_ORDERS", GetFlushOrderAction},
    {"FREE_UNITS", GetFreeUnitsAction},
    {"GOTO_OVERHEAD", GetGotoOverheadAction},
    {"GET_HEALTH", GetGetHealthAction},
    {"GET_LOCATION", GetLocationAction},
    {"HUD_DISPLAY", GetHudDisplayAction},
    {"IF", GetIfAction},
    {"KILLER_SAT", GetKillerSatAction},
    {"NUKE_IT", GetNukeItAction},
    {"PLAY_MESSAGE", GetPlayMessageAction},
    {"PLAY_SOUND", GetPlaySoundAction},
    {"PRINT_ERROR", GetPrintErrorAction},
    {"PRODUCE_UNIT", GetProduceUnitAction},
    {"PAR_TIME", GetParTimeAction},
    {"REMOVE_UNIT", GetRemoveUnitAction},
    {"REMOVE_NAV_POINT", GetRemoveNavPointAction},
    {"REFRESH_WEAPONS", GetRefreshWeaponsAction},
    {"SET_ORDER_MOVE_TO", GetSetOrderMoveAction},
    {"SWITCH", GetSwitchAction},
    {"SET_HEALTH", GetSetHealthAction},
    {"SET_MOVEMENT_PATH", GetSetMovementPathAction},
    {"SET_ORDER_MOVEMENT_PATH", GetSetMovementPathPriorityAction},
    {"SET_TELEPORTER", GetSetTeleporterAction},
    {"SET_TPORT_OWNER", GetSetTportOwnershipAction},
    {"SET_GATE", GetSetGateAction},
    {"SET_NAV_POINT", GetSetNavPointAction},
    {"SET_NAV_POINT_DETAIL", GetSetDetailNavPointAction},
    {"SET_USE_DEFAULT_VICTORY", GetSetUseDefaultVictoryAction},
    {"SET_STRIKE_EDGE", GetSetStrikeEdgeAction},
    {"SHOW_BILLBOARD", GetShowBillboardAction},
    {"SWITCH_TO_CAMPAIGN", GetSwitchToCampaign},
    {"UPDATE_NP", GetUpdateNPAction},
};

// Both ends are included, so {'G', 25, 27} covers three rows. The numbers are positions in
// kStatements: adding or moving a row means shifting the ranges after it, or IsActionKeyword will
// miss keywords that GetAction still finds by its full scan.
struct LetterRange {
  char letter;
  int first, last;
};
const LetterRange kLetterIndex[] = {
    {'A', 0, 5},
    {'C', 6, 14},
    {'D', 15, 19},
    {'E', 20, 21},
    {'F', 22, 24},
    {'G', 25, 27},
    {'H', 28, 28},
    {'I', 29, 29},
    {'K', 30, 30},
    {'N', 31, 31},
    {'P', 32, 36},
    {'R', 37, 39},
    {'S', 40, 53},
    {'U', 54, 54},
};

// Keeps statements nested within a bounded depth, so no input can exhaust the stack.
struct StatementNesting {
  StatementNesting() {
    // The count is raised before the test, so a depth equal to kMaxScriptNesting is still accepted
    // and the next level is fatal.
    if (++SC().depth > kMaxScriptNesting) ScriptFatalParseError("GetAction", "statements nested less deeply");
  }
  ~StatementNesting() { --SC().depth; }
};

}  // namespace

const char* ScriptStatementKeyword(int row) { return row >= 0 && row < kNumScriptStatements ? kStatements[row].keyword : nullptr; }

int IsActionKeyword(const std::string& token) {
  // An empty token has no first letter to look up.
  if (token.empty()) return 0;
  for (const LetterRange& r : kLetterIndex) {
    if (r.letter != token[0]) continue;
    for (int row = r.first; row <= r.last; ++row)
      if (token == kStatements[row].keyword) return 1;
    // Each letter has one range, so a miss within it is final. "SET_FOO" is compared with rows 40
    // to 53 and gives 0.
    return 0;
  }
  return 0;
}

ActionPtr GetAction() {
  StatementNesting nesting;
  // Taken before parsing, because the row's routine moves on through the tokens and the node
  // should carry the line where its statement began.
  const int line = SC().tokenLine;
  ActionPtr action;
  for (const StatementRow& row : kStatements) {
    if (Token() == row.keyword) {
      action = row.parse();
      break;
    }
  }
  // Reached when no row matches or a routine gives null. An unknown token is not consumed here, so
  // a caller that loops must test for a keyword first, as GetActionList does.
  if (!action) {
    ScriptParseError("GetAction", "token indicating start of Action");
    action = MakeNoOp();
  }
  action->m_sourceLine = line;
  return action;
}

ActionList GetActionList() {
  ActionList list;
  while (IsActionKeyword(Token())) list.push_back(GetAction());
  // Linking is done once, after the last statement has been added. The list may be empty, which is
  // no error at this level.
  LinkActionList(list);
  return list;
}

ActionList GetParenActionList() {
  if (TokenIs("(")) {
    Read();
  } else {
    TestForMismatch("(");
    // With the opening bracket missing, a statement keyword is kept so that the list can start
    // with it; another token is taken to stand in the bracket's place and skipped.
    if (!IsActionKeyword(Token())) Read();
  }
  ActionList list = GetActionList();
  if (list.empty()) {
    ScriptParseError("GetParenActionList", "paren action list which has actions");
    // Callers can count on at least one action in the list.
    list.push_back(MakeNoOp());
  }
  TestForMismatch(")");
  Read();
  return list;
}

ActionPtr MakeNoOp() { return std::make_unique<NoOpAction>(); }

// Lets a parser report and leave in one return statement. Where the error has already been
// reported, parsers return MakeNoOp directly.
ActionPtr FailStatement(const char* routine, const char* expected) {
  ScriptParseError(routine, expected);
  return MakeNoOp();
}

// Looks at the current token without reading on, so the caller must Read afterwards. The 0 given
// on failure can't be told from a real 0; only the report marks it.
int32_t IntConstant(const char* routine, const char* expected) {
  if (BeginsWithDigit(Token())) return TokenInt(Token());
  ScriptParseError(routine, expected);
  return 0;
}
