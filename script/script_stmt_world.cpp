// The parsers and dumps of the world, strike, power-up and weapon statements, the variable
// statements and the nav-point statements.

#include "script/script_env.h"
#include "script/script_parse.h"
#include "script/script_statements.h"
#include "script/script_table.h"

namespace {

// Reads the operands of one script statement per parser into an action node and writes such nodes
// back out as labelled fields. A parser starts on its keyword, reads past it and fills the fields
// in script order. When an operand can't be read, it gives back a do-nothing node instead of the
// half-filled one, and the tokens read so far stay consumed. A wrong ON/OFF word, LEFT/RIGHT word
// or teleporter constant is milder: it is reported and the statement goes on with a default. The
// table of change words serves both directions, from word to code when parsing and from code to
// word when dumping.
struct ChangeWord {
  const char* word;
  int32_t code;
};
// Codes 0 to 5 send the result to the peers, 6 to 11 do not.
const ChangeWord kChangeWords[16] = {
    {"SET", 11},
    {"ADD", 6},
    {"SUB", 7},
    {"MUL", 8},
    {"DIV", 9},
    {"MOD", 10},
    {"SET_SYNC", 5},
    {"ADD_SYNC", 0},
    {"SUB_SYNC", 1},
    {"MUL_SYNC", 2},
    {"DIV_SYNC", 3},
    {"SET_NOSYNC", 11},
    {"ADD_NOSYNC", 6},
    {"SUB_NOSYNC", 7},
    {"MUL_NOSYNC", 8},
    {"DIV_NOSYNC", 9},
};

std::string Text(const NameRefPtr& name) { return Describe(name); }

// "ON" (1) or "OFF" (0) of the nav-point statements; any other word is reported and gives 0.
// The token after it is read.
int32_t OnOff(const char* routine) {
  int32_t on = 0;
  if (TokenIs("ON")) {
    on = 1;
  } else if (!TokenIs("OFF")) {
    ScriptParseError(routine, "keywords \"ON\" or \"OFF\"");
  }
  Read();
  return on;
}

}  // namespace

// Matches the whole word with exact case and leaves the token in place, so a caller has to Read
// past it after a success. On failure the code is set to 0, which is also the code of ADD_SYNC, so
// a caller must go by the return value and not by the code.
bool StringToChangeType(const std::string& word, int32_t* code) {
  for (const ChangeWord& w : kChangeWords) {
    if (word == w.word) {
      *code = w.code;
      return true;
    }
  }
  ScriptParseError("StringToChangeType", "valid change type");
  *code = 0;
  return false;
}

// Gives the first word in the table that has the code, so 11 comes out as SET rather than
// SET_NOSYNC, and 6 as ADD. The order of the rows therefore decides which spelling a dump shows,
// whatever the script used.
const char* ChangeWordOf(int32_t code) {
  // Code 4 has no row in the table, so without this line the search would end in "?".
  if (code == 4) return "MOD_SYNC";
  for (const ChangeWord& w : kChangeWords)
    if (w.code == code) return w.word;
  return "?";
}

ActionPtr GetSetGateAction() {
  auto node = std::make_unique<SetGateAction>();
  Read();
  if (!(node->m_gate = GetBoundName(kBindGate))) return FailStatement("GetSetGateAction", "valid gate name");
  // The value is kept as a node and described in the dump, unlike SET_TELEPORTER, which stores a
  // plain number.
  if (!(node->m_value = GetInt())) return FailStatement("GetSetGateAction", "valid int");
  return Done(std::move(node));
}

void SetGateAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SET_GATE", {{"gate", Text(m_gate)}, {"value", Describe(m_value)}});
}

ActionPtr GetSetTeleporterAction() {
  auto node = std::make_unique<SetTeleporterAction>();
  Read();
  if (!(node->m_teleporter = GetBoundName(kBindUnit))) return FailStatement("GetSetTeleporterAction", "valid tporter name");
  // IntConstant does not move on from its token, so the Read after it is needed for a good number
  // and a bad one alike. A bad one is reported and skipped, and the statement is kept with the
  // value 0.
  node->m_value = IntConstant("GetSetTeleporterAction", "int constant");
  Read();
  return Done(std::move(node));
}

void SetTeleporterAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SET_TELEPORTER", {{"teleporter", Text(m_teleporter)}, {"value", std::to_string(m_value)}});
}

// The owner is either a slot or the literal -1 for no owner. There is no separate flag for the
// second case: the node keeps the implicit slot object, and the dump tests for that.
ActionPtr GetSetTportOwnershipAction() {
  constexpr const char* r = "GetSetTportOwnershipAction";
  auto node = std::make_unique<SetTportOwnerAction>();
  Read();
  if (!(node->m_teleporter = GetBoundName(kBindUnit))) return FailStatement(r, "valid tporter name");
  // A null slot ends the statement with a plain no-op and no report from this routine; an absent
  // slot is a different case, handled below.
  if (!(node->m_owner = GetSlotNumberOptional())) return MakeNoOp();
  // An implicit slot means none was read, so the current token is still the one in the owner's
  // place. It must be exactly "-1", and it has to be read here because the slot reader left it.
  if (node->m_owner->IsImplicit()) {
    if (!TokenIs("-1")) return FailStatement(r, "valid slot or -1 for no owner");
    Read();
  }
  return Done(std::move(node));
}

// The owner is dereferenced without a null test, which relies on the parser handing out the node
// only after the owner has been set.
void SetTportOwnerAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SET_TPORT_OWNER",
           {{"teleporter", Text(m_teleporter)}, {"owner", m_owner->IsImplicit() ? "none" : m_owner->Describe()}});
}

ActionPtr GetCallAirStrikeAction() {
  constexpr const char* r = "GetCallAirStrikeAction";
  auto node = std::make_unique<CallAirStrikeAction>();
  Read();
  if (!(node->m_type = GetBoundName(kBindUnitType))) return FailStatement(r, "valid strike unit type");
  // A type reference may stand for several names, so each of them is passed on to the environment.
  // This happens before the player and target are read, so the types stay requested even if the
  // statement then fails and becomes a no-op.
  for (const std::string& name : ScriptNameTexts(*node->m_type)) SC().env->NeedUnitType(name);
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot");
  if (!(node->m_target = GetBoundName(kBindUnit))) return FailStatement(r, "valid target name");
  return Done(std::move(node));
}

void CallAirStrikeAction::Dump(ScriptDump& out) const {
  out.Node(*this, "CALL_AIR_STRIKE", {{"type", Text(m_type)}, {"player", Describe(m_player)}, {"target", Text(m_target)}});
}

ActionPtr GetSetStrikeEdgeAction() {
  auto node = std::make_unique<SetStrikeEdgeAction>();
  Read();
  NameRefPtr edge = GetBoundName(kBindStrikeEdge);
  if (!edge) return FailStatement("GetSetStrikeEdgeAction", "valid strike edge name");
  // Only the index of the bound edge is stored. The name reference itself ends with this routine,
  // which is why the dump shows a number and not a name.
  node->m_edge = edge->Target().index;
  return Done(std::move(node));
}

void SetStrikeEdgeAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SET_STRIKE_EDGE", {{"edge", std::to_string(m_edge)}});
}

namespace {
// Common parser of the two statements that take a slot and then a location. The node type is the
// template argument, and the routine name is passed in so that an error report names the statement
// being read.
template <class Node>
ActionPtr GetOrbitalStrike(const char* routine) {
  auto node = std::make_unique<Node>();
  Read();
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(routine, "valid slot");
  if (!(node->m_location = GetLocationValue())) return FailStatement(routine, "valid location");
  return Done(std::move(node));
}
}  // namespace

ActionPtr GetKillerSatAction() { return GetOrbitalStrike<KillerSatAction>("GetKillerSatAction"); }
ActionPtr GetNukeItAction() { return GetOrbitalStrike<NukeItAction>("GetNukeItAction"); }

