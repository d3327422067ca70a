// The parsers of location, name and text operands.

#include <cstdlib>

#include "script/script_env.h"
#include "script/script_parse.h"
#include "script/script_variables.h"

namespace {

// Turns the current token and those after it into location, name and text operands. A parser
// starts with its operand's first token already read and, on success, mostly leaves the token
// after the operand current; GetFloat stays on its number and GetVectorValue on the closing
// parenthesis. On failure the operand parsers return null, and outer parsers may add a report of
// their own to an inner one. Variables and lists are looked up in the variables of SC(), and the
// operands made keep pointers to those records, while a list index is kept as an expression to be
// evaluated later.
constexpr float kWorldHighEdge = 131072.0f;
// World units per script unit; 131072 / 512 = 256, so LOC X 256 lands on world x 0.
constexpr float kCell = 512.0f;

// "[" int "]" after a list name (the token is "["); the element index, the token after "]"
// read; null (with the pair reported) when malformed.
IntValuePtr GetListIndex(const char* routine, const char* expected) {
  // Steps off the "[" that the caller has only looked at.
  Read();
  IntValuePtr element = GetInt();
  if (!element) {
    ScriptParseError(routine, expected);
    return nullptr;
  }
  if (TestForMismatch("]")) return nullptr;
  Read();
  return element;
}

}  // namespace

// Leaves the number as the current token, so the caller must call Read before testing what
// follows. On failure the output is set to 0.
bool GetFloat(float* out) {
  if (!BeginsWithDigitOrMinus(Token())) {
    ScriptParseError("GetFloat", "float");
    *out = 0.0f;
    return false;
  }
  *out = std::strtof(Token().c_str(), nullptr);
  return true;
}

bool GetVectorValue(float* x, float* z, float* y) {
  // "(" X "," Z "," Y ")": the second number is Z, the third Y.
  float* const numbers[3] = {x, z, y};
  static const char* const kMissing[3] = {"X float value", "Z float value", "Y float value"};
  static const char* const kAfter[3] = {",", ",", ")"};
  // The current token is still the word LOC or VEC, so the parenthesis has to be read first.
  Read();
  if (TestForMismatch("(")) return false;
  for (int i = 0; i < 3; ++i) {
    Read();
    if (!GetFloat(numbers[i])) {
      ScriptParseError("GetVectorValue", kMissing[i]);
      return false;
    }
    Read();
    if (TestForMismatch(kAfter[i])) return false;
  }
  // The ")" is still current here; GetLocationValue reads past it.
  return true;
}

LocValuePtr GetLocationValue() {
  const bool loc = TokenIs("LOC");
  if (loc || TokenIs("VEC")) {
    float x = 0, y = 0, z = 0;
    if (!GetVectorValue(&x, &z, &y)) return nullptr;
    Read();
    // X runs against world x, and only LOC is measured from the high edge. LOC (1, 2, 3) gives x
    // 130560, y 1536, z 1024, while VEC (1, 2, 3) gives x -512 with the same y and z. A VEC is
    // thus an offset: LOC X 3 minus LOC X 1 is 129536 - 130560 = -1024, the x of VEC X 2.
    return std::make_unique<ScriptLocConstant>(loc ? kWorldHighEdge - kCell * x : -kCell * x, kCell * y, kCell * z);
  }
  LocVariablePtr variable = GetDeclaredLoc();
  if (!variable) ScriptParseError("GetDeclaredIntObj", "location");
  return variable;
}

