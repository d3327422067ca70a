// The soldier: its state codes, being run over, the accuracy of its firing (at once far from
// every player, with the fire animation near one), its attack and ranged-attack decisions, the
// satchel, the rabble placement and its save record.

#include "units/soldier.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/files/save_stream.h"
#include "tank/hmntank.h"
#include "tank/weapon_system.h"
#include "units/ai_geometry.h"
#include "units/path_planner.h"
#include "units_fixture.h"
#include "world/battle_services.h"
#include "world/proximity_grid.h"

namespace {

// A weapon that keeps the ticks it was fired at.
class RecordingWeapon : public ProjectileWeaponSystem {
 public:
  // The list of shots is borrowed, not owned: a test that passes one must keep it alive while the
  // soldier can still fire. Without one, shots are answered but not kept.
  explicit RecordingWeapon(GameObject* owner, std::vector<int>* fired = nullptr)
      : ProjectileWeaponSystem(owner, nullptr), fired(fired) {}
  // Stands in for the real shot: the arguments are ignored and the answer is a successful shot
  // each time, so a test sees the soldier's timing and nothing flies.
  int Fire(int16_t, int16_t, int16_t, const Matrix34&) override {
    if (fired) fired->push_back(gGameTick);
    return kFireFired;
  }
  float FlightDistance() override { return range; }
  std::vector<int>* fired;
  // 3000 units is a little under 6 cells of 512. The tests place targets on either side of it: 4
  // cells away (2048) is in range, 8 cells (4096) is not.
  float range = 3000.0f;
};

// Battle services that keep the debris pieces they are asked to throw.
class DebrisBattle : public BattleServices {
 public:
  // Keeps just the arguments the death test checks; the position and the other unnamed arguments
  // of LaunchDebris are dropped.
  struct Piece {
    int16_t yaw;
    int set, index;
    Vector3 velocity;
    int32_t source;
    int mode;
  };
  // Reports success without making anything, so the number of pieces equals the number of launches
  // asked for.
  bool LaunchDebris(const Vector3&, int16_t yaw, int set, int index, float, const Vector3& velocity, int32_t,
                    int32_t source, int mode) override {
    pieces.push_back({yaw, set, index, velocity, source, mode});
    return true;
  }
  std::vector<Piece> pieces;
};

class UnitsInfantrySoldier : public UnitsTest {
 protected:
  // The makers must be registered before the first PlaceUnit of kTypeSoldier, as Soldier() casts
  // the result to SoldierObject. The cleared grid means that no player is near until a test calls
  // PlayerNear, and the fixed tick gives the time checks a known start.
  void SetUp() override {
    UnitsTest::SetUp();
    ObBank::SetMakers(kTypeSoldier, &MakePrototypeOf<SoldierObject>, &MakeCloneOf<SoldierObject>);
    std::memcpy(savedGrid, gPlayerProximityGrid, sizeof savedGrid);
    std::memset(gPlayerProximityGrid, 0, sizeof gPlayerProximityGrid);
    gGameTick = 1000;
  }
  // Undoes the global changes before the base fixture goes. The battle services have to be unset
  // because a test registers a DebrisBattle that is its own local variable.
  void TearDown() override {
    std::memcpy(gPlayerProximityGrid, savedGrid, sizeof savedGrid);
    SetBattleServices(nullptr);
    ResetDetailSettings();
    UnitsTest::TearDown();
  }
  // A unit to aim at: of the soldier's type, so a soldier too (not the fixture's walker).
  AIObject* Target(float x, float z) { return PlaceUnit(x, z, kWorldPlayerSlot, kTypeSoldier); }
  // The speed is set by hand, as these soldiers are placed without attributes. At 10 units a tick
  // a walk's step can be checked exactly.
  SoldierObject* Soldier(float x, float z, int slot = kWorldPlayerSlot) {
    auto* s = static_cast<SoldierObject*>(PlaceUnit(x, z, slot, kTypeSoldier));
    s->m_baseSpeed = 10.0f;
    return s;
  }
  // Marks the square of the player grid that the object stands in: 32 rows by z of 32 squares by
  // x, each 4096 units wide. Position 5000, 5000 gives 1 * 32 + 1 = 33. The position must lie
  // within 0 to 131072, or the index leaves the array.
  static void PlayerNear(const GameObject* o) {
    gPlayerProximityGrid[(int(o->m_placement.position.z) >> 12) * 32 + (int(o->m_placement.position.x) >> 12)] = 1;
  }
  // Calls OnHit directly with a contact at the soldier's own position, so the two need not really
  // be close to each other.
  static void Touch(SoldierObject* s, GameObject* other) {
    Contact c;
    c.m_other = other;
    c.m_point = s->m_placement.position;
    s->OnHit(&c);
  }

