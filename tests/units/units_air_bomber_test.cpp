// The bomber: the altitude stack, the stick's timing, terrain following, banked turns, flying
// out, the crash and the save record.

#include <cmath>

#include "app/files/save_stream.h"
#include "world/movement_path.h"
#include "units_air_fixture.h"

namespace {

// Flies bombers through a fake world tick by tick and checks the state they leave behind. Tests
// enter a bomber with Bomber or RunBomber, advance it with Run, then compare its fields, its
// orders and what the recording services collected. Once Run returns, gGameTick already stands one
// past the last tick played, hence the checks on gGameTick - 1. The altitude stack is global and
// reset by the fixture, so a test's first bomber enters at 4500. A full circle is 2048: yaw 0
// points along +z, 512 along +x.
class UnitsAirBomber : public UnitsAirTest {};

// Each entry takes the current altitude and raises the next by 200; each removal lowers it by 200,
// whichever bomber left. So d and e share 4900: d takes it, c's removal brings the stack back down
// from 5100, and e takes the same level.
TEST_F(UnitsAirBomber, AltitudeStackRisesAndFallsWithEntriesAndRemovals) {
  BomberObject* a = Bomber(20000, 20000);
  BomberObject* b = Bomber(30000, 20000);
  EXPECT_FLOAT_EQ(a->m_placement.position.y, 4500.0f);
  EXPECT_FLOAT_EQ(b->m_placement.position.y, 4700.0f);
  // The second leaves before the third enters: the third takes 4700 again.
  Remove(b);
  BomberObject* c = Bomber(40000, 20000);
  EXPECT_FLOAT_EQ(c->m_altitudeOffset, 4700.0f);
  // Three in the world and one removal: the next takes 4900.
  BomberObject* d = Bomber(50000, 20000);
  EXPECT_FLOAT_EQ(d->m_altitudeOffset, 4900.0f);
  Remove(c);
  BomberObject* e = Bomber(60000, 20000);
  EXPECT_FLOAT_EQ(e->m_altitudeOffset, 4900.0f);
  // The offset is above the ground where the bomber enters.
  air.height = [](float, float) { return 1000.0f; };
  BomberObject* f = Bomber(70000, 20000);
  EXPECT_FLOAT_EQ(f->m_placement.position.y, 1000.0f + 5100.0f);
  // Removals never push the stack below 4500 (a level start reset it under live bombers).
  ResetBomberGlobals();
  // b and c are already gone. Four removals of 200 each from the reset value would give 3700 if
  // the stack had no floor.
  for (BomberObject* u : {a, d, e, f}) Remove(u);
  EXPECT_FLOAT_EQ(BomberAltitude(), 4500.0f);
}

// A run on a point 10000 ahead at speed 50: arrival 200 ticks after the leg starts.
TEST_F(UnitsAirBomber, StickOfThreeDropsAroundArrival) {
  BomberObject* b = RunBomber(20000, 20000, 20000, 30000);
  ASSERT_NE(b->m_orders, nullptr);
  EXPECT_EQ(Kinds(b->m_orders, 2), (std::vector<int>{kOrderAttack, kOrderFlee}));
  EXPECT_EQ(b->m_bombs, 3);
  const int32_t start = gGameTick;
  Run(b, 1);
  EXPECT_EQ(b->m_arrivalTick, start + 200);
  Run(b, 260);
  ASSERT_EQ(battle.bombs.size(), 3u);
  const int32_t arrival = start + 200;
  // The first bomb falls one burst ahead of the arrival and the others follow a burst apart: with
  // BURST_RATE 8 that is 192, 200 and 208 ticks into the leg.
  EXPECT_EQ(battle.bombs[0].tick, arrival - 8);
  EXPECT_EQ(battle.bombs[1].tick, arrival);
  EXPECT_EQ(battle.bombs[2].tick, arrival + 8);
  const DroppedBomb& first = battle.bombs[0];
  EXPECT_EQ(first.unit, Attrib("TEST_BOMB"));
  EXPECT_EQ(first.launcher, b);
  EXPECT_EQ(first.placement.yaw, 512);
  EXPECT_FLOAT_EQ(first.placement.velocity.y, -50.0f);
  EXPECT_EQ(first.placement.pitchRate, 85);
  EXPECT_EQ(first.placement.rollRate, 11);
  EXPECT_FLOAT_EQ(first.placement.position.y, 4500.0f);
  // After the stick: on 7500 along the heading, then away.
  ASSERT_NE(b->m_orders, nullptr);
  EXPECT_EQ(Kinds(b->m_orders, 2), (std::vector<int>{kOrderMoveTo, kOrderFlee}));
  // The exit leg is measured from where the last bomb was released, not from the attack point; 8
  // ticks at speed 50 put the two about 400 apart.
  EXPECT_NEAR(b->m_orders->m_point.z, battle.bombs[2].placement.position.z + 7500.0f, 1.0f);
}

// A distance of 500 at speed 50 is 10 ticks, but SLOW_STICK has a burst of 20, so the first drop
// falls due 10 ticks before the leg began. The run then drops nothing at all instead of starting
// the stick late.
TEST_F(UnitsAirBomber, LeadInThePastDropsNothingAndTheRunEndsOnArrival) {
  BomberObject* b = RunBomber(20000, 20000, 20000, 20500, nullptr, "SLOW_BOMBER");
  Run(b, 1);
  EXPECT_EQ(b->m_arrivalTick, gGameTick - 1 + 10);
  Run(b, 12);
  EXPECT_TRUE(battle.bombs.empty());
  ASSERT_NE(b->m_orders, nullptr);
  EXPECT_EQ(b->m_orders->m_kind, kOrderFlee);
}

// Zero hit points count as gone although the object is still there. The first drop is due 192
// ticks into the leg, so no bomb may have fallen yet.
TEST_F(UnitsAirBomber, RunOnATargetEndsWhenTheTargetIsGone) {
  WalkingUnit* t = Target(20000, 30000, 1);
  BomberObject* b = RunBomber(20000, 20000, 0, 0, t);
  EXPECT_EQ(b->m_orderObject, t);
  EXPECT_EQ(b->m_attackPointOnly, 0);
  Run(b, 5);
  t->m_hitPoints = 0;
  Run(b, 1);
  EXPECT_EQ(b->m_orders->m_kind, kOrderFlee);
  EXPECT_TRUE(battle.bombs.empty());
}

TEST_F(UnitsAirBomber, MissilesAreAimedAtTheTargetAndUnmakeableProjectilesSkipped) {
  WalkingUnit* t = Target(20000, 30000, 1);
  BomberObject* b = RunBomber(20000, 20000, 0, 0, t, "MISSILE_BOMBER");
  b->DropBomb();
  ASSERT_EQ(battle.missiles.size(), 1u);
  EXPECT_EQ(battle.missiles[0].placement.yaw, 0);    // straight ahead along +z
  EXPECT_GT(battle.missiles[0].placement.pitch, 0);  // down toward the ground
  // A type the bank cannot make here: nothing is dropped, nothing breaks.
  BomberObject* odd = Bomber(30000, 20000, "ODD_BOMBER");
  odd->DropBomb();
  EXPECT_TRUE(battle.bombs.empty());
  // Without a first weapon the bomber carries nothing.
  BomberObject* empty = Bomber(40000, 20000, "EMPTY_BOMBER");
  EXPECT_EQ(empty->m_bombs, 0);
  empty->DropBomb();
  EXPECT_TRUE(battle.bombs.empty());
}

// Flies +x from x 20000 toward x 60000 (no turn: the yaw is the leg's heading).
BomberObject* EastBound(UnitsAirTest* test, BomberObject* b) {
  (void)test;
  // The leg is 800 ticks long at speed 50, which outlasts the tests that use it.
  b->AddOrder(kDefaultPriority, kOrderMoveTo, nullptr, Vector3{60000.0f, 32768.0f, 20000.0f}, 0, 0, 0);
  return b;
}

// The look-ahead runs every 12 ticks and samples the ground 600 in front. From x 20000 it sees
// 20600, still flat; from 20600 it sees 21200, past the step at 21000. The new target moves the
// bomber only when it is more than 500 from the current height, so a gap of 400 changes the target
// alone.
TEST_F(UnitsAirBomber, TerrainFollowingRisesAtOnceAndOnlyPast500) {
  // A rise of 400 ahead: the target altitude takes it at once, the height stays.
  air.height = [](float x, float) { return x >= 21000.0f ? 400.0f : 0.0f; };
  BomberObject* b = EastBound(this, Bomber(20000, 20000, "BOMBER", 512));
  Run(b, 1);
  EXPECT_FLOAT_EQ(b->m_targetAltitude, 4500.0f);
  // Tick 12 looks 600 ahead of x 20600.
  Run(b, 11);
  EXPECT_FLOAT_EQ(b->m_targetAltitude, 4500.0f);
  Run(b, 1);
  EXPECT_FLOAT_EQ(b->m_targetAltitude, 4900.0f);
  Run(b, 40);
  EXPECT_FLOAT_EQ(b->m_placement.position.y, 4500.0f);

  // A further rise of 1000: followed at half the speed until 500 short of it.
  air.height = [](float x, float) { return x >= 24000.0f ? 1400.0f : 400.0f; };
  int32_t risen = -1;
  // Stopping on the tick the target changes leaves exactly one climb step to check: half of speed
  // 50 is 25, giving 4525.
  for (int i = 0; i < 40 && risen < 0; ++i) {
    Run(b, 1);
    if (b->m_targetAltitude > 4900.0f) risen = i;
  }
  ASSERT_GE(risen, 0);
  EXPECT_FLOAT_EQ(b->m_targetAltitude, 5900.0f);
  EXPECT_FLOAT_EQ(b->m_placement.position.y, 4525.0f);
  Run(b, 60);
  EXPECT_FLOAT_EQ(b->m_placement.position.y, 5400.0f);
  EXPECT_FLOAT_EQ(b->m_cruiseAltitude, 5400.0f);
}

TEST_F(UnitsAirBomber, TerrainFollowingLowersAtMostEvery60Ticks) {
  BomberObject* b = EastBound(this, Bomber(20000, 20000, "BOMBER", 512));
  Run(b, 1);
  // The three heights move together, so the bomber starts settled at 6000 while the flat ground
  // calls for 4500.
  b->m_targetAltitude = b->m_cruiseAltitude = b->m_placement.position.y = 6000.0f;
  b->m_lastLowerTick = gGameTick - 1;
  const int32_t changed = gGameTick - 1;
  int32_t lowered = -1;
  for (int i = 0; i < 120 && lowered < 0; ++i) {
    Run(b, 1);
    if (b->m_targetAltitude < 6000.0f) lowered = gGameTick - 1;
  }
  ASSERT_GE(lowered, 0);
  EXPECT_GE(lowered, changed + 60);
  // The target is reconsidered on look-ahead ticks, 12 apart, so the lowering can come up to 11
  // ticks after the 60 have passed.
  EXPECT_LT(lowered, changed + 60 + 12);
  EXPECT_FLOAT_EQ(b->m_targetAltitude, 4500.0f);
  EXPECT_FLOAT_EQ(b->m_placement.position.y, 6000.0f - 25.0f);
}

// The cliff is 10 ticks away. Climbing 25 a tick would reach just 4750 by then, so ordinary
// terrain following cannot clear 9000 and the minimum clearance has to lift the bomber directly.
TEST_F(UnitsAirBomber, NeverUnder250OfClearance) {
  air.height = [](float x, float) { return x >= 20500.0f ? 9000.0f : 0.0f; };
  BomberObject* b = EastBound(this, Bomber(20000, 20000, "BOMBER", 512));
  for (int i = 0; i < 40; ++i) {
    Run(b, 1);
    const Vector3& p = b->m_placement.position;
    EXPECT_GE(p.y, air.GroundHeight(p.x, p.z) + 250.0f) << "tick " << i;
  }
}

// A turn of 512 is 73 steps of 7, reaching 511, with 1 left over. The last tick takes that
// remainder, so the yaw lands on 512 and not 518. Bank, roll and m_turnLeft are negative for a
// right turn.
TEST_F(UnitsAirBomber, TurnsAt7PerTickThenSnapsAndLevels) {
  BomberObject* b = EastBound(this, Bomber(20000, 20000));
  Run(b, 1);  // the leg: 512 to the right, banked that way
  EXPECT_EQ(b->m_desiredYaw, 512);
  EXPECT_EQ(b->m_bank, -512);
  EXPECT_EQ(b->m_placement.yaw, 7);
  EXPECT_EQ(b->m_placement.roll, -5);
  for (int i = 1; i < 73; ++i) {
    const int16_t yaw = b->m_placement.yaw;
    Run(b, 1);
    EXPECT_EQ(b->m_placement.yaw, yaw + 7);
  }
  EXPECT_EQ(b->m_placement.yaw, 511);
  EXPECT_EQ(b->m_turnLeft, -1);
  Run(b, 1);
  EXPECT_EQ(b->m_placement.yaw, 512);
  EXPECT_EQ(b->m_bank, 0);
  EXPECT_EQ(b->m_turnLeft, 0);
  const int16_t roll = b->m_placement.roll;
  Run(b, 1);
  EXPECT_EQ(b->m_placement.roll, roll + 5);  // levelling again
}

TEST_F(UnitsAirBomber, FleeClimbsAwayThenFlagsTheScriptUnitAndLeaves) {
  BomberObject* b = Bomber(65536, 65536);
  b->ClearOrders(kDefaultPriority);
  b->AddOrder(kDefaultPriority, kOrderFlee, nullptr, Vector3{65536, 0, 70000}, 0, 320, 0);
  Draws({0.5f, 0.5f, 0.5f, 0.5f});
  Run(b, 1);
  EXPECT_EQ(b->m_orders->m_value, 0);
  EXPECT_GT(b->m_destination.y, 2000.0f);
  const float y0 = b->m_placement.position.y;
  Run(b, 1);
  EXPECT_GE(b->m_placement.position.y, y0 + 20.0f);
  // Removal is queued here, not carried out, so b stays valid and its m_GUID can be compared
  // below. The limit ends the test if the bomber fails to leave.
  for (int i = 0; i < 1000 && !b->m_removalQueued; ++i) Run(b, 1);
  ASSERT_TRUE(b->m_removalQueued);
  ASSERT_EQ(script.flags.size(), 1u);
  EXPECT_EQ(script.flags[0], std::make_pair(b->m_GUID, 1));
}

// Yaw 1536 heads toward -x. From x 700 the bomber passes 600 after about 2 ticks and would reach 0
// after 14, so the removal must be queued in between.
TEST_F(UnitsAirBomber, LeavingThePlayAreaQueuesTheRemovalInsideTheGrid) {
  BomberObject* b = Bomber(700, 20000, "BOMBER", 1536);
  b->m_radius = 300.0f;  // out of the play area within 600 of the edge
  b->AddOrder(kDefaultPriority, kOrderMoveTo, nullptr, Vector3{10.0f, 32768.0f, 20000.0f}, 0, 0, 0);
  b->m_placement.yaw = 1536;
  for (int i = 0; i < 100 && !b->m_removalQueued; ++i) Run(b, 1);
  EXPECT_TRUE(b->m_removalQueued);
  EXPECT_GE(b->m_placement.position.x, 0.0f);
}

class UnitsAirBomberCrash : public UnitsAirBomber, public ::testing::WithParamInterface<float> {};

// The outcome hangs on int(4 * draw). A 3 gives one wreck without a model for each debris piece;
// other values give a single wreck that keeps the model and carries the debris count as
// burstCount.
TEST_P(UnitsAirBomberCrash, BurstsForThreeElseFallsAsAWreck) {
  FakeModel model;
  model.debris.resize(2);
  BomberObject* b = Bomber(20000, 20000, "BOMBER", 512);
  b->m_model = reinterpret_cast<Model*>(&model);
  b->m_debrisCount = 2;
  b->m_debrisPieces = model.debris.data();
  // A step of (30, 40) has length 50, which at yaw 512 becomes (50, 0).
  b->m_stepX = 30.0f;
  b->m_stepZ = 40.0f;
  // 2040 is 8 short of a full circle; the wreck gets it as the signed angle -8.
  b->m_placement.pitch = 2040;
  // Every draw alike: the death sound and effect may draw before the crash does.
  Draws({GetParam(), GetParam(), GetParam(), GetParam(), GetParam(), GetParam(), GetParam(), GetParam()});
  b->Die(nullptr);
  // The speed kept, turned to the heading.
  EXPECT_NEAR(b->m_stepX, 50.0f, 0.01f);
  EXPECT_NEAR(b->m_stepZ, 0.0f, 0.01f);
  if (int(4.0f * GetParam()) == 3) {
    EXPECT_EQ(battle.wrecks.size(), 2u);
    for (const WreckageSpawn& w : battle.wrecks) EXPECT_EQ(w.model, nullptr);
  } else {
    ASSERT_EQ(battle.wrecks.size(), 1u);
    const WreckageSpawn& w = battle.wrecks[0];
    EXPECT_EQ(w.model, b->m_model);
    EXPECT_EQ(w.sourceGUID, b->m_GUID);
    EXPECT_EQ(w.lifeTicks, 2);
    EXPECT_EQ(w.flags, (gGameTick & 3) == 0 ? 15u : 31u);
    EXPECT_EQ(w.placement.pitch, -8);
    EXPECT_NEAR(w.placement.velocity.x, 50.0f, 0.01f);
    EXPECT_FLOAT_EQ(w.burstOffset.y, 40.0f);
    EXPECT_EQ(w.burstCount, 2);
  }
  // The model lives on this test's stack while the bomber stays in the fixture's list until
  // TearDown, so the pointer must be cleared before the model goes out of scope.
  b->m_model = nullptr;
}

// 0.75 is the lowest draw that gives 3, the edge of the burst case; 0.1 gives 0 and 0.6 gives 2.
INSTANTIATE_TEST_SUITE_P(UnitsAirBomberCrashDraws, UnitsAirBomberCrash, ::testing::Values(0.75f, 0.1f, 0.6f));

TEST_F(UnitsAirBomber, RecordRoundTrips) {
  BomberObject* b = RunBomber(20000, 20000, 20000, 30000);
  // Thirty ticks put the bomber in mid-leg but well before the first drop at 192, so all 3 bombs
  // are still aboard.
  Run(b, 30);
  b->m_circleEndYaw = 1234;
  b->m_reserved = 77;
  TempFile file;
  SaveStream out(file.file);
  b->Save(out);
  auto* copy = static_cast<BomberObject*>(ObBank::CreateObject(kTypeBomber));
  copy->m_attrib = b->m_attrib;
  SaveStream in(file.Rewound());
  ASSERT_TRUE(copy->Load(in));
  units.push_back(copy);
  EXPECT_EQ(copy->m_desiredYaw, b->m_desiredYaw);
  EXPECT_EQ(copy->m_bank, b->m_bank);
  EXPECT_EQ(copy->m_turnLeft, b->m_turnLeft);
  EXPECT_FLOAT_EQ(copy->m_attackPoint.z, 30000.0f);
  EXPECT_EQ(copy->m_attackPointOnly, 1);
  EXPECT_EQ(copy->m_nextDropTick, b->m_nextDropTick);
  EXPECT_EQ(copy->m_bombsThisRun, 3);
  EXPECT_EQ(copy->m_bombs, 3);
  EXPECT_EQ(copy->m_arrivalTick, b->m_arrivalTick);
  EXPECT_EQ(copy->m_reserved, 77);
  EXPECT_FLOAT_EQ(copy->m_altitudeOffset, 4500.0f);
  EXPECT_FLOAT_EQ(copy->m_cruiseAltitude, b->m_cruiseAltitude);
  EXPECT_FLOAT_EQ(copy->m_targetAltitude, b->m_targetAltitude);
  EXPECT_EQ(copy->m_lastLowerTick, b->m_lastLowerTick);
  EXPECT_EQ(copy->m_nextLookAheadTick, b->m_nextLookAheadTick);
  EXPECT_EQ(copy->m_circleEndYaw, 1234);
  EXPECT_EQ(copy->m_circleStep, 18);
  EXPECT_FLOAT_EQ(copy->m_exitDistance, 7500.0f);
  EXPECT_EQ(Kinds(copy->m_orders, 2), (std::vector<int>{kOrderAttack, kOrderFlee}));
  // A cut record is refused.
  TempFile cut;
  std::vector<char> bytes(4096);
  std::rewind(file.file);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), file.file);
  // Six bytes short, the record breaks off near its very end, so Load has to notice a failure in
  // its last reads.
  std::fwrite(bytes.data(), 1, n - 6, cut.file);
  auto* broken = static_cast<BomberObject*>(ObBank::CreateObject(kTypeBomber));
  broken->m_attrib = b->m_attrib;
  SaveStream short_(cut.Rewound());
  EXPECT_FALSE(broken->Load(short_));
  units.push_back(broken);
}

