// The computer tank's combat: the turret's arcs and pitch limits, the alignment it needs to
// fire, the line of fire, the attack choice of AI_TYPE, the attack orders, attacks of a tank
// controlled elsewhere, the wreckage it throws and its save record.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/core/lookup_tables.h"
#include "app/files/save_stream.h"
#include "render/otf_char_mesh.h"
#include "tank/tank_makers.h"
#include "tank/weapon_system.h"
#include "tank/wreckage.h"
#include "render/wreckage_models.h"
#include "units_tanks_fixture.h"
#include "app/core/object_types.h"

namespace {

constexpr float kX = 20000.0f, kZ = 20000.0f;

}  // namespace

// No tick turns the turret in these tests. A first Aim takes the yaw and pitch goals, the test
// then sets m_turretYaw and m_barrelPitch by hand, and a second Aim from the same places with the
// same draws finds the same goals and decides whether to fire.
class UnitsTanksAim : public UnitsTanksTest {
 protected:
  // The tank aims at the target (its m_target) once; the goals it took.
  void Aim(AITankObject* tank, GameObject* target) {
    tank->m_target = target;
    tank->m_targetGUID = target->m_GUID;
    Draws({0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    tank->AimAndFire();
  }
  // Angles run 2048 to the circle, with 0 along +z and 512 along +x: angle 512 at distance 3000 is
  // (kX + 3000, kZ). Slot 0 makes the target an enemy of the world player's tanks.
  WalkingUnit* At(int angle, float distance, float height = 300.0f, int slot = 0) {
    WalkingUnit* u = Target(kX + distance * TableSin(angle), kZ + distance * TableCos(angle), slot);
    u->m_placement.position.y = height;
    return u;
  }
};

struct ArcCase {
  const char* record;
  int angle;  // of the target
  int goal;   // the yaw goal taken
};

class UnitsTanksArc : public UnitsTanksAim, public ::testing::WithParamInterface<ArcCase> {};

// Outside the arc the goal is the nearer end, measured round the circle. For ARC_TANK a target at
// 1700 is 676 past 1024 but 860 short of 512 by way of 0, so the goal is 1024. For ACROSS_TANK
// 1024 lies 512 from both ends, and the start, 1536, is the one expected.
TEST_P(UnitsTanksArc, TheYawGoalKeepsToTheTurretArc) {
  AITankObject* tank = Tank(kX, kZ, kWorldPlayerSlot, GetParam().record);
  Aim(tank, At(GetParam().angle, 3000.0f));
  EXPECT_NEAR(tank->m_turretYawGoal, GetParam().goal, 1);
}

// TANK turns all round; ARC_TANK from 512 to 1024; ACROSS_TANK from 1536 through 0 to 512.
INSTANTIATE_TEST_SUITE_P(UnitsTanksCombat, UnitsTanksArc,
                         ::testing::Values(ArcCase{"TANK", 512, 512}, ArcCase{"TANK", 1536, 1536},
                                           ArcCase{"ARC_TANK", 700, 700}, ArcCase{"ARC_TANK", 1536, 1024},
                                           ArcCase{"ARC_TANK", 100, 512}, ArcCase{"ARC_TANK", 1700, 1024},
                                           ArcCase{"ACROSS_TANK", 100, 100}, ArcCase{"ACROSS_TANK", 1800, 1800},
                                           ArcCase{"ACROSS_TANK", 800, 512}, ArcCase{"ACROSS_TANK", 1024, 1536},
                                           ArcCase{"ACROSS_TANK", 1300, 1536}));

// A and B hold the smaller and the larger angle here. In the plain mode the turret keeps between
// them, 512 to 1024; in the across mode it keeps outside them, from B = 1536 up through 0 to A =
// 512. Code that reads A as the start must look at m_yawArcMode first.
TEST_F(UnitsTanksAim, CombatArcModesFromTheAttributes) {
  EXPECT_EQ(Tank(kX, kZ, 8, "TANK")->m_yawArcMode, kYawArcFree);
  AITankObject* arc = Tank(kX + 2000.0f, kZ, 8, "ARC_TANK");
  EXPECT_EQ(arc->m_yawArcMode, kYawArcPlain);
  EXPECT_EQ(arc->m_yawArcA, 512);
  EXPECT_EQ(arc->m_yawArcB, 1024);
  AITankObject* across = Tank(kX + 4000.0f, kZ, 8, "ACROSS_TANK");
  EXPECT_EQ(across->m_yawArcMode, kYawArcAcross);
  EXPECT_EQ(across->m_yawArcB, 1536);  // the start
  EXPECT_EQ(across->m_yawArcA, 512);   // the end
  // Pitch is positive downward: 113 of 2048 is about 20 degrees down and -227 about 40 degrees up.
  EXPECT_EQ(across->m_pitchLimitLow, 113);
  EXPECT_EQ(across->m_pitchLimitHigh, -227);
}

TEST_F(UnitsTanksAim, CombatThePitchGoalKeepsToItsLimits) {
  AITankObject* tank = Tank(kX, kZ);
  Aim(tank, At(0, 3000.0f, 8000.0f));  // far above
  EXPECT_EQ(tank->m_barrelPitchGoal, -227);
  AITankObject* low = Tank(kX + 6000.0f, kZ);
  WalkingUnit* below = Target(kX + 6000.0f, kZ + 1000.0f, 0);
  below->m_placement.position.y = -4000.0f;
  Aim(low, below);
  EXPECT_EQ(low->m_barrelPitchGoal, 113);
  // In between the goal is the angle itself: down toward a target level with the hull.
  AITankObject* level = Tank(kX + 12000.0f, kZ);
  WalkingUnit* ahead = Target(kX + 12000.0f, kZ + 3000.0f, 0);
  ahead->m_placement.position.y = 100.0f;
  Aim(level, ahead);
  EXPECT_GT(level->m_barrelPitchGoal, 0);
  // 30 units are about 5 degrees; the bound shows that the goal is the small true angle and not
  // the limit of 113.
  EXPECT_LT(level->m_barrelPitchGoal, 30);
}

struct AlignCase {
  int intelligence;
  int off;  // turret yaw short of the goal
  bool fires;
};

class UnitsTanksAlign : public UnitsTanksAim, public ::testing::WithParamInterface<AlignCase> {};

// The cases sit on both sides of the tolerance: 14 + 29.7 = 43.7 lets 43 fire and holds 44 back.
// The test sets intelligence alone, so these numbers also rest on the tank's own aggression of 99.
TEST_P(UnitsTanksAlign, FiresOnlyWithinTheAlignmentTolerance) {
  AITankObject* tank = Tank(kX, kZ);
  tank->m_intelligence = GetParam().intelligence;
  WalkingUnit* t = At(300, 3000.0f);
  gGameTick = 1000;
  Aim(tank, t);
  tank->m_turretYaw = int16_t(tank->m_turretYawGoal - GetParam().off);
  tank->m_barrelPitch = tank->m_barrelPitchGoal;
  Aim(tank, t);
  EXPECT_EQ(tank->m_fireRequest[0] != 0, GetParam().fires);
}

// Intelligence 99: one tick's turn (14); intelligence 0 and aggression 99: 14 + 29.7.
INSTANTIATE_TEST_SUITE_P(UnitsTanksCombat, UnitsTanksAlign,
                         ::testing::Values(AlignCase{99, 13, true}, AlignCase{99, 14, true}, AlignCase{99, 15, false},
                                           AlignCase{0, 43, true}, AlignCase{0, 44, false}));

TEST_F(UnitsTanksAim, CombatWeaponOneFiresWhenWeaponZeroIsNotReadyAndHasRounds) {
  AITankObject* tank = Tank(kX, kZ);
  WalkingUnit* t = At(0, 3000.0f);
  gGameTick = 1000;
  Aim(tank, t);
  tank->m_turretYaw = tank->m_turretYawGoal;
  tank->m_barrelPitch = tank->m_barrelPitchGoal;
  ASSERT_NE(tank->m_weapons[1], nullptr);
  // Ten ticks since the burst, of the 30 it must wait, so weapon 0 is not ready at tick 1000.
  tank->m_weapons[0]->m_lastBurstTick = 990;  // BURST_RATE 30
  Aim(tank, t);
  EXPECT_EQ(tank->m_fireRequest[0], 0);
  EXPECT_EQ(tank->m_fireRequest[1], 1);
  // No line here clears the request of 1 left by the last aim; AimAndFire has to bring it back to
  // 0 itself when the rounds are gone.
  tank->m_weapons[1]->m_ammo = 0;
  Aim(tank, t);
  EXPECT_EQ(tank->m_fireRequest[1], 0);
}

TEST_F(UnitsTanksAim, CombatAnAllyOfNoImportanceNeverBlocksTheLineOfFire) {
  AITankObject* tank = Tank(kX, kZ);
  WalkingUnit* ally = Target(kX, kZ + 1500.0f, kWorldPlayerSlot);
  ally->m_placement.position.y = 220.0f;
  ally->m_importance = 0;
  // Lists one visible cell, the ally's, 4096 units a side: 20000 >> 12 = 4 and 21500 >> 12 = 5.
  // The enemy placed later at z = 21200 falls in the same cell.
  gVisibleCells.count = 1;
  gVisibleCells.cells[0][0] = int16_t(int(kX) >> 12);
  gVisibleCells.cells[0][1] = int16_t(int(kZ + 1500.0f) >> 12);
  const Vector3 origin{kX, 220.0f, kZ};
  GameObject* blocker = nullptr;
  EXPECT_FALSE(tank->CheckLineOfFire(origin, Vector3{0.0f, 0.0f, 1.0f}, 3000.0f, &blocker));
  ally->m_importance = 50;
  EXPECT_TRUE(tank->CheckLineOfFire(origin, Vector3{0.0f, 0.0f, 1.0f}, 3000.0f, &blocker));
  EXPECT_EQ(blocker, ally);
  // Short of the ally nothing blocks; an enemy never does.
  EXPECT_FALSE(tank->CheckLineOfFire(origin, Vector3{0.0f, 0.0f, 1.0f}, 1000.0f, &blocker));
  WalkingUnit* enemy = Target(kX, kZ + 1200.0f, 0);
  enemy->m_importance = 90;
  // The reach of 1300 passes the enemy at 1200 and ends before the ally at 1500, so a blocker here
  // could only be the enemy.
  EXPECT_EQ(tank->CheckLineOfFire(origin, Vector3{0.0f, 0.0f, 1.0f}, 1300.0f, &blocker), false);
}

struct TerrainFireCase {
  int aggression;
  int intelligence;
  float draw;
  bool fires;
};

class UnitsTanksTerrainFire : public UnitsTanksAim, public ::testing::WithParamInterface<TerrainFireCase> {};

// At intelligence 0 aggression times the draw decides: 99 x 0.8 = 79.2 reaches 70 and fires, 99 x
// 0.5 = 49.5 does not. Aggression 50 stays below 70 whatever the draw, and intelligence 99 shrinks
// 99 to 0.99.
TEST_P(UnitsTanksTerrainFire, ThroughTerrainOnlyTheRashFire) {
  AITankObject* tank = Tank(kX, kZ);
  tank->m_aggression = GetParam().aggression;
  tank->m_intelligence = GetParam().intelligence;
  WalkingUnit* t = At(0, 3000.0f);
  gGameTick = 1000;
  Aim(tank, t);
  tank->m_turretYaw = tank->m_turretYawGoal;
  tank->m_barrelPitch = tank->m_barrelPitchGoal;
  // A wall across the line of fire.
  render.wallZ0 = kZ + 1000.0f;
  render.wallZ1 = kZ + 1600.0f;
  render.wallHeight = 3000.0f;
  tank->m_target = t;
  tank->m_targetGUID = t->m_GUID;
  // Written out in place of Aim, which would pin this draw to 0.5 as well: the fourth value is the
  // one that decides on firing through terrain.
  Draws({0.5f, 0.5f, 0.5f, GetParam().draw});
  tank->AimAndFire();
  EXPECT_EQ(tank->m_fireRequest[0] != 0, GetParam().fires);
}

// m = aggression x (1 - intelligence / 100) (as a percentage); fire when m x r reaches 70.
INSTANTIATE_TEST_SUITE_P(UnitsTanksCombat, UnitsTanksTerrainFire,
                         ::testing::Values(TerrainFireCase{99, 99, 0.999f, false}, TerrainFireCase{99, 0, 0.5f, false},
                                           TerrainFireCase{99, 0, 0.8f, true}, TerrainFireCase{50, 0, 0.999f, false}));

struct ChoiceCase {
  int aiType;
  float draw;
  int kind;  // the head order after the step
};

class UnitsTanksChoice : public UnitsTanksTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The first draw picks the tactic in DoAttack, and the head order shows the result: it stays
// ATTACK to close in, or becomes ATTACK_RANGE to keep its distance.
TEST_P(UnitsTanksChoice, AiTypeBucketsCloseInOrKeepTheirRange) {
  AITankObject* tank = Tank(kX, kZ);
  *tank->m_attrib->IntAttrib(kUAAIType) = GetParam().aiType;
  WalkingUnit* enemy = Target(kX, kZ + 8000.0f, 0);
  tank->AttackObject(0, enemy);
  ASSERT_EQ(tank->m_orders->m_kind, kOrderAttack);
  Draws({GetParam().draw, 0.0f, 0.0f});
  tank->DoAttack();
  EXPECT_EQ(tank->m_orders->m_kind, GetParam().kind);
  if (GetParam().kind == kOrderAttack) {
    // Closing in: to 4000 + both radii short of the target.
    EXPECT_EQ(tank->m_moveState, kMoveToPoint);
    // The two radii add up to 300, so the tank stops 4300 short: z = 20000 + 8000 - 4300 = 23700.
    EXPECT_NEAR(tank->m_destination.z, kZ + 8000.0f - 4300.0f, 1.0f);
  }
}

// Type 0 switches back and forth as the draw grows, type 1 closes in for a low and a high draw
// alike, and type 2 goes over to keeping its range somewhere between 0.75 and 0.85.
INSTANTIATE_TEST_SUITE_P(
    UnitsTanksCombat, UnitsTanksChoice,
    ::testing::Values(ChoiceCase{0, 0.05f, kOrderAttackRange}, ChoiceCase{0, 0.65f, kOrderAttack},
                      ChoiceCase{0, 0.75f, kOrderAttackRange}, ChoiceCase{0, 0.95f, kOrderAttack},
                      ChoiceCase{1, 0.05f, kOrderAttack}, ChoiceCase{1, 0.95f, kOrderAttack},
                      ChoiceCase{2, 0.75f, kOrderAttack}, ChoiceCase{2, 0.85f, kOrderAttackRange},
                      ChoiceCase{2, 0.95f, kOrderAttackRange}));

TEST_F(UnitsTanksTest, CombatAttackEndsWithoutAWeaponOrATarget) {
  AITankObject* unarmed = Tank(kX, kZ, kWorldPlayerSlot, "UNARMED_TANK");
  EXPECT_EQ(unarmed->m_weapons[0], nullptr);
  WalkingUnit* enemy = Target(kX, kZ + 5000.0f, 0);
  unarmed->AttackObject(0, enemy);
  unarmed->DoAttack();
  EXPECT_NE(unarmed->m_orders->m_kind, kOrderAttack);
  AITankObject* tank = Tank(kX + 4000.0f, kZ);
  tank->AttackObject(0, enemy);
  // Killed after the order was given, so that DoAttack itself has to notice and end it. Another
  // order must be left at the head for the next check to read.
  enemy->m_hitPoints = 0;
  tank->DoAttack();
  EXPECT_NE(tank->m_orders->m_kind, kOrderAttack);
}

TEST_F(UnitsTanksTest, CombatAttackRangeCirclesTheTargetOrClosesIn) {
  AITankObject* tank = Tank(kX, kZ);
  WalkingUnit* enemy = Target(kX, kZ + 6000.0f, 0);
  tank->AttackObject(0, enemy);
  // Rewrites the head order in place and restarts it with BeginOrder, which avoids the draw by
  // which DoAttack would choose ATTACK_RANGE.
  tank->m_orders->m_kind = kOrderAttackRange;
  tank->BeginOrder();
  // Aggression 0 keeps the draw of 0.5 from turning the order into ATTACK; at 60, below, the same
  // draw does turn it.
  tank->m_aggression = 0;
  tank->m_strafeSide = 1;
  Draws({0.5f});
  tank->DoAttackRange();
  // Side 1: (x + dz, z - dx).
  EXPECT_EQ(tank->m_moveState, kMoveToPoint);
  // The target is at dx = 0, dz = 6000, so the move goes to x + 6000 and leaves z as it is.
  EXPECT_FLOAT_EQ(tank->m_destination.x, kX + 6000.0f);
  EXPECT_FLOAT_EQ(tank->m_destination.z, kZ);
  EXPECT_EQ(tank->m_orders->m_kind, kOrderAttackRange);
  // An aggressive draw turns the order back into ATTACK.
  tank->m_moveState = kMoveIdle;
  tank->m_aggression = 60;
  Draws({0.5f});
  tank->DoAttackRange();
  EXPECT_EQ(tank->m_orders->m_kind, kOrderAttack);
  // Beyond sqrt(3) x the visual range the order ends.
  tank->m_orders->m_kind = kOrderAttackRange;
  tank->BeginOrder();
  enemy->m_placement.position.z = kZ + 16000.0f;
  tank->DoAttackRange();
  EXPECT_NE(tank->m_orders->m_kind, kOrderAttackRange);
}

TEST_F(UnitsTanksTest, CombatHideTurnsToAttackRangeInSightAndWaitsOutOfIt) {
  AITankObject* tank = Tank(kX, kZ);
  WalkingUnit* enemy = Target(kX, kZ + 6000.0f, 0);
  tank->AddSimpleOrder(0, kOrderHide, enemy);
  ASSERT_EQ(tank->m_target, enemy);
  tank->DoHide();
  EXPECT_EQ(tank->m_orders->m_kind, kOrderAttackRange);
  AITankObject* hidden = Tank(kX + 8000.0f, kZ);
  WalkingUnit* far = Target(kX + 8000.0f, kZ + 6000.0f, 0);
  render.wallZ0 = kZ + 2000.0f;
  render.wallZ1 = kZ + 2600.0f;
  render.wallHeight = 5000.0f;
  hidden->AddSimpleOrder(1, kOrderHide, far);
  hidden->m_ticksSinceAttacked = 100;
  // Even this high aggression must leave the order at HIDE while the wall cuts the line to the
  // enemy.
  hidden->m_aggression = 99;
  Draws({0.5f});
  hidden->DoHide();
  EXPECT_EQ(hidden->m_orders->m_kind, kOrderHide);
}

TEST_F(UnitsTanksTest, CombatAttackObjectOrdersLocallyOrAsksTheControllingMachine) {
  AITankObject* tank = Tank(kX, kZ);
  WalkingUnit* enemy = Target(kX, kZ + 6000.0f, 0);
  // Set by hand so that the null check below shows that AttackObject drops the old target.
  tank->m_target = enemy;
  tank->m_targetGUID = enemy->m_GUID;
  tank->AttackObject(2, enemy);
  EXPECT_EQ(tank->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(tank->m_orders->m_priority, 2);
  EXPECT_EQ(tank->m_target, nullptr);
  // An ally is no target.
  AITankObject* other = Tank(kX + 3000.0f, kZ);
  tank->AttackObject(3, other);
  EXPECT_NE(tank->m_orders->m_priority, 3);

  // In a network game a tank controlled by another machine sends the request there.
  NetworkGame();
  Human(0, true);
  Human(1);
  AITankObject* remote = Tank(kX + 6000.0f, kZ, 1);
  // Slot 1 controls the tank while slot 0 is the local player, so the order is not this machine's
  // to give.
  remote->m_controllerSlot = 1;
  WalkingUnit* foe = Target(kX + 6000.0f, kZ + 3000.0f, kWorldPlayerSlot);
  const int before = remote->m_orders->m_kind;
  remote->AttackObject(1, foe);
  EXPECT_EQ(remote->m_orders->m_kind, before);
  // The fields are unit, priority, target and slot: the first 1 is the priority, the last the
  // controlling slot that is asked.
  EXPECT_EQ(rnet.Count("attack " + std::to_string(remote->m_GUID) + " 1 " + std::to_string(foe->m_GUID) + " 1"), 1);
}

TEST_F(UnitsTanksTest, CombatDeathThrowsTheTurretAndTheBarrelWithTheirDraws) {
  ObBank::SetMakers(kTypeWreckage, &MakePrototypeOf<WalkingUnit>, &MakeCloneOf<WalkingUnit>);
  AITankObject* tank = Tank(kX, kZ, kWorldPlayerSlot, "TANK", 512);
  tank->m_turretYaw = 100;
  tank->BuildMatrix();
  // The turret takes six draws: 0.5, 0.2 and 0.8 give speeds of 20 + 10r, 30 + 10r and 20 + 10r
  // (25, 32, 28), 0.7 and 0.3 the signs of x and z (plus, minus), and 0.25 its life. The barrel
  // takes the other five the same way, without a life: 21, 39 and 20, with x negative by 0.2 and z
  // positive by 0.9. One draw more or less in Die shifts the values after it.
  Draws({0.5f, 0.2f, 0.8f, 0.7f, 0.3f, 0.25f, 0.1f, 0.9f, 0.0f, 0.2f, 0.9f});
  tank->Die(nullptr);
  ASSERT_EQ(battle.wrecks.size(), 2u);
  const WreckageSpawn& turret = battle.wrecks[0];
  EXPECT_FLOAT_EQ(turret.placement.velocity.x, 25.0f);
  EXPECT_FLOAT_EQ(turret.placement.velocity.y, 32.0f);
  EXPECT_FLOAT_EQ(turret.placement.velocity.z, -28.0f);
  EXPECT_EQ(turret.lifeTicks, 105);
  EXPECT_EQ(turret.bounce, 3);
  EXPECT_EQ(turret.flags, 0x17u);
  // The tank's yaw of 512 plus the turret's own 100.
  EXPECT_EQ(turret.placement.yaw, 612);
  EXPECT_EQ(turret.sourceGUID, tank->m_GUID);
  EXPECT_EQ(turret.part, static_cast<Visual*>(tank->m_turretPart));
  EXPECT_NEAR(turret.placement.position.y, 100.0f + 120.0f, 0.01f);
  const WreckageSpawn& barrel = battle.wrecks[1];
  EXPECT_FLOAT_EQ(barrel.placement.velocity.x, -21.0f);
  EXPECT_FLOAT_EQ(barrel.placement.velocity.y, 39.0f);
  EXPECT_FLOAT_EQ(barrel.placement.velocity.z, 20.0f);
  EXPECT_EQ(barrel.lifeTicks, 0);
  EXPECT_EQ(barrel.bounce, 0);
  EXPECT_EQ(barrel.part, static_cast<Visual*>(tank->m_barrelPart));
  EXPECT_NE(barrel.guid, turret.guid);
}

// Through the battle services' wreck start: the turret and the barrel of a model without wreck
// pieces fly as wrecks drawn with their own nodes' meshes, the turret with its three bounces.
TEST_F(UnitsTanksTest, CombatTheThrownTurretAndBarrelAreWrecksOfTheirOwnMeshes) {
  ObBank::SetMakers(kTypeWreckage, &MakePrototypeOf<Wreckage>, &MakeCloneOf<Wreckage>);
  InitWreckageBanks();
  // Takes the place of the recorder in battle, so that Die makes Wreckage objects in the world.
  SetBattleServices(&TheTankBattleServices());
  AITankObject* tank = Tank(kX, kZ);
  ASSERT_TRUE(tank->HasTurret());
  ASSERT_EQ(tank->m_debrisPieces, nullptr);
  const struct {
    ModelNode* node;
    int vertices;
  } parts[] = {{tank->m_turretPart, 12}, {tank->m_barrelPart, 40}};
  // Each part gets its own vertex count, 12 or 40, by which the wreck made from it is known later.
  for (const auto& p : parts) {
    auto* mesh = new MeshData("part");
    ASSERT_TRUE(mesh->Allocate(p.vertices, 8, true, false));
    mesh->m_vertexCount = p.vertices;
    mesh->m_faceCount = 8;
    mesh->m_radius = 60.0f;
    mesh->m_halfExtents = Vector3{30.0f, 30.0f, 30.0f};
    p.node->SetMesh(mesh);
  }
  tank->BuildMatrix();
  tank->Die(nullptr);
  std::vector<Wreckage*> wrecks;
  // A wreck may be in any of these three lists of the owner. Each walk starts at the object after
  // the list's head.
  for (GameObject* head : {world->StaticList(), world->OrderedList(), world->MobileList()})
    for (GameObject* o = head->m_ownerNext; o; o = o->m_ownerNext)
      if (o->m_type == kTypeWreckage) wrecks.push_back(static_cast<Wreckage*>(o));
  ASSERT_EQ(wrecks.size(), 2u);
  // The turret's identity is taken first.
  std::sort(wrecks.begin(), wrecks.end(), [](Wreckage* a, Wreckage* b) { return a->m_GUID < b->m_GUID; });
  const int16_t bounces[] = {3, 0};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_NE(wrecks[i]->Mesh(), nullptr) << i;
    ASSERT_NE(wrecks[i]->Mesh()->m_mesh, nullptr) << i;
    EXPECT_EQ(wrecks[i]->Mesh()->m_mesh->m_vertexCount, parts[i].vertices) << i;
    EXPECT_EQ(wrecks[i]->m_bounceCounter, bounces[i]) << i;
    EXPECT_EQ(wrecks[i]->m_sourceGUID, tank->m_GUID) << i;
    EXPECT_EQ(wrecks[i]->m_bits, 0x17u) << i;
  }
  // The wrecks go back before the banks are freed.
  for (Wreckage* w : wrecks) ObBank::Recycle(w);
  FreeWreckageBanks();
}

TEST_F(UnitsTanksTest, CombatAWreckTheBankCannotMakeIsLeftOut) {
  // Without makers the bank has nothing to create; Die must still run to its end and ask battle
  // for no wreck.
  ObBank::SetMakers(kTypeWreckage, nullptr, nullptr);
  AITankObject* tank = Tank(kX, kZ);
  tank->Die(nullptr);
  EXPECT_TRUE(battle.wrecks.empty());
}

TEST_F(UnitsTanksTest, CombatTheTankRecordRoundTrips) {
  AITankObject* tank = Tank(kX, kZ, kWorldPlayerSlot, "ARC_TANK");
  // 321 lies outside this tank's arc of 512 to 1024; loading gives it back as saved, without a
  // clamp.
  tank->m_turretYaw = 321;
  tank->m_barrelPitch = -45;
  tank->m_guardCentre = Vector3{1.0f, 2.0f, 3.0f};
  tank->m_patrolPoint = Vector3{4.0f, 5.0f, 6.0f};
  tank->m_patrolSide = 1;
  tank->m_goalReached = 1;
  tank->m_weapons[0]->m_lastBurstTick = 777;
  tank->m_weapons[1]->m_ammo = 3;
  TempFile file;
  SaveStream out(file.file);
  tank->Save(out);
  auto* copy = static_cast<AITankObject*>(ObBank::CreateObject(kTypeAITank));
  // The attributes must be in place before Load, which takes the turret's speeds and limits from
  // them.
  copy->m_attrib = tank->m_attrib;
  // The rewind also makes the switch from writing to reading legal on the one FILE.
  SaveStream in(file.Rewound());
  ASSERT_TRUE(copy->Load(in));
  units.push_back(copy);
  EXPECT_EQ(copy->m_turretYaw, 321);
  EXPECT_EQ(copy->m_barrelPitch, -45);
  EXPECT_FLOAT_EQ(copy->m_guardCentre.z, 3.0f);
  EXPECT_FLOAT_EQ(copy->m_patrolPoint.x, 4.0f);
  EXPECT_EQ(copy->m_patrolSide, 1);
  EXPECT_EQ(copy->m_goalReached, 1);
  ASSERT_NE(copy->m_weapons[0], nullptr);
  ASSERT_NE(copy->m_weapons[1], nullptr);
  EXPECT_EQ(copy->m_weapons[0]->m_lastBurstTick, 777);
  EXPECT_EQ(copy->m_weapons[1]->m_ammo, 3);
  // The turret's speeds and limits come from the attributes again.
  EXPECT_EQ(copy->m_turretYawSpeed, 14);
  EXPECT_EQ(copy->m_pitchSpeed, 6);
  EXPECT_EQ(copy->m_yawArcMode, kYawArcPlain);
  EXPECT_EQ(copy->m_yawArcA, tank->m_yawArcA);
  EXPECT_EQ(copy->m_yawArcB, tank->m_yawArcB);
  EXPECT_EQ(copy->m_pitchLimitLow, tank->m_pitchLimitLow);
  EXPECT_EQ(copy->m_pitchLimitHigh, tank->m_pitchLimitHigh);
  // A cut record is refused.
  TempFile cut;
  std::rewind(file.file);
  std::vector<char> bytes(4096);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), file.file);
  // Drops the last 8 bytes, so the record breaks off near its end and Load must notice it late.
  // The buffer of 4096 bytes has to hold the whole record for this to be the cut.
  std::fwrite(bytes.data(), 1, n - 8, cut.file);
  auto* broken = static_cast<AITankObject*>(ObBank::CreateObject(kTypeAITank));
  broken->m_attrib = tank->m_attrib;
  SaveStream short_(cut.Rewound());
  EXPECT_FALSE(broken->Load(short_));
  // Listed for TearDown like the good copy: the object exists even though its load failed.
  units.push_back(broken);
}
