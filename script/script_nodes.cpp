/*
 * Builds and chains statement nodes, and runs a list by walking its vector, not the m_next links,
 * skipping null entries and dropping the results.
 */
#include "script/script_nodes.h"

#include "script/script_parse.h"

ScriptAction::ScriptAction() : m_line(gScriptCompiler ? NodeLine() : 0) {}
ScriptAction::~ScriptAction() { m_next = nullptr; }

void LinkActionList(ActionList& list) {
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->m_next = i + 1 < list.size() ? list[i + 1].get() : nullptr;
}

void RunActionList(const ActionList& list) {
  for (const ActionPtr& action : list)
    if (action) action->Execute();
}
