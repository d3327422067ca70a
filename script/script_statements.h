/*
 * Holds the data layout that links parsing a mission script to running it. A statement's parser
 * makes one of these nodes, fills its public fields operand by operand and passes it on as an
 * ActionPtr; later Execute carries the statement out and Dump writes its operands as text.
 * Operands sit in owning pointers, so a node dropped halfway through parsing frees what it had
 * already read. Fields typed as values or variables stay as nodes, while plain integers and floats
 * are settled by the parser.
 */
#pragma once
// The statement nodes of a mission script, by family: control flow, units, mission flow and
// debriefing, messages and display, world objects and strikes, variables, unit orders and nav
// points. Each node owns its operands and nested lists; name operands are bound when the node
// is built.

#include <cstdint>

#include "script/script_dump.h"
#include "script/script_nodes.h"
#include "script/script_values.h"

// The last line already ends in a semicolon, so a class names the macro without one.
// CompoundStatement leaves it out because it only carries fields for the classes derived from it.
#define SCRIPT_NODE_METHODS \
  int Execute() override;   \
  void Dump(ScriptDump& out) const override;

// --- control flow ----------------------------------------------------------------------------

class IfAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  ConditionPtr m_condition;
  // No flag tells a missing else branch from an empty one, unlike m_hasDefault in SwitchAction.
  ActionList m_then, m_else;
};

class ForAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_variable;
  // The bounds are held as value nodes, not as numbers fixed by the parser.
  IntValuePtr m_low, m_high;
  ActionList m_body;
};

class SwitchAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_selector;
  // The case constants are plain numbers, and the bodies sit in a second vector, so code that adds
  // or removes a case has to touch both.
  std::vector<int32_t> m_values;
  std::vector<ActionList> m_bodies;
  // Needed because an empty m_default could mean either a default with no statements or no
  // default.
  bool m_hasDefault = false;
  ActionList m_default;
};

class EvaluateAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_target;
  ActionPtr m_action;
};

class EvaluateConditionAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_target;
  ConditionPtr m_condition;
};

// The base of CREATE_UNIT, PRODUCE_UNIT, CALL_AIR_STRIKE, KILLER_SAT and NUKE_IT.
class CompoundStatement : public ScriptAction {
 public:
  PlayerRefPtr m_player;
  LocValuePtr m_location;  // absent for PRODUCE_UNIT and CALL_AIR_STRIKE
};

// --- units -----------------------------------------------------------------------------------

class CreateUnitAction : public CompoundStatement {
 public:
  SCRIPT_NODE_METHODS
  int16_t m_yaw = 0;
  // m_unit and m_leader are both bound as units and m_type as a unit type. The parser also asks
  // the level to load each type that m_type can name.
  NameRefPtr m_unit, m_leader, m_type;
};

// Takes a generator unit where CREATE_UNIT takes a location and a yaw. The inherited m_location
// stays null here, so code working on a CompoundStatement must test it before use.
class ProduceUnitAction : public CompoundStatement {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit, m_leader, m_type, m_generator;
};

class DestroyUnitAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit;
};

class RemoveUnitAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit;
};

class FreeUnitsAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  PlayerRefPtr m_player;
  // The parser accepts only indexes 4 to 7, so the initial 0 does not survive in a node that was
  // built successfully.
  int32_t m_objectType = 0;
  IntValuePtr m_count;
};

class SetHealthAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit;
  // A declared int variable, because the parser reads it with GetDeclaredIntObj and not with
  // GetInt.
  VariablePtr m_value;
};

class GetHealthAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit;
  VariablePtr m_target;
  // Worked out once, while parsing: 1 when the named unit already had an object of the human tank
  // class at that moment, else 0.
  int32_t m_humanTank = 0;
};

// The HTANK form of GET_LOCATION: it finds its subject by player slot, where
// GetObjectLocationAction uses a unit name. One parser builds both.
class GetTankLocationAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  PlayerRefPtr m_player;
  LocVariablePtr m_target;
  // The script's number times 512, so 1.5 is stored as 768; 0 when the script leaves it out.
  float m_distance = 0.0f;
};

class GetObjectLocationAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit;
  LocVariablePtr m_target;
  float m_distance = 0.0f;
};

class CountObjectsAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_target;
  PlayerRefPtr m_player;
  IntValuePtr m_group;
};

class CountLocalObjectsAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_target;
  LocValuePtr m_corner1, m_corner2;
  PlayerRefPtr m_player;
  int32_t m_objectType = 0;
};

// --- mission flow and debriefing -------------------------------------------------------------

class EndMissionAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  PlayerRefPtr m_player;
  int32_t m_victory = 0;
  // Ticks of 32 ms, converted from the script's seconds: 5 seconds become 156.
  int32_t m_pauseTicks = 0;
  StringValuePtr m_text;
};

// The built-in rules every script runs last: a win for the last one standing (once the
// script switched it on) and a loss for a player out of lives; nothing before tick 312.
class DefaultVictoryStatement : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
};

class SetUseDefaultVictoryAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  int32_t m_value = 0;
};

