// Moving objects: ballistic flight onto the ground, contact searches, their dispatch, and the
// damage of the hits.

#include "app/files/save_stream.h"
#include "world/battle_services.h"
#include "world/unit_attrib.h"
#include "world_fixture.h"

namespace {

using Contacts = WorldTest;

// The packed argument holds 8 in its low six bits and 1 above them, the same layout as 8 | 999 <<
// 6 further down. Hit points are set after AddToWorld. The shell stays in the world when this
// returns, so each caller has to take it out, by RemoveFromWorld or through the deferred removals.
TestShell* Launch(Placement p, int type = kTypeLaser) {
  auto* shell = static_cast<TestShell*>(ObBank::CreateObject(type));
  shell->AddToWorld(8 | 64, nullptr, p);
  shell->m_hitPoints = 1;
  return shell;
}

TEST_F(Contacts, ProjectileIntegratesHitsTheGroundAndStops) {
  render.groundHeight = 100.0f;
  Placement p = At(5000.0f, 5000.0f, 130.0f);
  p.velocity = Vector3{4.0f, -10.0f, 0.0f};
  p.yawRate = 20;
  TestShell* shell = Launch(p);
  // The fall is 10 a tick: 130, 120, 110, 100. Ticks three, four and five each count a ground hit,
  // which gives 3. Sideways motion ends with the landing, so x gains 3 * 4 = 12 and not 20, while
  // the yaw rate runs through all five ticks, 5 * 20 = 100.
  for (int tick = 0; tick < 5; ++tick) shell->Update();
  EXPECT_EQ(shell->groundHits, 3);  // down at y = 100 in the third tick, then resting there
  EXPECT_EQ(shell->m_placement.position.x, 5012.0f);
  EXPECT_EQ(shell->m_placement.position.y, 100.0f);
  EXPECT_EQ(shell->m_placement.yaw, 100);
  // Exactly at the ground counts as a contact; a unit above does not.
  Contact* chain = nullptr;
  // The search appends to the caller's chain, so the pointer starts out null. A ground contact is
  // told from one with an object by its null m_other, and its normal points straight up.
  EXPECT_TRUE(shell->FindGroundContact(&chain));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->m_other, nullptr);
  EXPECT_EQ(chain->m_normal.y, 1.0f);
  // Contacts come from a shared pool; whoever ran the search gives the chain back.
  gContactPool.GiveChain(chain);
  shell->m_placement.position.y = 101.0f;
  chain = nullptr;
  EXPECT_FALSE(shell->FindGroundContact(&chain));
  shell->RemoveFromWorld();
}

TEST_F(Contacts, AnglesWrap) {
  Placement p = At(5000, 5000, 500);
  p.pitch = 1000;
  p.pitchRate = 50;
  p.roll = -1000;
  p.rollRate = -50;
  p.yaw = 2040;
  p.yawRate = 10;
  TestShell* shell = Launch(p);
  // Integrate alone moves the angles, without any contact search. A full turn is 2048: pitch 1000
  // + 50 = 1050 becomes 1050 - 2048 = -998, roll mirrors it to 998, and yaw 2040 + 10 = 2050
  // becomes 2. Pitch and roll wrap to signed values, yaw to values from 0 up.
  shell->Integrate();
  EXPECT_EQ(shell->m_placement.pitch, -998);
  EXPECT_EQ(shell->m_placement.roll, 998);
  EXPECT_EQ(shell->m_placement.yaw, 2);
  shell->RemoveFromWorld();
}

TEST_F(Contacts, LeavingTheWorldQueuesWithoutRegistering) {
  Placement p = At(131060.0f, 5000.0f, 500.0f);
  p.velocity = Vector3{30.0f, 0, 0};
  TestShell* shell = Launch(p);
  // The index fits cells of 4096 units, 32 to a row: 131060 / 4096 gives 31 and 5000 / 4096 gives
  // 1.
  ListLink* cell = &gWorldGrid.m_ground[31 * 32 + 1];
  EXPECT_EQ(cell->m_next, static_cast<ListLink*>(shell));
  // One tick adds 30 to x, which gives 131090 and lies past the edge. The position is updated all
  // the same, but the grid link is not, since a cell index worked out from that position would
  // fall outside the grid.
  shell->Update();
  EXPECT_EQ(gDeferredRemovals, shell);
  EXPECT_EQ(shell->m_placement.position.x, 131090.0f);
  EXPECT_EQ(cell->m_next, static_cast<ListLink*>(shell));  // still where it was, never outside
  // The flush does the actual removal and hands the shell to the bank, so no RemoveFromWorld
  // follows here.
  FlushDeferredRemovals();
  EXPECT_EQ(ObBank::RecycledCount(kTypeLaser), 1);
}

