// Players: identities, lookups through the owner, the owner lists and their update, the
// alliance matrix and the statistics.

#include "platform/os/debug.h"
#include "world/player_fixture.h"
#include "world/player_services.h"
#include "world/unit_attrib.h"

using mission::TestStructure;
using mission::TestUnit;

// Exercises player records on a fixture world in which slot 8 is the world player and owns most of
// the spawned objects. An identity carries its owner's slot in the low six bits and that player's
// counter above them, which ties allocation, lookup and the owner lists together. Spawning links
// an object into one of its owner's lists, the update walks those lists, and a reset moves their
// objects to a removal queue that a separate flush empties. Several results also depend on shared
// globals, such as the game tick, the local player and the alliance matrix, so tests set these
// before the call they check.
TEST_F(PlayersTest, IdentitiesAreSlotAndCounterFromOne) {
  Player* p = gPlayerArray[3];
  p->ResetGUIDCounter();
  EXPECT_EQ(p->AllocGUID(), 67);   // 3 | 1 << 6
  EXPECT_EQ(p->AllocGUID(), 131);  // 3 | 2 << 6
  // Local identities draw on the same counter as the others, so the two kinds cannot collide: this
  // one takes 3 and leaves 4 as the next.
  EXPECT_EQ(p->AllocLocalGUID(), 3 | 3 << 6);
  EXPECT_EQ(p->m_guidCounter, 4);
  // Only network games reserve identities.
  EXPECT_EQ(p->ReserveGUIDs(5), 0);
  world.net.network = true;
  // The call returns the first identity of the block and moves the counter past all of it: 4 to 8
  // are reserved, so the next allocation gets 9.
  EXPECT_EQ(p->ReserveGUIDs(5), 3 | 4 << 6);
  EXPECT_EQ(p->AllocGUID(), 3 | 9 << 6);
}

TEST_F(PlayersTest, IncomingIdentitiesRaiseTheCounter) {
  Player* p = gPlayerArray[2];
  // The counter must end one above the incoming value, 10 + 1 = 11, or a later allocation could
  // hand out an identity already in use.
  p->NoteIncomingGUID(2 | 10 << 6);
  EXPECT_EQ(p->m_guidCounter, 11);
  p->NoteIncomingGUID(2 | 4 << 6);  // below: no change
  EXPECT_EQ(p->m_guidCounter, 11);
  std::string log;
  os::SetDebugCapture(&log);
  // As 32 bits, -64 is ffffffc0. A negative identity is reported and leaves the counter alone.
  p->NoteIncomingGUID(-64);
  // The capture points at a local string, so it is ended before that string goes away.
  os::SetDebugCapture(nullptr);
  EXPECT_EQ(p->m_guidCounter, 11);
  EXPECT_NE(log.find("AHH Bad usenewGUID=ffffffc0"), std::string::npos);
}

TEST_F(PlayersTest, ForcedIdentityTakesTheOldHolderOutOfTheWorld) {
  Player* w = World();
  auto* old = world.Spawn<TestUnit>(kTypeSoldier, 8, 1000.0f, 1000.0f);
  const int32_t taken = old->m_GUID;
  // A value other than zero here overrides the counter for the next allocation.
  usenewGUID = taken;
  EXPECT_EQ(w->AllocGUID(), taken);
  EXPECT_EQ(old->m_GUID, 0);  // removed and back in the bank
  EXPECT_FALSE(old->IsInOwnerList());
  // Adding 64 raises the counter part by one and keeps the slot bits, so a run of forced
  // identities stays with one owner.
  EXPECT_EQ(usenewGUID, taken + 64);
  // The counter ends above the next forced identity too. If taken were 72 (slot 8, counter 1), the
  // next forced one would be 136 and the counter 136 / 64 + 1 = 3.
  EXPECT_EQ(w->m_guidCounter, (taken + 64) / 64 + 1);
  // Zero turns forcing off again; the variable is global and outlives this test.
  usenewGUID = 0;
}

