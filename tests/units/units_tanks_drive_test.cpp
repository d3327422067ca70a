// The computer tank's motion: the drive decisions, the speed floors and turn limits, the hull
// on the ground, blocked cells and UNSTICK, the patrol's re-planning ticks and rising out of the
// ground.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "render/terrain_grid.h"
#include "units/path_planner.h"
#include "units_tanks_fixture.h"

namespace {

// Checks a computer tank's motion by setting its state by hand, advancing it and reading back
// speed, mode, position and orders. Most tests call a single method such as StepMoveToPoint or
// FitToGround directly, so one decision is seen alone; the UNSTICK and rising tests use Run, which
// takes the tank through whole ticks with its order queue. The parameterised suites share the
// UnitsTanksTest world and feed it tables of cases, several of them chosen on either side of a
// threshold. Expected numbers rest on the fixture's TANK record (SPEED 28) and on its fake ground.
constexpr float kX = 20000.0f, kZ = 20000.0f;

// A tank at (kX, kZ) facing north, driving (state 0) toward a point 3000 away at the angle.
AITankObject* Driving(UnitsTanksTest* t, AITankObject* tank, int angle, float speed, int mode) {
  (void)t;
  // Angles run 2048 to the turn, with 0 toward +z and 512 toward +x, so 1024 puts the point
  // straight behind a tank facing north.
  const float x = kX + 3000.0f * TableSin(angle), z = kZ + 3000.0f * TableCos(angle);
  tank->SetMoveTarget(x, z);
  tank->m_goal = Vector3{x, 0.0f, z};
  tank->m_baseSpeed = speed;
  // Set after SetMoveTarget, so the step starts from the caller's mode and speed whatever that
  // call leaves behind.
  tank->m_driveMode = mode;
  return tank;
}

}  // namespace

struct DecideCase {
  int angle;
  float speed;
  // The drive mode expected once StepMoveToPoint has settled kDriveDeciding.
  int mode;  // after one step
};

class UnitsTanksDecide : public UnitsTanksTest, public ::testing::WithParamInterface<DecideCase> {};

TEST_P(UnitsTanksDecide, BehindReversesUntilFastThenTurnsAhead) {
  const DecideCase& c = GetParam();
  AITankObject* tank = Driving(this, Tank(kX, kZ), c.angle, c.speed, kDriveDeciding);
  tank->StepMoveToPoint();
  EXPECT_EQ(tank->m_driveMode, c.mode);
}

// At rest the switch to reversing lies between 400 and 600 off the nose. For a point straight
// behind it also depends on speed: 6.9 still reverses, 7.0 already turns ahead.
INSTANTIATE_TEST_SUITE_P(UnitsTanksDrive, UnitsTanksDecide,
                         ::testing::Values(DecideCase{1024, 0.0f, kDriveBack}, DecideCase{600, 0.0f, kDriveBack},
                                           DecideCase{400, 0.0f, kDriveAhead}, DecideCase{1024, 6.9f, kDriveBack},
                                           DecideCase{1024, 7.0f, kDriveAhead}, DecideCase{0, 0.0f, kDriveAhead}));

TEST_F(UnitsTanksTest, DriveAFlaggedBlockedReverseFlipsTheNextDecision) {
  AITankObject* tank = Driving(this, Tank(kX, kZ), 1024, 0.0f, kDriveDeciding);
  // With this angle and speed the table above expects kDriveBack; the flag turns that into
  // kDriveAhead. The step must also clear it, or later decisions would be flipped too.
  tank->m_aiFlags |= kAIFlipDrive;
  tank->StepMoveToPoint();
  EXPECT_EQ(tank->m_driveMode, kDriveAhead);
  EXPECT_FALSE(tank->m_aiFlags & kAIFlipDrive);
}

struct TurnCase {
  float speed;
  int limit;
};

class UnitsTanksTurnLimit : public UnitsTanksTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(UnitsTanksTurnLimit, MaxTurnAtSpeed) {
  AITankObject* tank = Tank(kX, kZ);  // SPEED 28
  EXPECT_EQ(tank->MaxTurnAtSpeed(GetParam().speed), GetParam().limit) << GetParam().speed;
}

// The limit climbs linearly to 8 at speed 19, then falls to 0 at the top speed: 23.5 is halfway
// from 19 to 28, giving 4. In reverse the peak is at -13, so -20.5, halfway to -28, gives 4 as
// well. Beyond the top speed either way it stays 0.
INSTANTIATE_TEST_SUITE_P(UnitsTanksDrive, UnitsTanksTurnLimit,
                         ::testing::Values(TurnCase{9.5f, 4}, TurnCase{19.0f, 8}, TurnCase{23.5f, 4}, TurnCase{28.0f, 0},
                                           TurnCase{31.0f, 0}, TurnCase{0.0f, 0}, TurnCase{-6.5f, 4},
                                           TurnCase{-13.0f, 8}, TurnCase{-20.5f, 4}, TurnCase{-28.0f, 0},
                                           TurnCase{-40.0f, 0}));

