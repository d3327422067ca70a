// Props: the first contact destroys them; the attrib decides between an explosion, a fall, a
// shove and a burst.

#include "structures_fixture.h"

namespace {

// Destroys props by contact with a test unit and reads the result from what the recording battle
// services were asked to spawn. Each test sets the prop's behaviour through its extra-info string,
// makes a toucher of a chosen class, and reaches the prop through OnHit or straight through Die.
// Two wrecks mean a burst, one for each debris piece of the fixture's model, while a topple or a
// shove leaves one. Touchers are kept apart from placed props and are removed before the base
// fixture tears down.
class UnitsStructuresProps : public UnitsStructuresTest {
 protected:
  // The string is written into the shared propAttrib, so it outlives the call: a later
  // Prop(nullptr) in the same test still carries the earlier text. Pass another attrib to get a
  // prop without it.
  PropObject* Prop(const char* extra, UnitAttrib* attrib = nullptr) {
    UnitAttrib* a = attrib ? attrib : &propAttrib;
    if (extra) a->SetStringAttrib(kUAExtraInfo, extra);
    return Place<PropObject>(kTypeWorldObject, 5000, 5000, 5, 5, 0, a);
  }
  // A touching object of the class at (x, z) moving with the velocity.
  TestUnit* Toucher(int classId, float x, float z, Vector3 velocity) {
    // The cast holds only because SetUp makes the bank build TestUnit objects for kTypeExplosion.
    auto* o = static_cast<TestUnit*>(ObBank::CreateObject(kTypeExplosion));
    o->classId = classId;
    o->AddToWorld(8 | (++guidCounter << 6), nullptr, At(x, z, 5.0f));  // the prop's height
    o->m_placement.velocity = velocity;
    touchers.push_back(o);
    return o;
  }
  void Touch(PropObject* prop, GameObject* other) {
    Contact c;
    c.m_other = other;
    prop->OnHit(&c);
  }
  void SetUp() override {
    UnitsStructuresTest::SetUp();
    // Comes after the base SetUp and before the first Toucher call, which relies on this maker.
    ObBank::SetMakers(kTypeExplosion, &MakePrototypeOf<TestUnit>, &MakeCloneOf<TestUnit>);
  }
  void TearDown() override {
    for (TestUnit* t : touchers) t->RemoveFromWorld();
    UnitsStructuresTest::TearDown();
  }
  UnitAttrib propAttrib;
  std::vector<TestUnit*> touchers;
};

TEST_F(UnitsStructuresProps, AnExplosionUnitExplodesWhateverTouches) {
  const std::string units =
      "BEGIN UNIT BLAST\r\nEND\r\nBEGIN UNIT BARREL\r\n UNIT_FOR_EXPLOSION BLAST\r\n ART_FILE models\\test\r\nEND\r\n";
  FreeAttribs();
  ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDeclarePass);
  ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDefinePass);
  PatchUnitAttribPointers();
  UnitAttrib* barrel = UnitNameToUnitAttrib("BARREL");
  ASSERT_NE(barrel, nullptr);
  for (int classId : {kClassSoldier, kClassHumanTank, kClassProjectile}) {
    // A null extra leaves the parsed record untouched, so UNIT_FOR_EXPLOSION alone decides the
    // outcome.
    PropObject* prop = Prop(nullptr, barrel);
    Touch(prop, Toucher(classId, 4990, 5000, Vector3{}));
    FlushDeferredRemovals();
    // TearDown reads m_removalQueued of everything in placed, so a prop that the flush has already
    // dealt with must leave the list first.
    placed.pop_back();
  }
  ASSERT_EQ(battle.explosions.size(), 3u);
  EXPECT_EQ(battle.explosions[0].unit, UnitNameToUnitAttrib("BLAST"));
  EXPECT_EQ(battle.explosions[0].slot, kWorldPlayerSlot);
  EXPECT_TRUE(battle.wrecks.empty());
  FreeAttribs();
}

TEST_F(UnitsStructuresProps, AProjectileToppleEitherWayOnTheDraw) {
  int toppled = 0, burst = 0;
  // The outcome is drawn at random for each prop, so 40 props are destroyed and both outcomes must
  // turn up more than 5 times.
  for (int i = 0; i < 40; ++i) {
    PropObject* prop = Prop("TOPPLE_OVER");
    // Only the spawn records are cleared, so the counts below belong to this prop alone. The wreck
    // objects stay in wreckObjects, from which TearDown recycles them.
    battle.wrecks.clear();
    prop->Die(Toucher(kClassBallisticObject, 4990, 5000, Vector3{0.0f, 0.0f, -20.0f}));
    if (battle.wrecks.size() == 1 && battle.wrecks[0].flags == 0x9003u) {
      ++toppled;
      EXPECT_EQ(battle.wrecks[0].placement.pitchRate, -5);
    } else {
      ++burst;
      EXPECT_EQ(battle.wrecks.size(), 2u);
    }
  }
  EXPECT_GT(toppled, 5);
  EXPECT_GT(burst, 5);
}