TEST_F(PlayersTest, LookupsGoThroughTheOwner) {
  auto* unit = world.Spawn<TestUnit>(kTypeAITank, 8, 5000.0f, 5000.0f);
  EXPECT_EQ(FindObjectByGUID(unit->m_GUID), unit);
  EXPECT_EQ(FindObjectByGUID(Human(0)->m_tank->m_GUID), Human(0)->m_tank);  // the tank is not in a list
  // Low bits of 9 or more find nothing (no player record is touched).
  EXPECT_EQ(FindObjectByGUID((unit->m_GUID & ~63) | 9), nullptr);
  // 63 is the largest value the six slot bits can hold.
  EXPECT_EQ(FindObjectByGUID((unit->m_GUID & ~63) | 63), nullptr);
  World()->m_active = 0;
  EXPECT_EQ(FindObjectByGUID(unit->m_GUID), nullptr);  // an inactive slot finds nothing
  World()->Activate();
}

TEST_F(PlayersTest, ObjectsGoToTheListTheirFlagsChoose) {
  auto* unit = world.Spawn<TestUnit>(kTypeSoldier, 8, 1000.0f, 1000.0f);
  auto* ship = world.Spawn(kTypeTransportShip, 8, 1000.0f, 1000.0f);
  auto* prop = world.Spawn(kTypeWorldObject, 8, 1000.0f, 1000.0f);
  auto* second = world.Spawn<TestUnit>(kTypeAAV, 8, 1000.0f, 1000.0f);
  // The list head is not an object itself: its m_ownerNext is the first entry, or null when the
  // list is empty.
  EXPECT_EQ(World()->OrderedList()->m_ownerNext, second);  // new ones at the front
  EXPECT_EQ(second->m_ownerNext, unit);
  EXPECT_EQ(World()->MobileList()->m_ownerNext, ship);
  EXPECT_EQ(World()->StaticList()->m_ownerNext, prop);
  EXPECT_TRUE(World()->HasLiveAssets());  // an ordered unit
}

TEST_F(PlayersTest, UpdateRunsOrderStepsFirstAndSkipsObjectsWithoutHitPoints) {
  auto* a = world.Spawn<TestUnit>(kTypeSoldier, 8, 1000.0f, 1000.0f);
  auto* dead = world.Spawn<TestUnit>(kTypeSoldier, 8, 1000.0f, 1000.0f, 0);
  auto* b = world.Spawn<TestStructure>(kTypeWorldObject, 8, 1000.0f, 1000.0f);
  World()->Update();
  // Order steps whatever the hit points, in list order.
  ASSERT_EQ(world.units.dispatched.size(), 2u);
  // The dead unit was spawned later, so it stands ahead of the other in the list.
  EXPECT_EQ(world.units.dispatched[0], dead);
  EXPECT_EQ(world.units.dispatched[1], a);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(dead->updates, 0);
  EXPECT_EQ(b->updates, 1);
}

TEST_F(PlayersTest, AnObjectRemovedDuringTheUpdateDoesNotStopTheWalk) {
  struct Remover : TestUnit {
    Remover() = default;
    Remover(const Remover& p) : TestUnit(p) {}
    void Update() override {
      TestUnit::Update();
      // The object leaves the list while the walk stands on it, so the walk cannot count on this
      // object's link after the call.
      RemoveFromWorld();
    }
  };
  mission::Register<Remover>(kTypeConvoyTruck);
  auto* last = world.Spawn<TestUnit>(kTypeSoldier, 8, 1000.0f, 1000.0f);
  // Spawned last, the remover is at the front, so the unit behind it is updated only if the walk
  // survives the removal.
  world.Spawn<TestUnit>(kTypeConvoyTruck, 8, 1000.0f, 1000.0f);
  World()->Update();
  EXPECT_EQ(last->updates, 1);
  EXPECT_EQ(World()->OrderedList()->m_ownerNext, last);
}

TEST_F(PlayersTest, ResetQueuesEveryObjectOnceAndEmptiesTheLists) {
  auto* a = world.Spawn<TestUnit>(kTypeSoldier, 8, 1000.0f, 1000.0f);
  auto* b = world.Spawn(kTypeWorldObject, 8, 1000.0f, 1000.0f);
  a->QueueForRemoval();  // already queued: not queued twice
  World()->m_lives = 0;
  World()->Reset();
  EXPECT_EQ(World()->m_lives, 5);
  EXPECT_EQ(World()->OrderedList()->m_ownerNext, nullptr);
  EXPECT_EQ(World()->StaticList()->m_ownerNext, nullptr);
  // New entries go to the front of the queue: a was queued first by hand, then Reset put b ahead
  // of it and passed over a.
  EXPECT_EQ(gDeferredRemovals, b);
  EXPECT_EQ(b->m_removalNext, a);
  EXPECT_EQ(a->m_removalNext, nullptr);
  FlushDeferredRemovals();
  EXPECT_EQ(a->m_GUID, 0);
}