void KillerSatAction::Dump(ScriptDump& out) const {
  out.Node(*this, "KILLER_SAT", {{"player", Describe(m_player)}, {"loc", Describe(m_location)}});
}
void NukeItAction::Dump(ScriptDump& out) const {
  out.Node(*this, "NUKE_IT", {{"player", Describe(m_player)}, {"loc", Describe(m_location)}});
}

namespace {
// Both power-up statements share the name, kind, argument and location, in that order. The falling
// form goes on with yaw, distance and a factor; the fixed form leaves those fields as the node was
// created.
ActionPtr GetCreatePowerUp(bool falling) {
  const char* r = falling ? "GetCreateFallingPUAction - Create PU action" : "GetCreateFixedPUAction - Create PU action";
  auto node = std::make_unique<CreatePowerUpAction>();
  Read();
  if (!(node->m_name = GetBoundName(kBindUnit))) return FailStatement(r, "valid name");
  if (!(node->m_kind = GetBoundName(kBindPowerup))) return FailStatement(r, "valid powerup type name");
  if (!(node->m_argument = GetInt())) return FailStatement(r, "int for powerup arg");
  if (!(node->m_location = GetLocationValue())) return FailStatement(r, "valid location");
  if (falling) {
    if (!(node->m_yaw = GetInt())) return FailStatement(r, "int for powerup yaw");
    if (!(node->m_distance = GetInt())) return FailStatement(r, "int for powerup distance");
    float factor = 0.0f;
    // GetFloat fills the number but leaves the token, hence the Read after it. On failure the
    // statement ends as a no-op without a further report from here.
    if (!GetFloat(&factor)) return MakeNoOp();
    // The factor is reduced to a yes or no by an exact comparison: 1.0 gives 1, while 0.5 or 2.0
    // gives 0. The number itself is not kept.
    node->m_flag = factor == 1.0f ? 1 : 0;
    Read();
  }
  return Done(std::move(node));
}
}  // namespace

ActionPtr GetCreateFallingPUAction() { return GetCreatePowerUp(true); }
ActionPtr GetCreateFixedPUAction() { return GetCreatePowerUp(false); }

void CreatePowerUpAction::Dump(ScriptDump& out) const {
  // The node has no field for its form, so the distance tells: the falling parser can't succeed
  // without setting it, and the fixed parser never does. Giving the fixed form a distance would
  // change its dumped keyword.
  const bool falling = m_distance != nullptr;
  out.Node(*this, falling ? "CREATE_FALLING_PU" : "CREATE_FIXED_PU",
           {{"name", Text(m_name)}, {"kind", Text(m_kind)}, {"arg", Describe(m_argument)}, {"loc", Describe(m_location)}, {"yaw", Describe(m_yaw)}, {"distance", Describe(m_distance)}, {"flag", std::to_string(m_flag)}});
}

ActionPtr GetRefreshWeaponsAction() {
  auto node = std::make_unique<RefreshWeaponsAction>();
  Read();
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement("GetRefreshWeaponsAction", "valid slot");
  return Done(std::move(node));
}

void RefreshWeaponsAction::Dump(ScriptDump& out) const {
  out.Node(*this, "REFRESH_WEAPONS", {{"player", Describe(m_player)}});
}

ActionPtr GetCurrentWeaponAction() {
  constexpr const char* r = "GetCurrentWeaponAction";
  auto node = std::make_unique<CurrentWeaponAction>();
  Read();
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot");
  // LEFT stores nothing and relies on the node's initial side. A wrong word is reported but does
  // not end the statement: it is skipped by the Read below and treated like LEFT.
  if (TokenIs("RIGHT")) {
    node->m_side = 1;
  } else if (!TokenIs("LEFT")) {
    ScriptParseError(r, "either \"RIGHT\" or \"LEFT\"");
  }
  Read();
  // The target receives a result, so it has to be a declared int variable and not just some int
  // value.
  if (!(node->m_target = GetDeclaredIntObj())) return FailStatement(r, "decl int");
  return Done(std::move(node));
}

void CurrentWeaponAction::Dump(ScriptDump& out) const {
  out.Node(*this, "CURRENT_WEAPON",
           {{"player", Describe(m_player)}, {"side", m_side ? "RIGHT" : "LEFT"}, {"target", Describe(m_target)}});
}