// Each route point but the last becomes a move, the last becomes the attack, and a flee order
// follows: 3 points give 4 orders. The points' own heights are replaced by 32768.
TEST_F(UnitsAirBomber, BombingRouteAndAttackPointThenFlee) {
  BomberObject* b = Bomber(20000, 20000);
  auto* points = static_cast<Vector3*>(MemAlloc(3 * sizeof(Vector3)));
  points[0] = Vector3{21000, 0, 21000};
  points[1] = Vector3{22000, 0, 22000};
  points[2] = Vector3{23000, 0, 23000};
  MovementPath route(points, 3, 0, "run");
  b->SetBombingRoute(&route);
  EXPECT_EQ(Kinds(b->m_orders, 4), (std::vector<int>{kOrderMoveTo, kOrderMoveTo, kOrderAttack, kOrderFlee}));
  EXPECT_FLOAT_EQ(b->m_orders->m_point.y, 32768.0f);
  EXPECT_EQ(b->m_orders->Next()->Next()->Next()->m_value, 320);
  b->AttackPointThenFlee(kDefaultPriority, Vector3{30000, 5, 30000});
  EXPECT_EQ(Kinds(b->m_orders, 2), (std::vector<int>{kOrderAttack, kOrderFlee}));
  EXPECT_EQ(b->m_attackPointOnly, 1);
  EXPECT_FLOAT_EQ(b->m_attackPoint.x, 30000.0f);
  EXPECT_FLOAT_EQ(b->m_attackPoint.y, 32768.0f);
}

}  // namespace
