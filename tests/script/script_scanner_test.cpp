// The scanner's tokens, line reading and sections, and the file grammar's errors and recovery.

#include <gtest/gtest.h>

#include "script/script_parse.h"
#include "script_test_env.h"

namespace {

// Every token of a text up to the end (or a fatal error), with the diagnostics.
std::vector<std::string> Tokens(const std::string& text, std::string* diagnostics = nullptr, bool network = false) {
  TestScriptEnv env;
  env.network = network;
  ScriptVariables variables;
  ScriptCompiler c;
  c.source = &text;
  c.env = &env;
  c.variables = &variables;
  gScriptCompiler = &c;
  std::vector<std::string> out;
  try {
    for (;;) {
      GetNextToken();
      out.push_back(c.token);
    }
  } catch (const ScriptFatalError&) {
  }
  gScriptCompiler = nullptr;
  if (diagnostics) *diagnostics = FormatScriptDiagnostics(c.diagnostics, "t");
  return out;
}

using V = std::vector<std::string>;

struct TokenCase {
  const char* name;
  std::string text;
  V tokens;
};

class ScriptParseTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ScriptParseTokens, SplitsAsTheScannerDoes) { EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens); }

INSTANTIATE_TEST_SUITE_P(
    ScriptParse, ScriptParseTokens,
    ::testing::Values(
        TokenCase{"punctuation", "IS_ALIVE(Tank1)[2]&:,x", {"IS_ALIVE", "(", "Tank1", ")", "[", "2", "]", "&", ":", ",", "x"}},
        TokenCase{"percent_stays_in_word", "abc%def % x%", {"abc%def", "%", "x%"}},
        TokenCase{"text_keeps_braces", "{a b}c", {"{a b}", "c"}},
        TokenCase{"escapes", "{q\\\"x\\}y\\\\z\\n\\t}", {"{q\"x}y\\z\n\t}"}},
        TokenCase{"brace_begins_word", "}x y", {"}x", "y"}},
        TokenCase{"word_ends_at_brace", "ab{c}", {"ab", "{c}"}},
        TokenCase{"comments_and_blank_lines", "# note\n   # indented note\n\n \t \nA # not a comment\n", {"A", "#", "not", "a", "comment"}},
        TokenCase{"crlf", "A\r\n\r\nB\r\n", {"A", "B"}},
        TokenCase{"mp_section_skipped", "A\nSTART_SECTION_MP_ONLY\nB\nSTART_SECTION_SP_ONLY\nC\nEND_SECTION\nD\nEND_SECTION\nE\n", {"A", "E"}},
        TokenCase{"sp_section_kept", "A\nSTART_SECTION_SP_ONLY trailing words\nB\nEND_SECTION\nEND_SECTION\nC\n", {"A", "B", "C"}},
        TokenCase{"optional_kept", "START_SECTION_OPTIONAL\nA\nEND_SECTION\n", {"A"}},
        TokenCase{"indented_section_is_words", " START_SECTION_MP_ONLY\nA\n", {"START_SECTION_MP_ONLY", "A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParseTokens, MpSectionKeptInANetworkGame) {
  EXPECT_EQ(Tokens("START_SECTION_MP_ONLY\nB\nEND_SECTION\nC\n", nullptr, true), (V{"B", "C"}));
  EXPECT_EQ(Tokens("START_SECTION_SP_ONLY\nB\nEND_SECTION\nC\n", nullptr, true), (V{"C"}));
}

TEST(ScriptParseTokens, LongLinesArriveInPieces) {
  // A word that straddles the 2047th character is cut in two; blanks over the cut are nothing.
  const std::string cut = std::string(2040, ' ') + "ABCDEFGHIJ\n" + std::string(3000, ' ') + "K\n";
  EXPECT_EQ(Tokens(cut), (V{"ABCDEFG", "HIJ", "K"}));
}

TEST(ScriptParseTokens, FatalErrorsNameTheirLine) {
  std::string d;
  Tokens("A\n{open text\n", &d);
  EXPECT_EQ(d, "t:2: GetNextToken: expected (Need to end string with a '}')\n");
  Tokens("A\n{open \\\r\n", &d);
  EXPECT_EQ(d, "t:2: GetNextToken: expected (Need to end string with a '}')\n");
  Tokens("A\nSTART_SECTION\nB\n", &d);
  EXPECT_EQ(d, "t:2: GetNextToken: expected valid section delimiter\n");
  Tokens("A\nSTART_SECTION_MP_ONLY\nB\n", &d);
  EXPECT_EQ(d, "t:3: GobbleSection: expected end of line while looking for an END_SECTION line\n");
  Tokens("A\nB\n", &d);
  EXPECT_EQ(d, "t:2: GetNextToken: expected token instead of newline\n");
}

struct FileCase {
  const char* name;
  std::string text;
  bool ok;
  std::string expected;  // the first diagnostics when it fails, else the dump
};

class ScriptParseFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ScriptParseFile, CompilesOrReports) {
  ExpectCompileResult(CompileText(GetParam().text), GetParam().ok, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ScriptParse, ScriptParseFile,
    ::testing::Values(
        FileCase{"empty_script", "START_SCRIPT_FILE\nEND_SCRIPT_FILE\n", true, ""},
        FileCase{"empty_file", "", false, "t:0: GetNextToken: expected token instead of newline\n"},
        FileCase{"ends_early", "START_SCRIPT_FILE\nPLAY_SOUND SILENCE\n", false,
                 "t:2: GetNextToken: expected token instead of newline\n"},
        FileCase{"missing_start", "PLAY_SOUND SILENCE\nEND_SCRIPT_FILE\n", false,
                 "t:1: TestForMismatch: expected START_SCRIPT_FILE\n"},
        FileCase{"section_alone", "START_SCRIPT_FILE\nSTART_SECTION\nEND_SCRIPT_FILE\n", false,
                 "t:2: GetNextToken: expected valid section delimiter\n"},
        FileCase{"nested_skipped", Script("START_SECTION_MP_ONLY\nSTART_SECTION_OPTIONAL\nEND_SECTION\nPLAY_SOUND ALARM\nEND_SECTION\nPLAY_SOUND SILENCE"),
                 true, "7 PLAY_SOUND player=local sound=-1\n"},
        FileCase{"indented_section", Script("  START_SECTION_SP_ONLY\nPLAY_SOUND SILENCE\n  END_SECTION"), false,
                 "t:2: TestForMismatch: expected END_SCRIPT_FILE\n"},
        FileCase{"lower_case_keyword", Script("play_sound SILENCE"), false,
                 "t:2: TestForMismatch: expected END_SCRIPT_FILE\n"},
        FileCase{"recovery_mid_line", Script("PLAY_SOUND NO_SUCH_SOUND PLAY_SOUND ALARM\nPLAY_SOUND RADIO_HQ"), false,
                 "t:2: GetSoundIndex: expected a valid soundlist string\n"},
        FileCase{"recovery_fresh_line", Script("PLAY_MESSAGE\nPLAY_SOUND RADIO_HQ"), false,
                 "t:3: GetStringObj: expected '{' to indicate start of string piece or StringObj reference\n"
                 "t:3: GetPlayMessageAction: expected string\n"},
        FileCase{"statement_after_vdecl", Script("VDECL PLAY_SOUND SILENCE"), false,
                 "t:2: GetVariableDecl: expected token after 'VDECL' should be 'VINT' or 'VLOC'\n"},
        FileCase{"empty_paren_list", Script("IF ( VBL_TEST 1 EQUAL 1 ) THEN ( )"), false,
                 "t:2: GetParenActionList: expected paren action list which has actions\n"},
        FileCase{"crlf_file", "START_SCRIPT_FILE\r\nPLAY_SOUND ALARM\r\n\r\nEND_SCRIPT_FILE\r\n", true,
                 "2 PLAY_SOUND player=local sound=0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptParseFile, FatalErrorStopsAtOnce) {
  const CompileResult r = CompileText(Script("PLAY_MESSAGE {unterminated\nPLAY_SOUND NO_SUCH_SOUND"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.diagnostics, "t:2: GetNextToken: expected (Need to end string with a '}')\n");
}

TEST(ScriptParseFile, DeepNestingIsRefusedNotOverflowed) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "NOT ( ";
  const CompileResult r = CompileText(Script("EVALUATE X ( " + body));
  EXPECT_FALSE(r.ok);
  std::string deep = "VDECL VINT X 0\n";
  for (int i = 0; i < 5000; ++i) deep += "IF ( VBL_TEST 1 EQUAL 1 ) THEN (\n";
  EXPECT_NE(CompileText(Script(deep)).diagnostics.find("nested less deeply"), std::string::npos);
}

TEST(ScriptParseFile, LongScriptsNeedNoStackAndNoQuadraticLookups) {
  std::string body;
  for (int i = 0; i < 20000; ++i) body += "PLAY_SOUND SILENCE\nDESTROY_UNIT unit" + std::to_string(i) + "\n";
  std::string decls;
  for (int i = 0; i < 20000; ++i) decls += "VDECL VINT V" + std::to_string(i) + " 1\n";
  std::string text = "PRINT_ERROR ";
  for (int i = 0; i < 20000; ++i) text += "{a} & N\n";
  text += "{end}\n";
  const CompileResult r = CompileText(Script(decls + "VDECL VINT N 1\n" + body + text));
  EXPECT_TRUE(r.ok) << r.diagnostics.substr(0, 400);
}

}  // namespace
