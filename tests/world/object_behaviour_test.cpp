// What objects do when hit, destroyed, placed and drawn: network hit reports, wreckage pieces,
// gunports, settling on the ground, shapes transformed once, and invisible objects.

#include <string>

#include "platform/os/debug.h"
#include "world/battle_services.h"
#include "world/unit_attrib.h"
#include "world_fixture.h"

namespace {

// Stands in for the battle code by keeping each call's arguments instead of acting on them. The
// wreck pointers are borrowed: nothing here removes a wreck, so the test that causes wreckage
// must.
class RecordingBattle : public BattleServices {
 public:
  std::vector<std::pair<GameObject*, WreckageSpawn>> wrecks;
  std::vector<int> effects;
  void SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn) override { wrecks.push_back({wreck, spawn}); }
  void SpawnEffectAndFlash(int index, const Vector3&) override { effects.push_back(index); }
};

class ObjectBehaviour : public WorldTest {
 protected:
  void SetUp() override {
    // The base fixture goes up first and the fake is installed over it; TearDown detaches the fake
    // before the base comes down, so no global pointer is left to a destroyed member.
    WorldTest::SetUp();
    SetBattleServices(&battle);
  }
  void TearDown() override {
    SetBattleServices(nullptr);
    WorldTest::TearDown();
  }
  RecordingBattle battle;
};

TEST_F(ObjectBehaviour, HitPointsAreReportedByTheShootersMachine) {
  net.network = true;
  net.manager = true;
  players.localSlot = 2;
  TestUnit* victim = Enter(kTypeAITank, 5000, 5000, 8, 100);
  TestUnit* mine = Enter(kTypeAAV, 5000, 5000, 2);
  TestUnit* theirs = Enter(kTypeAAV, 5000, 5000, 4);
  UnitAttrib weapon;
  weapon.SetIntAttrib(kUADamage, 10);
  for (TestUnit* shot : {mine, theirs}) {
    shot->m_flags |= OF_WEAPON;
    shot->m_attrib = &weapon;
  }
  Contact c;
  c.m_other = mine;
  victim->OnHit(&c);
  c.m_other = theirs;
  victim->OnHit(&c);  // neither the shooter's nor the victim's machine: no report
  ASSERT_EQ(net.hits.size(), 1u);
  EXPECT_EQ(net.hits[0].victim, victim->m_GUID);
  EXPECT_EQ(net.hits[0].attacker, mine->m_GUID);
  // The report carries the points left after the hit, 100 - 10 = 90. The second hit still takes
  // its 10 here, leaving 80, though it sends nothing.
  EXPECT_EQ(net.hits[0].hitPoints, 90);
  EXPECT_EQ(victim->m_hitPoints, 80);
  mine->m_attrib = theirs->m_attrib = nullptr;
  for (TestUnit* o : {victim, mine, theirs}) o->RemoveFromWorld();
}

TEST_F(ObjectBehaviour, DeathPlaysTheDeathEffect) {
  TestUnit* victim = Enter(kTypeSoldier, 5000, 5000, 8, 1);
  UnitAttrib attrib;
  attrib.SetIntAttrib(kUAEffectDeath, 7);
  victim->m_attrib = &attrib;
  TestUnit* shot = Enter(kTypeAAV, 5000, 5000, 0);
  shot->m_flags |= OF_WEAPON;
  Contact c;
  c.m_other = shot;
  victim->OnHit(&c);
  EXPECT_EQ(battle.effects, (std::vector<int>{7}));
  // A kill inside OnHit only queues the victim, so the pointer stays usable until
  // FlushDeferredRemovals; the flush has to come while the local attrib still exists.
  EXPECT_EQ(gDeferredRemovals, victim);
  FlushDeferredRemovals();
  shot->RemoveFromWorld();
}

TEST_F(ObjectBehaviour, BurstThrowsOneWreckPerDebrisPiece) {
  FakeModel model;
  DebrisPieceInfo thrown;
  thrown.wreckModel = 4;
  thrown.offset = Vector3{0, 0, 10};
  thrown.thrown = 1;
  DebrisPieceInfo resting;
  resting.wreckModel = 5;
  resting.offset = Vector3{3, 0, 0};
  model.debris = {thrown, resting};
  render.model = &model;
  UnitAttrib attrib;
  attrib.SetStringAttrib(kUAArtFile, "units\\tank");
  auto* o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeHumanTank));
  // The identity 1 | 64 joins owner slot 1 with a number above the slot bits; the wreck identities
  // drawn later are expected to name the same owner.
  o->AddToWorld(1 | 64, &attrib, At(9000, 9000));
  o->BurstIntoWreckage(0x100);

  ASSERT_EQ(battle.wrecks.size(), 2u);
  ASSERT_EQ(players.added.size(), 2u);
  const WreckageSpawn& a = battle.wrecks[0].second;
  const WreckageSpawn& b = battle.wrecks[1].second;
  EXPECT_EQ(battle.wrecks[0].first->m_type, kTypeWreckage);
  // The argument 0x100 passes through into both pieces' flags. Together the bits make 0xB17 for
  // the thrown piece and 0xB16 for the resting one, so bit 0x1 is what marks a piece as thrown.
  EXPECT_EQ(a.flags, 0x100u | 0x6 | 0x1 | 0x800 | 0x10 | 0x200);
  EXPECT_EQ(b.flags, 0x100u | 0x6 | 0x800 | 0x10 | 0x200);
  EXPECT_EQ(a.wreckModel, 4);
  EXPECT_EQ(a.sourceGUID, o->m_GUID);
  EXPECT_EQ(a.placement.position.z, 9010.0f);
  EXPECT_EQ(b.placement.position.x, 9003.0f);
  EXPECT_GT(a.placement.velocity.z, 0.0f);  // thrown outwards, away from the tank
  EXPECT_EQ(a.placement.velocity.x, 0.0f);
  EXPECT_EQ(b.placement.velocity.z, 0.0f);
  EXPECT_GE(a.lifeTicks, 400);  // a player tank's wreck lasts longer
  EXPECT_LT(a.lifeTicks, 2000);
  EXPECT_EQ(OwnerSlotOf(a.guid), 1);
  EXPECT_NE(a.guid, b.guid);
  for (auto& [wreck, spawn] : battle.wrecks) wreck->RemoveFromWorld();
  o->RemoveFromWorld();
}

