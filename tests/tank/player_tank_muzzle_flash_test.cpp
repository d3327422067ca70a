// The player's tank on the demo level, in the test's own process: each gunport is the node of
// its own gun part, and the flashes of the weapons that fire from gunport 0 (the laser and the
// cannon) hang on gun part 0, not on the other gun.

#include <gtest/gtest.h>

#include <string>

#include "demo_run.h"
#include "game/local_tank.h"
#include "render/model_node.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "world/weapon_attrib.h"

namespace {

TEST(PlayerTankMuzzleFlash, EachFlashHangsOnTheGunOfItsGunport) {
  if (!test_game::BuiltGameHas("grids/demo.lfl")) GTEST_SKIP() << "no demo level";
  test_game::HeadlessGame game("tank_demo");
  ENTER_DEMO_LEVEL(game, "");
  HumanTankObject* tank = LocalTank();
  ASSERT_NE(tank, nullptr);
  ASSERT_NE(tank->m_parts[0].node, nullptr);
  ASSERT_NE(tank->m_parts[1].node, nullptr);
  for (int gunport = 0; gunport < 2; ++gunport)
    EXPECT_EQ(GunportNodeOf(tank, gunport), tank->m_parts[gunport].node) << gunport;
  int flashes = 0;
  for (int i = 0; i < tank->NumWeapons(); ++i) {
    auto* weapon = dynamic_cast<ProjectileWeaponSystem*>(tank->WeaponAt(i));
    if (!weapon || !weapon->m_attrib || !weapon->m_attrib->StringAttrib(kWAMuzzleFlashArt)) continue;
    ASSERT_NE(weapon->m_attrib->Gunport(0), nullptr) << i;
    const int gunport = weapon->m_attrib->Gunport(0)->Index();
    weapon->StartMuzzleFlash(tank->m_placement.position);
    ASSERT_NE(weapon->m_muzzleFlash, nullptr) << i;
    EXPECT_EQ(weapon->m_muzzleFlash->m_parent, tank->m_parts[gunport].node) << i;
    EXPECT_EQ(tank->m_parts[gunport].node->m_firstChild, weapon->m_muzzleFlash) << i;
    weapon->StopMuzzleFlash();
    ++flashes;
  }
  EXPECT_GE(flashes, 2) << "the laser and the cannon show flashes";
  game.Stop();
}

}  // namespace
