/*
 * Builds indented text from a tree of actions. An action's Dump calls Node for its own line and
 * List for its children, and List calls their Dump in turn, so the recursion appends everything to
 * one shared string.
 */
#include "script/script_dump.h"

void ScriptDump::Line(const std::string& text) {
  m_text.append(std::size_t(m_depth) * 2, ' ');
  m_text += text;
  m_text += '\n';
}

void ScriptDump::Node(const ScriptAction& action, const char* keyword, std::initializer_list<Field> fields) {
  std::string text = std::to_string(action.m_sourceLine) + " " + keyword;
  for (const Field& f : fields) {
    text += ' ';
    text += f.first;
    text += '=';
    text += f.second;
  }
  Line(text);
}

void ScriptDump::List(const char* label, const ActionList& list) {
  // From depth 0 the label is written at depth 1 and the children at depth 2; the depth is then
  // put back for the caller's next line.
  ++m_depth;
  Line(label);
  ++m_depth;
  for (const ActionPtr& action : list)
    if (action) action->Dump(*this);
  m_depth -= 2;
}

void NoOpAction::Dump(ScriptDump& out) const { out.Node(*this, "NOOP", {}); }