TEST_F(Contacts, ApproachingObjectsMakeContactsAndRecedingOnesDoNot) {
  TestUnit* target = Enter(kTypeSoldier, 5000, 5000);
  Placement p = At(5015.0f, 5000.0f, 0.0f);
  p.velocity = Vector3{-5.0f, 0, 0};  // closing in
  auto* mover = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAITank));
  mover->AddToWorld(8 | 999 << 6, nullptr, p);
  mover->m_hitPoints = 50;
  mover->m_radius = 10.0f;
  Contact* chain = nullptr;
  // The centres are 15 apart along x and the mover closes at 5 a tick. Overlap alone is not enough
  // for a contact; the relative motion decides as well, as the second half shows with the same
  // positions.
  ASSERT_TRUE(mover->FindContacts(&chain));
  EXPECT_EQ(chain->m_other, target);
  EXPECT_EQ(chain->m_next, nullptr);
  EXPECT_GT(chain->m_normal.x, 0.0f);  // from the target towards the mover
  gContactPool.GiveChain(chain);

  mover->m_placement.velocity = Vector3{5.0f, 0, 0};  // moving apart, still overlapping
  chain = nullptr;
  EXPECT_FALSE(mover->FindContacts(&chain));
  // ... unless the pair is unconditional.
  mover->m_flags |= OF_WEAPON;
  // With OF_WEAPON set the direction of motion no longer matters: the velocity still points away,
  // yet the contact is made.
  EXPECT_TRUE(mover->FindContacts(&chain));
  gContactPool.GiveChain(chain);
  mover->RemoveFromWorld();
  target->RemoveFromWorld();
}

// Killing an object only queues it for removal, so it can still turn up in other contacts of the
// same tick. Both guards against a second death are checked: the walk over its own chain stops,
// and chains of others pass it by.
TEST_F(Contacts, KillingContactsQueueOnceAndSkipTheQueued) {
  TestUnit* victim = Enter(kTypeSoldier, 5000, 5000, 8, 5);
  TestUnit* shotA = Enter(kTypeAAV, 5000, 5000, 1);
  shotA->m_flags |= OF_WEAPON;
  TestUnit* shotB = Enter(kTypeAAV, 5000, 5000, 1);
  shotB->m_flags |= OF_WEAPON;
  UnitAttrib weapon;
  weapon.SetIntAttrib(kUADamage, 10);
  // Both shots share one attribute block that lives on the test's stack, which is why the pointers
  // are cleared again before the shots are removed.
  shotA->m_attrib = shotB->m_attrib = &weapon;

  // Two contacts of the victim in one dispatch: the first kills, the walk stops.
  Contact* first = gContactPool.Take();
  Contact* second = gContactPool.Take();
  first->m_other = shotA;
  first->m_next = second;
  second->m_other = shotB;
  // The victim has 5 hit points and each shot does 10, so the first contact is enough. Going on to
  // shotB would kill it a second time and raise deaths to 2. Unlike a chain from FindContacts,
  // this one is not given back by the test after the dispatch.
  victim->DispatchContacts(first);
  EXPECT_EQ(victim->deaths, 1);
  EXPECT_EQ(gDeferredRemovals, victim);
  // A null link behind the head shows that the victim is the only entry, queued once.
  EXPECT_EQ(victim->m_removalNext, nullptr);
  // The turned-round contact reached the shot: the victim deals no damage, so it lives.
  EXPECT_EQ(shotA->m_hitPoints, 100);

  // A contact with an object already queued is not given to it.
  Contact* late = gContactPool.Take();
  late->m_other = victim;
  // The victim is still a valid object here, because the queue has not been flushed yet. Its death
  // count staying at 1 shows that the contact was dropped.
  shotB->DispatchContacts(late);
  EXPECT_EQ(victim->deaths, 1);
  // This removes the victim, so only the two shots are left to be taken out by hand.
  FlushDeferredRemovals();
  shotA->m_attrib = shotB->m_attrib = nullptr;
  shotA->RemoveFromWorld();
  shotB->RemoveFromWorld();
}

