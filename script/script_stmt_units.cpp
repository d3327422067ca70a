// The parsers and dumps of the unit statements and the unit order statements.

#include <cmath>

#include "script/script_env.h"
#include "script/script_parse.h"
#include "script/script_statements.h"
#include "script/script_table.h"
#include "script/script_units.h"
#include "app/core/class_ids.h"
#include "world/game_object.h"

namespace {

// The level loads the attributes of every unit type a statement names.
void NeedUnitTypes(const ScriptNameRef& type) {
  // One name operand can stand for several names, so each of them is requested, not just the
  // first.
  for (const std::string& name : ScriptNameTexts(type)) SC().env->NeedUnitType(name);
}

// A name operand fixed by the statement (the priority of ADD_ORDER_MOVE, SET_MOVEMENT_PATH).
NameRefPtr FixedName(const char* text, int kind) {
  // Builds the operand without reading a token and binds it at once, as GetBoundName would for a
  // name in the script, so the rest of the code need not know the script never wrote it.
  NameRefPtr name = std::make_unique<ScriptSingleNameRef>(text);
  name->Bind(kind, *SC().env);
  return name;
}

// Yaw in angle units from degrees: (trunc(degrees × −2048/360) negated − 512) AND 2047.
int16_t YawFromDegrees(float degrees) {
  // A full turn is 2048 units. The factor is negative and the result is negated again below, so
  // larger angles give larger yaws before the quarter turn of 512 is taken off.
  float product = degrees * -5.688889f;
  // Converting a float outside the int range is undefined, so such a product counts as 0. The test
  // is written as a negated range so that NaN, which fails both comparisons, is caught as well.
  if (!(product > -1.0e9f && product < 1.0e9f)) product = 0.0f;
  const int32_t t = static_cast<int32_t>(product);
  // The mask brings negative results back into 0 to 2047, which fits in 16 bits: 0 degrees gives
  // -512, stored as 1536; 90 degrees gives 512 - 512 = 0; 180 degrees gives 512.
  return static_cast<int16_t>((-t - 512) & 2047);
}

// %g prints six significant digits without trailing zeros, so 768.0 reads 768. The longest such
// text is far shorter than the buffer.
std::string FloatText(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}

}  // namespace

// Reads unit, player, type, location, then YAW ( degrees ), then the squad leader. The name, slot
// and location parsers move past their own tokens; the yaw part steps by hand.
ActionPtr GetCreateUnitAction() {
  constexpr const char* r = "GetCreateUnitAction";
  auto node = std::make_unique<CreateUnitAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid unit name");
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot");
  if (!(node->m_type = GetBoundName(kBindUnitType))) return FailStatement(r, "valid unit type");
  // Asked for as soon as the type is read, so the request stands even if a later operand fails and
  // the node is dropped.
  NeedUnitTypes(*node->m_type);
  if (!(node->m_location = GetLocationValue())) return FailStatement(r, "valid location");
  // TestForMismatch returns 1 on a mismatch and has then already recorded the diagnostic and,
  // unless the token began a line, moved on to the next line's first token. So the result is a
  // plain no-op; FailStatement would be a second failure for the same token. On a match it does
  // not advance, hence the Read after each test.
  if (TestForMismatch("YAW")) return MakeNoOp();
  Read();
  if (TestForMismatch("(")) return MakeNoOp();
  Read();
  float degrees = 0.0f;
  if (!GetFloat(&degrees)) return FailStatement(r, "float for yaw");
  // GetFloat leaves the number as the current token, so it must be passed before the closing
  // parenthesis is tested.
  Read();
  if (TestForMismatch(")")) return MakeNoOp();
  Read();
  // Only the converted angle is kept; the degrees are not stored in the node.
  node->m_yaw = YawFromDegrees(degrees);
  // The leader is a required operand, even for a unit that is its own squad.
  if (!(node->m_leader = GetBoundName(kBindUnit))) return FailStatement(r, "valid squad leader name");
  return Done(std::move(node));
}

// The yaw appears in angle units, so YAW(90) in the script shows as 0 here.
void CreateUnitAction::Dump(ScriptDump& out) const {
  out.Node(*this, "CREATE_UNIT",
           {{"unit", Describe(m_unit)}, {"player", Describe(m_player)}, {"type", Describe(m_type)}, {"loc", Describe(m_location)}, {"yaw", std::to_string(m_yaw)}, {"leader", Describe(m_leader)}});
}

