// The air units on the demo level started headless: a bomber called in on a point in front of
// the first start slot drops its stick on time and flies out; the gunship pair waiting with the
// south-west patrol, ordered to attack the player's tank, flies in and strafes it.

#include <vector>

#include "app/core/lookup_tables.h"
#include "demo_level.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "world/human_player.h"
#include "app/core/class_ids.h"
#include "app/core/object_types.h"
#include "world/weapon_attrib.h"

namespace {

using UnitsAirDemo = DemoLevelTest;

TEST_F(UnitsAirDemo, BomberDropsItsStickInFrontOfTheStartAndFliesOut) {
  ASSERT_NE(gPlayerArray[0], nullptr);
  GameObject* tank = static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank;
  ASSERT_NE(tank, nullptr);
  const Vector3 start = tank->m_placement.position;
  const int16_t yaw = tank->m_placement.yaw;
  const float x = start.x + 4000.0f * TableSin(yaw), z = start.z + 4000.0f * TableCos(yaw);
  // The air strike's bomber: the level keeps the records its units and strikes use.
  ASSERT_GE(FindUnitAttribIndex("STRIKE_BOMBER"), 0);
  UnitAttrib* attrib = UnitNameToUnitAttrib("STRIKE_BOMBER");
  GameObject* made = ObBank::CreateObject(kTypeBomber);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsKindOf(kClassBomber));
  auto* bomber = static_cast<BomberObject*>(made);
  Player* world = gPlayerArray[kWorldPlayerSlot];
  ASSERT_NE(world, nullptr);
  Placement entry;
  entry.position = Vector3{x, 0.0f, z - 24000.0f};
  bomber->EnterForBombingRun(world->AllocLocalGUID(), attrib, entry, x, z, nullptr);
  world->AddObject(bomber);
  const int32_t guid = bomber->m_GUID;
  const int burst = *attrib->Weapon(0)->IntAttrib(kWABurstRate);
  const int ammo = *attrib->Weapon(0)->IntAttrib(kWAAmmo);
  ASSERT_GT(ammo, 1);
  ASSERT_EQ(bomber->m_bombs, ammo);

  // Each bomb: the tick and the bomber's distance from the run's point.
  std::vector<int32_t> drops;
  int bombsSeen = 0;
  int32_t arrival = 0;
  int left = bomber->m_bombsThisRun;
  const bool gone = PlayUntil(4000, [&] {
    if (bomber->m_GUID != guid || bomber->m_removalQueued) return true;
    if (bomber->m_bombsThisRun < left) {
      left = bomber->m_bombsThisRun;
      drops.push_back(gGameTick - 1);  // the frame's tick has been counted
      if (drops.size() == 1) arrival = bomber->m_arrivalTick;
      if (FindOfType(kTypeBomb)) ++bombsSeen;
    }
    return false;
  });
  ASSERT_EQ(int(drops.size()), ammo);
  // The first bomb one burst ahead of the arrival over the point, then one every burst.
  EXPECT_EQ(drops[0], arrival - burst);
  for (size_t i = 1; i < drops.size(); ++i) EXPECT_EQ(drops[i] - drops[i - 1], burst);
  EXPECT_GT(bombsSeen, 0);
  // Then it flies out and leaves the world.
  EXPECT_TRUE(gone);
}

TEST_F(UnitsAirDemo, GunshipPairOrderedOnThePlayersTankFliesInAndStrafesIt) {
  ASSERT_NE(gPlayerArray[0], nullptr);
  GameObject* tank = static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank;
  ASSERT_NE(tank, nullptr);
  // The pair: the world side's gunships in the south-west plain.
  std::vector<AAVObject*> pair;
  for (GameObject* o = gPlayerArray[kWorldPlayerSlot]->OrderedList()->NextLive(); o; o = o->NextLive()) {
    if (o->m_type != kTypeAAV || !o->IsKindOf(kClassAAV)) continue;
    const Vector3& p = o->m_placement.position;
    if (p.x > At(140) && p.x < At(165) && p.z > At(20) && p.z < At(45)) pair.push_back(static_cast<AAVObject*>(o));
  }
  ASSERT_EQ(pair.size(), 2u);
  const Vector3& start = tank->m_placement.position;
  for (AAVObject* a : pair) {
    // Beyond their sight of the first slot.
    const float dx = a->m_placement.position.x - start.x, dz = a->m_placement.position.z - start.z;
    EXPECT_GT(dx * dx + dz * dz, 12000.0f * 12000.0f);
    a->AttackObject(kDefaultPriority, tank);
    ASSERT_EQ(a->m_orders->m_kind, kOrderAttack);
  }
  const int32_t guids[2] = {pair[0]->m_GUID, pair[1]->m_GUID};
  AAVObject* strafing = nullptr;
  PlayUntil(4000, [&] {
    for (int i = 0; i < 2; ++i) {
      AAVObject* a = pair[size_t(i)];
      if (a->m_GUID != guids[i] || a->m_orderObject != tank || a->m_moveState != kMoveState4 || !a->m_strafing)
        continue;
      const Vector3& p = a->m_placement.position;
      const Vector3& t = tank->m_placement.position;
      if ((p.x - t.x) * (p.x - t.x) + (p.z - t.z) * (p.z - t.z) < 7000.0f * 7000.0f) strafing = a;
    }
    return strafing != nullptr;
  });
  ASSERT_NE(strafing, nullptr);
  EXPECT_GT(strafing->m_placement.position.y, tank->m_placement.position.y);
}

TEST_F(UnitsAirDemo, AddToWorldAttackingEntersAGunshipAttacking) {
  ASSERT_NE(gPlayerArray[0], nullptr);
  GameObject* tank = static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank;
  ASSERT_NE(tank, nullptr);
  UnitAttrib* attrib = UnitNameToUnitAttrib("AAV_GUNSHIP");
  GameObject* made = ObBank::CreateObject(kTypeAAV);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsKindOf(kClassAAV));
  auto* aav = static_cast<AAVObject*>(made);
  Player* world = gPlayerArray[kWorldPlayerSlot];
  Placement entry;
  entry.position = Vector3{tank->m_placement.position.x, 0.0f, tank->m_placement.position.z - 20000.0f};
  aav->AddToWorldAttacking(world->AllocLocalGUID(), attrib, entry, tank);
  world->AddObject(aav);
  ASSERT_NE(aav->m_orders, nullptr);
  EXPECT_EQ(aav->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(aav->m_orderObject, tank);
  const int32_t guid = aav->m_GUID;
  // It sets out on its run at once.
  EXPECT_TRUE(PlayUntil(200, [&] { return aav->m_GUID == guid && aav->m_moveState != kMoveIdle; }));
}

}  // namespace