TEST_F(Contacts, DamageRules) {
  TestUnit* victim = Enter(kTypeSoldier, 5000, 5000, 8, 100);
  victim->m_armor = 5;
  TestUnit* attacker = Enter(kTypeAAV, 5000, 5000, 0);
  UnitAttrib weapon;
  attacker->m_attrib = &weapon;

  // Armour of 5 is subtracted and a projectile that gets nothing through still does 1: 20 - 5 =
  // 15, and 5 - 5 gives 1. The shift comes after that floor, so 1 >> 1 = 0. Difficulty scales
  // before armour: an own projectile does 20 * 4 - 5 = 75 on easy and 20 / 2 - 5 = 5 on hard. An
  // explosion of no damage stays at 0, without the floor.
  struct Case {
    const char* what;
    int type;
    uint32_t flags;
    int damage;
    int difficulty;
    int shift;
    int expected;
  } cases[] = {
      {"projectile above armour", kTypeLaser, OF_WEAPON, 20, 1, 0, 15},
      {"projectile at armour", kTypeLaser, OF_WEAPON, 5, 1, 0, 1},
      {"projectile at armour, halved", kTypeLaser, OF_WEAPON, 5, 1, 1, 0},
      {"own projectile on easy", kTypeLaser, OF_WEAPON, 20, 0, 0, 75},
      {"own projectile on hard", kTypeLaser, OF_WEAPON, 20, 2, 0, 5},
      {"explosion without damage", kTypeExplosion, 0, 0, 1, 0, 0},
      {"explosion", kTypeExplosion, 0, 30, 1, 0, 25},
      {"gate against a soldier", kTypeGate, 0, 0, 1, 0, 0},
      {"killer satellite", kTypeKillerSatAttack, 0, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // One attacker plays every row by having its type and flags rewritten, so a row must set all
    // that the rules read, or it would inherit values from the row before.
    attacker->m_type = uint8_t(c.type);
    attacker->m_flags = OF_MOBILE | c.flags;
    weapon.SetIntAttrib(kUADamage, c.damage);
    gDifficulty = c.difficulty;
    gDamageShift = c.shift;
    EXPECT_EQ(victim->DamageFrom(attacker), c.expected) << c.what;
  }
  // Enemy projectiles on easy do a quarter.
  attacker->m_type = kTypeLaser;
  attacker->m_flags = OF_MOBILE | OF_WEAPON;
  weapon.SetIntAttrib(kUADamage, 40);
  gDifficulty = 0;
  gDamageShift = 0;
  // The attacker belongs to slot 0. Moving the local player to slot 3 turns its shots into enemy
  // ones, and on easy 40 / 4 = 10. The raw figure is taken, before the armour of 5.
  players.localSlot = 3;
  EXPECT_EQ(victim->RawDamageFrom(attacker), 10);
  gDifficulty = 1;
  attacker->m_attrib = nullptr;
  // The bank counts recycled objects by type, so the attacker gets back the type it was created
  // with before it leaves.
  attacker->m_type = kTypeAAV;
  attacker->RemoveFromWorld();
  victim->RemoveFromWorld();
}

TEST_F(Contacts, WreckageDamageBySpeedAndRadius) {
  TestUnit* victim = Enter(kTypeSoldier, 5000, 5000, 8, 100);
  UnitAttrib own;
  own.SetIntAttrib(kUADamageType, 1);
  victim->m_attrib = &own;
  TestUnit* wreck = Enter(kTypeWreckage, 5000, 5000, 8);
  wreck->m_radius = 20.0f;
  struct Case {
    float speed, victimRadius;
    uint32_t flags;
    int expected;
  } cases[] = {{15.0f, 10.0f, 0, 0}, {16.0f, 10.0f, 0, 32}, {80.0f, 10.0f, 0, 100}, {50.0f, 10.0f, kWreckHarmless, 0}, {50.0f, 0.0f, 0, 0}};
  for (const Case& c : cases) {
    wreck->m_placement.velocity = Vector3{0, 0, c.speed};
    wreck->wreckFlags = c.flags;
    victim->m_radius = c.victimRadius;
    EXPECT_EQ(victim->RawDamageFrom(wreck), c.expected) << c.speed << " " << c.victimRadius;
  }
  victim->m_attrib = nullptr;
  victim->RemoveFromWorld();
  wreck->RemoveFromWorld();
}

TEST_F(Contacts, KillsAreCreditedAndReported) {
  net.network = true;
  net.manager = true;
  TestUnit* victim = Enter(kTypeAITank, 5000, 5000, 8);
  TestUnit* launcher = Enter(kTypeHumanTank, 5000, 5000, 0);
  TestUnit* shot = Enter(kTypeAAV, 5000, 5000, 0);
  shot->classId = kClassProjectile;
  shot->launcher = launcher;
  // Two objects stand for the killer. The network report names the shot itself, while the
  // statistics go to its launcher: the kill is booked for slot 0 with a human tank, not with the
  // shot's own type. The loss is booked for the victim's slot 8.
  victim->CreditKill(shot);
  ASSERT_EQ(net.destroyed.size(), 1u);
  EXPECT_EQ(net.destroyed[0].first, victim->m_GUID);
  EXPECT_EQ(net.destroyed[0].second, shot->m_GUID);
  EXPECT_EQ(players.losses[8][kTypeAITank], 1);
  EXPECT_EQ(players.killsWith[0][kTypeHumanTank], 1);
  EXPECT_EQ(players.kills[0][kTypeAITank], 1);
  // Without a killer the destruction is still reported, but nobody's kill count goes up.
  victim->CreditKill(nullptr);
  EXPECT_EQ(net.destroyed.size(), 2u);
  EXPECT_EQ(players.kills[0][kTypeAITank], 1);
  for (TestUnit* o : {victim, launcher, shot}) o->RemoveFromWorld();
}

TEST_F(Contacts, ObjectRecordRoundTrip) {
  TestUnit* o = Enter(kTypeSoldier, 7000.5f, 9000.25f, 2, 77);
  o->m_placement.yaw = 300;
  o->m_placement.pitch = -20;
  o->m_placement.roll = 5;
  o->m_armor = 4;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  SaveStream out(file);
  o->Save(out);
  const int32_t guid = o->m_GUID;
  // The original leaves before the copy is loaded, because the record carries its GUID and two
  // objects would otherwise hold the same one.
  o->RemoveFromWorld();

  std::rewind(file);
  auto* back = static_cast<TestUnit*>(ObBank::CreateObject(kTypeSoldier));
  SaveStream in(file);
  // Load both fills the object and registers it in the grid, so AddToWorld is not called for it.
  ASSERT_TRUE(back->Load(in));
  EXPECT_EQ(back->m_GUID, guid);
  EXPECT_EQ(back->m_placement.position.x, 7000.5f);
  EXPECT_EQ(back->m_placement.yaw, 300);
  EXPECT_EQ(back->m_placement.pitch, -20);
  EXPECT_EQ(back->m_placement.roll, 5);
  EXPECT_EQ(back->m_hitPoints, 77);
  EXPECT_EQ(back->m_armor, 4);
  EXPECT_TRUE(back->ListLink::IsLinked());
  back->RemoveFromWorld();

  // A truncated record is refused and not registered.
  std::rewind(file);
  std::FILE* cut = std::tmpfile();
  char bytes[20];
  // The GUID, three floats and three angle shorts alone take 4 + 12 + 6 = 22 bytes, so 20 bytes
  // end inside the angles.
  ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, file), sizeof bytes);
  std::fwrite(bytes, 1, sizeof bytes, cut);
  std::rewind(cut);
  SaveStream damaged(cut);
  auto* refused = static_cast<TestUnit*>(ObBank::CreateObject(kTypeSoldier));
  EXPECT_FALSE(refused->Load(damaged));
  EXPECT_FALSE(refused->ListLink::IsLinked());
  // RemoveFromWorld is also the way out for an object that was never linked, so a refused load
  // needs no other cleanup.
  refused->RemoveFromWorld();
  std::fclose(cut);
  std::fclose(file);
}

