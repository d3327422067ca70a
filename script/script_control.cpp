// IF, FOR, SWITCH and EVALUATE: their parsers, what they run and their dumps.

#include <cstdint>

#include "script/script_parse.h"
#include "script/script_statements.h"
#include "script/script_table.h"

// Errors in the head are reported but do not end the statement: the THEN list is still parsed, so
// mistakes inside it are reported in the same compile. FOR, by contrast, gives up at the first
// error in its head.
ActionPtr GetIfAction() {
  auto node = std::make_unique<IfAction>();
  Read();
  if (TokenIs("(")) {
    Read();
    node->m_condition = GetCondition();
    if (TokenIs(")")) {
      Read();
      if (TokenIs("THEN")) {
        Read();
      } else {
        TestForMismatch("THEN");
      }
    } else {
      TestForMismatch(")");
    }
  } else {
    TestForMismatch("(");
  }
  node->m_then = GetParenActionList();
  if (TokenIs("ELSE")) {
    Read();
    node->m_else = GetParenActionList();
  }
  // The condition is still null when the opening "(" was missing; the no-op stands in because
  // Execute and Dump use it without a test.
  if (!node->m_condition) node->m_condition = std::make_unique<NoOpCondition>();
  return Done(std::move(node));
}

// The result tells which branch was chosen, 1 for THEN and 0 for ELSE even if that list is empty.
// An EVALUATE around the IF stores it.
int IfAction::Execute() {
  if (m_condition->Evaluate()) {
    RunActionList(m_then);
    return 1;
  }
  RunActionList(m_else);
  return 0;
}

void IfAction::Dump(ScriptDump& out) const {
  out.Node(*this, "IF", {{"cond", m_condition->Describe()}});
  out.List("THEN", m_then);
  if (!m_else.empty()) out.List("ELSE", m_else);
}

// Reads: variable EQUAL low TO high DO and a list in parentheses. The first error drops the whole
// loop.
ActionPtr GetForAction() {
  auto node = std::make_unique<ForAction>();
  Read();
  if (!(node->m_variable = GetDeclaredIntObj())) return FailStatement("For loop", "declared or variable int");
  if (TestForMismatch("EQUAL")) return MakeNoOp();
  Read();
  if (!(node->m_low = GetInt())) return FailStatement("In for loop low value", "declared or variable int");
  if (TestForMismatch("TO")) return MakeNoOp();
  Read();
  if (!(node->m_high = GetInt())) return FailStatement("In for loop high value", "declared or variable int");
  if (TestForMismatch("DO")) return MakeNoOp();
  Read();
  node->m_body = GetParenActionList();
  return Done(std::move(node));
}

// The counter is the script's own variable, so the body can read and change it, while the bounds
// are read once beforehand. From 1 to 3 the body runs three times and the variable ends at 4. From
// 5 to 3 the body does not run, but the variable is still set to 5.
int ForAction::Execute() {
  int32_t* v = m_variable->GetPtr(m_line);
  if (!v) return 0;
  int32_t low = 0, high = 0;
  m_low->Get(&low);
  m_high->Get(&high);
  *v = low;
  if (low > high) return 0;
  do {
    RunActionList(m_body);
    // Looked up again after each pass, since the body may have changed where the variable lives or
    // whether it exists.
    v = m_variable->GetPtr(m_line);
    if (!v || *v == INT32_MAX) return 0;  // the variable went away, or one more step would overflow
    *v += 1;
  } while (*v <= high);
  return 0;
}

void ForAction::Dump(ScriptDump& out) const {
  out.Node(*this, "FOR", {{"var", Describe(m_variable)}, {"low", Describe(m_low)}, {"high", Describe(m_high)}});
  out.List("DO", m_body);
}

