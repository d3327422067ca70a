// The AI unit's hits, bumps, answers to attackers, target search and cover points.

#include <cstdarg>
#include <cstdio>

#include "units_behaviour_fixture.h"
#include "app/core/game_clock.h"

namespace {

// A shot, blast or wreck that hits the unit.
class FakeHitter : public GameObject {
 public:
  // The overrides hand out the fields below, so a test sets what the unit learns about a hit. The
  // type and flags set on the object choose how OnHit treats it.
  GameObject* Launcher() const override { return launcher; }
  int32_t LauncherGUID() const override { return launcherGUID; }
  int WeaponDamage() const override { return damage; }
  GameObject* launcher = nullptr;
  // Kept apart from the launcher pointer so that a test can make the two disagree.
  int32_t launcherGUID = 0;
  int damage = 0;
};

class UnitsBehaviourCombat : public BehaviourTest {
 protected:
  // Fills in the other object and a fixed point of contact, the place where most units of these
  // tests stand.
  static void Touch(Contact* c, GameObject* other) {
    c->m_other = other;
    c->m_point = Vector3{1000.0f, 0.0f, 1000.0f};
  }
};

TEST_F(UnitsBehaviourCombat, ProjectileExplosionAndWreckDamage) {
  WalkingUnit* u = Armed(1000, 1000);
  u->m_radius = 10.0f;
  FakeHitter shot;
  shot.m_type = kTypeLaser;
  shot.m_flags = OF_WEAPON;
  shot.damage = 30;
  Contact c;
  Touch(&c, &shot);
  // The unit starts with 100 hit points: 100 - 30 = 70.
  u->OnHit(&c);
  EXPECT_EQ(u->m_hitPoints, 70);

  FakeHitter boom;
  boom.m_type = kTypeExplosion;
  // The damage field stays 0 here: an explosion takes its 25 points from its attributes, leaving
  // 70 - 25 = 45.
  boom.m_attrib = blast;
  Touch(&c, &boom);
  u->OnHit(&c);
  EXPECT_EQ(u->m_hitPoints, 45);

  FakeHitter wreck;
  wreck.m_type = kTypeWreckage;
  wreck.m_radius = 10.0f;
  // A wreck carries no damage value either. With both radii at 10 and a speed of 20 the unit loses
  // 20 points, 45 - 20 = 25.
  wreck.m_placement.velocity = Vector3{20.0f, 0.0f, 0.0f};
  Touch(&c, &wreck);
  u->OnHit(&c);
  EXPECT_EQ(u->m_hitPoints, 25);
  EXPECT_EQ(u->m_removalQueued, 0);
}

TEST_F(UnitsBehaviourCombat, DeathComesOnceAndTheRemovalIsDeferred) {
  WalkingUnit* u = Armed(1000, 1000);
  FakeHitter shot;
  shot.m_type = kTypeLaser;
  shot.m_flags = OF_WEAPON;
  // More than the 100 points the unit has, so the result shows that hit points stop at 0 and do
  // not go negative.
  shot.damage = 250;
  Contact c;
  Touch(&c, &shot);
  u->OnHit(&c);
  EXPECT_EQ(u->m_hitPoints, 0);
  // Death only puts the unit on the deferred list; the object stays usable for the rest of the
  // tick.
  EXPECT_EQ(gDeferredRemovals, u);
  EXPECT_NE(u->m_removalQueued, 0);
  u->OnHit(&c);  // dead: nothing more
  EXPECT_EQ(u->m_hitPoints, 0);
  // The unit is alone on the list. Queuing it a second time would have linked it to itself.
  EXPECT_EQ(u->m_removalNext, nullptr);
  EXPECT_EQ(u->m_GUID & 63, kWorldPlayerSlot);  // still in the world until the flush
}

TEST_F(UnitsBehaviourCombat, AShotOfALiveLauncherMakesTheUnitAnswer) {
  WalkingUnit* u = Armed(1000, 1000);
  WalkingUnit* shooter = Armed(3000, 1000, 0);
  FakeHitter shot;
  shot.m_type = kTypeLaser;
  shot.m_flags = OF_WEAPON;
  shot.damage = 10;
  shot.launcher = shooter;
  // The low six bits of a GUID hold the player slot, so adding 64 keeps the slot and changes the
  // rest. The pointer is still set but the GUIDs no longer match, so the hit does damage without
  // an answer.
  shot.launcherGUID = shooter->m_GUID + 64;  // the launcher was recycled since
  Contact c;
  Touch(&c, &shot);
  u->OnHit(&c);
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
  shot.launcherGUID = shooter->m_GUID;
  u->OnHit(&c);
  EXPECT_EQ(u->m_orders->m_kind, kOrderAttack);  // GUARD_ACTIVE turns on the attacker
  EXPECT_EQ(u->m_orders->m_object, shooter);
}

// One bump and the order expected at the head afterwards. Each row after Plain changes a single
// condition, so a failing row points at the rule that broke.
struct BumpCase {
  const char* name;
  uint32_t ownFlags;
  int headKind;
  int moveState;
  uint32_t otherFlags;
  int expectedHead;
};

class UnitsBehaviourBump : public UnitsBehaviourCombat, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(UnitsBehaviourBump, ABumpBacksOffOnlyWhenItMay) {
  const BumpCase& k = GetParam();
  WalkingUnit* u = Armed(1000, 1000);
  WalkingUnit* other = Armed(1010, 1000);
  u->m_flags |= k.ownFlags;
  other->m_flags |= k.otherFlags;
  // A new unit already has the guard order at its head, so only the other kinds are added.
  if (k.headKind != kOrderGuardActive) u->AddSimpleOrder(0, k.headKind, nullptr);
  u->m_moveState = k.moveState;
  gGameTick = 500;
  Contact c;
  Touch(&c, other);
  u->OnHit(&c);
  EXPECT_EQ(u->m_orders->m_kind, k.expectedHead);
  if (k.expectedHead == kOrderAvoid) {
    EXPECT_EQ(u->m_orders->m_object, other);
    // The tick of the back-off is recorded, as network games measure the time to the next one from
    // it.
    EXPECT_EQ(u->m_lastAvoidTick, 500);
  }
}

// The row's name becomes part of the test's name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    UnitsBehaviourBumps, UnitsBehaviourBump,
    ::testing::Values(BumpCase{"Plain", 0, kOrderGuardActive, kMoveToPoint, 0, kOrderAvoid},
                      BumpCase{"AirUnit", OF_AIR_UNIT, kOrderGuardActive, kMoveToPoint, 0, kOrderGuardActive},
                      BumpCase{"RabbleAdd", 0, kOrderRabbleAdd, kMoveToPoint, 0, kOrderRabbleAdd},
                      BumpCase{"NotStepping", 0, kOrderGuardActive, kMoveIdle, 0, kOrderGuardActive},
                      BumpCase{"NoAvoidObject", 0, kOrderGuardActive, kMoveToPoint, OF_NO_AVOID, kOrderGuardActive}),
    [](const ::testing::TestParamInfo<BumpCase>& i) { return std::string(i.param.name); });