TEST_F(PlayersTest, StartSlotsChooseTheColourSets) {
  struct Case {
    int slot;
    uint8_t colours[4];
  };
  const Case cases[] = {{0, {243, 244, 243, 244}}, {2, {163, 160, 16, 192}}, {8, {151, 147, 151, 147}}, {9, {10, 15, 10, 15}}};
  for (const Case& c : cases) {
    World()->SetSlot(c.slot);
    EXPECT_EQ(World()->m_startSlot, c.slot);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(World()->m_colours[i], c.colours[i]) << c.slot;
      EXPECT_EQ(World()->m_baseColours[i], c.colours[i]) << c.slot;
    }
  }
  // Services look players up by their own slot, here 8, and not by the start slot, which the loop
  // left at 9.
  EXPECT_EQ(Players().TeamColours(8), World()->m_colours);
}

TEST_F(PlayersTest, LocalOwnerOfEachSlot) {
  gLocalPlayer = Human(2);
  struct Case {
    bool network, host;
    int slot;
    bool local;
  };
  // A player's own slot is local with or without a network. Slot 8 is local in a single game or on
  // the host, so just one machine runs the world player.
  const Case cases[] = {{false, false, 2, true}, {false, false, 0, false}, {false, false, 8, true}, {true, false, 8, false}, {true, true, 8, true}, {true, true, 3, false}, {true, false, 2, true}, {false, false, 9, false}};
  for (const Case& c : cases) {
    world.net.network = c.network;
    world.net.host = c.host;
    EXPECT_EQ(IsLocalOwner(c.slot), c.local) << c.network << c.host << c.slot;
  }
  gLocalPlayer = Human(0);
}

TEST_F(PlayersTest, StatisticsCountByCategory) {
  PlayerStats& s = Human(1)->m_stats;
  s.CountKill(kTypeSoldier);  // INFANTRY
  s.CountKill(kTypeAITank);   // HEAVYTANK
  s.CountKill(kTypeAITank);
  s.CountLoss(kTypeHumanTank);  // HUMANTANK
  s.CountKill(kTypeLaser);      // no category: not counted
  s.CountKillWith(kTypeAAV);
  s.CountKillWith(99);  // ignored
  EXPECT_EQ(Human(1)->KillsInCategory(kStatsInfantry), 1);
  EXPECT_EQ(Human(1)->KillsInCategory(kStatsHeavyTank), 2);
  EXPECT_EQ(Human(1)->LossesInCategory(kStatsHumanTank), 1);
  // One infantry and two heavy tanks make 3; neither the laser nor the kills counted by weapon
  // type add to the total.
  EXPECT_EQ(Human(1)->TotalKills(), 3);
  EXPECT_EQ(Human(1)->TotalLosses(), 1);
  EXPECT_EQ(Human(1)->KillsWithType(kTypeAAV), 1);
  // Still 1 after several counts: this is a flag and not a tally.
  EXPECT_EQ(s.changed, 1);
  s.Reset();
  EXPECT_EQ(Human(1)->TotalKills(), 0);
  EXPECT_EQ(s.left, 1);
  EXPECT_EQ(s.checkpoint, -1);
  EXPECT_EQ(s.checkpointTick, -1);
  EXPECT_EQ(s.changed, 0);
}

TEST_F(PlayersTest, ObjectKillsReachTheRecordsThroughThePlayerServices) {
  Players().CountKill(4, kTypeBomber);
  Players().CountLoss(4, kTypeBomber);
  EXPECT_EQ(Human(4)->KillsInCategory(kStatsBomber), 1);
  EXPECT_EQ(Human(4)->LossesInCategory(kStatsBomber), 1);
  Vector3 at;
  ASSERT_TRUE(Players().TankPosition(0, &at));
  EXPECT_EQ(at.x, 20000.0f);
  EXPECT_FALSE(Players().TankPosition(1, &at));
  EXPECT_EQ(Players().AllocLocalGUID(5), 5 | 1 << 6);
}

