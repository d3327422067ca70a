// The declaration parsers: VINT, VLOC and the four list kinds. Lists are read item by item in
// a loop, so a long list needs no deeper stack.

#include "script/script_parse.h"
#include "script/script_variables.h"

namespace {

constexpr const char* kNameRule = "valid text name which starts with alphabetic character and is less than 32 chars";
constexpr const char* kNameRuleComma = "valid text name which starts with alphabetic character, less than 32 chars";

// "LOC"/"VEC" and the vector, as the location operand converts it; false (reported) when the
// token is neither or the vector is malformed. The token after ")" is read.
bool GetLocConstant(ScriptVec3* out) {
  const bool loc = TokenIs("LOC");
  if (!loc && !TokenIs("VEC")) return false;
  float x = 0, y = 0, z = 0;
  if (!GetVectorValue(&x, &z, &y)) return false;
  Read();
  out->x = loc ? 131072.0f - 512.0f * x : -512.0f * x;
  out->y = 512.0f * y;
  out->z = 512.0f * z;
  return true;
}

// The list's name and its "(": the name, or empty when the declaration is dropped; the token
// after "(" is read.
std::string GetListHead(const char* routine, const char* nameRule, const char* emptyText) {
  Read();
  if (!IsValidName(Token())) {
    ScriptParseError(routine, nameRule);
    return {};
  }
  std::string name = Token();
  Read();
  if (TestForMismatch("(")) return {};
  Read();
  if (TokenIs(")")) {
    // "( )": reported at the ")", which is read past.
    ScriptParseError(routine, emptyText);
    if (TokenIs(")")) Read();
    return {};
  }
  return name;
}

// After an item: "," and the next item (true), or the closing ")" (reported when missing) and
// the token after it (false).
bool NextItem() {
  if (TokenIs(",")) {
    Read();
    return true;
  }
  TestForMismatch(")");
  Read();
  return false;
}

}  // namespace

void GetIntVariableDecl() {
  Read();
  std::string name = Token();
  if (!IsValidName(name)) {
    ScriptParseError("GetIntVariableDecl - In variable declaration",
                     "valid text name which starts with alphabetic character, less than 32 chars");
    name = "foo";
  }
  Read();
  if (BeginsWithDigitOrMinus(Token())) {
    SC().variables->AddInt(name, TokenInt(Token()));
    Read();
    return;
  }
  ScriptParseError("GetIntVariableDecl - In int variable declaration", "int constant");
  SC().variables->AddInt(name, 0);
}

void GetLocVariableDecl() {
  Read();
  if (!IsValidName(Token())) {
    ScriptParseError("GetLocVariableDecl - In variable declaration", kNameRule);
    return;
  }
  const std::string name = Token();
  Read();
  ScriptVec3 v;
  if (TokenIs("LOC") || TokenIs("VEC")) {
    if (!GetLocConstant(&v)) v = ScriptVec3{};
  } else {
    ScriptParseError("GetLocVariableDecl - In variable declaration", "LOC or VEC location");
  }
  SC().variables->AddLoc(name, v);
}

void GetIntListDecl() {
  const std::string name = GetListHead("GetIntListDecl - In variable declaration", kNameRule, "list has at least one entry");
  if (name.empty()) return;
  std::vector<int32_t> values;
  {
    do {
      int32_t value = 0;
      if (BeginsWithDigit(Token())) {
        value = TokenInt(Token());
        Read();
      } else {
        ScriptParseError("GetIntList - In variable declaration", "int constant");
      }
      values.push_back(value);
    } while (NextItem());
  }
  // An element's network id holds its index in 14 bits above the list's: a longer list would
  // give its last elements the ids of other variables.
  if (values.size() > kMaxIntListItems) {
    ScriptParseError("GetIntListDecl - In variable declaration", "at most 16384 entries");
    return;
  }
  SC().variables->AddIntList(name, std::move(values));
}

void GetLocListDecl() {
  const std::string name = GetListHead("GetLocListDecl - In variable declaration", kNameRuleComma, "list has at least one entry");
  if (name.empty()) return;
  std::vector<ScriptVec3> vectors;
  {
    do {
      ScriptVec3 v;
      if (TokenIs("LOC") || TokenIs("VEC")) {
        if (!GetLocConstant(&v)) v = ScriptVec3{};
      } else {
        ScriptParseError("GetLocList - In variable declaration", "LOC or VEC location");
      }
      vectors.push_back(v);
    } while (NextItem());
  }
  SC().variables->AddLocList(name, std::move(vectors));
}

void GetNameListDecl() {
  const std::string name = GetListHead("GetNameListDecl - In variable declaration", kNameRule, "name list has at least one entry");
  if (name.empty()) return;
  std::vector<std::string> names;
  {
    do {
      // A name; a text written as an item is refused.
      if (IsValidName(Token())) {
        names.push_back(Token());
      } else {
        ScriptParseError("GetNameList - In variable declaration", kNameRule);
        names.push_back("foo");
      }
      Read();
    } while (NextItem());
  }
  SC().variables->AddNameList(name, std::move(names));
}

void GetStringListDecl() {
  const std::string name = GetListHead("GetNameListDecl - In variable declaration", kNameRule, "name list has at least one entry");
  if (name.empty()) return;
  std::vector<std::unique_ptr<ScriptStringValue>> texts;
  {
    do {
      StringValuePtr text = GetStringObj();
      if (!text) {
        ScriptParseError("GetStringList - In variable declaration", "valid string obj");
        return;
      }
      texts.push_back(std::move(text));
    } while (NextItem());
  }
  SC().variables->AddStringList(name, std::move(texts));
}