// --- variables -------------------------------------------------------------------------------

ActionPtr GetChangeVblAction() {
  auto node = std::make_unique<ChangeVblAction>();
  Read();
  if (!(node->m_variable = GetSettableIntVbl())) return FailStatement("GetSettableIntVblMandatory", "settable int");
  // The failure was already reported inside StringToChangeType, so a bare no-op is returned here
  // instead of a second report. With "ADD" as the token the code becomes 6, and the Read below
  // moves on to the value.
  if (!StringToChangeType(Token(), &node->m_code)) return MakeNoOp();
  Read();
  if (!(node->m_value = GetInt())) return FailStatement("GetIntMandatory", "int");
  return Done(std::move(node));
}

void ChangeVblAction::Dump(ScriptDump& out) const {
  out.Node(*this, "CHANGE_VBL", {{"var", Describe(m_variable)}, {"change", ChangeWordOf(m_code)}, {"value", Describe(m_value)}});
}

ActionPtr GetChangeLocVblAction() {
  constexpr const char* r = "GetChangeLocVblAction";
  auto node = std::make_unique<ChangeLocVblAction>();
  Read();
  if (!(node->m_variable = GetDeclaredLoc())) return FailStatement(r, "declared loc variable");
  // Here a bad word gives two reports, one from StringToChangeType and one naming this statement.
  if (!StringToChangeType(Token(), &node->m_code)) return FailStatement(r, "valid change type");
  const int32_t c = node->m_code;
  // These are MUL and DIV in both variants, 2 and 3 with the result sent to the peers, 8 and 9
  // without. The test comes before the Read, so after a refusal the change word is still the
  // current token.
  if (c == 2 || c == 3 || c == 8 || c == 9)
    return FailStatement(r, "tried to change with mult or div - that is not supported");
  Read();
  if (!(node->m_value = GetLocationValue())) return FailStatement(r, "valid location");
  return Done(std::move(node));
}

void ChangeLocVblAction::Dump(ScriptDump& out) const {
  out.Node(*this, "CHANGE_LOC_VBL",
           {{"var", Describe(m_variable)}, {"change", ChangeWordOf(m_code)}, {"value", Describe(m_value)}});
}

// --- nav points ------------------------------------------------------------------------------

ActionPtr GetSetNavPointAction() {
  // The short form fills the same node type as SET_NAV_POINT_DETAIL, so the fields it has no
  // operands for get fixed values below. The keyword is stored because the type alone can't tell
  // the two forms apart.
  auto node = std::make_unique<SetNavPointAction>();
  node->m_keyword = "SET_NAV_POINT";
  Read();
  if (!(node->m_location = GetLocationValue())) return FailStatement("GetSetNavPointAction", "valid location");
  node->m_on = OnOff("GetSetNavPointAction");
  node->m_name = std::make_unique<ScriptSingleNameRef>(" ");
  // The stand-alone name, a single space, is bound with the same kind that the detailed form uses
  // for a name read from the script, so both forms leave a bound name in the node.
  node->m_name->Bind(kBindNavName, *SC().env);
  node->m_style = std::make_unique<ScriptIntConstant>(0);
  return Done(std::move(node));
}

ActionPtr GetSetDetailNavPointAction() {
  constexpr const char* r = "GetSetDetailNavPointAction";
  auto node = std::make_unique<SetNavPointAction>();
  node->m_keyword = "SET_NAV_POINT_DETAIL";
  Read();
  if (!(node->m_location = GetLocationValue())) return FailStatement(r, "valid location");
  // OnOff has already read past its word, so the name reader starts on the right token; another
  // Read here would swallow the name.
  node->m_on = OnOff(r);
  if (!(node->m_name = GetBoundName(kBindNavName))) return FailStatement(r, "valid navpoint name");
  if (!(node->m_style = GetInt())) return FailStatement(r, "valid navpoint style");
  return Done(std::move(node));
}