TEST_F(PlayersTest, AlliedTotalsSumMutualAlliesOncePerTick) {
  // Players 0, 1 and 2 get 10, 20 and 30 kills.
  for (int p : {0, 1, 2}) Human(p)->m_stats.entries[kStatsTank] = 10 * (p + 1);
  gAllianceMatrix[0][1] = gAllianceMatrix[1][0] = 1;  // mutual
  gAllianceMatrix[0][2] = 1;                          // one-sided: not counted
  gGameTick = 50;
  // 10 + 20 from the mutual pair; counting the one-sided ally as well would give 60.
  EXPECT_EQ(Human(0)->AlliedKillsInCategory(kStatsTank), 30);
  EXPECT_EQ(Human(1)->m_stats.alliedTotals[kStatsTank], 30);  // stored in each ally
  EXPECT_EQ(Human(1)->m_stats.alliedTicks[kStatsTank], 50);
  Human(1)->m_stats.entries[kStatsTank] = 100;
  EXPECT_EQ(Human(0)->AlliedKillsInCategory(kStatsTank), 30);  // the same tick: summed once
  EXPECT_EQ(Human(1)->AlliedKillsInCategory(kStatsTank), 30);
  gGameTick = 51;
  // A new tick makes the sum run again and pick up the changed entry: 10 + 100.
  EXPECT_EQ(Human(1)->AlliedKillsInCategory(kStatsTank), 110);
  // Player 2 sees just its own 30, as the one-sided entry does not count from its end either.
  EXPECT_EQ(Human(2)->AlliedKillsInCategory(kStatsTank), 30);
  EXPECT_EQ(Human(2)->AlliedKillsInCategory(99), 0);
}

TEST_F(PlayersTest, GroupsComeFromThePropertiesAttribute) {
  UnitAttrib grouped, other, ungrouped;
  grouped.SetIntAttrib(kUAProperties, kUAPropGroup | (2 << 1));
  other.SetIntAttrib(kUAProperties, kUAPropGroup | (1 << 1));
  // It has group number 2 but lacks the group flag, so it must not be counted in group 2.
  ungrouped.SetIntAttrib(kUAProperties, 2 << 1);
  world.Spawn(kTypeSoldier, 8, 1000.0f, 1000.0f)->m_attrib = &grouped;
  world.Spawn(kTypeWorldObject, 8, 1000.0f, 1000.0f)->m_attrib = &grouped;
  world.Spawn(kTypeTransportShip, 8, 1000.0f, 1000.0f)->m_attrib = &other;
  world.Spawn(kTypeAAV, 8, 1000.0f, 1000.0f)->m_attrib = &ungrouped;
  // The soldier is in the ordered list and the world object in the static one, so the count has to
  // span the lists.
  EXPECT_EQ(World()->CountObjectsInGroup(2), 2);
  EXPECT_EQ(World()->CountObjectsInGroup(1), 1);
  EXPECT_EQ(World()->CountObjectsInGroup(0), 0);
  // The objects point at attributes that are locals of this test, so they are removed before those
  // go out of scope.
  World()->ClearLists();
  FlushDeferredRemovals();
}

TEST_F(PlayersTest, TheWorldPlayerKeepsItsAssets) {
  EXPECT_TRUE(World()->IsWorldPlayer());
  EXPECT_FALSE(World()->IsHuman());
  EXPECT_EQ(World()->ClassId(), kClassPlayer);
  EXPECT_FALSE(World()->HasLiveAssets());
  world.Spawn(kTypeWorldObject, 8, 1000.0f, 1000.0f);  // not an asset
  // Unlike a human player, the world player is in the game only while it has live assets, and a
  // plain world object does not count as one.
  EXPECT_FALSE(World()->IsInGame());
  auto* depot = world.Spawn(kTypeBasicBuilding, 8, 1000.0f, 1000.0f);
  EXPECT_TRUE(World()->HasLiveAssets());
  depot->RemoveFromWorld();
  EXPECT_FALSE(World()->HasLiveAssets());
  // A human player is in the game while its slot is in use.
  EXPECT_TRUE(Human(0)->HasLiveAssets());
  EXPECT_FALSE(Human(5)->HasLiveAssets());
  EXPECT_TRUE(Human(0)->IsKindOf(kClassHumanPlayer));
  // A human player does not pass as the plain player class, so code that wants both has to test
  // for both.
  EXPECT_FALSE(Human(0)->IsKindOf(kClassPlayer));
}
