#pragma once
// The mission script compiler's shared state and its parse routines. One script compiles at a
// time, on the main thread: the scanner, the error flag and the diagnostics live in the one
// compiler that CompileMissionScript sets up. Every parse routine starts with the current
// token and leaves the token after its construct current.

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_nodes.h"
#include "script/script_values.h"

class ScriptCompileEnv;
class ScriptVariables;

// One diagnostic: the source line that held the offending token, the routine that reported
// it and what it expected.
struct ScriptDiagnostic {
  int line = 0;
  std::string routine;
  std::string expected;
};

// Thrown inside the compiler only: a fatal error stops the parse at once.
struct ScriptFatalError {};

// Statements and conditions nest at most this deep.
constexpr int kMaxScriptNesting = 200;
// A scanner read takes at most this many characters of a line.
constexpr int kScriptLineChars = 2047;

struct ScriptCompiler {
  // The source and the reader's position in it.
  const std::string* source = nullptr;
  std::size_t readAt = 0;
  int physicalLine = 0;  // source line of the line buffer

  std::string line;  // the current line with its line end; empty: none held
  std::size_t position = 0;
  std::string token;    // the current token
  int tokenLine = 0;    // source line of the current token
  int lineCounter = 0;  // reads since the start, blank and comment lines included
  bool freshLine = false;
  bool parseError = false;
  int depth = 0;

  ScriptCompileEnv* env = nullptr;
  ScriptVariables* variables = nullptr;
  std::vector<ScriptDiagnostic> diagnostics;
};

// The compiler running now (null outside a compile).
extern ScriptCompiler* gScriptCompiler;
inline ScriptCompiler& SC() { return *gScriptCompiler; }
inline const std::string& Token() { return gScriptCompiler->token; }
inline bool TokenIs(const char* text) { return gScriptCompiler->token == text; }
// The source line a node records when it is built.
inline int NodeLine() { return gScriptCompiler->lineCounter - 1; }

// --- scanner (script_scanner.cpp) ------------------------------------------------------------
void GetNextToken();
// Reads the next token into the current token ("read" in the routines).
inline void Read() { GetNextToken(); }
void ScriptParseError(const char* routine, const char* expected);
[[noreturn]] void ScriptFatalParseError(const char* routine, const char* expected);
void SkipRestOfLine();
int TestForMismatch(const char* expected);
void GobbleSection();

// Token tests.
bool IsValidName(const std::string& token);
bool BeginsWithDigit(const std::string& token);
bool BeginsWithDigitOrMinus(const std::string& token);
// The leading integer of a token ("-" alone or no digits: 0), clamped to the int32 range.
int32_t TokenInt(const std::string& token);

// --- statements (script_table.cpp) -----------------------------------------------------------
int IsActionKeyword(const std::string& token);
ActionPtr GetAction();
ActionList GetActionList();
ActionList GetParenActionList();

// --- declarations (script_decls.cpp) ---------------------------------------------------------
void GetIntVariableDecl();
void GetLocVariableDecl();
void GetIntListDecl();
void GetLocListDecl();
void GetNameListDecl();
void GetStringListDecl();

// --- operands (script_operands.cpp, script_text_operands.cpp) ---------------------------------
IntValuePtr GetInt();
IntValuePtr GetIntMandatory();
VariablePtr GetSettableIntVbl();
VariablePtr GetSettableIntVblMandatory();
VariablePtr GetDeclaredIntObj();
VariablePtr GetDeclaredIntObjMandatory();
PlayerRefPtr GetSlotNumberOptional();
PlayerRefPtr GetSlotNumberMandatory();
bool GetSoundIndex(int16_t* out);
bool GetLogEntryIndex(int32_t* out);
bool GetLFLSettingIndex(int32_t* out);
int GetObjectTypeIndex();

LocValuePtr GetLocationValue();
LocVariablePtr GetDeclaredLoc();
bool GetVectorValue(float* x, float* z, float* y);
bool GetFloat(float* out);
// A bare name operand, unbound.
NameRefPtr GetName();
// A name operand bound with its kind (null when there is none).
NameRefPtr GetBoundName(int kind);
StringValuePtr GetStringObj();

// --- conditions (script_conditions.cpp) ------------------------------------------------------
ConditionPtr GetCondition();
bool StringToCompType(const std::string& word, int32_t* code);

// --- helpers of the statement parsers ---------------------------------------------------------
// A new do-nothing node after a failed statement.
ActionPtr MakeNoOp();
// Reports and gives a do-nothing node.
ActionPtr FailStatement(const char* routine, const char* expected);
// "int constant": a token that begins with a digit gives its value, else reports the pair and
// gives 0; the token is not read past.
int32_t IntConstant(const char* routine, const char* expected);
// Stamps a finished node with the source line and gives it as an action.
template <class Node>
ActionPtr Done(std::unique_ptr<Node> node) {
  node->m_line = NodeLine();
  return node;
}
