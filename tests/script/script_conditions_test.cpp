// What the unit conditions answer for named units bound to objects: alive, lived and died,
// died well or violently, and the distances of CLOSE (with height) and CLOSE_PT (without).

#include <gtest/gtest.h>

#include "script/script_statements.h"
#include "script_test_env.h"
#include "world/game_object.h"

namespace {

// A compiled script of EVALUATE statements whose targets are R0, R1, ...; Run gives them.
class ScriptParseConditions : public ::testing::Test {
 protected:
  void Compile(const std::vector<std::string>& conditions) {
    std::string body;
    for (std::size_t i = 0; i < conditions.size(); ++i) body += "VDECL VINT R" + std::to_string(i) + " -1\n";
    for (std::size_t i = 0; i < conditions.size(); ++i)
      body += "EVALUATE R" + std::to_string(i) + " ( " + conditions[i] + " )\n";
    const CompileResult r = CompileText(Script(body), env_, &script_);
    ASSERT_TRUE(r.ok) << r.diagnostics;
  }
  std::vector<int> Run() {
    for (const ActionPtr& a : script_.actions) a->Execute();
    std::vector<int> out;
    for (const auto& v : script_.variables.ints) out.push_back(v->value);
    return out;
  }
  void Bind(const char* name, GameObject& object) {
    NamedScriptUnit* unit = FindScriptUnit(name);
    ASSERT_NE(unit, nullptr);
    unit->m_object = &object;
    unit->m_GUID = object.m_GUID;
  }
  void TearDown() override { FreeScriptUnits(); }

  TestScriptEnv env_;
  MissionScript script_;
};

TEST_F(ScriptParseConditions, LifeAndDeathOfANamedUnit) {
  Compile({"IS_ALIVE tank1", "LIVED_AND_DIED tank1", "DIED_WELL tank1", "DIED_VIOLENT tank1", "IS_ALIVE never",
           "LIVED_AND_DIED never"});
  GameObject tank;
  tank.m_GUID = 0x105;
  tank.m_hitPoints = 10;
  Bind("tank1", tank);
  EXPECT_EQ(Run(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
  tank.m_GUID = 0x205;  // destroyed and recycled
  EXPECT_EQ(Run(), (std::vector<int>{0, 1, 0, 1, 0, 0}));
  FlagScriptUnit(0x105, kScriptUnitLeftInOrder);  // it had left in good order instead
  EXPECT_EQ(Run(), (std::vector<int>{0, 1, 1, 0, 0, 0}));
}

TEST_F(ScriptParseConditions, CloseMeasuresHeightAndClosePtDoesNot) {
  Compile({"CLOSE a b 2", "CLOSE a a 0", "CLOSE_PT a VEC ( 0 , 0 , 5 ) 2", "CLOSE_PT b VEC ( 0 , 0 , 0 ) 2",
           "AND ( CLOSE a b 2 VBL_TEST 1 EQUAL 1 )", "OR ( CLOSE a b 1 NOT ( IS_ALIVE b ) )"});
  GameObject a, b;
  a.m_GUID = 1;
  b.m_GUID = 2;
  a.m_hitPoints = b.m_hitPoints = 5;
  a.m_placement.position = {0.0f, 0.0f, 0.0f};
  b.m_placement.position = {0.0f, 1024.0f, 0.0f};  // straight above
  Bind("a", a);
  Bind("b", b);
  EXPECT_EQ(Run(), (std::vector<int>{1, 1, 1, 1, 1, 0}));
  b.m_placement.position = {0.0f, 1025.0f, 0.0f};
  EXPECT_EQ(Run(), (std::vector<int>{0, 1, 1, 1, 0, 0}));
  b.m_placement.position = {1025.0f, 0.0f, 0.0f};
  EXPECT_EQ(Run(), (std::vector<int>{0, 1, 1, 0, 0, 0}));
}

}  // namespace