LocVariablePtr GetDeclaredLoc() {
  // Returns null without a report, which leaves the message to the caller; the failures further
  // down report themselves.
  if (!IsValidName(Token())) return nullptr;
  // Copied before Read moves on, because the token after the name decides which table it is looked
  // up in.
  const std::string name = Token();
  ScriptVariables& vars = *SC().variables;
  Read();
  if (!TokenIs("[")) {
    const int index = vars.FindLoc(name);
    if (index < 0) {
      ScriptParseError("GetDeclaredLoc", "declared loc variable");
      return nullptr;
    }
    return std::make_unique<ScriptVlocRef>(index, vars.locs[index].get());
  }
  const int list = vars.FindLocList(name);
  if (list < 0) {
    ScriptParseError("GetDeclaredLoc", "declared loc variable");
    return nullptr;
  }
  IntValuePtr element = GetListIndex("GetDeclaredLoc", "int after '['");
  if (!element) return nullptr;
  // The reference takes over the index expression but only points at the list record, which has to
  // outlive it.
  return std::make_unique<ScriptVlocListRef>(vars.locLists[list].get(), std::move(element));
}

NameRefPtr GetName() {
  if (!IsValidName(Token())) {
    ScriptParseError("GetName", "valid text name which starts with alphabetic character and is less than 32 chars");
    return nullptr;
  }
  const std::string name = Token();
  Read();
  // A name without an index needs no declaration: it is kept as text and has no target until Bind
  // is called. Only the indexed form must name a declared list.
  if (!TokenIs("[")) return std::make_unique<ScriptSingleNameRef>(name);
  ScriptVariables& vars = *SC().variables;
  const int list = vars.FindNameList(name);
  if (list < 0) {
    ScriptParseError("GetName", "valid text name which starts with alphabetic character and is less than 32 chars");
    return nullptr;
  }
  IntValuePtr element = GetListIndex("GetName", "int after '['");
  if (!element) return nullptr;
  return std::make_unique<ScriptNameListRef>(vars.nameLists[list].get(), std::move(element));
}

NameRefPtr GetBoundName(int kind) {
  NameRefPtr name = GetName();
  // A null name was already reported by GetName and is passed on as it is.
  if (name) name->Bind(kind, *SC().env);
  return name;
}