void SetNavPointAction::Dump(ScriptDump& out) const {
  // The keyword comes from the node, since this one dump serves both the short and the detailed
  // form.
  out.Node(*this, m_keyword,
           {{"loc", Describe(m_location)}, {"on", std::to_string(m_on)}, {"name", Text(m_name)}, {"style", Describe(m_style)}});
}

ActionPtr GetUpdateNPAction() {
  auto node = std::make_unique<UpdateNPAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement("GetUpdateNPAction", "valid object name");
  // The second operand must be a declared int variable; a literal nav-point number is refused.
  if (!(node->m_index = GetDeclaredIntObj())) return FailStatement("GetUpdateNPAction", "declared int");
  return Done(std::move(node));
}

void UpdateNPAction::Dump(ScriptDump& out) const {
  out.Node(*this, "UPDATE_NP", {{"unit", Text(m_unit)}, {"index", Describe(m_index)}});
}

// The order of the operands is id variable, name, style, location. It is the order of the script
// text, so moving one of these lines changes which scripts can be read.
ActionPtr GetAddLocNavPointAction() {
  constexpr const char* r = "GetAddLocNavPointAction";
  auto node = std::make_unique<AddLocNavPointAction>();
  Read();
  if (!(node->m_index = GetDeclaredIntObj())) return FailStatement(r, "navpoint id");
  if (!(node->m_name = GetBoundName(kBindNavName))) return FailStatement(r, "navpoint name");
  if (!(node->m_style = GetInt())) return FailStatement(r, "navpoint style");
  if (!(node->m_location = GetLocationValue())) return FailStatement(r, "navpoint location");
  return Done(std::move(node));
}

void AddLocNavPointAction::Dump(ScriptDump& out) const {
  out.Node(*this, "ADD_LOC_NAV_POINT",
           {{"index", Describe(m_index)}, {"name", Text(m_name)}, {"style", Describe(m_style)}, {"loc", Describe(m_location)}});
}

// Takes the same first three operands as ADD_LOC_NAV_POINT but ends with a unit name, so the point
// is tied to an object instead of a location.
ActionPtr GetAddObjNavPointAction() {
  constexpr const char* r = "GetAddObjNavPointAction";
  auto node = std::make_unique<AddObjNavPointAction>();
  Read();
  if (!(node->m_index = GetDeclaredIntObj())) return FailStatement(r, "navpoint id");
  if (!(node->m_name = GetBoundName(kBindNavName))) return FailStatement(r, "navpoint name");
  if (!(node->m_style = GetInt())) return FailStatement(r, "navpoint style");
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid object name");
  return Done(std::move(node));
}

void AddObjNavPointAction::Dump(ScriptDump& out) const {
  out.Node(*this, "ADD_OBJ_NAV_POINT",
           {{"index", Describe(m_index)}, {"name", Text(m_name)}, {"style", Describe(m_style)}, {"unit", Text(m_unit)}});
}

// Takes only the id variable and a unit, with no name or style, as it refers to a nav point by its
// id.
ActionPtr GetAddAnotherObjToNavPointAction() {
  constexpr const char* r = "GetAddAnotherObjToNavPointAction";
  auto node = std::make_unique<AddAnotherObjToNavPointAction>();
  Read();
  if (!(node->m_index = GetDeclaredIntObj())) return FailStatement(r, "navpoint id");
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid object name");
  return Done(std::move(node));
}

void AddAnotherObjToNavPointAction::Dump(ScriptDump& out) const {
  out.Node(*this, "ADD_ANOTHER_OBJ_TO_NAV_POINT", {{"index", Describe(m_index)}, {"unit", Text(m_unit)}});
}

ActionPtr GetRemoveNavPointAction() {
  auto node = std::make_unique<RemoveNavPointAction>();
  Read();
  // The id is again a declared int variable, the same kind of operand that the adding statements
  // take first.
  if (!(node->m_index = GetDeclaredIntObj())) return FailStatement("GetRemoveNavPointAction", "navpoint id");
  return Done(std::move(node));
}

void RemoveNavPointAction::Dump(ScriptDump& out) const {
  out.Node(*this, "REMOVE_NAV_POINT", {{"index", Describe(m_index)}});
}