TEST_F(UnitsBehaviourCombat, ABackOffRunningIgnoresBumps) {
  WalkingUnit* u = Armed(1000, 1000);
  WalkingUnit* other = Armed(1010, 1000);
  u->m_moveState = kMoveToPoint;
  u->m_avoidState = 1;
  u->m_avoidUntil = 50;
  // The back-off runs until tick 50, so 10 ticks are left. Everything else is as in the Plain row,
  // where the bump does cause an Avoid order.
  gGameTick = 40;
  Contact c;
  Touch(&c, other);
  u->OnHit(&c);
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
}

TEST_F(UnitsBehaviourCombat, AnAITankWaits96BehindAnAvoidingTankOrThePlayersTank) {
  WalkingUnit* u = Armed(1000, 1000, kWorldPlayerSlot, kTypeAITank);
  WalkingUnit* avoiding = Armed(1010, 1000, kWorldPlayerSlot, kTypeAITank);
  // The tank ahead is itself backing off, which is what makes the unit wait instead of adding a
  // back-off of its own.
  avoiding->AddSimpleOrder(0, kOrderAvoid, u);
  WalkingUnit* player = Armed(990, 1000, 0, kTypeAITank);
  // Only the type is changed, after the unit was created as an AI tank; it is put back at the end
  // of the test.
  player->m_type = kTypeHumanTank;
  for (GameObject* other : {static_cast<GameObject*>(avoiding), static_cast<GameObject*>(player)}) {
    // Drops the Wait order of the first round, which would otherwise satisfy the second round's
    // check by itself.
    u->ClearOrders(255);
    u->m_moveState = kMoveToPoint;
    gGameTick = 100;
    Contact c;
    Touch(&c, other);
    u->OnHit(&c);
    ASSERT_EQ(u->m_orders->m_kind, kOrderWait);
    EXPECT_EQ(u->m_orders->m_value, 96);
    // Tick 100 plus the wait of 96.
    EXPECT_EQ(u->m_waitUntil, 196);
  }
  player->m_type = kTypeAITank;
}

