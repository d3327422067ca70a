#pragma once
// What the statements share when they run: the network game they tell, the text buffer they
// compose into, and the object a named unit still refers to.

#include <string>

class GameObject;
class GateChain;
class NamedScriptUnit;
class ScriptNameRef;
class ScriptStringValue;

// A network game with a network manager.
bool ScriptNetGame();
// ... of which this machine is the host.
bool ScriptNetHost();
// The composed text cut to the 512-character buffer; false (out empty) when a piece cannot
// be produced.
bool ComposeScriptBuffer(ScriptStringValue* text, std::string& out);
// The object while the record still refers to it (the identity it was bound with), else null.
GameObject* ScriptUnitObject(NamedScriptUnit* unit);
GameObject* ScriptUnitObject(ScriptNameRef* name);
// The text a name operand stands for now (a name list's element chosen when it runs); empty
// when the element lies outside its list.
std::string ScriptNameText(ScriptNameRef* name);
// The gate chain a name operand names: the one bound when the statement was built, else the
// level's chain of that name (the start file's gates are built after the script compiles).
GateChain* ScriptGateChain(ScriptNameRef* name);
// Binds the record to the object (its identity too) and clears its flag byte.
void BindScriptUnitObject(NamedScriptUnit* unit, GameObject* object);