ActionPtr GetProduceUnitAction() {
  constexpr const char* r = "GetProduceUnitAction";
  auto node = std::make_unique<ProduceUnitAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid unit name");
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot");
  if (!(node->m_type = GetBoundName(kBindUnitType))) return FailStatement(r, "valid unit type");
  NeedUnitTypes(*node->m_type);
  // The generator is bound as a unit, like the unit to produce, and stands before the leader in
  // the script. Swapping the two reads would still parse but would exchange their roles.
  if (!(node->m_generator = GetBoundName(kBindUnit))) return FailStatement(r, "valid generator name");
  if (!(node->m_leader = GetBoundName(kBindUnit))) return FailStatement(r, "valid squad leader name");
  return Done(std::move(node));
}

void ProduceUnitAction::Dump(ScriptDump& out) const {
  out.Node(*this, "PRODUCE_UNIT",
           {{"unit", Describe(m_unit)}, {"player", Describe(m_player)}, {"type", Describe(m_type)}, {"generator", Describe(m_generator)}, {"leader", Describe(m_leader)}});
}

ActionPtr GetDestroyUnitAction() {
  auto node = std::make_unique<DestroyUnitAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement("GetDestroyUnitAction", "valid name");
  return Done(std::move(node));
}

void DestroyUnitAction::Dump(ScriptDump& out) const { out.Node(*this, "DESTROY_UNIT", {{"unit", Describe(m_unit)}}); }

// Parses exactly as DESTROY_UNIT does; the node type alone separates the two statements.
ActionPtr GetRemoveUnitAction() {
  auto node = std::make_unique<RemoveUnitAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement("GetRemoveUnitAction", "valid name");
  return Done(std::move(node));
}

void RemoveUnitAction::Dump(ScriptDump& out) const { out.Node(*this, "REMOVE_UNIT", {{"unit", Describe(m_unit)}}); }

ActionPtr GetFreeUnitsAction() {
  constexpr const char* r = "GetFreeUnitsAction";
  auto node = std::make_unique<FreeUnitsAction>();
  Read();
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot");
  node->m_objectType = GetObjectTypeIndex();
  // Tested before the Read below, because GetObjectTypeIndex stays on its token: a failure is then
  // reported while the type word is still current, and so with its line.
  if (node->m_objectType < 4 || node->m_objectType > 7)
    return FailStatement(r, "SOLDIER, AI_TANK, AAV, PLR_LIGHTTANK, SWARM_LIGHTTANK, SWARM_HVYTANK or BOMBER for free unit type");
  Read();
  if (!(node->m_count = GetInt())) return FailStatement(r, "int telling how many free units");
  return Done(std::move(node));
}

void FreeUnitsAction::Dump(ScriptDump& out) const {
  out.Node(*this, "FREE_UNITS",
           {{"player", Describe(m_player)}, {"type", std::to_string(m_objectType)}, {"count", Describe(m_count)}});
}

ActionPtr GetSetHealthAction() {
  auto node = std::make_unique<SetHealthAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement("GetSetHealthAction", "valid name");
  // Asks for a declared int variable, so what the node holds is the variable and not a number
  // copied while parsing.
  if (!(node->m_value = GetDeclaredIntObj())) return FailStatement("GetSetHealthAction", "valid int");
  return Done(std::move(node));
}

void SetHealthAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SET_HEALTH", {{"unit", Describe(m_unit)}, {"value", Describe(m_value)}});
}

ActionPtr GetGetHealthAction() {
  auto node = std::make_unique<GetHealthAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement("GetGetHealthAction", "valid name");
  if (!(node->m_target = GetDeclaredIntObj())) return FailStatement("GetGetHealthAction", "valid int");
  // Looks at the unit as it is during parsing. The name may have no unit, and the unit may have no
  // object yet; both cases give 0, and this routine does not look again later.
  NamedScriptUnit* unit = node->m_unit->Unit();
  node->m_humanTank = unit && unit->m_object && unit->m_object->ClassId() == kClassHumanTank ? 1 : 0;
  return Done(std::move(node));
}

void GetHealthAction::Dump(ScriptDump& out) const {
  out.Node(*this, "GET_HEALTH",
           {{"unit", Describe(m_unit)}, {"target", Describe(m_target)}, {"htank", std::to_string(m_humanTank)}});
}