TEST_F(UnitsBehaviourCombat, ANetworkGameAvoidsAtMostOncePer240Ticks) {
  NetworkGame();
  Human(0, true);
  WalkingUnit* u = Armed(1000, 1000);  // controlled by slot 0, the local player
  WalkingUnit* other = Armed(1010, 1000);
  u->m_lastAvoidTick = 0;
  gGameTick = 100;
  // Set again before each bump, since a unit that is not stepping does not back off at all and the
  // time limit would go untested.
  u->m_moveState = kMoveToPoint;
  Contact c;
  Touch(&c, other);
  u->OnHit(&c);
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);  // 100 ticks after the last one
  // Exactly 240 ticks after the last back-off is enough. The one made here restarts the count, so
  // at 479 only 239 have passed and the bump is ignored.
  gGameTick = 240;
  u->m_moveState = kMoveToPoint;
  u->OnHit(&c);
  EXPECT_EQ(u->m_orders->m_kind, kOrderAvoid);
  // Takes the Avoid order off the head, so that the guard order shows again for the last check.
  u->FinishOrder();
  gGameTick = 479;
  u->m_moveState = kMoveToPoint;
  u->OnHit(&c);
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
}

// --- answering an attacker ------------------------------------------------------------------

struct AttackedCase {
  const char* name;
  int headKind;
  // Random values in the order in which OnAttacked uses them up.
  std::vector<float> draws;
  int expectedHead;  // the head kind afterwards
  bool headObjectIsAttacker;
};

class UnitsBehaviourAttacked : public UnitsBehaviourCombat, public ::testing::WithParamInterface<AttackedCase> {};

TEST_P(UnitsBehaviourAttacked, TheHeadOrderDecides) {
  const AttackedCase& k = GetParam();
  WalkingUnit* u = Armed(1000, 1000);
  WalkingUnit* foe = Armed(2000, 1000, 0);
  WalkingUnit* first = Armed(3000, 1000, 0);
  // The traits are the same in every row, so rows with the same head order differ by their draws
  // alone.
  u->m_intelligence = 50;
  u->m_aggression = 50;
  u->m_orderDiscipline = 50;
  if (k.headKind == kOrderMoveTo) {
    u->AddMoveOrder(0, Vector3{1100.0f, 0.0f, 1000.0f});  // the goal lies nearer than the foe
  } else if (k.headKind != kOrderGuardActive) {
    // The order's object stands 2000 away and the attacker 1000, so the attacker is both a
    // different object and the nearer one.
    u->AddSimpleOrder(0, k.headKind, first);
  }
  int i = 0;
  // Loaded after the orders are in place and directly before the call, so that nothing in between
  // uses up a draw.
  for (float v : k.draws) RandomTable[i++] = v;
  gRandomTableIndex = 0;
  u->OnAttacked(foe, 10);
  EXPECT_EQ(u->m_orders->m_kind, k.expectedHead);
  // Rows with false leave the order's object unchecked; they only fix the kind of the head order.
  if (k.headObjectIsAttacker) {
    EXPECT_EQ(u->m_orders->m_object, foe);
  }
}