TEST_F(UnitsTanksTest, DriveAtATopSpeedOfTheFullTurnSpeedTheTurnLimitIsZero) {
  AITankObject* tank = Tank(kX, kZ);
  // A top speed of 19 leaves the falling stretch no width, so 19 must give 0 rather than the peak
  // of 8. The rising stretch is unchanged: 9.5 still gives 4.
  tank->m_speed = 19.0f;
  EXPECT_EQ(tank->MaxTurnAtSpeed(19.0f), 0);
  EXPECT_EQ(tank->MaxTurnAtSpeed(25.0f), 0);
  EXPECT_EQ(tank->MaxTurnAtSpeed(9.5f), 4);
}

TEST_F(UnitsTanksTest, DriveTravelDistanceAcceleratesUpToTheTopSpeed) {
  AITankObject* tank = Tank(kX, kZ);
  tank->m_baseSpeed = 4.0f;  // 30 ticks of 0.8 to 28
  EXPECT_FLOAT_EQ(tank->TravelDistance(10), 0.8f * 100.0f + 40.0f);
  // From 4 the tank needs (28 - 4) / 0.8 = 30 ticks to reach top speed, so the last 10 of the 40
  // run at 28: 720 + 120 + 280 = 1120.
  EXPECT_FLOAT_EQ(tank->TravelDistance(40), 0.8f * 900.0f + 4.0f * 30.0f + 28.0f * 10.0f);
  tank->m_baseSpeed = 28.0f;
  EXPECT_FLOAT_EQ(tank->TravelDistance(5), 140.0f);
}

TEST_F(UnitsTanksTest, DriveBrakingForATurnStopsAtTheFullTurnSpeed) {
  AITankObject* tank = Tank(kX, kZ);
  float lowest = 100.0f;
  for (int i = 0; i < 12; ++i) {
    // The point is put a quarter turn off the current yaw again on each pass, so the turn never
    // completes and braking goes on. Only the first pass sets 25; later ones carry the tank's own
    // speed over.
    Driving(this, tank, (tank->m_placement.yaw + 512) & kAngleMask, i == 0 ? 25.0f : tank->m_baseSpeed, kDriveAhead);
    tank->StepMoveToPoint();
    lowest = std::fmin(lowest, tank->m_baseSpeed);
  }
  // The minimum is checked besides the final speed, to catch a dip below 19 that recovers by the
  // last step.
  EXPECT_FLOAT_EQ(lowest, 19.0f);
  EXPECT_FLOAT_EQ(tank->m_baseSpeed, 19.0f);
}

TEST_F(UnitsTanksTest, DriveDrivingOnNeverFallsBelowSix) {
  AITankObject* tank = Driving(this, Tank(kX, kZ), 0, 0.0f, kDriveAhead);
  tank->StepMoveToPoint();
  // The floor applies within the first step from rest, and the tank already moves by those 6 units
  // in that same step.
  EXPECT_FLOAT_EQ(tank->m_baseSpeed, 6.0f);
  EXPECT_FLOAT_EQ(tank->m_placement.position.z, kZ + 6.0f);
}

struct FitCase {
  int yaw;
  int pitch;
  int roll;
};

class UnitsTanksFit : public UnitsTanksTest, public ::testing::WithParamInterface<FitCase> {};

// Ground rising to the north: the normal leans south.
TEST_P(UnitsTanksFit, DetailedTiltsTheHullToTheGround) {
  AITankObject* tank = Tank(kX, kZ);
  render.normal = Vector3{0.0f, 0.96f, -0.28f};
  render.groundHeight = 0.0f;
  // Selects the detailed fit, which reads the ground normal and height from the render services.
  tank->m_playerNear = 1;
  float height = 0.0f;
  int16_t pitch = 0, roll = 0;
  tank->FitToGround(kX, kZ, GetParam().yaw, &height, &pitch, &roll);
  EXPECT_FLOAT_EQ(height, 100.0f);  // ground + the height offset
  EXPECT_NEAR(pitch, GetParam().pitch, 2);
  EXPECT_NEAR(roll, GetParam().roll, 2);
}

// A normal leaning by 0.28 is a slope of about 16.3 degrees, or 92 of 2048. Facing uphill gives
// pitch -92 and downhill 92; across the slope the same tilt appears as roll, its sign depending on
// which side is higher.
INSTANTIATE_TEST_SUITE_P(UnitsTanksDrive, UnitsTanksFit,
                         ::testing::Values(FitCase{0, -92, 0}, FitCase{512, 0, -92}, FitCase{1024, 92, 0},
                                           FitCase{1536, 0, 92}));

