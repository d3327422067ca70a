// The local tank's driving: the engine torque table and the slope factor, the drive force on
// level ground and in reverse, the brake that turns into reverse at a standstill, the level's
// bounds, the fall from a ledge, terrain fitting and the contact impulse.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "player_tank_fixture.h"
#include "ui/hud_art.h"
#include "units/ai_object.h"
#include "world/obbank.h"
#include "world/world_grid.h"

namespace player_tank_test {
namespace {

// Checks the drive in two stages: the torque, slope and engine volume functions on their own, then
// the whole tank, whose controls keep their value while ticks run and whose speeds, rates and
// position are read back afterwards. The ground is a height function that tests replace to make a
// slope, a ledge or a wall. Many expected numbers follow from the fixture tank's data, such as its
// top speed of 60 and half height of 50, and change with it.
struct TorqueCase {
  float rpm, throttle, torque;
};

class PlayerTankTorque : public ::testing::TestWithParam<TorqueCase> {};

// Throttle outside 0 to 1 counts as the nearest end: -0.5 gives 0 and 2.0 gives 23000. Between its
// ends the torque is interpolated, so 10.5 / 12 gives 11500, half the full value.
TEST_P(PlayerTankTorque, TheTableGivesFullTorqueOnlyAtTheTopOfTheThrottle) {
  const TorqueCase& c = GetParam();
  EXPECT_NEAR(LookupEngineTorque(c.rpm, c.throttle), c.torque, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(PlayerTankTorqueTable, PlayerTankTorque,
                         ::testing::Values(TorqueCase{0, 1.0f, 23000}, TorqueCase{5000, 1.0f, 23000},
                                           TorqueCase{0, 0.5f, 0}, TorqueCase{0, 10.5f / 12.0f, 11500},
                                           TorqueCase{0, -0.5f, 0}, TorqueCase{0, 2.0f, 23000},
                                           // 10000 rpm lies one row past the table: the last row.
                                           TorqueCase{10000, 1.0f, 23000}, TorqueCase{10000, 0.2f, 0}));

struct SlopeCase {
  float slope, factor;
};

class PlayerTankSlope : public ::testing::TestWithParam<SlopeCase> {};

// A positive slope is a climb. At 0.4 half the drive is left; at 0.6 and 0.9 the factor is -1,
// which turns the full drive against the tank. Downhill it is 1.3 at -0.45 and stops growing at
// 1.533, so -2.0 gives the same as -0.6.
TEST_P(PlayerTankSlope, SteepClimbsReverseTheDriveAndDescentsHelpUpToALimit) {
  EXPECT_NEAR(SlopeFactor(GetParam().slope), GetParam().factor, 0.002f);
}

INSTANTIATE_TEST_SUITE_P(PlayerTankSlopeTable, PlayerTankSlope,
                         ::testing::Values(SlopeCase{0.0f, 1.0f}, SlopeCase{0.19f, 1.0f}, SlopeCase{0.4f, 0.5f},
                                           SlopeCase{0.6f, -1.0f}, SlopeCase{0.9f, -1.0f},
                                           SlopeCase{-0.45f, 1.3f}, SlopeCase{-0.6f, 1.533f},
                                           SlopeCase{-2.0f, 1.533f}));

TEST(PlayerTankEngine, TheFirstEngineSoundRisesFromSevenTenthsAtRestToFullAtTopSpeed) {
  // The volume is 0.7 plus 0.3 times the share of top speed: 30 of 60 gives 0.85. The share is
  // held between 0 and 1, so 90 gives 1.0 and -20 stays at 0.7.
  EXPECT_FLOAT_EQ(EngineVolume(0.0f, 60.0f), 0.7f);
  EXPECT_FLOAT_EQ(EngineVolume(30.0f, 60.0f), 0.85f);
  EXPECT_FLOAT_EQ(EngineVolume(90.0f, 60.0f), 1.0f);
  EXPECT_FLOAT_EQ(EngineVolume(-20.0f, 60.0f), 0.7f);
}

using PlayerTankDrive = PlayerTankTest;

TEST_F(PlayerTankDrive, FullThrottleOnLevelGroundDrivesFourPointSixLessRollingAndStopsAtTopSpeed) {
  HumanTankObject* tank = Driver();
  ASSERT_EQ(tank->m_onGround, 1);
  tank->SetThrottle(1.0f);
  Tick();
  // Drive 23000 x 4.0 / 20 / 1000 = 4.6, less the rolling resistance 0.5 of dry ground.
  EXPECT_NEAR(tank->GetDriveSpeed(), 4.1f, 0.01f);
  float fastest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Tick();
    fastest = std::fmax(fastest, tank->GetDriveSpeed());
  }
  EXPECT_LE(fastest, 60.0f + 1e-3f);
  EXPECT_GT(fastest, 59.0f);
  EXPECT_EQ(tank->m_rpm, 10000);
}

struct BrakeCase {
  int ticks;
  int direction;
};

class PlayerTankBrake : public PlayerTankTest, public ::testing::WithParamInterface<BrakeCase> {};

// Five ticks of brake leave the drive forward; the sixth turns it to reverse, but does not move
// the tank yet.
TEST_P(PlayerTankBrake, HoldingTheBrakeAtAStandstillTurnsToReverseAfterMoreThanFiveTicks) {
  HumanTankObject* tank = Driver();
  tank->SetThrottle(-1.0f);
  for (int i = 0; i < GetParam().ticks; ++i) Tick();
  EXPECT_EQ(tank->m_driveDirection, GetParam().direction);
  EXPECT_NEAR(tank->GetDriveSpeed(), 0.0f, 1e-3f) << "the brake only holds the tank";
  // One tick without throttle clears the counter, so short presses do not add up to a change of
  // direction.
  tank->SetThrottle(0.0f);
  Tick();
  EXPECT_EQ(tank->m_directionChangeCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(PlayerTankBrakeTicks, PlayerTankBrake,
                         ::testing::Values(BrakeCase{5, kDriveForward}, BrakeCase{6, kDriveReverse}));

TEST_F(PlayerTankDrive, ReverseDrivesWithTheLowerGear) {
  HumanTankObject* tank = Driver();
  tank->SetThrottle(-1.0f);
  for (int i = 0; i < 6; ++i) Tick();
  ASSERT_EQ(tank->m_driveDirection, kDriveReverse);
  tank->SetThrottle(-1.0f);
  Tick();
  // 23000 x 2.8 / 20 / 1000 = 3.22 (2.8 / 4.0 of the forward drive), less the rolling 0.5.
  EXPECT_NEAR(tank->GetDriveSpeed(), -2.72f, 0.01f);
  tank->SetThrottle(1.0f);  // now the brake
  Tick();
  EXPECT_EQ(tank->m_driveDirection, kDriveReverse);
  // One tick of brake takes the backward speed of 2.72 to 0 and no further. The drive stays in
  // reverse, because a change needs more than five ticks of braking.
  EXPECT_NEAR(tank->GetDriveSpeed(), 0.0f, 1e-3f);
}

// Yaw 512 would face the edge squarely, so the start yaw of 490 is 22 steps, about 4 degrees, off;
// that gives the boundary a side to turn the tank to.
TEST_F(PlayerTankDrive, TheLevelBoundaryHoldsTheTankTwoRadiiInsideAndTurnsItAlongByAtMostTwentySteps) {
  // Facing the maximum x edge at 120320, slightly off the perpendicular.
  HumanTankObject* tank = Driver(119000.0f, 60000.0f, 490);
  auto* owner = static_cast<HumanPlayer*>(gPlayerArray[0]);
  const int before = owner->TankTickCount();
  tank->SetThrottle(1.0f);
  int lastYaw = tank->m_placement.yaw;
  int biggestTurn = 0;
  for (int i = 0; i < 60; ++i) {
    Tick();
    biggestTurn = std::max(biggestTurn, std::abs(SignedAngle(tank->m_placement.yaw - lastYaw)));
    lastYaw = tank->m_placement.yaw;
    // The limit is 120320 - 2 x 250 = 119820. Floats of that size are 1/128 apart, so the margin
    // of 0.01 allows about one step of rounding.
    EXPECT_LE(tank->m_placement.position.x, 120320.0f - 2.0f * 250.0f + 1e-2f);
  }
  EXPECT_NEAR(tank->m_placement.position.x, 120320.0f - 500.0f, 1e-2f);
  EXPECT_EQ(gMissionBoundaryFrames, 16) << "the mission-boundary picture is up";
  EXPECT_LE(biggestTurn, 20);
  EXPECT_GT(biggestTurn, 0);
  EXPECT_EQ(owner->TankTickCount(), before + 60) << "every committed tick of the local tank counts";
}

TEST_F(PlayerTankDrive, ALevelWithoutEdgesBoundsTheTankTo10240And120320) {
  HumanTankObject* tank = Driver();
  EXPECT_EQ(tank->m_bounds[0], 120320.0f);
  EXPECT_EQ(tank->m_bounds[1], 120320.0f);
  EXPECT_EQ(tank->m_bounds[2], 10240.0f);
  EXPECT_EQ(tank->m_bounds[3], 10240.0f);
  // Edge values outside the terrain are held to it, so that positions stay inside 16 bits.
  const int32_t bad[4] = {-40, 900, 300, -1};
  for (int i = 0; i < 4; ++i) gLevelVars.worldEdge[i] = bad[i];
  // The bounds are taken from the level's edges, so changed edges count after this call. A bad
  // upper edge (entries 0 and 1) becomes 130560 whether it is too small, -40, or too large, 900; a
  // bad lower edge becomes 0, even for 300.
  tank->SetWorldBounds();
  EXPECT_EQ(tank->m_bounds[0], 130560.0f);
  EXPECT_EQ(tank->m_bounds[1], 130560.0f);
  EXPECT_EQ(tank->m_bounds[2], 0.0f);
  EXPECT_EQ(tank->m_bounds[3], 0.0f);
}

TEST_F(PlayerTankDrive, OffALedgeTheTankFallsFiveFasterEachTickAndDropsItsNose) {
  HumanTankObject* tank = Driver();
  terrain.height = [](float, float) { return -20000.0f; };
  float vy = tank->m_hull.velocity.y;
  // Each tick the rate keeps nine tenths (truncated) and gains 2: 2, 3, 4, ... until the
  // damping holds it at 11.
  const int rates[12] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11};
  int pitch = tank->m_hull.pitch;
  bool first = true;
  for (int rate : rates) {
    Tick();
    EXPECT_EQ(tank->m_onGround, 0);
    // The first tick's drive step still stood on the ground; gravity takes over after it.
    EXPECT_FLOAT_EQ(tank->m_hull.velocity.y, first ? vy : vy - 5.0f);
    first = false;
    vy = tank->m_hull.velocity.y;
    // From 11, nine tenths is 9.9, cut to 9, and 2 more make 11 again, so the rate stays there.
    EXPECT_EQ(tank->m_hull.pitchRate, rate);
    EXPECT_EQ(tank->m_hull.pitch, pitch + rate) << "the nose drops";
    pitch = tank->m_hull.pitch;
  }
  // A rate above the limit (a kick from a blast) is held at 15, a reversing tank's at -12.
  tank->m_hull.pitchRate = 60;
  Tick();
  EXPECT_EQ(tank->m_hull.pitchRate, 15);
  tank->m_driveDirection = kDriveReverse;
  tank->m_hull.pitchRate = -60;
  Tick();
  EXPECT_EQ(tank->m_hull.pitchRate, -12);
}

TEST_F(PlayerTankDrive, TheHullCarriesThirteenSamplePointsAndFourCornersFromItsSize) {
  HumanTankObject* tank = Driver();
  const float w = 100, h = 50, l = 200;
  // All the points lie on the underside. The front row stands at 0.8 of the half length, 160,
  // while the rear row stands at the full -200; the index order is part of the check.
  const Vector3 samples[13] = {{0, -h, 0}, {w, -h, 0.8f * l}, {-w, -h, 0.8f * l}, {-w, -h, -l}, {w, -h, -l}, {0, -h, 0.8f * l}, {0, -h, -l}, {-w, -h, 0}, {w, -h, 0}, {w / 2, -h, l / 2}, {w / 2, -h, -l / 2}, {-w / 2, -h, -l / 2}, {-w / 2, -h, l / 2}};
  for (int i = 0; i < 13; ++i) {
    EXPECT_FLOAT_EQ(tank->m_hullPoints[i].x, samples[i].x) << i;
    EXPECT_FLOAT_EQ(tank->m_hullPoints[i].y, samples[i].y) << i;
    EXPECT_FLOAT_EQ(tank->m_hullPoints[i].z, samples[i].z) << i;
  }
  // The corners reach 1.3 times the half width and half length: 130 and 260.
  const Vector3 corners[4] = {{130, 0, 260}, {-130, 0, 260}, {-130, 0, -260}, {130, 0, -260}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(tank->m_hullCorners[i].x, corners[i].x) << i;
    EXPECT_FLOAT_EQ(tank->m_hullCorners[i].z, corners[i].z) << i;
  }
  EXPECT_FLOAT_EQ(tank->m_placement.position.y, 50.0f) << "the hull rests its half height above the ground";
}

TEST_F(PlayerTankDrive, FittingWithNoPointNearTheGroundAnswersZeroAndKeepsPitchAndRoll) {
  HumanTankObject* tank = Driver();
  terrain.height = [](float x, float) { return x * 0.2f - 8000.0f; };
  float y = 5000.0f;
  int16_t pitch = 33, roll = -12;
  // At height 5000 no point is near the ground. The start values 33 and -12 would show any write
  // to pitch or roll.
  EXPECT_EQ(tank->FitToTerrain(40000.0f, &y, 40000.0f, 0, &pitch, &roll), 0.0f);
  EXPECT_EQ(pitch, 33);
  EXPECT_EQ(roll, -12);
  // On the slope every point touches: the hull rolls with it.
  y = 0.0f;
  EXPECT_EQ(tank->FitToTerrain(40000.0f, &y, 40000.0f, 0, &pitch, &roll), 1.0f);
  // Ground rising toward +x rolls the hull by atan 0.2, about 64 of the 2048 steps in a turn.
  EXPECT_NEAR(roll, SignedAngle(-TableAtan(-0.2f)), 1);
  EXPECT_GT(roll, 0);
  EXPECT_NEAR(y, 40000.0f * 0.2f - 8000.0f + 50.0f, 1e-2f);
}

TEST_F(PlayerTankDrive, ARidgeAheadAnswersWithAnImpulseThatNeverSpeedsTheTankUp) {
  // Level ground, then a wall rising at z = 41000.
  terrain.height = [](float, float z) { return z > 41000.0f ? (z - 41000.0f) * 3.0f : 0.0f; };
  HumanTankObject* tank = Driver(40000.0f, 40000.0f, 0, 200.0f);
  tank->SetThrottle(1.0f);
  bool contacted = false;
  for (int i = 0; i < 80 && !contacted; ++i) {
    const float before = std::sqrt(LengthSquared(tank->m_hull.velocity));
    Tick();
    if (tank->m_NumDrawCollisions > 0) {
      contacted = true;
      // At least a fifth of the speed must go at the contact; the added 5 equals what gravity adds
      // to the fall speed in one tick.
      EXPECT_LE(std::sqrt(LengthSquared(tank->m_hull.velocity)), 0.8f * before + 5.0f);
      EXPECT_LT(tank->m_impulse.z, 0.0f) << "the wall pushes back";
    }
  }
  EXPECT_TRUE(contacted);
}

// Driving into a computer unit marks it to look for its contacts in its next move; a unit the
// tank never reaches keeps its mark clear.
TEST_F(PlayerTankDrive, AUnitTheTankRunsIntoIsMarkedToSeekItsContacts) {
  // The makers must be set before CreateObject runs, so that this type yields an AIObject and the
  // casts below hold.
  ObBank::SetMakers(kTypeAITank, &MakePrototypeOf<AIObject>, &MakeCloneOf<AIObject>);
  auto place = [&](float x, float z) {
    auto* u = static_cast<AIObject*>(ObBank::CreateObject(kTypeAITank));
    u->AddToWorld(8 | (++guidCounter << 6), nullptr, At(x, z));
    u->m_hitPoints = 100;
    u->SetRadius(150.0f);
    WorldGrid::Register(u);
    // Clears the mark last, so that one found later was set by the ticks and not by placing the
    // unit. The cast brings the int that ~ yields back to eight bits.
    u->m_aiFlags &= uint8_t(~kAIRebuildMatrix);
    return u;
  };
  AIObject* ahead = place(40000.0f, 40600.0f);
  AIObject* aside = place(43000.0f, 40000.0f);
  HumanTankObject* tank = Driver(40000.0f, 40000.0f, 0, 200.0f);
  tank->SetThrottle(1.0f);
  bool contacted = false;
  for (int i = 0; i < 80 && !contacted; ++i) {
    Tick();
    contacted = tank->m_NumDrawCollisions > 0;
  }
  ASSERT_TRUE(contacted);
  EXPECT_TRUE(ahead->m_aiFlags & kAIRebuildMatrix);
  EXPECT_FALSE(aside->m_aiFlags & kAIRebuildMatrix);
  // The units were entered by hand, so the test takes them out itself: off the grid and out of the
  // world first, then back to the bank, so that neither still refers to a recycled object.
  for (AIObject* u : {ahead, aside}) {
    WorldGrid::Unregister(u);
    u->RemoveFromWorld();
    ObBank::Recycle(u);
  }
}

TEST_F(PlayerTankDrive, SteeringTurnsTheHullByTheTurnControlOrTowardTheTurret) {
  HumanTankObject* tank = Driver();
  tank->SetTurn(1.0f);
  Tick();
  EXPECT_EQ(tank->m_hull.yawRate, -10) << "at low speed the turn rate is 10 steps per tick";
  // With the turn control at 0, the follow flag and a turret yaw of 200 are what is left to steer
  // the hull, so a positive rate means that it follows the turret.
  tank->SetTurn(0.0f);
  tank->m_stateFlags |= kTankTurretFollow;
  tank->m_nextTurretYaw = 200;
  tank->SetThrottle(1.0f);
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_GT(tank->m_hull.yawRate, 0) << "the hull turns toward the turret once it moves";
}

}  // namespace
}  // namespace player_tank_test
