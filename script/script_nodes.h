#pragma once
// The roots of a compiled mission script: statements (the script calls them actions) and
// conditions, with the do-nothing forms the compiler puts where one could not be read.

#include <memory>
#include <string>
#include <vector>

#include "app/memory/memory.h"

class ScriptDump;

class ScriptAction : public MemObject {
 public:
  ScriptAction();
  ScriptAction(const ScriptAction&) = delete;
  ScriptAction& operator=(const ScriptAction&) = delete;
  // Clears the next link only: whoever holds a chain destroys each of its nodes.
  virtual ~ScriptAction();
  // Runs the statement; what the result means is the statement's own.
  virtual int Execute() = 0;
  // One line for the statement (its keyword and operands) and its nested lists.
  virtual void Dump(ScriptDump& out) const = 0;

  ScriptAction* m_next = nullptr;  // the chain the action lists were read as
  int m_line = 0;                  // the compiler's line counter minus one when built
  int m_sourceLine = 0;            // the source line of the statement's keyword
};

class NoOpAction : public ScriptAction {
 public:
  int Execute() override { return 0; }
  void Dump(ScriptDump& out) const override;
};

class ScriptCondition : public MemObject {
 public:
  ScriptCondition() = default;
  ScriptCondition(const ScriptCondition&) = delete;
  ScriptCondition& operator=(const ScriptCondition&) = delete;
  virtual ~ScriptCondition() = default;
  // 1 when the condition holds, 0 otherwise.
  virtual int Evaluate() = 0;
  virtual std::string Describe() const = 0;
};

class NoOpCondition : public ScriptCondition {
 public:
  int Evaluate() override { return 0; }
  std::string Describe() const override { return "NOOP"; }
};

using ActionPtr = std::unique_ptr<ScriptAction>;
using ConditionPtr = std::unique_ptr<ScriptCondition>;
// An action list of a statement, in source order; the nodes keep the next links of the chain
// they were read as, the list owns them.
using ActionList = std::vector<ActionPtr>;

// Links each action of the list to the one after it (the last to none).
void LinkActionList(ActionList& list);
// Runs each action of a list in order.
void RunActionList(const ActionList& list);