INSTANTIATE_TEST_SUITE_P(
    UnitsBehaviourAttackedKinds, UnitsBehaviourAttacked,
    ::testing::Values(
        // The terrain is flat: no cover anywhere.
        AttackedCase{"GuardTurns", kOrderGuardActive, {}, kOrderAttack, true},
        AttackedCase{"WaitTurns", kOrderWait, {}, kOrderAttack, true},
        AttackedCase{"MoveKeepsItsOrder", kOrderMoveTo, {0.1f, 0.9f}, kOrderMoveTo, false},
        AttackedCase{"MoveTurnsToAttack", kOrderMoveTo, {0.9f, 0.1f, 0.2f}, kOrderAttack, true},
        AttackedCase{"MoveTurnsToAttackRange", kOrderMoveTo, {0.9f, 0.1f, 0.8f}, kOrderAttackRange, true},
        // Another attacker than the order object: weighed by distance, then by aggression.
        // The attacker is at full strength and armoured as the unit: it is fought from range.
        AttackedCase{"AttackSwitchesToANearerOne", kOrderAttack, {0.9f, 0.1f}, kOrderAttackRange, true},
        AttackedCase{"AttackSwitchesByAggression", kOrderAttack, {0.9f, 0.9f, 0.9f, 0.1f}, kOrderAttackRange, true},
        AttackedCase{"AttackKeepsItsTarget", kOrderAttack, {0.9f, 0.9f, 0.1f, 0.9f}, kOrderAttack, false},
        AttackedCase{"FleeIgnores", kOrderFlee, {}, kOrderFlee, false}),
    [](const ::testing::TestParamInfo<AttackedCase>& i) { return std::string(i.param.name); });

TEST_F(UnitsBehaviourCombat, AnAllyTurnsAttackIntoAttackRangeOnly) {
  WalkingUnit* u = Armed(1000, 1000);
  WalkingUnit* target = Armed(1500, 1000, 0);
  WalkingUnit* ally = Armed(1200, 1000, 1);
  // The row is the unit's slot and the column the attacker's.
  gAllianceMatrix[kWorldPlayerSlot][1] = 1;
  u->AddSimpleOrder(0, kOrderAttack, target);
  u->OnAttacked(ally, 50);
  EXPECT_EQ(u->m_orders->m_kind, kOrderAttackRange);
  // The order changes its kind in place: it keeps its object, and the ally does not become the
  // unit's target.
  EXPECT_EQ(u->m_orders->m_object, target);
  EXPECT_EQ(u->m_target, nullptr);
}

TEST_F(UnitsBehaviourCombat, TheSameAttacker6To16TicksApartChangesNothing) {
  WalkingUnit* u = Armed(1000, 1000);
  WalkingUnit* foe = Armed(1500, 1000, 0);
  u->m_intelligence = 99;
  u->AddSimpleOrder(0, kOrderAttack, foe);
  u->m_orderObject = foe;
  // A draw of 0 is one that makes the unit switch, as the last check shows. An unchanged order
  // together with an unused draw proves that the attack is dropped before any chance is weighed.
  for (int p : {7, 10, 16}) {
    u->m_ticksSinceAttacked = p;
    Draws({0.0f});
    u->OnAttacked(foe, 5);
    EXPECT_EQ(u->m_orders->m_kind, kOrderAttack) << p;
    EXPECT_EQ(gRandomTableIndex, 0) << p;
  }
  // One tick past the window, so the same attack counts again.
  u->m_ticksSinceAttacked = 17;
  Draws({0.0f});
  u->OnAttacked(foe, 5);
  EXPECT_EQ(u->m_orders->m_kind, kOrderAttackRange);  // 0 × 200 < 99: switched in place
}

TEST_F(UnitsBehaviourCombat, ANonControllingMachineForwardsTheLocalPlayersAttack) {
  NetworkGame();
  Human(0, true);
  Human(1);
  WalkingUnit* u = Armed(1000, 1000, 1);  // slot 1 controls it
  WalkingUnit* mine = Armed(1500, 1000, 0);
  u->OnAttacked(mine, 7);
  ASSERT_EQ(rnet.Count("attacked"), 1);
  // The message names the unit, the attacker and the damage. The orders are left to the machine
  // that controls the unit; here only the target is set.
  EXPECT_EQ(rnet.sent.back(), "attacked " + std::to_string(u->m_GUID) + " " + std::to_string(mine->m_GUID) + " 7 1");
  EXPECT_EQ(u->m_orders->m_kind, kOrderGuardActive);
  EXPECT_EQ(u->m_target, mine);
  // While announcements are suppressed the same attack sends nothing, so the count stays at 1.
  gSuppressAnnounce = 1;
  u->OnAttacked(mine, 7);
  EXPECT_EQ(rnet.Count("attacked"), 1);
}

