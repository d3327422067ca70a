/*
 * Forms the tree that GetCondition builds from a script's test and that statements evaluate while
 * the script runs. AND, OR and NOT hold further conditions, while the other nodes hold operands
 * that are looked up again on each Evaluate, so the same tree can give a new answer as the game
 * changes. Evaluate yields 1 or 0, and an operand that cannot be resolved gives 0 rather than an
 * error. Describe renders a node in the script's own keywords for the dump. Operands are used
 * without null tests, so a node must be completely filled before either method is called.
 */
#pragma once
// The conditions of a mission script: the tests IF, EVALUATE and the other branching
// statements make. Each owns its operands; named units are bound when the condition is built.

#include "script/script_nodes.h"
#include "script/script_values.h"

// Both operands must be set. The right one is not evaluated when the left gives 0.
class AndCondition : public ScriptCondition {
 public:
  AndCondition(ConditionPtr left, ConditionPtr right) : m_left(std::move(left)), m_right(std::move(right)) {}
  int Evaluate() override;
  std::string Describe() const override;
  ConditionPtr m_left, m_right;
};

class OrCondition : public ScriptCondition {
 public:
  OrCondition(ConditionPtr left, ConditionPtr right) : m_left(std::move(left)), m_right(std::move(right)) {}
  int Evaluate() override;
  std::string Describe() const override;
  ConditionPtr m_left, m_right;
};

class NotCondition : public ScriptCondition {
 public:
  explicit NotCondition(ConditionPtr inner) : m_inner(std::move(inner)) {}
  int Evaluate() override;
  std::string Describe() const override;
  ConditionPtr m_inner;
};

// Created empty and filled by GetCondition, which drops the node if an operand fails to parse. The
// distance is in cells and measured in three dimensions.
class CloseCondition : public ScriptCondition {
 public:
  int Evaluate() override;
  std::string Describe() const override;
  NameRefPtr m_unit1, m_unit2;
  IntValuePtr m_distance;
};

class TankCloseCondition : public ScriptCondition {
 public:
  int Evaluate() override;
  std::string Describe() const override;
  NameRefPtr m_unit;
  PlayerRefPtr m_player;
  IntValuePtr m_distance;
};

// Measured on the ground plane only, unlike CLOSE, so the height of the unit and of the point
// plays no part.
class ClosePtCondition : public ScriptCondition {
 public:
  int Evaluate() override;
  std::string Describe() const override;
  NameRefPtr m_unit;
  LocValuePtr m_location;
  IntValuePtr m_distance;
};

class TankClosePtCondition : public ScriptCondition {
 public:
  int Evaluate() override;
  std::string Describe() const override;
  PlayerRefPtr m_player;
  LocValuePtr m_location;
  IntValuePtr m_distance;
};

class ReconsClosePtCondition : public ScriptCondition {
 public:
  int Evaluate() override { return 0; }
  std::string Describe() const override;
  PlayerRefPtr m_player;
  LocValuePtr m_location;
  IntValuePtr m_distance;
};

// The conditions on one named unit (or gate chain).
class UnitCondition : public ScriptCondition {
 public:
  UnitCondition(const char* keyword, NameRefPtr unit) : m_keyword(keyword), m_unit(std::move(unit)) {}
  std::string Describe() const override;
  // Only the pointer is kept, so the text must outlive the node; the derived classes pass string
  // literals.
  const char* m_keyword;
  NameRefPtr m_unit;
};

class DiedViolentCondition : public UnitCondition {
 public:
  explicit DiedViolentCondition(NameRefPtr unit) : UnitCondition("DIED_VIOLENT", std::move(unit)) {}
  int Evaluate() override;
};
// Told apart from DIED_VIOLENT by bit 0 of the unit's flags, which must be set here and clear
// there.
class DiedWellCondition : public UnitCondition {
 public:
  explicit DiedWellCondition(NameRefPtr unit) : UnitCondition("DIED_WELL", std::move(unit)) {}
  int Evaluate() override;
};
// The inherited m_unit holds a name bound as a gate, not as a unit.
class GateUpCondition : public UnitCondition {
 public:
  explicit GateUpCondition(NameRefPtr gate) : UnitCondition("GATE_UP", std::move(gate)) {}
  int Evaluate() override;
};
class IsAliveCondition : public UnitCondition {
 public:
  explicit IsAliveCondition(NameRefPtr unit) : UnitCondition("IS_ALIVE", std::move(unit)) {}
  int Evaluate() override;
};
// Not the plain opposite of IS_ALIVE: a unit that has no GUID yet fails both.
class LivedAndDiedCondition : public UnitCondition {
 public:
  explicit LivedAndDiedCondition(NameRefPtr unit) : UnitCondition("LIVED_AND_DIED", std::move(unit)) {}
  int Evaluate() override;
};

// The conditions on one player.
class PlayerCondition : public ScriptCondition {
 public:
  PlayerCondition(const char* keyword, PlayerRefPtr player) : m_keyword(keyword), m_player(std::move(player)) {}
  std::string Describe() const override;
  const char* m_keyword;
  PlayerRefPtr m_player;
};

class OnlyISurviveCondition : public PlayerCondition {
 public:
  explicit OnlyISurviveCondition(PlayerRefPtr player) : PlayerCondition("ONLY_I_SURVIVE", std::move(player)) {}
  int Evaluate() override;
};
class PlayerHasUnitsCondition : public PlayerCondition {
 public:
  explicit PlayerHasUnitsCondition(PlayerRefPtr player) : PlayerCondition("PLAYER_HAS_UNITS", std::move(player)) {}
  int Evaluate() override;
};
// Question 0 IN_GAME, 1 IN_OVERHEAD_MAP.
class PlayerPropsCondition : public PlayerCondition {
 public:
  PlayerPropsCondition(PlayerRefPtr player, int32_t question)
      : PlayerCondition("PLAYER_PROPS", std::move(player)), m_question(question) {}
  int Evaluate() override;
  std::string Describe() const override;
  int32_t m_question;
};

// VBL_TEST: the comparison of the code applied to (left, right, 10).
class CompareCondition : public ScriptCondition {
 public:
  int Evaluate() override;
  std::string Describe() const override;
  IntValuePtr m_left, m_right;
  // One of the codes in the comparison word table, set by StringToCompType; the initial 0 is
  // EQUAL.
  int32_t m_code = 0;
};

// The comparison of a code (0..4, 6..10) with the modulus; false for any other code.
bool CompareScriptValues(int32_t code, int32_t left, int32_t right, int32_t modulus);