// Builds one of two node types. HTANK and a slot give GetTankLocationAction, a unit name gives
// GetObjectLocationAction; the location variable and the optional distance are read the same way
// for both.
ActionPtr GetLocationAction() {
  constexpr const char* r = "GetLocationAction";
  Read();
  // Exactly one of these two is set once the first operand has been read, and which one decides
  // the node type below.
  PlayerRefPtr player;
  NameRefPtr unit;
  // Tested before the name parser gets a chance, since HTANK would otherwise be read as a unit
  // name.
  if (TokenIs("HTANK")) {
    Read();
    if (!(player = GetSlotNumberMandatory())) return FailStatement(r, "human tank slot number");
  } else if (!(unit = GetBoundName(kBindUnit))) {
    return FailStatement(r, "valid name");
  }
  LocVariablePtr target = GetDeclaredLoc();
  if (!target) return FailStatement(r, "location variable name");
  float distance = 0.0f;
  // The distance is optional, and a leading digit is what marks it. A token starting with a minus
  // is not taken as a distance and is left for whatever comes next.
  if (BeginsWithDigit(Token())) {
    if (!GetFloat(&distance)) return FailStatement(r, "float constant");
    // Scales the script's unit to 512 per step, so 1.5 is stored as 768. Without a number the
    // distance stays 0.
    distance *= 512.0f;
    Read();
  }
  // Both operands are moved into the new node, so player and target must not be used after this
  // choice.
  if (player) {
    auto node = std::make_unique<GetTankLocationAction>();
    node->m_player = std::move(player);
    node->m_target = std::move(target);
    node->m_distance = distance;
    return Done(std::move(node));
  }
  auto node = std::make_unique<GetObjectLocationAction>();
  node->m_unit = std::move(unit);
  node->m_target = std::move(target);
  node->m_distance = distance;
  return Done(std::move(node));
}

void GetTankLocationAction::Dump(ScriptDump& out) const {
  out.Node(*this, "GET_LOCATION",
           {{"htank", Describe(m_player)}, {"target", Describe(m_target)}, {"distance", FloatText(m_distance)}});
}

void GetObjectLocationAction::Dump(ScriptDump& out) const {
  out.Node(*this, "GET_LOCATION",
           {{"unit", Describe(m_unit)}, {"target", Describe(m_target)}, {"distance", FloatText(m_distance)}});
}

// The script gives player, group and then the variable for the count, although the node declares
// the variable first.
ActionPtr GetCountObjectsAction() {
  constexpr const char* r = "GetCountObjectsAction";
  auto node = std::make_unique<CountObjectsAction>();
  Read();
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot number");
  if (!(node->m_group = GetInt())) return FailStatement(r, "valid group number");
  if (!(node->m_target = GetDeclaredIntObj())) return FailStatement(r, "valid declared int");
  return Done(std::move(node));
}

void CountObjectsAction::Dump(ScriptDump& out) const {
  out.Node(*this, "COUNT_OBJECTS",
           {{"player", Describe(m_player)}, {"group", Describe(m_group)}, {"target", Describe(m_target)}});
}

ActionPtr GetCountLocalObjectsAction() {
  constexpr const char* r = "GetCountLocalObjectsAction";
  auto node = std::make_unique<CountLocalObjectsAction>();
  Read();
  if (!(node->m_corner1 = GetLocationValue())) return FailStatement(r, "valid location 1");
  if (!(node->m_corner2 = GetLocationValue())) return FailStatement(r, "valid location 2");
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot");
  // The index is stored as returned, without the limit of 4 to 7 that FREE_UNITS applies. The Read
  // after it passes the type word.
  node->m_objectType = GetObjectTypeIndex();
  Read();
  if (!(node->m_target = GetDeclaredIntObj())) return FailStatement(r, "valid decl int");
  return Done(std::move(node));
}

void CountLocalObjectsAction::Dump(ScriptDump& out) const {
  out.Node(*this, "COUNT_LOCAL_OBJECTS",
           {{"corner1", Describe(m_corner1)}, {"corner2", Describe(m_corner2)}, {"player", Describe(m_player)}, {"type", std::to_string(m_objectType)}, {"target", Describe(m_target)}});
}

// --- unit orders -----------------------------------------------------------------------------

ActionPtr GetAddOrderAction() {
  // The operands come as unit, order, priority, location and target, and each is required. Every
  // name is bound with the kind that fits its place, so the order of these reads has to match the
  // script's.
  constexpr const char* r = "GetAddOrderAction";
  auto node = std::make_unique<AddOrderAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid object name");
  if (!(node->m_order = GetBoundName(kBindOrder))) return FailStatement(r, "valid ORDER");
  if (!(node->m_priority = GetBoundName(kBindPriority))) return FailStatement(r, "valid PRIORITY");
  if (!(node->m_location = GetDeclaredLoc())) return FailStatement(r, "valid location");
  if (!(node->m_target = GetBoundName(kBindUnit))) return FailStatement(r, "valid target object name");
  return Done(std::move(node));
}