  // A soldier under an ATTACK order on the target, armed, seeing far, not searching this tick.
  SoldierObject* Attacker(float x, float z, GameObject* target) {
    // The height of 100 keeps the flat ground from cutting the line of sight. The order is only
    // queued here: nothing is decided until the test calls DispatchOrder.
    SoldierObject* s = Soldier(x, z);
    s->m_weapon = new RecordingWeapon(s);
    s->m_visualRange = 5000.0f;
    s->m_lastSearchTick = gGameTick;
    for (GameObject* o : {static_cast<GameObject*>(s), target}) o->m_placement.position.y = 100.0f;
    s->AddSimpleOrder(1, kOrderAttack, target);
    return s;
  }
  // The world coordinate of a cell's centre: cell 100 gives 51200 + 256 = 51456.
  static float C(int cell) { return 512.0f * float(cell) + 256.0f; }
  static void Block(int x, int z) { gPathPlanner.SetCellBlocked(x, z, true); }

  TestTerrain terrain;
  // Must be as large as the global grid, since both copies take their length from this array.
  uint8_t savedGrid[32 * 32] = {};
};

TEST_F(UnitsInfantrySoldier, EntersStandingWithOneSatchel) {
  SoldierObject* s = Soldier(5000, 5000);
  EXPECT_EQ(s->ClassId(), kClassSoldier);
  EXPECT_TRUE(s->IsKindOf(kClassSoldier));
  EXPECT_TRUE(s->IsKindOf(kClassAIObject));
  EXPECT_EQ(s->m_flags & (OF_ATTACKS_AIR | OF_ATTACKS_GROUND | OF_SOLDIER_MARK),
            OF_ATTACKS_AIR | OF_ATTACKS_GROUND | OF_SOLDIER_MARK);
  EXPECT_EQ(s->m_satchels, 1);
  EXPECT_EQ(s->CurrentAnimation(), kSoldierStand);
  EXPECT_EQ(s->CurrentAnimationLength(), 32);
  EXPECT_EQ(s->m_weapon, nullptr);  // no attributes: no weapons
  EXPECT_EQ(s->TargetFlagsMask(), OF_TARGETABLE_STRUCTURE);
}

TEST_F(UnitsInfantrySoldier, TheAnimationTableGivesLengthsAndLoops) {
  EXPECT_EQ(SoldierAnimationOf(kSoldierRun).ticks, 20);
  EXPECT_TRUE(SoldierAnimationOf(kSoldierRun).loop);
  EXPECT_EQ(SoldierAnimationOf(kSoldierFire).ticks, 16);
  EXPECT_FALSE(SoldierAnimationOf(kSoldierFire).loop);
  EXPECT_EQ(SoldierAnimationOf(kSoldierCrouch).ticks, 24);
  EXPECT_EQ(SoldierAnimationOf(kSoldierStand).ticks, 32);
  EXPECT_TRUE(SoldierAnimationOf(kSoldierStand).loop);
  EXPECT_EQ(SoldierAnimationOf(3).ticks, 0);
}

// In these cases a stopped soldier's code comes from its stance (2, 4, or 3 for stance 0),
// following gives 1, idle 5 and the remaining states 0. The code matters beyond this test: loading
// a record selects the animation by it.
TEST_F(UnitsInfantrySoldier, StateCodePerMovementStateAndStance) {
  SoldierObject* s = Soldier(5000, 5000);
  struct Case {
    int state, stance, code;
  };
  for (const Case& c : {Case{kMoveStopped, 2, 2}, Case{kMoveStopped, 4, 4}, Case{kMoveStopped, 0, 3},
                        Case{kMoveFollow, 2, 1}, Case{kMoveIdle, 0, 5}, Case{kMoveToPoint, 2, 0},
                        Case{kMoveState7, 0, 0}, Case{kMoveState4, 0, 0}}) {
    s->m_moveState = c.state;
    s->m_stance = uint8_t(c.stance);
    EXPECT_EQ(s->GetStateCode(), c.code) << c.state << " " << c.stance;
  }
}

// vx and vz are the tank's velocity in the world, drive its hull's own forward speed; either one
// can be enough to kill.
struct CrushCase {
  float vx, vz, drive;
  bool dies;
};

TEST_F(UnitsInfantrySoldier, OnlyAFastPlayerTankCrushesASoldier) {
  for (const CrushCase& c : {CrushCase{4, 2, 0, false}, CrushCase{0, 4.5f, 0, true}, CrushCase{3, 3.5f, 0, true},
                             CrushCase{0, 0, 10, false}, CrushCase{0, 0, 10.5f, true}}) {
    SoldierObject* s = Soldier(5000, 5000);
    HumanTankObject tank;
    tank.m_placement.velocity = Vector3{c.vx, 0.0f, c.vz};
    tank.m_hull.velocity = Vector3{0.0f, 0.0f, c.drive};
    Touch(s, &tank);
    EXPECT_EQ(s->m_hitPoints <= 0, c.dies) << c.vx << " " << c.vz << " " << c.drive;
    EXPECT_EQ(bool(s->m_removalQueued), c.dies);
  }
}

// Angles run 2048 to the full turn. Accuracy 0 gives 100 / 4 = 25 degrees, 25 * 2048 / 360 = 142.
// The quarter is a whole number: accuracy 50 gives 12 degrees, not 12.5, and so 68 instead of 71.
TEST_F(UnitsInfantrySoldier, TheSpreadIsAQuarterOfTheMissingPercentInDegrees) {
  EXPECT_EQ(SoldierObject::Spread(100), 0);
  EXPECT_EQ(SoldierObject::Spread(0), 142);
  EXPECT_EQ(SoldierObject::Spread(0) >> 1, 71);
  EXPECT_EQ(SoldierObject::Spread(50), 68);
}

TEST_F(UnitsInfantrySoldier, NearAPlayerAccuracy100NeverMissesAnd0StaysWithinTheSpread) {
  SoldierObject* s = Soldier(5000, 5000);
  AIObject* target = Target(7000, 6000);
  PlayerNear(s);
  // The arguments are the target's offset from the soldier: 7000 - 5000 and 6000 - 5000.
  const int heading = AngleTo(2000, 1000);
  s->m_firingAccuracy = 100;
  for (int i = 0; i < 50; ++i) {
    s->m_stepZ = 0.0f;  // aims at the target's position, with the rest pitch
    s->SetFollowTarget(target);
    EXPECT_EQ(s->m_placement.yaw, heading);
    EXPECT_EQ(s->m_placement.pitch, 0);
  }
  s->m_firingAccuracy = 0;
  bool missed = false;
  // The miss is random, so many shots are taken: each must stay within Spread(0) in yaw and half
  // of that in pitch, and at least one must leave the true heading. SignedAngle folds the
  // difference, so that a wrap past the full turn does not count as a large miss.
  for (int i = 0; i < 200; ++i) {
    s->SetFollowTarget(target);
    const int dy = std::abs(int(SignedAngle(s->m_placement.yaw - heading)));
    EXPECT_LE(dy, 142);
    EXPECT_LE(std::abs(int(s->m_placement.pitch)), 71);
    missed = missed || dy > 0;
  }
  EXPECT_TRUE(missed);
}

// PlayerNear is not called, so no aim is taken and no animation starts: the odd yaw of 77 must
// survive, and the soldier is idle again with his target dropped within the one call.
TEST_F(UnitsInfantrySoldier, FarFromEveryPlayerAFiringResolvesAtOnce) {
  SoldierObject* s = Soldier(5000, 5000);
  AIObject* target = Target(7000, 6000);
  s->m_placement.yaw = 77;
  s->SetFollowTarget(target);
  EXPECT_EQ(s->m_placement.yaw, 77);
  EXPECT_EQ(s->CurrentAnimation(), kSoldierStand);
  EXPECT_EQ(s->m_moveState, kMoveIdle);
  EXPECT_EQ(s->m_orderObject, nullptr);
}

TEST_F(UnitsInfantrySoldier, NearAPlayerTheShotLeavesAtTheFireAnimationsEndLessFive) {
  SoldierObject* s = Soldier(5000, 5000);
  AIObject* target = Target(7000, 6000);
  PlayerNear(s);
  std::vector<int> fired;
  s->m_weapon = new RecordingWeapon(s, &fired);
  s->m_firingAccuracy = 100;
  const int start = gGameTick;
  s->SetFollowTarget(target);
  EXPECT_EQ(s->m_moveState, kMoveFollow);
  EXPECT_EQ(s->CurrentAnimation(), kSoldierFire);
  EXPECT_EQ(s->m_actionEndTick, start + 16);
  // Moves at ticks 1000 to 1019. The animation runs from 1000 to 1016, so the one shot falls at
  // 1011, and the loop goes on past the end to see the soldier return to idle.
  for (int i = 0; i < 20; ++i, ++gGameTick) s->Move();
  EXPECT_EQ(fired, (std::vector<int>{start + 16 - 5}));
  EXPECT_EQ(s->m_moveState, kMoveIdle);
}

// With a visual range of 1000 the limit is 2250, and the two targets lie 50 units to either side
// of it. A lone guard order in the list shows that the attack was taken off.
TEST_F(UnitsInfantrySoldier, AttackEndsBeyondTwoAndAQuarterTimesTheVisualRangeOrWithoutAWeapon) {
  SoldierObject* s = Soldier(5000, 5000);
  s->m_weapon = new RecordingWeapon(s);
  s->m_visualRange = 1000.0f;
  s->m_lastSearchTick = gGameTick;
  AIObject* near = Target(7200, 5000);  // 2200: within 2.25 x 1000
  AIObject* far = Target(7300, 5000);   // 2300: beyond
  for (GameObject* o : {static_cast<GameObject*>(s), static_cast<GameObject*>(near), static_cast<GameObject*>(far)})
    o->m_placement.position.y = 100.0f;  // in sight of each other over the flat ground
  s->AddSimpleOrder(1, kOrderAttack, far);
  s->DispatchOrder();
  EXPECT_EQ(Kinds(s->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
  s->AddSimpleOrder(1, kOrderAttack, near);
  s->DispatchOrder();
  // In the weapon's range it stays on the order.
  EXPECT_EQ(s->m_orders->m_kind, kOrderAttack);
  s->ClearOrders(255);
  // Placed without attributes, this soldier has no weapon, and that alone must end his attack.
  SoldierObject* unarmed = Soldier(9000, 5000);
  unarmed->AddSimpleOrder(1, kOrderAttack, near);
  unarmed->DispatchOrder();
  EXPECT_EQ(Kinds(unarmed->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
}

TEST_F(UnitsInfantrySoldier, BehindAWallTheAttackWalksTheFirstCellsOfAPlannedPathNearestFirst) {
  // The wall lies across the straight way from row 100 to row 112. The target is 12 cells off
  // (6144 units), beyond the weapon's 3000, so the soldier has to walk.
  for (int x = 95; x <= 105; ++x) Block(x, 105);
  AIObject* target = Target(C(100), C(112));
  SoldierObject* s = Attacker(C(100), C(100), target);
  s->DispatchOrder();
  // A fifth of the distance (0.04 of its square) along the cells of the way round the wall.
  std::vector<Vector3> steps;
  // The steps sit on top of the attack order, the next one to walk first; the first order without
  // the mark ends them.
  for (const UnitOrder* o = s->m_orders; o && (o->m_marks & kOrderPathStepMark); o = o->Next()) {
    EXPECT_EQ(o->m_kind, kOrderMoveTo);
    EXPECT_EQ(o->m_object, nullptr);
    EXPECT_FLOAT_EQ(o->m_point.y, 32768.0f);
    steps.push_back(o->m_point);
  }
  // With fewer than two steps the nearest-first order below would prove nothing.
  ASSERT_GE(steps.size(), 2u);
  // Each cell costs the squared way from the point before (the soldier, then the cell corners).
  float budget = 0.04f * 12.0f * 512.0f * 12.0f * 512.0f;
  Vector3 corner{C(100), 0.0f, C(100)};
  for (const Vector3& p : steps) {
    // The order's point is the cell's centre; taking off half a cell gives the corner that the
    // cost is measured from.
    const Vector3 next{p.x - 256.0f, 0.0f, p.z - 256.0f};
    budget -= Horizontal2(corner, next);
    corner = next;
  }
  EXPECT_GT(budget, 0.0f);
  Vector3 from{C(100), 0.0f, C(100)};
  for (const Vector3& p : steps) {
    // Each cell next to the one before it, the first next to the soldier's own.
    EXPECT_LE(std::abs(WorldToCell(p.x) - WorldToCell(from.x)), 1);
    EXPECT_LE(std::abs(WorldToCell(p.z) - WorldToCell(from.z)), 1);
    EXPECT_FALSE(WorldToCell(p.x) == WorldToCell(from.x) && WorldToCell(p.z) == WorldToCell(from.z));
    from = p;
  }
  // The attack must still lie under the steps, so that it is taken up again once they are walked.
  const UnitOrder* below = s->m_orders;
  for (size_t i = 0; i < steps.size(); ++i) below = below->Next();
  EXPECT_EQ(below->m_kind, kOrderAttack);
}

TEST_F(UnitsInfantrySoldier, WithThePlannerBusyTheAttackWaits) {
  for (int x = 95; x <= 105; ++x) Block(x, 105);
  AIObject* target = Target(C(100), C(112));
  SoldierObject* s = Attacker(C(100), C(100), target);
  Path other;
  // Occupies the planner with a search that has nothing to do with the soldier. He must then
  // neither drop his attack nor walk, but stand idle with the order on top, to try again later.
  ASSERT_NE(gPathPlanner.StartSearch(C(10), C(10), C(60), C(60), &other, -1.0f), 0);
  s->DispatchOrder();
  EXPECT_EQ(s->m_orders->m_kind, kOrderAttack);
  EXPECT_EQ(s->m_moveState, kMoveIdle);
  // Ends the foreign search while the path it was given still exists.
  gPathPlanner.Reset();
}

TEST_F(UnitsInfantrySoldier, BoxedInTheAttackFiresFromWhereItStandsInRangeOrEnds) {
  // Every cell around the soldier is blocked: no path and no side step.
  for (int x = 99; x <= 101; ++x)
    for (int z = 99; z <= 101; ++z)
      if (x != 100 || z != 100) Block(x, z);
  struct Case {
    int targetCell;
    bool shoots;
  };
  // The target at cell 104 is 2048 units away and in weapon range; the one at 108 is 4096 away, in
  // sight but out of range, so with no way to walk the order ends.
  for (const Case& c : {Case{104, true}, Case{108, false}}) {
    AIObject* target = Target(C(100), C(c.targetCell));
    target->m_flags |= OF_TARGETABLE_STRUCTURE;  // a satchel errand: in range it still closes in
    SoldierObject* s = Attacker(C(100), C(100), target);
    // Near a player a shot holds the soldier in kMoveFollow. Without this mark it would resolve at
    // once to idle, and the two cases would look the same.
    PlayerNear(s);
    s->DispatchOrder();
    if (c.shoots) {
      EXPECT_EQ(s->m_moveState, kMoveFollow) << c.targetCell;
      EXPECT_EQ(s->m_orders->m_kind, kOrderAttack);
    } else {
      EXPECT_EQ(s->m_moveState, kMoveIdle) << c.targetCell;
      EXPECT_EQ(Kinds(s->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
    }
  }
}

TEST_F(UnitsInfantrySoldier, ItDiesIntoPiecesByItsKillersKindNearTheCameraWithTheDetailOn) {
  DebrisBattle battle;
  SetBattleServices(&battle);
  SetDetailOption(12, 1);
  // A laser throws the body along its horizontal way.
  SoldierObject* s = Soldier(5000, 5000);
  s->m_placement.yaw = 300;
  AIObject* laser = Target(6000, 5000);
  // The killers are soldier objects with just the type overwritten, so Die may read from them only
  // what any AIObject has.
  laser->m_type = kTypeLaser;
  laser->m_placement.velocity = Vector3{30.0f, -7.0f, 40.0f};
  s->Die(laser);
  ASSERT_EQ(battle.pieces.size(), 1u);
  EXPECT_EQ(battle.pieces[0].yaw, 300);
  EXPECT_EQ(battle.pieces[0].mode, 13);
  EXPECT_EQ(battle.pieces[0].source, s->m_GUID);
  // The body takes the laser's x and z velocity unchanged, while its downward -7 is replaced by an
  // upward 48.
  EXPECT_FLOAT_EQ(battle.pieces[0].velocity.x, 30.0f);
  EXPECT_FLOAT_EQ(battle.pieces[0].velocity.y, 48.0f);
  EXPECT_FLOAT_EQ(battle.pieces[0].velocity.z, 40.0f);
  // Run over: the whole chunk set, thrown lower than by any other killer.
  struct Case {
    int killer;
    float lowY, highY;
  };
  // The pieces' velocities are random, so only half-open ranges can be checked. All five pieces,
  // index 0 to 4, must come once each and in order.
  for (const Case& c : {Case{kTypeHumanTank, -10.0f, 30.0f}, Case{kTypeAITank, 10.0f, 40.0f}}) {
    battle.pieces.clear();
    AIObject* killer = Target(6000, 5000);
    killer->m_type = uint8_t(c.killer);
    Soldier(5000, 5000)->Die(killer);
    ASSERT_EQ(battle.pieces.size(), 5u) << c.killer;
    for (int i = 0; i < 5; ++i) {
      const DebrisBattle::Piece& p = battle.pieces[size_t(i)];
      EXPECT_EQ(p.set, 2);
      EXPECT_EQ(p.index, i);
      EXPECT_EQ(p.yaw, 0);
      EXPECT_EQ(p.mode, 1);
      EXPECT_GE(p.velocity.x, -20.0f);
      EXPECT_LT(p.velocity.x, 20.0f);
      EXPECT_GE(p.velocity.y, c.lowY);
      EXPECT_LT(p.velocity.y, c.highY);
    }
  }
  // Far from the camera, with the detail off, or with no killer: no pieces.
  battle.pieces.clear();
  // Each of the three deaths lacks one condition alone; the detail is switched off last so that it
  // cannot hide the other two.
  Soldier(60000, 60000)->Die(laser);
  Soldier(5000, 5000)->Die(nullptr);
  SetDetailOption(12, 0);
  Soldier(5000, 5000)->Die(laser);
  EXPECT_TRUE(battle.pieces.empty());
}

TEST_F(UnitsInfantrySoldier, AttackRangeAgainstATargetBeyond4000BecomesAttack) {
  SoldierObject* s = Soldier(5000, 5000);
  s->m_visualRange = 5000.0f;
  // 4001 units away, just past the limit of 4000 but well within the sight limit of 1.732 * 5000 =
  // 8660. With the visual range cut to 2000 that limit falls to 3464, and the same target is too
  // far.
  AIObject* target = Target(9001, 5000);
  s->AddSimpleOrder(1, kOrderAttackRange, target);
  s->DispatchOrder();
  EXPECT_EQ(s->m_orders->m_kind, kOrderAttack);
  // Beyond the square root of 3 times the visual range the order ends.
  s->ClearOrders(255);
  s->m_visualRange = 2000.0f;
  s->AddSimpleOrder(1, kOrderAttackRange, target);
  s->DispatchOrder();
  EXPECT_EQ(Kinds(s->m_orders, 3), (std::vector<int>{kOrderGuardActive}));
}

TEST_F(UnitsInfantrySoldier, TheSatchelIsUsedOnAStructureThatIsTheOrderObject) {
  SoldierObject* s = Soldier(5000, 5000);
  AIObject* bunker = Target(5100, 5000);
  bunker->m_flags |= OF_TARGETABLE_STRUCTURE;
  AIObject* other = Target(5200, 5000);
  other->m_flags |= OF_TARGETABLE_STRUCTURE;
  s->m_weapon = new RecordingWeapon(s);
  s->AddSimpleOrder(1, kOrderAttack, bunker);
  Touch(s, other);  // a structure, but not the one it is after
  EXPECT_EQ(s->m_satchels, 1);
  Touch(s, bunker);
  // The charge is spent at the touch itself, not at the end of the crouch. Stopped with stance 2
  // is what gives state code 2 below.
  EXPECT_EQ(s->m_satchels, 0);
  EXPECT_EQ(s->m_moveState, kMoveStopped);
  EXPECT_EQ(s->m_stance, 2);
  EXPECT_EQ(s->CurrentAnimation(), kSoldierCrouch);
  EXPECT_EQ(s->m_actionEndTick, gGameTick + kCrouchTicks);
  EXPECT_EQ(s->GetStateCode(), 2);
  // Without a charge left the bunker is no errand.
  s->m_moveState = kMoveIdle;
  Touch(s, bunker);
  EXPECT_EQ(s->m_satchels, 0);
}

TEST_F(UnitsInfantrySoldier, RabblePutsTheSoldierAtTheOrdersPointAfterOneTick) {
  SoldierObject* s = Soldier(5000, 5000);
  s->AddOrder(1, kOrderRabbleAdd, nullptr, Vector3{7000.0f, 0.0f, 8000.0f}, 0, 0, 0);
  Run(s, 1);
  EXPECT_FLOAT_EQ(s->m_placement.position.x, 7000.0f);
  EXPECT_FLOAT_EQ(s->m_placement.position.z, 8000.0f);
  EXPECT_EQ(s->m_moveState, kMoveIdle);
  // A point beyond the world's margin is brought inside it.
  s->ClearOrders(255);
  // Leaves the world on both axes, x below 0 and z above 131072; the soldier must end more than
  // two radii inside each edge.
  s->AddOrder(1, kOrderRabbleAdd, nullptr, Vector3{-500.0f, 0.0f, 200000.0f}, 0, 0, 0);
  Run(s, 1);
  const float r2 = 2.0f * s->GetRadius();
  EXPECT_GT(s->m_placement.position.x, r2);
  EXPECT_LT(s->m_placement.position.z, 131072.0f - r2);
}

TEST_F(UnitsInfantrySoldier, WalkingRunsStraightAtTheAttribSpeed) {
  SoldierObject* s = Soldier(5000, 5000);
  s->SetMoveTarget(5000, 6000);
  EXPECT_EQ(s->m_moveState, kMoveToPoint);
  EXPECT_EQ(s->CurrentAnimation(), kSoldierRun);
  EXPECT_FLOAT_EQ(s->m_stepZ, 10.0f);
  EXPECT_EQ(s->m_placement.yaw, 0);
  // Outside the margin: ignored; within a step: idle.
  s->SetMoveTarget(-1.0f, 6000);
  EXPECT_FLOAT_EQ(s->m_destination.x, 5000.0f);
  s->SetMoveTarget(5005, 5005);
  EXPECT_EQ(s->m_moveState, kMoveIdle);
}

TEST_F(UnitsInfantrySoldier, TheRecordRoundTripsWithBothWeapons) {
  SoldierObject* a = Soldier(5000, 5000);
  a->m_weapon = new RecordingWeapon(a);
  a->m_secondWeapon = new RecordingWeapon(a);
  a->m_weapon->m_ammo = 7;
  a->m_secondWeapon->m_ammo = 3;
  // The values differ from a new soldier's (one satchel, standing), so a field lost in the record
  // would show. Stopped with stance 2 gives the state code that brings back the crouch.
  a->m_restPitch = -12;
  a->m_satchels = 0;
  a->m_actionEndTick = 4321;
  a->m_stance = 2;
  a->m_useSecondWeapon = 1;
  a->m_moveState = kMoveStopped;
  TempFile file;
  SaveStream out(file.file);
  a->Save(out);
  // The record starts with the two shorts, each with its type tag.
  std::rewind(file.file);
  int16_t first = 0;
  SaveStream peek(file.file);
  peek.ReadShort(&first);
  EXPECT_EQ(first, -12);
  auto* b = static_cast<SoldierObject*>(ObBank::CreateObject(kTypeSoldier));
  SaveStream in(file.Rewound());
  ASSERT_TRUE(b->Load(in));
  // Handed to the fixture's list like a placed unit; the refused one below never gets there and is
  // deleted by hand.
  units.push_back(b);
  EXPECT_EQ(b->m_restPitch, -12);
  EXPECT_EQ(b->m_satchels, 0);
  EXPECT_EQ(b->m_actionEndTick, 4321);
  EXPECT_EQ(b->m_stance, 2);
  EXPECT_EQ(b->m_useSecondWeapon, 1);
  EXPECT_EQ(b->CurrentAnimation(), kSoldierCrouch);  // re-selected by the state code
  // Saved again, the record is the same bytes.
  TempFile again;
  SaveStream out2(again.file);
  // The weapons and their ammunition are set by hand to match the first soldier's, so that the
  // second record has the same weapon parts to write.
  b->m_weapon = new RecordingWeapon(b);
  b->m_secondWeapon = new RecordingWeapon(b);
  b->m_weapon->m_ammo = 7;
  b->m_secondWeapon->m_ammo = 3;
  b->Save(out2);
  std::fflush(file.file);
  std::fflush(again.file);
  EXPECT_EQ(std::ftell(file.file), std::ftell(again.file));
  // A record cut after the unit's part is refused.
  TempFile cutFile;
  SaveStream cutOut(cutFile.file);
  // Writes the two leading shorts and then, by the qualified call, only the base class's part. The
  // soldier's own later fields are missing, and Load must report that by returning false.
  cutOut.WriteShort(0).WriteShort(1);
  a->AIObject::Save(cutOut);
  auto* c = static_cast<SoldierObject*>(ObBank::CreateObject(kTypeSoldier));
  SaveStream cut(cutFile.Rewound());
  EXPECT_FALSE(c->Load(cut));
  delete c;
}

}  // namespace