TEST_F(ObjectBehaviour, GunportsFallBackWithADiagnostic) {
  FakeModel model;
  model.name = "units\\gun";
  model.gunports = {Vector3{1, 2, 3}, Vector3{4, 5, 6}};
  render.model = &model;
  UnitAttrib attrib;
  attrib.SetStringAttrib(kUAArtFile, "units\\gun");
  auto* o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAITank));
  o->AddToWorld(8 | 64, &attrib, At(9000, 9000));
  std::string log;
  // Capture starts after the object has entered, so messages from entering do not count. It must
  // end before log goes out of scope, since the capture holds its address.
  os::SetDebugCapture(&log);
  EXPECT_EQ(o->GetGunportPosition(1).x, 4.0f);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(o->GetGunportPosition(5).x, 1.0f);
  EXPECT_EQ(log, "ERROR:  MODEL units\\gun doesn't have 5 gunports.  Using index 0\n");
  model.gunports.clear();
  log.clear();
  EXPECT_EQ(o->GetGunportPosition(0).y, 0.0f);
  EXPECT_EQ(log, "ERROR:  MODEL units\\gun has no gunports!  Using gZeroVector3\n");
  os::SetDebugCapture(nullptr);
  o->RemoveFromWorld();
}

TEST_F(ObjectBehaviour, SettlingTakesTheLowestCornerPlusTheHeight) {
  render.groundHeight = 100.0f;
  render.slopeX = 0.5f;  // the ground rises along +x
  TestUnit* o = Enter(kTypeAITank, 6000, 6000);
  o->m_extents = Vector3{20, 8, 10};
  o->SettleOnTerrain();
  // The x extent of 20 puts the lowest corner at 6000 - 20 = 5980, where the ground is 100 + 2990
  // = 3090; adding the height extent 8 gives 3098. After the quarter turn the corner is at 5990,
  // giving 3103.
  EXPECT_FLOAT_EQ(o->m_placement.position.y, 100.0f + 0.5f * 5980.0f + 8.0f);
  EXPECT_TRUE(o->ListLink::IsLinked());
  o->m_placement.yaw = 512;  // turned a quarter: the z extent now lies along x
  o->SettleOnTerrain();
  EXPECT_NEAR(o->m_placement.position.y, 100.0f + 0.5f * 5990.0f + 8.0f, 1e-2f);
  o->RemoveFromWorld();
}

TEST_F(ObjectBehaviour, ShapesOnceFollowOnlyTheFirstPlacement) {
  FakeModel model;
  const CollisionSphere sphere{5.0f, Vector3{}};
  model.shapes.push_back(new SphereSetShape(&sphere, 1));
  render.model = &model;
  UnitAttrib attrib;
  attrib.SetStringAttrib(kUAArtFile, "units\\post");
  auto* o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAITank));
  // Set before AddToWorld, because entering does the one transform at x = 1000; the later move to
  // 3000 and the explicit update must leave the sphere behind.
  o->m_flags |= OF_SHAPES_ONCE;
  o->AddToWorld(8 | 64, &attrib, At(1000, 1000));
  o->m_placement.position.x = 3000;
  o->BuildMatrix();
  o->UpdateCollisionShapes();
  EXPECT_EQ(static_cast<SphereSetShape*>(model.shapes[0])->m_worldSpheres[0].centre.x, 1000.0f);
  o->RemoveFromWorld();
  EXPECT_EQ(o->m_flags & (OF_SHAPES_ONCE | OF_SHAPES_DONE), 0u);
}

TEST_F(ObjectBehaviour, InvisibleObjectsAreNeverDrawn) {
  FakeModel model;
  render.model = &model;
  UnitAttrib attrib;
  attrib.SetStringAttrib(kUAArtFile, "units\\ghost");
  auto* o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAITank));
  o->AddToWorld(8 | 64, &attrib, At(1000, 1000));
  EXPECT_EQ(o->UpdateVisual(), 1);
  EXPECT_EQ(render.drawn, 1);
  o->RemoveFromWorld();
  // Changed only after the first object has left, since both use this attrib, and before the
  // second enters. render.drawn is a running count, so its staying at 1 shows that nothing more
  // was drawn.
  attrib.SetIntAttrib(kUAVisibleInWorld, 0);
  o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeAITank));
  o->AddToWorld(8 | 128, &attrib, At(1000, 1000));
  EXPECT_EQ(o->UpdateVisual(), 0);
  EXPECT_EQ(render.drawn, 1);
  o->RemoveFromWorld();
}

}  // namespace