void AddOrderAction::Dump(ScriptDump& out) const {
  out.Node(*this, "ADD_ORDER",
           {{"unit", Describe(m_unit)}, {"order", Describe(m_order)}, {"priority", Describe(m_priority)}, {"loc", Describe(m_location)}, {"target", Describe(m_target)}});
}

ActionPtr GetOldOrderMoveAction() {
  constexpr const char* r = "GetOldOrderMoveAction";
  auto node = std::make_unique<OrderMoveAction>();
  node->m_keyword = "ADD_ORDER_MOVE";
  Read();
  // Called only to move past the number: the returned node is destroyed at once. Without the call,
  // the number would be taken for the unit name.
  GetInt();  // the leading number means nothing
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid object name");
  if (!(node->m_location = GetDeclaredLoc())) return FailStatement(r, "valid location");
  // This form has no priority word, so a fixed one is bound in its place, and code using the node
  // finds m_priority set as it is for SET_ORDER_MOVE_TO.
  node->m_priority = FixedName("CLAN_PRIORITY", kBindPriority);
  return Done(std::move(node));
}

ActionPtr GetSetOrderMoveAction() {
  constexpr const char* r = "GetSetOrderMoveAction";
  auto node = std::make_unique<OrderMoveAction>();
  node->m_keyword = "SET_ORDER_MOVE_TO";
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid object name");
  // Here the priority stands between the unit and the location and comes from the script.
  if (!(node->m_priority = GetBoundName(kBindPriority))) return FailStatement(r, "valid priority");
  if (!(node->m_location = GetDeclaredLoc())) return FailStatement(r, "valid location");
  return Done(std::move(node));
}

// One dump for both keywords. For ADD_ORDER_MOVE the priority shown is the fixed CLAN_PRIORITY,
// which does not appear in the script's statement.
void OrderMoveAction::Dump(ScriptDump& out) const {
  out.Node(*this, m_keyword,
           {{"unit", Describe(m_unit)}, {"priority", Describe(m_priority)}, {"loc", Describe(m_location)}});
}

ActionPtr GetSetMovementPathAction() {
  constexpr const char* r = "GetSetMovementPathAction";
  auto node = std::make_unique<SetMovementPathAction>();
  node->m_keyword = "SET_MOVEMENT_PATH";
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid object name");
  if (!(node->m_path = GetBoundName(kBindPath))) return FailStatement(r, "valid name for path");
  // Differs from the CLAN_PRIORITY that ADD_ORDER_MOVE uses, so the two older forms do not share
  // one default.
  node->m_priority = FixedName("DEFAULT_PRIORITY", kBindPriority);
  return Done(std::move(node));
}

// The form with a written priority, which comes before the path. It fills the same node as
// SET_MOVEMENT_PATH, with its own keyword for the dump.
ActionPtr GetSetMovementPathPriorityAction() {
  constexpr const char* r = "GetSetMovementPathPriorityAction";
  auto node = std::make_unique<SetMovementPathAction>();
  node->m_keyword = "SET_ORDER_MOVEMENT_PATH";
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement(r, "valid object name");
  if (!(node->m_priority = GetBoundName(kBindPriority))) return FailStatement(r, "valid PRIORITY");
  if (!(node->m_path = GetBoundName(kBindPath))) return FailStatement(r, "valid path name");
  return Done(std::move(node));
}

void SetMovementPathAction::Dump(ScriptDump& out) const {
  out.Node(*this, m_keyword,
           {{"unit", Describe(m_unit)}, {"priority", Describe(m_priority)}, {"path", Describe(m_path)}});
}

// Takes a unit and a priority, both required; there is no form that leaves the priority out.
ActionPtr GetFlushOrderAction() {
  auto node = std::make_unique<FlushOrdersAction>();
  Read();
  if (!(node->m_unit = GetBoundName(kBindUnit))) return FailStatement("GetFlushOrderAction", "valid object name");
  if (!(node->m_priority = GetBoundName(kBindPriority))) return FailStatement("GetFlushOrderAction", "valid PRIORITY");
  return Done(std::move(node));
}

void FlushOrdersAction::Dump(ScriptDump& out) const {
  out.Node(*this, "FLUSH_ORDERS", {{"unit", Describe(m_unit)}, {"priority", Describe(m_priority)}});
}