TEST_F(UnitsStructuresProps, ThePlayersTankBurstsAToppleProp) {
  PropObject* prop = Prop("TOPPLE_OVER");
  Touch(prop, Toucher(kClassHumanTank, 4990, 5000, Vector3{10.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(prop->m_removalQueued);
  ASSERT_EQ(battle.wrecks.size(), 2u);
  // The mask demands both bits, 0x8000 and 0x0010, and leaves the other flags open.
  EXPECT_EQ(battle.wrecks[0].flags & 0x8010u, 0x8010u);
  // The pieces start 30 units above where they sit on the model (the test model's pieces sit at
  // its origin, and its matrix is the identity).
  for (const WreckageSpawn& w : battle.wrecks) {
    EXPECT_FLOAT_EQ(w.placement.position.x, 0.0f);
    EXPECT_FLOAT_EQ(w.placement.position.y, 30.0f);
    EXPECT_FLOAT_EQ(w.placement.position.z, 0.0f);
  }
}

// The prop stands at x 5000, so an attacker at 4900 rams it when speedX is positive. Speed 10
// towards the prop throws it at 15, one and a half times as fast; speed -10 leads away and gives
// 0.
struct PushCase {
  const char* name;
  float attackerX, speedX;
  float thrown;
};

class UnitsStructuresPush : public UnitsStructuresProps, public ::testing::WithParamInterface<PushCase> {};

TEST_P(UnitsStructuresPush, ThrowsThePropAlongTheRamming) {
  const PushCase& c = GetParam();
  PropObject* prop = Prop("PUSH_AROUND BOUNCES");
  prop->Die(Toucher(kClassAITank, c.attackerX, 5000, Vector3{c.speedX, 0.0f, 0.0f}));
  ASSERT_EQ(battle.wrecks.size(), 1u);
  const WreckageSpawn& w = battle.wrecks[0];
  EXPECT_NEAR(w.placement.velocity.x, c.thrown, 1e-4);
  EXPECT_EQ(w.flags, 0xC013u);
  EXPECT_EQ(w.bounce, -1);
  EXPECT_EQ(w.placement.pitchRate, 5);
}

INSTANTIATE_TEST_SUITE_P(UnitsStructures, UnitsStructuresPush,
                         ::testing::Values(PushCase{"FromBehindAt10", 4900, 10, 15},
                                           PushCase{"MovingAway", 4900, -10, 0}),
                         [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// Four pairings of class and behaviour, and each must leave two wrecks: for these classes the
// burst wins over the prop's own topple or shove.
TEST_F(UnitsStructuresProps, ASoldierOrAnAavBurstsAnyProp) {
  for (int classId : {kClassSoldier, kClassAAV}) {
    for (const char* extra : {"TOPPLE_OVER", "PUSH_AROUND"}) {
      battle.wrecks.clear();
      PropObject* prop = Prop(extra);
      prop->Die(Toucher(classId, 4990, 5000, Vector3{5.0f, 0.0f, 0.0f}));
      EXPECT_EQ(battle.wrecks.size(), 2u) << classId << " " << extra;
    }
  }
}

TEST_F(UnitsStructuresProps, MineCollPropsCarryBothMineFlags) {
  PropObject* mine = Prop("MINE_COLL");
  EXPECT_EQ(mine->m_flags & (OF_MINE_COLLISION | OF_SMALL_HIT_SPHERE), OF_MINE_COLLISION | OF_SMALL_HIT_SPHERE);
  // A fresh attrib is needed here, since propAttrib still holds MINE_COLL and would give the
  // second prop the same flags.
  UnitAttrib plainProp;
  PropObject* other = Prop(nullptr, &plainProp);
  EXPECT_EQ(other->m_flags & (OF_MINE_COLLISION | OF_SMALL_HIT_SPHERE), 0u);
  EXPECT_EQ(other->m_flags & (OF_NO_AVOID | OF_NEVER_TARGETED), OF_NO_AVOID | OF_NEVER_TARGETED);
}

TEST_F(UnitsStructuresProps, ASecondTouchOfAQueuedPropDoesNothing) {
  net.network = net.manager = true;
  PropObject* prop = Prop(nullptr);
  TestUnit* tank = Toucher(kClassHumanTank, 4990, 5000, Vector3{});
  Touch(prop, tank);
  // No flush runs between the touches, so the second one meets a prop whose removal is queued but
  // not yet done. One report and two wrecks are the yield of a single burst.
  Touch(prop, tank);
  EXPECT_EQ(net.destroyed.size(), 1u);
  EXPECT_EQ(battle.wrecks.size(), 2u);
}

}  // namespace