TEST_F(Contacts, LoadedGatesAreNotRegistered) {
  TestUnit* gate = Enter(kTypeGate, 7000, 9000, 0);
  FILE* file = std::tmpfile();
  SaveStream out(file);
  gate->Save(out);
  gate->RemoveFromWorld();
  std::rewind(file);
  GameObject* back = ObBank::CreateObject(kTypeGate);
  SaveStream in(file);
  // Success and registration are separate results: a gate's record loads fully, yet Load leaves
  // the gate out of the grid. Callers can't take a true result to mean that the object is linked.
  EXPECT_TRUE(back->Load(in));
  EXPECT_FALSE(back->ListLink::IsLinked());
  back->RemoveFromWorld();
  std::fclose(file);
}

TEST_F(Contacts, OutsideWorldRecordIsRefused) {
  FILE* file = std::tmpfile();
  SaveStream out(file);
  const float position[3] = {200000.0f, 0.0f, 5.0f};
  // The fields have to follow the order in which Save writes them: GUID, position, three angles as
  // shorts, then three ints. The record is written to its end, so that the refusal comes from x =
  // 200000 and not from missing data.
  out.WriteLong(72).WriteFloats(position, 3).WriteShort(0).WriteShort(0).WriteShort(0);
  out.WriteInt(10).WriteInt(0).WriteInt(0);
  std::rewind(file);
  GameObject* o = ObBank::CreateObject(kTypeSoldier);
  SaveStream in(file);
  EXPECT_FALSE(o->Load(in));
  EXPECT_FALSE(o->ListLink::IsLinked());
  o->RemoveFromWorld();
  std::fclose(file);
}

}  // namespace