// --- the target search ----------------------------------------------------------------------

TEST_F(UnitsBehaviourCombat, Range4096CoversTheCellColumnBelowAndItsOwn) {
  WalkingUnit* u = Armed(4096 * 5 + 100, 4096 * 5 + 100);
  u->m_visualRange = 4096.0f;
  WalkingUnit* t = Armed(4096 * 6 + 50, 4096 * 5 + 100, 0);  // column cx + 1, within the range
  // The distance is 4046, within the range, but the search takes in columns 4 and 5 only, and this
  // target is in column 6.
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), nullptr);
  // The grid files an object under the cell of its position, so it has to be taken out before the
  // move and entered again after it. The new distance is 3996.
  WorldGrid::Unregister(t);
  t->m_placement.position.x = 4096 * 4 + 200;  // column cx - 1
  WorldGrid::Register(t);
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), t);
}

TEST_F(UnitsBehaviourCombat, ATargetExactlyAtTheRangeCounts) {
  WalkingUnit* u = Armed(13000, 10000);
  u->m_visualRange = 3000.0f;
  WalkingUnit* t = Armed(10000, 10000, 0);
  // The distance is exactly 3000, so the comparison with the range includes equality.
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), t);
  u->m_visualRange = 2999.0f;
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), nullptr);
}

TEST_F(UnitsBehaviourCombat, RatingsAreCappedAt1023AndNeverAtOrBelowZero) {
  WalkingUnit* u = Armed(10000, 10000);
  WalkingUnit* t = Armed(11000, 10000, 0);
  EXPECT_EQ(u->DamageAgainst(t), 2000);
  // The scan takes the best distance squared and the best score so far and overwrites both when it
  // finds better. This start value is 16384 squared, far more than the target's 1000 squared.
  float d2 = 268435456.0f;
  int score = 0;
  const int cx = 11000 / 4096, cz = 10000 / 4096;
  EXPECT_EQ(u->ScanCellForTarget(cx, cz, &d2, &score, nullptr, u->TargetFlagsMask(), true), t);
  EXPECT_EQ(score, 1023);
  EXPECT_EQ(d2, 1000.0f * 1000.0f);
  // Armour is subtracted from the damage: 2000 - 2000 leaves a rating of 0, and such a target is
  // not taken.
  t->m_armor = 2000;
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), nullptr);
  // Cleared again, so that the missing weapon is the only reason for the next null.
  t->m_armor = 0;
  u->m_attrib = unarmed;  // no weapon: every target rates 0
  EXPECT_EQ(u->DamageAgainst(t), 0);
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), nullptr);
}

TEST_F(UnitsBehaviourCombat, TheNearerOfEqualRatingsAndDamagePerDistanceWin) {
  WalkingUnit* u = Armed(10000, 10000);
  WalkingUnit* far = Armed(13000, 10000, 0);
  WalkingUnit* near = Armed(11000, 10000, 0);
  // Only between objects that carry the whole mask are ratings and distances weighed.
  far->m_flags |= OF_TARGETABLE_STRUCTURE;
  near->m_flags |= OF_TARGETABLE_STRUCTURE;
  // Both rate the 1023 cap, so the distance decides: 1000 against 3000.
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), near);
  // The near one rates 100, the far one 1023 at three times the distance: the far one wins.
  near->m_armor = 1900;
  // 1023 over 3000 is about 0.34, against 100 over 1000, which is 0.1.
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), far);
  near->m_armor = 0;
  near->m_flags &= ~OF_TARGETABLE_STRUCTURE;  // the best lacks a mask bit: the later one is taken
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), far);
}

