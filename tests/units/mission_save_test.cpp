// Units in a mission save: units on order loops, a squad and a search in progress come back
// from the whole saved record (the record the save-game fuzz target's seed holds).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "units_mission.h"

namespace {

TEST(UnitsCoreMissionSave, UnitsLoopsAndASearchComeBackFromTheRecord) {
  mission::MissionWorld world;
  world.SetUp();
  unitsmission::UseAIUnits();
  const std::vector<unsigned char> bytes = unitsmission::BuildUnitsMission(world);
  ASSERT_FALSE(bytes.empty());
  // SARNHOLD_WRITE_SEEDS=1 writes the record as the fuzz target's seed.
  if (std::getenv("SARNHOLD_WRITE_SEEDS")) {
    const std::string path = std::string(SARNHOLD_SOURCE_DIR) + "/tests/fuzz/corpus/save_game/units.sfl";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  world.ResetLevel();
  ASSERT_TRUE(mission::MissionWorld::LoadFromBytes(bytes)) << SaveGameError();
  EXPECT_NE(gPathPlanner.IsBusy(), 0);  // the search goes on
  AIObject* patrol = nullptr;
  AIObject* wing = nullptr;
  for (GameObject* o = gPlayerArray[8]->OrderedList()->m_ownerNext; o; o = o->m_ownerNext) {
    if (o->m_type == kTypeAITank) patrol = dynamic_cast<AIObject*>(o);
    if (o->m_type == kTypeSoldier) wing = dynamic_cast<AIObject*>(o);
  }
  ASSERT_NE(patrol, nullptr);
  ASSERT_NE(wing, nullptr);
  ASSERT_NE(patrol->m_orders, nullptr);
  EXPECT_EQ(patrol->m_orders->m_kind, kOrderWait);
  EXPECT_EQ(CountOrders(patrol->m_orders), 5);
  EXPECT_TRUE(IsInClosedLoop(patrol->m_orders->Next()));
  EXPECT_EQ(CountOrders(wing->m_orders), 6);
  EXPECT_TRUE(IsInClosedLoop(wing->m_orders));
  EXPECT_EQ(wing->m_squadLeader, patrol);
  EXPECT_EQ(patrol->m_squadFollower, wing);
  EXPECT_EQ(patrol->m_moveState, kMoveToPoint);
  // The search finishes after the load as it would have without the save.
  Path result;
  for (int32_t s = gPathPlanner.IsBusy(); s;) s = gPathPlanner.ContinueSearch(s, &result);
  EXPECT_LE(result.m_remaining, 1.0f);
  world.ResetLevel();
  gPathPlanner.Reset();
  world.TearDown();
}

}  // namespace
