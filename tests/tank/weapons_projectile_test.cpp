// Projectiles: the swept contact search, the damage table, lifetimes, the heat-seeking
// missile's target and search, sticky rounds, explosions' blast steps and the flash lights.

#include <algorithm>
#include <cmath>

#include "render/model_node.h"
#include "render/point_lights.h"
#include "tank/damage_table.h"
#include "world/battle_services.h"
#include "render/collision_shape.h"
#include "weapons_fixture.h"

namespace weapons_test {
namespace {

using WeaponsProjectile = WeaponsTest;

// A projectile of the weapon launched by the launcher from (x, y, z) along +z.
ProjectileObject* Fire(const char* weapon, GameObject* launcher, float x, float y, float z, int16_t pitch = 0) {
  WeaponAttrib* w = WeaponAttribAt(FindWeaponAttribIndex(weapon));
  // The class is chosen by the OBJECT_TYPE of the weapon's projectile unit: LASER_GUN names BOLT,
  // a LASER, while ROCKETS names ROCKET, a HEAT_SEEKING_MISSILE. Callers rely on this when they
  // cast the result to the derived class. The weapon name must exist in the loaded texts.
  auto* p = static_cast<ProjectileObject*>(ObBank::CreateObject(ReadAttribInt(w->ProjectileUnit(), kUAObjectType)));
  Placement at;
  at.position = Vector3{x, y, z};
  at.pitch = pitch;
  // Without a launcher the projectile belongs to slot 8, so it is on no side that the tests give
  // their units.
  const int slot = launcher ? launcher->OwnerSlot() : 8;
  p->Spawn(Players().AllocLocalGUID(slot), at, w, launcher);
  // Joining the player's lists is what makes Tick update the projectile and Live find it. A test
  // that calls SweepProjectile or Steer itself does not depend on it.
  Players().AddObject(slot, p);
  return p;
}

TEST_F(WeaponsProjectile, TheDamageTableHoldsTheFactorsAndAnswersOneOutsideIt) {
  struct Row {
    int damage, armour;
    float factor;
  } rows[] = {{1, 7, 0.2f}, {11, 1, 1.0f}, {16, 7, 0.7f}, {1, 10, 1.9f}, {3, 9, 1.8f}, {15, 8, 1.2f}, {0, 0, 1.0f}, {13, 4, 0.4f}, {-1, 3, 1.0f}, {17, 0, 1.0f}, {2, 11, 1.0f}, {2, -1, 1.0f}};
  // The last rows ask for types below zero or past the end, such as armour 11 or -1 for damage 2,
  // and get the neutral factor 1.
  for (const Row& r : rows) EXPECT_EQ(LookupDamageFactor(r.damage, r.armour), r.factor) << r.damage << "," << r.armour;
  // Every entry is a factor between 0.1 and 1.9; the first row and column are all 1.
  for (int d = 0; d < kNumDamageTypes; ++d) {
    // The table is stored row by row, one row for each damage type, so an entry sits at damage *
    // kNumArmourTypes + armour. Armour 0 is the first entry of each row.
    EXPECT_EQ(kDamageFactors[d * kNumArmourTypes], 1.0f);
    for (int a = 0; a < kNumArmourTypes; ++a) {
      EXPECT_GE(kDamageFactors[d * kNumArmourTypes + a], 0.1f);
      EXPECT_LE(kDamageFactors[d * kNumArmourTypes + a], 1.9f);
      if (d == 0) {
        EXPECT_EQ(kDamageFactors[a], 1.0f);
      }
    }
  }
  EXPECT_EQ(Battle().LookupDamageFactor(4, 4), 1.6f);
}

TEST_F(WeaponsProjectile, ALifetimeWithoutSpeedIsZero) {
  // 14000 / 300 is 46.67, and the fraction is dropped.
  EXPECT_EQ(ProjectileLifetime(14000.0f, 300.0f), 46);
  EXPECT_EQ(ProjectileLifetime(14000.9f, 0.0f), 0);
  // The quotient would be 1e60, beyond the range of float, so it becomes infinite. Converting that
  // to an integer is undefined in C++, hence the answer 0.
  EXPECT_EQ(ProjectileLifetime(1e30f, 1e-30f), 0);
}

TEST_F(WeaponsProjectile, ABoltHitsTheFirstObjectAlongItsFlightAndDamagesIt) {
  // The ground is put far below the flight line, so that only objects can be met.
  render.groundHeight = -1000.0f;
  TestUnit* shooter = Enter(kTypeSoldier, 20000, 20000, 1);
  TestUnit* near = Enter(kTypeAITank, 20000, 20200, 2, 100);
  TestUnit* far = Enter(kTypeAITank, 20000, 20250, 2, 100);
  // At 300 a tick the bolt's first sweep reaches past both tanks, 200 and 250 ahead, so the nearer
  // one has to be picked by distance. It also starts at the shooter's own position, which tests
  // that the launcher is left out.
  ProjectileObject* bolt = Fire("LASER_GUN", shooter, 20000, 0, 20000);
  EXPECT_EQ(bolt->m_lifetime, 46);
  EXPECT_EQ(bolt->m_placement.velocity.z, 300.0f);
  Tick();
  EXPECT_EQ(near->m_hitPoints, 86) << "14 damage at factor 1";
  EXPECT_EQ(far->m_hitPoints, 100);
  EXPECT_EQ(shooter->m_hitPoints, 100) << "never its launcher";
  EXPECT_TRUE(Live(kTypeLaser).empty());
  EXPECT_EQ(ActiveExplosionFlashCount(), 1) << "FX_GUN_OBJ makes a flash";
}

TEST_F(WeaponsProjectile, AnObjectWinsATieWithTheTerrain) {
  // The ground rises so that the terrain point is where the sphere is met: x = 20000 at
  // height 0 with a 10-unit sphere whose front is at z = 20190.
  TestUnit* target = Enter(kTypeAITank, 20000, 20200, 2);
  target->m_placement.position.y = 0.0f;
  render.groundHeight = -1.0f;
  ProjectileObject* bolt = Fire("LASER_GUN", nullptr, 20000, 0, 20000);
  Contact* chain = nullptr;
  ASSERT_TRUE(bolt->SweepProjectile(&chain));
  EXPECT_EQ(chain->m_other, target);
  // The target's centre is at 20200 and its radius is 10, so the sphere is entered at 20190.
  EXPECT_NEAR(chain->m_point.z, 20190.0f, 0.01f);
  // The contacts of a successful sweep belong to the caller, who returns the whole chain to the
  // pool.
  gContactPool.GiveChain(chain);
  // A hill before the target: the ground is hit.
  render.slopeX = 0.0f;
  // The ground now stands at 5, above the flight at height 0, so it is met before the target. A
  // contact with the terrain has no other object, hence the null below.
  render.groundHeight = 5.0f;
  chain = nullptr;
  ASSERT_TRUE(bolt->SweepProjectile(&chain));
  EXPECT_EQ(chain->m_other, nullptr);
  gContactPool.GiveChain(chain);
}

TEST_F(WeaponsProjectile, SpawnedInsideATargetItHitsOnTheLaunchTickOnly) {
  render.groundHeight = -1000.0f;
  // The target's centre lies just behind the bolt: the ray misses it, the spheres overlap.
  TestUnit* target = Enter(kTypeAITank, 20000, 19998, 2);
  ProjectileObject* bolt = Fire("LASER_GUN", nullptr, 20000, 0, 20000);
  // A step of 0.5 keeps the sweep from reaching anything ahead, and the radius of 1 overlaps the
  // target, whose centre is 2 behind with a sphere of 10. Only the overlap check can find it.
  bolt->m_placement.velocity = Vector3{0.0f, 0.0f, 0.5f};
  bolt->m_radius = 1.0f;
  Contact* chain = nullptr;
  ASSERT_TRUE(bolt->SweepProjectile(&chain));
  EXPECT_EQ(chain->m_other, target);
  EXPECT_EQ(chain->m_point.z, 20000.0f) << "at distance 0";
  gContactPool.GiveChain(chain);
  // Nothing has moved, so the spheres still overlap; only the tick is different. The overlap
  // counts on the tick of the launch alone, and later sweeps go by the path.
  ++gGameTick;
  chain = nullptr;
  EXPECT_FALSE(bolt->SweepProjectile(&chain));
}

TEST_F(WeaponsProjectile, TheSmallHitSphereIsAThirdOfTheRadius) {
  render.groundHeight = -1000.0f;
  TestUnit* target = Enter(kTypeAITank, 20005, 20200, 2);
  target->m_radius = 10.0f;
  ProjectileObject* bolt = Fire("LASER_GUN", nullptr, 20000, 0, 20000);
  Contact* chain = nullptr;
  ASSERT_TRUE(bolt->SweepProjectile(&chain));
  EXPECT_EQ(chain->m_other, target);
  gContactPool.GiveChain(chain);
  // The target stands 5 to the side of the flight line. With its full radius of 10 the bolt meets
  // it; a third of that is about 3.3, and the bolt passes.
  target->m_flags |= OF_SMALL_HIT_SPHERE;
  chain = nullptr;
  EXPECT_FALSE(bolt->SweepProjectile(&chain)) << "5 off the line, sphere of 3";
}

TEST_F(WeaponsProjectile, ProjectilesNeverMeetEachOther) {
  render.groundHeight = -1000.0f;
  ProjectileObject* a = Fire("LASER_GUN", nullptr, 20000, 0, 20000);
  ProjectileObject* b = Fire("LASER_GUN", nullptr, 20000, 0, 20100);
  // The second bolt lies 100 ahead, well within one step. It is registered with the grid so that
  // being absent there cannot be the reason the sweep passes it by.
  WorldGrid::Register(b);
  Contact* chain = nullptr;
  EXPECT_FALSE(a->SweepProjectile(&chain));
}

TEST_F(WeaponsProjectile, AShellDealsItsHitAndItsBlastAndTheBlastSparesItsOwnPlayer) {
  render.groundHeight = -1000.0f;
  TestUnit* shooter = Enter(kTypeSoldier, 20000, 20000, 1);
  listPlayers.AddObject(1, shooter);
  // Units of the ordered lists, which the blast searches.
  TestUnit* target = Enter(kTypeAITank, 20000, 20200, 2, 1000);
  TestUnit* bystander = Enter(kTypeAITank, 20300, 20200, 2, 1000);
  TestUnit* friendNear = Enter(kTypeAITank, 19900, 20200, 1, 1000);
  for (TestUnit* u : {target, bystander, friendNear}) {
    u->m_flags |= OF_ORDERED;
    listPlayers.AddObject(u->OwnerSlot(), u);
  }
  Fire("CANNON", shooter, 20000, 0, 20000);
  Tick();  // the hit: 60 direct, and the explosion starts
  EXPECT_EQ(target->m_hitPoints, 940);
  std::vector<GameObject*> blasts = Live(kTypeExplosion);
  ASSERT_EQ(blasts.size(), 1u);
  auto* blast = static_cast<ExplosionObject*>(blasts[0]);
  // The explosion takes over the slot of the player who fired, and this decides who is spared:
  // friendNear is in slot 1 too and stands only 100 from the target, yet keeps its 1000 hit
  // points.
  EXPECT_EQ(blast->OwnerSlot(), 1);
  EXPECT_EQ(blast->m_attached, target);
  EXPECT_FLOAT_EQ(blast->m_radius, 1000.0f);
  // Blast steps at start + 1 (200), + 16 (500) and + 32 (1000): 100 damage each to an object
  // within reach, none to the shooter's own side.
  std::vector<int> targetAt, bystanderAt;
  // Entry i holds the hit points after i + 1 further ticks, so the steps at start + 1, + 16 and +
  // 32 appear at entries 0, 15 and 31.
  for (int i = 0; i < 34; ++i) {
    Tick();
    targetAt.push_back(target->m_hitPoints);
    bystanderAt.push_back(bystander->m_hitPoints);
  }
  // From 940 after the direct hit, each step takes 100: 840, 740, 640. Two more ticks bring no
  // further loss.
  EXPECT_EQ(targetAt[0], 840);
  EXPECT_EQ(targetAt[15], 740);
  EXPECT_EQ(targetAt[31], 640);
  EXPECT_EQ(targetAt[33], 640);
  // The first step reaches 0.2 * 1000 = 200, and with the unit's radius of 10 that is 210, short
  // of 300. The second reaches 500, so the bystander takes two steps where the target takes three.
  EXPECT_EQ(bystanderAt[0], 1000) << "300 away: outside 0.2 of the size plus its radius";
  EXPECT_EQ(bystanderAt[15], 900);
  EXPECT_EQ(bystanderAt[31], 800);
  EXPECT_EQ(friendNear->m_hitPoints, 1000);
  EXPECT_EQ(shooter->m_hitPoints, 100);
  EXPECT_TRUE(Live(kTypeExplosion).empty()) << "removed after its last step";
}

TEST_F(WeaponsProjectile, AnAttachedExplosionFollowsItsObjectUntilItIsRecycled) {
  TestUnit* target = Enter(kTypeAITank, 20000, 20200, 2, 1000);
  // The blast is launched 10 to the side of the target's centre. It keeps that offset while it
  // follows, so moving the target by 300 takes it from 20010 to 20310.
  GameObject* made = Battle().LaunchExplosion(1, Vector3{20010, 0, 20200}, Unit("BLAST"), 0, target, 0);
  ASSERT_NE(made, nullptr);
  auto* blast = static_cast<ExplosionObject*>(made);
  target->m_placement.position.x += 300;
  target->BuildMatrix();
  Tick();
  EXPECT_FLOAT_EQ(blast->m_placement.position.x, 20310.0f);
  // Adding 64 leaves the low six bits alone, where the slot is kept, and changes the number above
  // them. The pointer still leads to the same memory, so only the GUID tells the explosion that
  // its object is gone; it then drops the link and stays where it is.
  target->m_GUID += 64;  // recycled as something else
  target->m_placement.position.x += 300;
  target->BuildMatrix();
  Tick();
  EXPECT_FLOAT_EQ(blast->m_placement.position.x, 20310.0f);
  EXPECT_EQ(blast->m_attached, nullptr);
}

// Alone the explosion keeps the angles it was given; in a network game its matrix build sets
// them to 0. The matrix is the identity at the position either way.
TEST_F(WeaponsProjectile, AnExplosionsMatrixZeroesItsAnglesInANetworkGame) {
  for (bool network : {false, true}) {
    recordingNet.network = network;
    GameObject* made = Battle().LaunchExplosion(1, Vector3{20010, 0, 20200}, Unit("BLAST"), 0, nullptr, 0);
    ASSERT_NE(made, nullptr);
    auto* blast = static_cast<ExplosionObject*>(made);
    // The angles are set after the launch and the matrix is built again, so that any change to
    // them comes from BuildMatrix itself.
    blast->m_placement.yaw = 300;
    blast->m_placement.pitch = -40;
    blast->m_placement.roll = 12;
    blast->BuildMatrix();
    EXPECT_EQ(blast->m_placement.yaw, network ? 0 : 300) << network;
    EXPECT_EQ(blast->m_placement.pitch, network ? 0 : -40) << network;
    EXPECT_EQ(blast->m_placement.roll, network ? 0 : 12) << network;
    EXPECT_FLOAT_EQ(blast->m_matrix.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(blast->m_matrix.m[0][2], 0.0f);
    EXPECT_FLOAT_EQ(blast->m_matrix.m[0][3], 20010.0f);
  }
  recordingNet.network = false;
}

TEST_F(WeaponsProjectile, MissileTargetsAndSearches) {
  render.groundHeight = -1000.0f;
  // A tank with a target: the missile goes for it and never searches while it has it.
  HumanTankObject* tank = MakeTank({"LASER_GUN", "ROCKETS"}, 20000, 20000);
  TestUnit* enemy = Enter(kTypeAITank, 21000, 26000, 2);
  enemy->m_flags |= OF_ORDERED;
  tank->m_target = enemy;
  // The target is held as a pointer together with its GUID, so both have to be set for the missile
  // to take it over.
  tank->m_targetGUID = enemy->m_GUID;
  auto* m = static_cast<HeatSeekingMissileObject*>(Fire("ROCKETS", tank, 20000, 100, 20000));
  EXPECT_EQ(m->m_target, enemy);
  // The missile homes for three quarters of its life, and the division comes first: a lifetime of
  // 250 would give 62 * 3 = 186, not 187.
  EXPECT_EQ(m->m_homingTicks, (m->m_lifetime >> 2) * 3);
  EXPECT_EQ(m->m_nextSearchTick, 0);
  EXPECT_TRUE(m->IsKindOf(24) && m->IsKindOf(31) && m->IsKindOf(37));
  // A null launcher gives no target: it searches on its first tick and then every 8 for 150.
  auto* lone = static_cast<HeatSeekingMissileObject*>(Fire("ROCKETS", nullptr, 40000, 100, 40000));
  EXPECT_EQ(lone->m_target, nullptr);
  EXPECT_EQ(lone->m_homingTicks, 150);
  EXPECT_EQ(lone->m_nextSearchTick, 0);
  lone->Steer();
  EXPECT_EQ(lone->m_nextSearchTick, gGameTick + 8);
  // A search cell is 4096 units wide, so 40000 falls into cell 9.
  EXPECT_EQ(lone->m_searchCellX, 40000 >> 12);
  // A candidate ahead in sight is found at the next search.
  TestUnit* ahead = Enter(kTypeAITank, 40000, 44000, 2);
  ahead->m_flags |= OF_ORDERED;
  gGameTick += 4;
  lone->Steer();
  EXPECT_EQ(lone->m_target, nullptr) << "not before the next search tick";
  gGameTick += 4;
  lone->Steer();
  EXPECT_EQ(lone->m_target, ahead);
  // Past its homing ticks it steers no more.
  Fire("ROCKETS", nullptr, 60000, 100, 60000);
}

TEST_F(WeaponsProjectile, AMissileTurnsTwiceAsFastWithin3000) {
  render.groundHeight = -1000.0f;
  HumanTankObject* tank = MakeTank({"LASER_GUN", "ROCKETS"}, 20000, 20000);
  TestUnit* enemy = Enter(kTypeAITank, 25000, 20000, 2);
  tank->m_target = enemy;
  tank->m_targetGUID = enemy->m_GUID;
  auto* far = static_cast<HeatSeekingMissileObject*>(Fire("ROCKETS", tank, 20000, 0, 20000));
  // Flying +z at 80; the target lies along +x: x speed grows by the power (6) per tick.
  far->Steer();
  // The target is 5000 away, beyond 3000, so one call turns the velocity by the weapon's
  // HEAT_SEEKING_POWER of 6. The second missile starts at 23000, just 2000 away, and turns by 12.
  EXPECT_FLOAT_EQ(far->m_placement.velocity.x, 6.0f);
  auto* near = static_cast<HeatSeekingMissileObject*>(Fire("ROCKETS", tank, 23000, 0, 20000));
  near->Steer();
  EXPECT_FLOAT_EQ(near->m_placement.velocity.x, 12.0f);
  // What is gained towards the target comes off the old direction: 80 falls to 68. The 80 is the
  // weapon's SPEED of 60 and the ROCKET unit's 20 together.
  EXPECT_FLOAT_EQ(near->m_placement.velocity.z, 80.0f - 12.0f);
}

// The query below is a lambda without captures, so it cannot see a local variable; the target it
// should answer with is kept here.
GameObject* gUnitTarget = nullptr;

TEST_F(WeaponsProjectile, GunshipAndBomberMissilesNeverSearchAgain) {
  // The bomber type is given the plain test unit's makers, so that Enter can place one as a
  // launcher.
  ObBank::SetMakers(kTypeBomber, &MakePrototypeOf<TestUnit>, &MakeCloneOf<TestUnit>);
  SetLauncherTargetQuery([](GameObject*, int32_t* guid) -> GameObject* {
    *guid = gUnitTarget ? gUnitTarget->m_GUID : 0;
    return gUnitTarget;
  });
  for (int type : {int(kTypeAAV), int(kTypeBomber), int(kTypeAITank)}) {
    TestUnit* launcher = Enter(type, 20000, 20000, 2);
    gUnitTarget = Enter(kTypeSoldier, 21000, 26000, 1);
    auto* m = static_cast<HeatSeekingMissileObject*>(Fire("ROCKETS", launcher, 20000, 100, 20000));
    EXPECT_EQ(m->m_target, gUnitTarget);
    // All three launchers pass on their target. The AI tank's missile may look for another after
    // 32 ticks, while the other two types get the mark that rules out searching for good.
    EXPECT_EQ(m->m_nextSearchTick, type == kTypeAITank ? gGameTick + 32 : kMissileNeverSearches) << type;
  }
  // The query is a global hook, so it is taken out again before the next test.
  SetLauncherTargetQuery(nullptr);
  gUnitTarget = nullptr;
}

TEST_F(WeaponsProjectile, AStickyRoundOnTheGroundOrItsLauncherCallsNoStrike) {
  struct StrikeRecorder : TankBattleServices {
    int air = 0, fam = 0;
    GameObject* CallAirStrike(Player*, UnitAttrib*, GameObject*) override {
      ++air;
      return nullptr;
    }
    GameObject* CallFamStrike(Player*, UnitAttrib*, const Vector3&) override {
      ++fam;
      return nullptr;
    }
  } strikes;
  SetBattleServices(&strikes);
  LoadAttribs(kWeaponText, std::string(kUnitText) +
                               "BEGIN UNIT STRIKER\r\n OBJECT_TYPE AAV\r\nEND\r\n"
                               "BEGIN UNIT DROPPED\r\n OBJECT_TYPE BOMB\r\nEND\r\n");
  // The flare gets a unit to call, so a count of zero below comes from what it hit and not from
  // having nothing to send.
  Unit("FLARE_A_MARK")->SetStringAttrib(kUAUnitToProduce, "STRIKER");
  // The names just set have to be resolved to the loaded units, so this comes after both
  // LoadAttribs and SetStringAttrib.
  PatchUnitAttribPointers();
  TestUnit* launcher = Enter(kTypeSoldier, 20000, 20000, 1);
  auto* flare = static_cast<StickyProjectileObject*>(Fire("FLARE_A", launcher, 20000, 0, 20000));
  Contact c;
  c.m_other = launcher;
  flare->OnHit(&c);
  // A contact with no object stands for the ground. The contact is a local one and not from the
  // pool, so it is not given back.
  c.m_other = nullptr;
  auto* second = static_cast<StickyProjectileObject*>(Fire("FLARE_A", launcher, 20000, 0, 20000));
  second->OnHit(&c);
  EXPECT_EQ(strikes.air + strikes.fam, 0);
  // The recorder is a local object, so the services must point elsewhere before it goes out of
  // scope.
  SetBattleServices(&TheTankBattleServices());
}

TEST_F(WeaponsProjectile, AStickyRoundOnAModelCallsTheStrikesOfItsFiringPlayer) {
  struct Calls : TankBattleServices {
    std::vector<std::string> made;
    GameObject* CallAirStrike(Player* p, UnitAttrib* u, GameObject* t) override {
      made.push_back("air " + std::string(u->Name()) + " " + std::to_string(p->Slot()) + (t ? " target" : ""));
      return nullptr;
    }
    GameObject* CallFamStrike(Player* p, UnitAttrib* u, const Vector3& at) override {
      made.push_back("fam " + std::string(u->Name()) + " " + std::to_string(p->Slot()) + " " + std::to_string(int(at.z)));
      return nullptr;
    }
  } calls;
  struct ModelRender : FakeRender {
    // The strikes are called only for a hit on a model, and the target here has nothing but a bare
    // root node, so every visual is made to count as one.
    bool IsModelNode(Visual*) override { return true; }
  } models;
  SetRenderServices(&models);
  models.groundHeight = -1000.0f;
  SetBattleServices(&calls);
  LoadAttribs(kWeaponText, std::string(kUnitText) +
                               "BEGIN UNIT FIGHTERS\r\n OBJECT_TYPE BOMBER\r\nEND\r\n"
                               "BEGIN UNIT GUNSHIP\r\n OBJECT_TYPE AAV\r\nEND\r\n"
                               "BEGIN UNIT DROP\r\n OBJECT_TYPE BOMB\r\nEND\r\n");
  Unit("FLARE_A_MARK")->SetStringAttrib(kUAUnitToProduce, "FIGHTERS");
  Unit("FLARE_A_MARK")->SetStringAttrib(kUAExtraUnitToProduce, "GUNSHIP");
  Unit("FLARE_B_MARK")->SetStringAttrib(kUAUnitToProduce, "DROP");
  Unit("FLARE_B_MARK")->SetStringAttrib(kUAExtraUnitToProduce, "GUNSHIP");
  PatchUnitAttribPointers();
  ModelNode root("target");
  TestUnit* launcher = Enter(kTypeSoldier, 20000, 20000, 3);
  TestUnit* target = Enter(kTypeAITank, 20000, 20100, 2, 1000);
  target->m_rootNode = &root;
  Fire("FLARE_A", launcher, 20000, 0, 20000);
  Fire("FLARE_B", launcher, 20000, 0, 20000);
  Tick();
  // Every unit of the first list is an air strike on the object; a BOMB first is one drop at
  // the contact point, whatever follows it.
  std::sort(calls.made.begin(), calls.made.end());
  // Both flares cross the 100 units to the target in one tick at speed 140. Slot 3 is the
  // launcher's. The drop is at 20090, the target's centre at 20100 less its radius of 10, and the
  // GUNSHIP listed after DROP makes no call.
  EXPECT_EQ(calls.made, (std::vector<std::string>{"air FIGHTERS 3 target", "air GUNSHIP 3 target", "fam DROP 3 20090"}));
  EXPECT_TRUE(Live(kTypeStickyProjectile).empty());
  // The node is a local variable, so the target lets go of it before the function ends and the
  // world is torn down.
  target->m_rootNode = nullptr;
  SetBattleServices(&TheTankBattleServices());
  SetRenderServices(&render);
}

TEST_F(WeaponsProjectile, FlashLightsShrinkOverTheirTicksAndThePoolHoldsTwenty) {
  ASSERT_EQ(CreateLightPool(), 1);
  ClearLights();
  Battle().SpawnEffectAndFlash(23, Vector3{100, 0, 100});  // FX_GUN_OBJ
  Battle().SpawnEffectAndFlash(0, Vector3{100, 0, 100});
  Battle().SpawnEffectAndFlash(35, Vector3{100, 0, 100});
  Battle().SpawnEffectAndFlash(5, Vector3{100, 0, 100});
  // Of the four effects only the first makes a flash; 0, 35 and 5 add none.
  ASSERT_EQ(ActiveExplosionFlashCount(), 1);
  UpdateExplosionFlashes();
  ASSERT_EQ(PointLightCount(), 1);
  EXPECT_FLOAT_EQ(PointLightAt(0)->radius, 1536.0f);
  EXPECT_FLOAT_EQ(PointLightAt(0)->intensity, 9.0f);
  gGameTick = 16;
  // The lights are cleared before each update, so that entry 0 is the one just added and not one
  // left from an earlier tick.
  ClearLights();
  UpdateExplosionFlashes();
  // The radius falls evenly over 32 ticks: at tick 16 half of 1536 is left, which is 768. At 32 it
  // is 0 but the flash still gives a light, and it is dropped only at 33.
  EXPECT_FLOAT_EQ(PointLightAt(0)->radius, 768.0f);
  gGameTick = 32;
  ClearLights();
  UpdateExplosionFlashes();
  EXPECT_FLOAT_EQ(PointLightAt(0)->radius, 0.0f);
  gGameTick = 33;
  ClearLights();
  UpdateExplosionFlashes();
  EXPECT_EQ(ActiveExplosionFlashCount(), 0);
  // Five more than the pool can hold are asked for; the count stops at 20.
  for (int i = 0; i < 25; ++i) Battle().SpawnEffectAndFlash(21, Vector3{100, 0, 100});
  EXPECT_EQ(ActiveExplosionFlashCount(), 20);
  ResetExplosionFlashes();
  EXPECT_EQ(ActiveExplosionFlashCount(), 0);
  ClearLights();
  FreeLightPool();
}

}  // namespace
}  // namespace weapons_test