ActionPtr GetSwitchAction() {
  auto node = std::make_unique<SwitchAction>();
  Read();
  if (!(node->m_selector = GetDeclaredIntObj())) return FailStatement("GetSwitchAction", "declared int variable");
  TestForMismatch("(");
  Read();
  while (TokenIs("CASE")) {
    Read();
    if (!BeginsWithDigit(Token())) {
      ScriptParseError("GetCase", "int constant");
      break;
    }
    const int32_t value = TokenInt(Token());
    Read();
    if (TestForMismatch(":")) break;
    Read();
    // Values and bodies are parallel lists, so both must grow together; Execute and Dump pair them
    // by index.
    node->m_values.push_back(value);
    node->m_bodies.push_back(GetParenActionList());
  }
  // A DEFAULT alone is not enough: a switch without a case is an error.
  if (node->m_values.empty()) ScriptParseError("GetSwitchAction", "at least one case");
  if (TokenIs("DEFAULT")) {
    Read();
    TestForMismatch(":");
    Read();
    // Kept apart from the list itself so that a DEFAULT with an empty list still shows in the
    // dump.
    node->m_hasDefault = true;
    node->m_default = GetParenActionList();
  }
  TestForMismatch(")");
  Read();
  return Done(std::move(node));
}

// The first matching case wins and nothing falls through, so a repeated value is never reached.
// The result is 1 only when a case matched; running DEFAULT gives 0.
int SwitchAction::Execute() {
  int32_t value = 0;
  if (!m_selector->Get(&value)) return 0;
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    if (m_values[i] == value) {
      RunActionList(m_bodies[i]);
      return 1;
    }
  }
  if (m_hasDefault) RunActionList(m_default);
  return 0;
}

void SwitchAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SWITCH", {{"selector", Describe(m_selector)}});
  for (std::size_t i = 0; i < m_values.size(); ++i) {
    const std::string label = "CASE " + std::to_string(m_values[i]);
    out.List(label.c_str(), m_bodies[i]);
  }
  if (m_hasDefault) out.List("DEFAULT", m_default);
}

ActionPtr GetEvaluateAction() {
  Read();
  VariablePtr target = GetDeclaredIntObj();
  if (!target) return FailStatement("GetEvaluateAction", "declared int variable");
  if (TestForMismatch("(")) return MakeNoOp();
  Read();
  ActionPtr action;
  ConditionPtr condition;
  // An action keyword decides for the statement form; anything else is parsed as a condition,
  // which never comes back null. The null test below therefore catches a failed action.
  if (IsActionKeyword(Token())) {
    action = GetAction();
  } else {
    condition = GetCondition();
  }
  if (!action && !condition) return FailStatement("GetEvaluateAction", "action or condition after '('");
  if (TestForMismatch(")")) return MakeNoOp();
  Read();
  if (action) {
    auto node = std::make_unique<EvaluateAction>();
    node->m_target = std::move(target);
    node->m_action = std::move(action);
    return Done(std::move(node));
  }
  auto node = std::make_unique<EvaluateConditionAction>();
  node->m_target = std::move(target);
  node->m_condition = std::move(condition);
  return Done(std::move(node));
}

// Stores what the action returned, such as 1 from an IF that took THEN. Without a target the
// action still runs and only the store is skipped. EVALUATE itself returns 1 whatever was stored.
int EvaluateAction::Execute() {
  int32_t* target = m_target->GetPtr(m_line);
  const int result = m_action->Execute();
  if (target) *target = result;
  return 1;
}

void EvaluateAction::Dump(ScriptDump& out) const {
  out.Node(*this, "EVALUATE", {{"target", Describe(m_target)}});
  // The inner action is printed one level deeper, and the depth must be put back for the
  // statements that follow.
  ++out.m_depth;
  m_action->Dump(out);
  --out.m_depth;
}

// Any nonzero outcome is stored as exactly 1, so scripts can compare the variable with 1.
int EvaluateConditionAction::Execute() {
  int32_t* target = m_target->GetPtr(m_line);
  const int result = m_condition->Evaluate() ? 1 : 0;
  if (target) *target = result;
  return 1;
}

void EvaluateConditionAction::Dump(ScriptDump& out) const {
  out.Node(*this, "EVALUATE", {{"target", Describe(m_target)}, {"cond", m_condition->Describe()}});
}