TEST_F(UnitsTanksTest, DriveFarFromEveryPlayerTheHullStaysLevelAtCellHeight) {
  AITankObject* tank = Tank(kX, kZ);
  render.normal = Vector3{0.0f, 0.96f, -0.28f};
  // The ridge and tilted normal are decoys: the expected 400 is the terrain cell's 300 plus the
  // 100 offset, so using the rendered ground would show.
  render.Ridge(0.0f, 131072.0f, 777.0f);
  terrain.At(int(kX) >> 9, int(kZ) >> 9).height = 300;
  tank->m_playerNear = 0;
  float height = 0.0f;
  // Non-zero on entry, so the zeros below prove that FitToGround writes both outputs.
  int16_t pitch = 5, roll = 5;
  tank->FitToGround(kX + 10.0f, kZ + 10.0f, 0, &height, &pitch, &roll);
  EXPECT_FLOAT_EQ(height, 400.0f);
  EXPECT_EQ(pitch, 0);
  EXPECT_EQ(roll, 0);
  // Neither does it aim.
  WalkingUnit* enemy = Target(kX + 2000.0f, kZ, 0);
  // At 2000 the enemy is well within the record's VISUAL_RANGE of 9000 and the cannon's 10000, so
  // distance does not explain the missing aim.
  tank->AttackObject(0, enemy);
  gGameTick = 1000;
  tank->DispatchOrder();
  EXPECT_EQ(tank->m_aimTarget, nullptr);
  EXPECT_EQ(tank->m_fireRequest[0], 0);
}

TEST_F(UnitsTanksTest, DriveABlockedCellStopsTheTankAndUnstickTakesItBack) {
  // Ten units short of the border between cells 40 and 41, so one step east at about 20 would
  // enter the blocked cell.
  const float x = 41.0f * 512.0f - 10.0f, z = 40.0f * 512.0f + 256.0f;
  AITankObject* tank = Tank(x, z, kWorldPlayerSlot, "TANK", 512);
  ASSERT_EQ(tank->m_lastGoodCellX, 40);
  gPathPlanner.SetCellBlocked(41, 40, true);
  tank->SetMoveTarget(x + 5000.0f, z);
  tank->m_goal = Vector3{x + 5000.0f, 0.0f, z};
  tank->m_baseSpeed = 20.0f;
  tank->m_driveMode = kDriveAhead;
  tank->StepMoveToPoint();
  EXPECT_FLOAT_EQ(tank->m_placement.position.x, x);
  EXPECT_EQ(tank->m_moveState, kMoveIdle);
  ASSERT_EQ(tank->m_orders->m_kind, kOrderUnstick);
  // The way back leads to the last good cell's index times 512, its low corner and not its middle.
  EXPECT_FLOAT_EQ(tank->m_orders->m_point.x, 40.0f * 512.0f);
  EXPECT_FLOAT_EQ(tank->m_orders->m_point.z, 40.0f * 512.0f);
  EXPECT_FLOAT_EQ(tank->m_orders->m_point.y, 100.0f);
  // While UNSTICK is current only its handler moves the tank.
  Run(tank, 1);
  EXPECT_FLOAT_EQ(tank->m_placement.position.x, 40.0f * 512.0f);
  EXPECT_FLOAT_EQ(tank->m_placement.position.z, 40.0f * 512.0f);
  EXPECT_FLOAT_EQ(tank->m_baseSpeed, 0.0f);
  // The first tick puts the tank on the point; a second is allowed before the order must be gone.
  Run(tank, 1);
  EXPECT_NE(tank->m_orders->m_kind, kOrderUnstick);
}

TEST_F(UnitsTanksTest, DriveStandingInABlockedCellQueuesUnstickToTheLastGoodCell) {
  AITankObject* tank = Tank(30.0f * 512.0f, 30.0f * 512.0f);
  gPathPlanner.SetCellBlocked(30, 30, true);
  // Set by hand, since the tank was created in the cell that is now blocked and never drove in
  // from a neighbour.
  tank->m_lastGoodCellX = 29;
  tank->DispatchOrder();
  ASSERT_EQ(tank->m_orders->m_kind, kOrderUnstick);
  EXPECT_FLOAT_EQ(tank->m_orders->m_point.x, 29.0f * 512.0f);
}

