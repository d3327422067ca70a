#pragma once
// A compiled script as text: one line per statement with its keyword's source line, its keyword and
// operands, nested lists indented under it. scriptcheck prints it; tests compare it.

#include <initializer_list>
#include <string>
#include <utility>

#include "script/script_nodes.h"

class ScriptDump {
 public:
  using Field = std::pair<const char*, std::string>;
  // "<line> KEYWORD name=value ..." at the current depth.
  void Node(const ScriptAction& action, const char* keyword, std::initializer_list<Field> fields);
  // A labelled nested list, one depth further in.
  void List(const char* label, const ActionList& list);
  void Line(const std::string& text);

  std::string m_text;
  int m_depth = 0;
};

// Operand texts for the fields ("-" for none).
template <class Value>
std::string Describe(const std::unique_ptr<Value>& value) {
  return value ? value->Describe() : "-";
}
