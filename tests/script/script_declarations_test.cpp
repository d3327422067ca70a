// Declarations: their syntax, errors and the variable arrays they fill.

#include <gtest/gtest.h>

#include "script_test_env.h"

namespace {

struct DeclCase {
  const char* name;
  std::string body;
  bool ok;
  std::string expected;  // the dump when it compiles, else the first diagnostics
};

// Each case runs as a test of its own, so one failing declaration doesn't hide the others.
class ScriptParseDeclarations : public ::testing::TestWithParam<DeclCase> {};

TEST_P(ScriptParseDeclarations, DeclareOrReport) {
  ExpectCompileResult(CompileText(Script(GetParam().body)), GetParam().ok, GetParam().expected);
}

// A cell is 512 units, the third script value is the height, and x is mirrored: LOC ( 10 , 20 , 0
// ) gives x = (256 - 10) * 512 = 125952 and z = 20 * 512 = 10240, while the offset VEC ( 1 , 2 , 3
// ) gives x = -512, y = 1536, z = 1024. A diagnostic carries the line of the token that was found
// instead, so a VINT without its number is reported at the next VDECL. A minus is taken in a VINT
// but refused in a VINTLIST, and N can't be used before the line that declares it.
INSTANTIATE_TEST_SUITE_P(
    ScriptParse, ScriptParseDeclarations,
    ::testing::Values(
        DeclCase{"vint", "VDECL VINT Kills 5 VDECL VINT Delta -3", true, "VINT Kills 5\nVINT Delta -3\n"},
        DeclCase{"vint_without_number", "VDECL VINT Count\nVDECL VINT Next 1", false,
                 "t:3: GetIntVariableDecl - In int variable declaration: expected int constant\n"},
        DeclCase{"vintlist", "VDECL VINTLIST Scores ( 1 , 2 , 3 )", true, "VINTLIST Scores (1, 2, 3)\n"},
        DeclCase{"vintlist_minus_item", "VDECL VINTLIST Scores ( 1 , -2 )", false,
                 "t:2: GetIntList - In variable declaration: expected int constant\n"
                 "t:3: TestForMismatch: expected )\n"},
        DeclCase{"vintlist_empty", "VDECL VINTLIST Empty ( )", false,
                 "t:2: GetIntListDecl - In variable declaration: expected list has at least one entry\n"},
        DeclCase{"vintlist_missing_close", "VDECL VINTLIST L ( 4\nPLAY_SOUND SILENCE", false,
                 "t:3: TestForMismatch: expected )\nt:3: TestForMismatch: expected END_SCRIPT_FILE\n"},
        DeclCase{"vloc", "VDECL VLOC Base LOC ( 10 , 20 , 0 ) VDECL VLOC Off VEC ( 1 , 2 , 3 )", true,
                 "VLOC Base (125952, 0, 10240)\nVLOC Off (-512, 1536, 1024)\n"},
        DeclCase{"vloc_leading_point", "VDECL VLOC P LOC ( .5 , 0 , 0 )", false,
                 "t:2: GetFloat: expected float\nt:3: GetVectorValue: expected X float value\n"},
        DeclCase{"vloclist", "VDECL VLOCLIST Pts ( LOC ( 0 , 0 , 0 ) , VEC ( 1 , 0 , 0 ) )", true,
                 "VLOCLIST Pts ((131072, 0, 0), (-512, 0, 0))\n"},
        DeclCase{"vnamelist", "VDECL VNAMELIST Tanks ( t1 , T2 )", true, "VNAMELIST Tanks (t1, T2)\n"},
        DeclCase{"vnamelist_text_item", "VDECL VNAMELIST Tanks ( {t1} , T2 )", false,
                 "t:2: GetNameList - In variable declaration: expected valid text name which starts with alphabetic "
                 "character and is less than 32 chars\n"},
        DeclCase{"vstringlist", "VDECL VSTRINGLIST Lines ( {one} , {two} & N {x} )\nVDECL VINT N 1", false,
                 "t:2: GetParenActionList: expected a declared int variable for &\n"
                 "t:3: GetStringList - In variable declaration: expected valid string obj\n"},
        DeclCase{"vstringlist_ok", "VDECL VSTRINGLIST Lines ( {one} , {two} )", true, "VSTRINGLIST Lines ({one}, {two})\n"},
        DeclCase{"name_of_32", "VDECL VINT " + std::string(32, 'a') + " 1", false,
                 "t:2: GetIntVariableDecl - In variable declaration: expected valid text name which starts with "
                 "alphabetic character, less than 32 chars\n"},
        DeclCase{"name_of_31", "VDECL VINT " + std::string(31, 'a') + " 1", true, "VINT " + std::string(31, 'a') + " 1\n"},
        DeclCase{"name_with_digit_first", "VDECL VLOC 9a LOC ( 0 , 0 , 0 )", false,
                 "t:2: GetLocVariableDecl - In variable declaration: expected valid text name which starts with "
                 "alphabetic character and is less than 32 chars\n"},
        DeclCase{"two_equal_names", "VDECL VINT A 1 VDECL VINT A 2 VDECL VINT R 0 EVALUATE R ( VBL_TEST A EQUAL 1 )", true,
                 "VINT A 1\nVINT A 2\nVINT R 0\n2 EVALUATE target=R cond=VBL_TEST A EQUAL 1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A VINTLIST of 16384 entries is the longest whose element ids stay list ids; one entry more
// is refused, so that no element's id can wrap into another variable's.
TEST(ScriptParseIntListLength, ListsPast16384EntriesAreRefused) {
  // The opening text already holds one entry, so the loop starts at 1 and the list has exactly n
  // entries.
  auto list = [](int n) {
    std::string body = "VDECL VINTLIST Big ( 0";
    for (int i = 1; i < n; ++i) body += " , 7";
    return body + " )";
  };
  const CompileResult longest = CompileText(Script(list(16384)));
  EXPECT_TRUE(longest.ok) << longest.diagnostics;
  const CompileResult over = CompileText(Script(list(16385)));
  EXPECT_FALSE(over.ok);
  // Checks the message too, so that a refusal for some other reason, such as a syntax error in the
  // long body, doesn't pass for the length limit.
  EXPECT_NE(over.diagnostics.find("GetIntListDecl - In variable declaration: expected at most 16384 entries"),
            std::string::npos)
      << over.diagnostics;
}

// The statement uses both V0, stored before the array grows, and V16, the entry that makes it
// grow. Running it shows that both references still reach their variables.
TEST(ScriptParseDeclarations, SeventeenthIntGrowsTheArrayAndReferencesHold) {
  std::string body;
  for (int i = 0; i < 17; ++i) body += "VDECL VINT V" + std::to_string(i) + " " + std::to_string(i) + "\n";
  body += "EVALUATE V0 ( VBL_TEST V16 EQUAL 16 )\n";
  TestScriptEnv env;
  MissionScript script;
  ASSERT_TRUE(CompileText(Script(body), env, &script).ok);
  ASSERT_EQ(script.variables.ints.size(), 17u);
  // Seventeen entries would fit in less; the test holds the array to room for at least 32, twice
  // 16.
  EXPECT_GE(script.variables.ints.capacity(), 32u);
  ASSERT_EQ(script.actions.size(), 1u);
  script.actions[0]->Execute();
  // V0 starts at 0 and V16 at 16, so the condition holds and EVALUATE writes 1; a result still at
  // 0 would mean that the test or the write missed its variable.
  EXPECT_EQ(script.variables.ints[0]->value, 1);
}

}  // namespace