// A composed text is read piece by piece into a list and linked from its end, so a long
// chain of pieces needs no deeper stack.
StringValuePtr GetStringObj() {
  // Holds one parsed piece until the piece after it exists, because the piece constructors take
  // their successor. For {Won } & wins { in } SECS_TO_TIME 90 {} two entries wait while the empty
  // literal becomes the tail; the SECS_TO_TIME piece is then put before it and the & piece before
  // that.
  struct Pending {
    std::string literal;
    int form = 0;  // 0 literal alone, 1 &, 2 %, 3 DIV, 4 TICKS_TO_TIME, 5 SECS_TO_TIME
    VariablePtr variable;
    PlayerRefPtr player;
    IntValuePtr a, b;
    int accuracy = 0;
  };
  std::vector<Pending> pieces;
  StringValuePtr tail;
  for (;;) {
    if (Token().empty() || Token()[0] != '{') {
      // A string list element ends the chain.
      ScriptVariables& vars = *SC().variables;
      const int list = IsValidName(Token()) ? vars.FindStringList(Token()) : -1;
      // A list without texts is refused here, since no index could pick anything from it.
      if (list < 0 || vars.stringLists[list]->texts.empty()) {
        ScriptParseError("GetStringObj", "'{' to indicate start of string piece or StringObj reference");
        break;
      }
      Read();
      if (TestForMismatch("[")) break;
      Read();
      IntValuePtr element = GetIntMandatory();
      if (!element) {
        ScriptParseError("GetShowBillboardAction", "int after '['");
        break;
      }
      if (TestForMismatch("]")) break;
      Read();
      tail = std::make_unique<ScriptStringListPiece>(vars.stringLists[list].get(), std::move(element));
      break;
    }
    Pending piece;
    // Drops the first and last characters of the token, the braces: {abc} gives abc.
    piece.literal = Token().substr(1, Token().size() - 2);
    Read();
    bool failed = false;
    if (TokenIs("&")) {
      Read();
      piece.form = 1;
      // Only a settable variable is accepted after &, whereas DIV and the time forms take any
      // integer operand.
      piece.variable = GetDeclaredIntObj();
      if (!piece.variable) {
        ScriptParseError("GetParenActionList", "a declared int variable for &");
        failed = true;
      }
    } else if (TokenIs("%")) {
      Read();
      piece.form = 2;
      piece.player = GetSlotNumberMandatory();
      if (!piece.player) {
        ScriptParseError("GetParenActionList", "valid slot for %");
        failed = true;
      }
    } else if (TokenIs("DIV")) {
      Read();
      piece.form = 3;
      piece.a = GetInt();
      if (!piece.a) {
        ScriptParseError("GetParenActionList", "valid DIV dividend");
        failed = true;
      } else if (!(piece.b = GetInt())) {
        ScriptParseError("GetParenActionList", "valid DIV divsor");
        failed = true;
      } else {
        // The accuracy is checked while still the current token and is read past only when it lies
        // in 1-10.
        piece.accuracy = TokenInt(Token());
        if (piece.accuracy < 1 || piece.accuracy > 10) {
          ScriptParseError("GetParenActionList", "decimal accuracy 1-10");
          failed = true;
        } else {
          Read();
        }
      }
    } else if (TokenIs("TICKS_TO_TIME")) {
      Read();
      piece.form = 4;
      piece.a = GetInt();
      if (!piece.a) {
        ScriptParseError("GetParenActionList - TICKS_TO_TIME", "valid dividend");
        failed = true;
      }
    } else if (TokenIs("SECS_TO_TIME")) {
      Read();
      piece.form = 5;
      piece.a = GetInt();
      if (!piece.a) {
        ScriptParseError("GetParenActionList - SECS_TO_TIME", "valid seconds");
        failed = true;
      }
    }
    // The operand's own error has been reported, so this returns at once instead of reaching the
    // missing-piece messages below.
    if (failed) return nullptr;
    // Taken before the piece is moved into the list.
    const int form = piece.form;
    pieces.push_back(std::move(piece));
    // A literal with no operator after it ends the text. In {a} {b} the text is a, and {b} stays
    // the current token for the caller.
    if (form == 0) {
      tail = std::make_unique<ScriptStringValue>(std::move(pieces.back().literal));
      pieces.pop_back();
      break;
    }
  }
  if (!tail) {
    // The piece after a composed part is missing.
    if (!pieces.empty()) {
      switch (pieces.back().form) {
        case 1: ScriptParseError("GetParenActionList", "a string variable for &"); break;
        case 2: ScriptParseError("GetParenActionList", "valid string for %"); break;
        case 3: ScriptParseError("GetParenActionList", "valid string piece"); break;
        case 4: ScriptParseError("GetParenActionList - TICKS_TO_TIME", "valid string piece"); break;
        case 5: ScriptParseError("GetParenActionList - SECS_TO_TIME", "valid string piece"); break;
      }
    }
    return nullptr;
  }
  // Works from the last piece to the first; each new piece takes ownership of the tail built so
  // far, so the first piece read ends up as the head.
  while (!pieces.empty()) {
    Pending& p = pieces.back();
    switch (p.form) {
      case 1: tail = std::make_unique<ScriptIntPiece>(std::move(p.literal), std::move(p.variable), std::move(tail)); break;
      case 2: tail = std::make_unique<ScriptPlayerNamePiece>(std::move(p.literal), std::move(p.player), std::move(tail)); break;
      case 3:
        tail = std::make_unique<ScriptDivPiece>(std::move(p.literal), std::move(p.a), std::move(p.b), p.accuracy, std::move(tail));
        break;
      case 4: tail = std::make_unique<ScriptTicksTimePiece>(std::move(p.literal), std::move(p.a), std::move(tail)); break;
      // Only form 5 gets here, as a literal alone was taken off the list when it became the tail.
      default: tail = std::make_unique<ScriptSecsTimePiece>(std::move(p.literal), std::move(p.a), std::move(tail)); break;
    }
    pieces.pop_back();
  }
  return tail;
}