TEST_F(UnitsBehaviourCombat, OnceATargetCarriesTheWholeMaskOnlyMaskedObjectsCount) {
  WalkingUnit* u = Armed(10000, 10000);
  WalkingUnit* tank = Armed(11000, 10000, 0);  // nearer, but outside the mask
  // Without any mask bit the tank is still a target through its type, but it cannot outrank an
  // object that carries the whole mask.
  tank->m_flags &= ~OF_TARGETABLE_MASK;
  tank->m_type = kTypeHumanTank;
  WalkingUnit* unit = Armed(12000, 10000, 0);  // same cell, met first
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), tank);
  // This completes the mask for the farther unit, which now wins although the tank is 1000 nearer.
  unit->m_flags |= OF_TARGETABLE_STRUCTURE;
  EXPECT_EQ(u->FindTarget(u->TargetFlagsMask(), true), unit);
  // Gives back the type the unit was created with.
  tank->m_type = kTypeSoldier;
}

TEST_F(UnitsBehaviourCombat, TargetPriorityNeverDividesByZero) {
  WalkingUnit* u = Armed(10000, 10000);
  WalkingUnit* t = Armed(10000, 10000, 0);
  t->m_attrib = gunner;
  t->m_armor = 5;
  // The priority is worked out for the object of the head order, so an order is needed first.
  u->AddSimpleOrder(0, kOrderAttack, t);
  // Hit points and distance are both 0 now, and each is used as a divisor; both count as at least
  // 1. The product is 49,500,000,000, so the result stops at the largest int32.
  t->m_hitPoints = 0;
  // (100 - 1) × 5 × (5 × 20 / 1) × 100 × (10000 / 1)
  EXPECT_EQ(u->TargetPriority(), INT32_MAX);
  t->m_hitPoints = 100;
  t->m_placement.position.x += 5000.0f;
  // Full hit points make the first factor 100 - 100 = 0, which is raised to 1. Then 5 × 20 / 100 =
  // 1 and 10000 / 5000 = 2, giving 1000 in all.
  EXPECT_EQ(u->TargetPriority(), 1 * 5 * 1 * 100 * 2);
  // Without an object to score the answer is still at least 1.
  u->m_orders->m_object = nullptr;
  EXPECT_EQ(u->TargetPriority(), 1);
}

// --- cover points ---------------------------------------------------------------------------

TEST_F(UnitsBehaviourCombat, AUnitOutOfSightHidesWhereItStands) {
  WalkingUnit* u = Armed(20000, 20000);
  WalkingUnit* foe = Armed(26000, 20000, 0);
  // Cover is judged against the current target, so it must be set before the search.
  u->m_target = foe;
  EXPECT_FALSE(u->FindHidePoint());           // flat: no cover
  ground.Ridge(23040.0f, 23552.0f, 3000.0f);  // a ridge between them
  ASSERT_TRUE(u->FindHidePoint());
  // The unit's own place is tried before any other point and is returned with a shift of 0.1 in x.
  EXPECT_FLOAT_EQ(u->m_hidePoint.x, 20000.1f);
  EXPECT_EQ(u->m_hidePoint.z, 20000.0f);
}

TEST_F(UnitsBehaviourCombat, TheNearestCoveredRingPointIsTheHidePoint) {
  // The unit looks from a height over a ridge just east of it; its ring points on the ground
  // lie behind the ridge.
  WalkingUnit* u = Armed(20100, 20000);
  // From this height the unit is in the foe's sight, so its own place does not qualify and the
  // ring around it is searched.
  u->m_placement.position.y = 5000.0f;
  WalkingUnit* foe = Armed(26000, 20000, 0);
  ground.Ridge(20480.0f, 20992.0f, 2000.0f);
  u->m_target = foe;
  ASSERT_TRUE(u->FindHidePoint());
  EXPECT_EQ(u->m_hidePoint.x, 20100.0f);  // (0, 1) is the first of the nearest
  // The first ring lies 320 out, well inside the 800 that a hide point may be away from the unit.
  EXPECT_EQ(u->m_hidePoint.z, 20320.0f);
  EXPECT_TRUE(u->IsHidePointValid());
  u->m_hidePoint = Vector3{21000.0f, 0.0f, 20000.0f};  // on the ridge: seen
  EXPECT_FALSE(u->IsHidePointValid());
  u->m_hidePoint = Vector3{19000.0f, 0.0f, 20000.0f};  // covered, but more than 800 away
  EXPECT_FALSE(u->IsHidePointValid());
}

}  // namespace