TEST_F(UnitsTanksTest, DriveAnUnstickPointOutsideTheWorldIsKeptInsideItsMargin) {
  AITankObject* tank = Tank(600.0f, 130500.0f);
  // The point overshoots the low edge in x and the high edge in z, so both ends of the clamp are
  // tested.
  tank->AddOrder(0, kOrderUnstick, nullptr, Vector3{-5000.0f, 0.0f, 140000.0f}, 0, 0, 0);
  tank->DoUnstick();
  const float margin = 2.0f * tank->GetRadius();
  EXPECT_GT(tank->m_placement.position.x, margin);
  EXPECT_LT(tank->m_placement.position.z, kWorldSize - margin);
  EXPECT_TRUE(tank->IsInsideWorld());
}

TEST_F(UnitsTanksTest, DriveARabbleAtTheWorldsEdgeRisesInsideItsMargin) {
  AITankObject* tank = Tank(100.0f, 131000.0f);
  tank->m_placement.position.y = -500.0f;
  tank->AddSimpleOrder(0, kOrderRabbleAdd, nullptr);
  // Three ticks lift the tank only 15 units from -500, so it must still be in the rising state
  // while already moved inside the margin.
  Run(tank, 3);
  const float margin = 2.0f * tank->GetRadius();
  EXPECT_GT(tank->m_placement.position.x, margin);
  EXPECT_LT(tank->m_placement.position.z, kWorldSize - margin);
  EXPECT_TRUE(tank->IsInsideWorld());
  EXPECT_EQ(tank->m_moveState, kMoveState7);
}

struct PatrolCase {
  int32_t guid;
  int interval;
};

class UnitsTanksPatrol : public UnitsTanksTest, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(UnitsTanksPatrol, WaypointsArePlannedAgainAfterTicksOfTheGuid) {
  AITankObject* tank = Tank(kX, kZ);
  Draws({0.25f, 0.25f, 0.25f, 0.25f});
  tank->GuardPosition(0, Vector3{kX, 0.0f, kZ});
  gGameTick = 5000;
  // Equal to the current tick, which already makes a new plan due.
  tank->m_nextPatrolTick = 5000;
  // Overwritten so that the interval does not depend on how many units the fixture has numbered
  // before.
  tank->m_GUID = GetParam().guid;
  tank->SetGoalFromOrder();
  EXPECT_EQ(tank->m_nextPatrolTick, 5000 + GetParam().interval);
  // The waypoint lies about 4000 from the guard centre (the height difference takes a little).
  const float dx = tank->m_patrolPoint.x - tank->m_guardCentre.x, dz = tank->m_patrolPoint.z - tank->m_guardCentre.z;
  EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 4000.0f, 10.0f);
  EXPECT_FLOAT_EQ(tank->m_goal.x, tank->m_patrolPoint.x);
}

// The cases fit 300 plus 8 for each step of the guid above its low six bits, which hold the slot:
// 4040 is 63 * 64 + 8, giving 300 + 504 = 804.
INSTANTIATE_TEST_SUITE_P(UnitsTanksDrive, UnitsTanksPatrol,
                         ::testing::Values(PatrolCase{8, 300}, PatrolCase{8 | (1 << 6), 308},
                                           PatrolCase{8 | (31 << 6), 300 + 248}, PatrolCase{4040, 804}));

TEST_F(UnitsTanksTest, DriveAPatrolWaypointStaysInsideTheWorld) {
  AITankObject* tank = Tank(1500.0f, 1500.0f);
  tank->GuardPosition(0, Vector3{1500.0f, 0.0f, 1500.0f});
  // With the centre 600 from both edges, a waypoint some 4000 away could fall below zero, so the
  // margin has to hold it.
  tank->m_guardCentre = Vector3{600.0f, 0.0f, 600.0f};
  tank->m_patrolSide = 0;
  tank->m_nextPatrolTick = 0;
  tank->SetGoalFromOrder();
  const float margin = 2.0f * tank->GetRadius();
  EXPECT_GE(tank->m_patrolPoint.x, margin);
  EXPECT_GE(tank->m_patrolPoint.z, margin);
}

TEST_F(UnitsTanksTest, DriveRabbleAddRisesFivePerTickThenIdles) {
  AITankObject* tank = Tank(kX, kZ);
  tank->m_placement.position.y = -500.0f;
  tank->AddSimpleOrder(0, kOrderRabbleAdd, nullptr);
  Run(tank, 10);
  EXPECT_FLOAT_EQ(tank->m_placement.position.y, -450.0f);
  EXPECT_EQ(tank->m_moveState, kMoveState7);
  // From -450 to the resting height of 100 are 550 units, exactly 110 ticks at 5 each.
  Run(tank, 110);
  EXPECT_FLOAT_EQ(tank->m_placement.position.y, 100.0f);
  EXPECT_EQ(tank->m_moveState, kMoveIdle);
  Run(tank, 1);
  EXPECT_NE(tank->m_orders->m_kind, kOrderRabbleAdd);
}
