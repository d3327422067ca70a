// The demo level's two soldier squads started headless: the world side's waits with the
// south-west patrol, slot 0's on the start flank right of the start lane; with nothing near them
// both stay where they stand, so that the start lane and the lake route stay free for the tank.

#include <algorithm>
#include <cmath>
#include <vector>

#include "demo_level.h"
#include "app/core/object_types.h"

namespace {

class UnitsInfantryDemoSquads : public DemoLevelTest {};

constexpr float kCell = 512.0f;
constexpr int kWorldSide = 8;
// Slot 0's start and heading (north-west): the lane runs along it, the flank lies to its right.
constexpr float kSlotX = 200.0f, kSlotZ = 60.0f;

// Cells ahead of slot 0 along its heading, and to its right (north-east).
float Ahead(const GameObject* o) {
  return (-(o->m_placement.position.x / kCell - kSlotX) + (o->m_placement.position.z / kCell - kSlotZ)) / std::sqrt(2.0f);
}
float RightOf(const GameObject* o) {
  return ((o->m_placement.position.x / kCell - kSlotX) + (o->m_placement.position.z / kCell - kSlotZ)) / std::sqrt(2.0f);
}

std::vector<GameObject*> SoldiersOf(int slot) {
  std::vector<GameObject*> found;
  Player* p = gPlayerArray[slot];
  if (!p) return found;
  for (GameObject* head : {p->StaticList(), p->OrderedList(), p->MobileList()})
    for (GameObject* o = head->NextLive(); o; o = o->NextLive())
      if (o->m_type == kTypeSoldier && o->OwnerSlot() == slot) found.push_back(o);
  return found;
}

// Slot 0's squad: within 20 cells of the slot, right of the lane (over 2 cells from the heading)
// and east of the lake route.
void ExpectOnTheStartFlank(const GameObject* o) {
  const float x = o->m_placement.position.x / kCell, z = o->m_placement.position.z / kCell;
  EXPECT_LT(std::hypot(x - kSlotX, z - kSlotZ), 20.0f) << x << ", " << z;
  EXPECT_GT(RightOf(o), 2.0f) << x << ", " << z;
  EXPECT_GT(x, 188.0f) << x << ", " << z;
  EXPECT_GT(Ahead(o), -15.0f) << x << ", " << z;
}

void ExpectOnTheSouthWestPlain(const GameObject* o) {
  const float x = o->m_placement.position.x / kCell, z = o->m_placement.position.z / kCell;
  EXPECT_TRUE(x >= 140.0f && x <= 165.0f && z >= 20.0f && z <= 45.0f) << x << ", " << z;
  // Beyond the camera's reach of the world side's call on the player's tank (48 cells).
  EXPECT_GT(std::hypot(x - kSlotX, z - kSlotZ), 48.0f) << x << ", " << z;
}

TEST_F(UnitsInfantryDemoSquads, EachSideSquadStandsInItsAreaAndStaysThereWithNothingNear) {
  const std::vector<GameObject*> own = SoldiersOf(0);
  ASSERT_EQ(own.size(), 4u);
  for (const GameObject* o : own) ExpectOnTheStartFlank(o);
  std::vector<GameObject*> enemy;
  for (GameObject* o : SoldiersOf(kWorldSide))
    if (o->m_placement.position.z / kCell < 100.0f) enemy.push_back(o);
  ASSERT_EQ(enemy.size(), 4u);
  for (const GameObject* o : enemy) ExpectOnTheSouthWestPlain(o);

  std::vector<int32_t> before;
  for (const GameObject* o : own) before.push_back(o->m_GUID);
  for (const GameObject* o : enemy) before.push_back(o->m_GUID);
  PlayUntil(600, [] { return false; });

  // The same eight soldiers live, each still in its area.
  std::vector<int32_t> after;
  for (const GameObject* o : SoldiersOf(0)) {
    after.push_back(o->m_GUID);
    ExpectOnTheStartFlank(o);
  }
  for (const GameObject* o : SoldiersOf(kWorldSide)) {
    if (o->m_placement.position.z / kCell >= 100.0f) continue;
    after.push_back(o->m_GUID);
    ExpectOnTheSouthWestPlain(o);
  }
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

}  // namespace