// Shared by DEBRIEF_PRIMARY, DEBRIEF_SECONDARY and DEBRIEF_BONUS, told apart by m_keyword. That is
// a bare pointer the node does not own, so it has to point at text that outlives the node, such as
// a string literal.
class DebriefLineAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  const char* m_keyword = "";
  StringValuePtr m_text;
  int32_t m_slot = 0;
  int32_t m_value = 0;
};

class DebriefSummaryAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  StringValuePtr m_text;
};

// The par time is kept as text, not as a number.
class ParTimeAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  StringValuePtr m_text;
};

class AddToMissionRewardAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  IntValuePtr m_amount;
};

class SwitchToCampaignAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  IntValuePtr m_campaign, m_mission;
};

// --- messages, sound and display -------------------------------------------------------------

class PlayMessageAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  StringValuePtr m_text;
  PlayerRefPtr m_player;
};

class PlaySoundAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  int16_t m_sound = -1;
  PlayerRefPtr m_player;
};

class ShowBillboardAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  StringValuePtr m_text;
  PlayerRefPtr m_player;
  // Keeps this 4 when no number follows the text in the script.
  int32_t m_seconds = 4;
};

class HudDisplayAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  StringValuePtr m_text;
  IntValuePtr m_row;
  PlayerRefPtr m_player;
};

class PrintErrorAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  StringValuePtr m_text;
};

class GotoOverheadAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  PlayerRefPtr m_player;
};

// --- world, strikes, power-ups and weapons ---------------------------------------------------

class SetGateAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_gate;
  IntValuePtr m_value;
};

class SetTeleporterAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_teleporter;
  // A plain number in the node, where SET_GATE holds a value node.
  int32_t m_value = 0;
};

class SetTportOwnerAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_teleporter;
  PlayerRefPtr m_owner;  // the form with no slot: no owner
};

class CallAirStrikeAction : public CompoundStatement {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_target, m_type;
};

class SetStrikeEdgeAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  int32_t m_edge = -1;
};

// Needs no fields of its own: the player and the location come from CompoundStatement, as they do
// for NukeItAction.
class KillerSatAction : public CompoundStatement {
 public:
  SCRIPT_NODE_METHODS
};

class NukeItAction : public CompoundStatement {
 public:
  SCRIPT_NODE_METHODS
};

// Serves CREATE_FALLING_PU as well as a form without yaw and distance, so those two pointers can
// be null.
class CreatePowerUpAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_name, m_kind;
  IntValuePtr m_argument;
  LocValuePtr m_location;
  IntValuePtr m_yaw, m_distance;  // CREATE_FALLING_PU only
  int32_t m_flag = 0;
};

class RefreshWeaponsAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  PlayerRefPtr m_player;
};

class CurrentWeaponAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_target;
  PlayerRefPtr m_player;
  int32_t m_side = 0;  // 1 right, 0 left
};

// --- variables -------------------------------------------------------------------------------

class ChangeVblAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_variable;
  IntValuePtr m_value;
  // A code from StringToChangeType, not the word itself; ChangeWordOf leads back to the word.
  int32_t m_code = 0;
};

class ChangeLocVblAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  LocVariablePtr m_variable;
  LocValuePtr m_value;
  int32_t m_code = 0;
};

// --- unit orders -----------------------------------------------------------------------------

class AddOrderAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit;
  // A declared location variable, read with GetDeclaredLoc; CREATE_UNIT, by contrast, takes its
  // place from GetLocationValue.
  LocVariablePtr m_location;
  NameRefPtr m_priority, m_order, m_target;
};

// Built for ADD_ORDER_MOVE and SET_ORDER_MOVE_TO. The first has no priority in the script, so its
// parser puts in CLAN_PRIORITY and m_priority is set either way.
class OrderMoveAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  const char* m_keyword = "";
  NameRefPtr m_unit;
  LocVariablePtr m_location;
  NameRefPtr m_priority;
};

// Built for SET_MOVEMENT_PATH, whose parser supplies DEFAULT_PRIORITY, and for
// SET_ORDER_MOVEMENT_PATH, which reads the priority from the script.
class SetMovementPathAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  const char* m_keyword = "";
  NameRefPtr m_unit, m_path, m_priority;
};

class FlushOrdersAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  NameRefPtr m_unit, m_priority;
};

// --- nav points ------------------------------------------------------------------------------

class SetNavPointAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  const char* m_keyword = "";
  LocValuePtr m_location;
  NameRefPtr m_name;
  IntValuePtr m_style;
  int32_t m_on = 0;
};

// Like the four nodes after it, this one refers to the nav point through a variable and not
// through a value node.
class UpdateNPAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_index;
  NameRefPtr m_unit;
};

class AddLocNavPointAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_index;
  LocValuePtr m_location;
  NameRefPtr m_name;
  IntValuePtr m_style;
};

class AddObjNavPointAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_index;
  NameRefPtr m_unit, m_name;
  IntValuePtr m_style;
};

class AddAnotherObjToNavPointAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_index;
  NameRefPtr m_unit;
};

class RemoveNavPointAction : public ScriptAction {
 public:
  SCRIPT_NODE_METHODS
  VariablePtr m_index;
};

#undef SCRIPT_NODE_METHODS

// The change word table of CHANGE_VBL and CHANGE_LOC_VBL; false (reported) for an unknown word.
bool StringToChangeType(const std::string& word, int32_t* code);
const char* ChangeWordOf(int32_t code);
