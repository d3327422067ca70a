// The skirmish level played in the test's own process as levelrun plays it: the heavy tanks'
// rocket pods fire at what the tanks attack, and each rocket takes its launcher's target at
// launch and steers for it.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "demo_level.h"
#include "tank/projectile_kinds.h"
#include "app/core/object_types.h"

namespace {

class SkirmishRockets : public DemoLevelTest {
 protected:
  const char* LevelFile() const override { return "skirmish.lfl"; }
};

// The live heat-seeking missiles of every player.
std::vector<HeatSeekingMissileObject*> Missiles() {
  std::vector<HeatSeekingMissileObject*> out;
  for (Player* p : gPlayerArray) {
    if (!p) continue;
    for (GameObject* o = p->MobileList()->NextLive(); o; o = o->NextLive())
      if (o->m_type == kTypeHeatSeekingMissile) out.push_back(static_cast<HeatSeekingMissileObject*>(o));
  }
  return out;
}

TEST_F(SkirmishRockets, AHeavyTanksRocketsHomeOnTheTargetTheTankAttacks) {
  UnitAttrib* heavy = UnitNameToUnitAttrib("HEAVY_TANK");
  ASSERT_NE(heavy, nullptr);
  std::set<GameObject*> seen;
  int checked = 0;
  for (int tick = 0; tick < 3000 && checked < 2; ++tick) {
    levelrun::RunFrame();
    for (HeatSeekingMissileObject* m : Missiles()) {
      if (!seen.insert(m).second) continue;
      auto* launcher = dynamic_cast<AIObject*>(m->LiveLauncher());
      if (!launcher || launcher->m_attrib != heavy || !launcher->m_target) continue;
      // Launched in this tick: the rocket holds the tank's target with its identity, steers
      // for three quarters of its life and looks for no other before 32 ticks.
      ASSERT_EQ(m->m_launchTick, gGameTick - 1) << tick;
      EXPECT_EQ(m->m_target, launcher->m_target) << tick;
      EXPECT_EQ(m->m_targetGUID, launcher->m_targetGUID) << tick;
      EXPECT_EQ(m->m_homingTicks, (m->m_lifetime >> 2) * 3) << tick;
      EXPECT_EQ(m->m_nextSearchTick, m->m_launchTick + 32) << tick;
      ++checked;
    }
  }
  EXPECT_GE(checked, 1) << "no heavy tank fired its rockets at a target";
}

}  // namespace
