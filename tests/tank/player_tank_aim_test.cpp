// The tank's articulated matrices and its aim: the turret and gun matrices against values
// worked by hand, the aim ray into the sky, the search for a point that hits an object whose
// lower part hides behind a ridge, and the objects the sight never picks.

#include <cmath>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "player_tank_fixture.h"

namespace player_tank_test {
namespace {

using PlayerTankAim = PlayerTankTest;

void ExpectRow(const Matrix34& m, int row, float a, float b, float c, float d) {
  EXPECT_NEAR(m.m[row][0], a, 1e-4f) << "row " << row;
  EXPECT_NEAR(m.m[row][1], b, 1e-4f) << "row " << row;
  EXPECT_NEAR(m.m[row][2], c, 1e-4f) << "row " << row;
  EXPECT_NEAR(m.m[row][3], d, 1e-3f) << "row " << row;
}

TEST_F(PlayerTankAim, TheTurretAndGunMatricesTurnAboutTheirPivotsAndTheHinge) {
  HumanTankObject* tank = Driver();
  tank->m_turretOffset = Vector3{0.0f, 30.0f, 10.0f};
  tank->m_turretYaw = 512;  // a quarter turn
  ArticulatedPart& gun = tank->m_parts[0];
  gun.pivot = Vector3{5.0f, 6.0f, 7.0f};
  gun.hinge = Vector3{0.0f, 20.0f, 40.0f};
  gun.angles[kGunPitch] = -256;  // raised by an eighth of a turn
  gun.angles[kGunYaw] = 0;
  tank->BuildMatrix();
  ExpectRow(tank->m_turretMatrix, 0, 0, 0, 1, 0);
  ExpectRow(tank->m_turretMatrix, 1, 0, 1, 0, 30);
  ExpectRow(tank->m_turretMatrix, 2, -1, 0, 0, 10);
  const float c = std::cos(float(M_PI) / 4), s = -std::sin(float(M_PI) / 4);
  ExpectRow(gun.matrix, 0, 1, 0, 0, 5);
  ExpectRow(gun.matrix, 1, 0, c, -s, (1 - c) * 20 + s * 40 + 6);
  ExpectRow(gun.matrix, 2, 0, s, c, -s * 20 + (1 - c) * 40 + 7);
  // The hinge stays where it is whatever the angles.
  gun.angles[kGunYaw] = 25;
  tank->BuildMatrix();
  Vector3 hinge;
  TransformPoint(&hinge, gun.matrix, gun.hinge);
  EXPECT_NEAR(hinge.x, 5.0f, 1e-3f);
  EXPECT_NEAR(hinge.y, 26.0f, 1e-3f);
  EXPECT_NEAR(hinge.z, 47.0f, 1e-3f);
  // The gun's world matrix: hull x body x turret x gun.
  Matrix34 expected;
  MultiplyTransforms(&expected, tank->m_matrix, tank->m_bodyMatrix);
  MultiplyTransforms(&expected, expected, tank->m_turretMatrix);
  MultiplyTransforms(&expected, expected, gun.matrix);
  const Matrix34 world = tank->GunMatrix(0);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(world.m[r][k], expected.m[r][k], 1e-3f);
}

TEST_F(PlayerTankAim, TheMouseSlewsTheTurretWhichKeepsItsWorldHeadingWhileTheHullTurns) {
  HumanTankObject* tank = Driver();
  tank->SetAimX(12.0f);
  Tick();
  EXPECT_EQ(tank->m_turretYaw, 12);
  tank->SetAimX(0.0f);
  tank->SetTurn(1.0f);  // the hull turns by -10 a tick
  Tick();
  Tick();
  EXPECT_EQ(SignedAngle(tank->m_placement.yaw + tank->m_turretYaw), 12) << "the turret holds its heading";
}

TEST_F(PlayerTankAim, AimedAtTheSkyTheRayReaches100000AndTheGunsYawAtMostThirty) {
  HumanTankObject* tank = Driver();
  // Looking up and well to the side of the hull's heading.
  UseCamera(Vector3{40000.0f, 600.0f, 39000.0f}, 200, -150);
  Ray ray;
  GameObject* object = nullptr;
  float distance = 0.0f;
  Vector3 point;
  EXPECT_FALSE(tank->CastAimRay(&ray, &object, &distance, &point));
  EXPECT_EQ(object, nullptr);
  EXPECT_FLOAT_EQ(distance, 100000.0f);
  EXPECT_NEAR(point.y, 600.0f + ray.direction.y * 100000.0f, 1.0f);
  EXPECT_GT(ray.direction.y, 0.0f);
  for (int i = 0; i < 40; ++i) Tick();
  for (const ArticulatedPart& gun : tank->m_parts) {
    EXPECT_LE(std::abs(gun.angles[kGunNextYaw]), 30);
    EXPECT_GE(std::abs(gun.angles[kGunNextYaw]), 20) << "the guns swing toward the aim";
    EXPECT_LT(gun.angles[kGunNextPitch], 0) << "the barrels rise";
  }
  EXPECT_EQ(GetSight()->GetTarget(), nullptr);
}

TEST_F(PlayerTankAim, WithAnotherCameraTheGunsCentreTheirYawAtOnceAndSettleTheirPitch) {
  HumanTankObject* tank = Driver();
  for (ArticulatedPart& gun : tank->m_parts) {
    gun.angles[kGunNextYaw] = 20;
    gun.angles[kGunNextPitch] = -100;
  }
  camera.m_mode = kCameraCockpit;
  gCurrentCamera = &camera;
  Tick();
  for (const ArticulatedPart& gun : tank->m_parts) {
    EXPECT_EQ(gun.angles[kGunNextYaw], 0);
    EXPECT_EQ(gun.angles[kGunNextPitch], -94) << "6 % of the way back";
  }
}

class PlayerTankAimAtObject : public PlayerTankTest {
 protected:
  // An enemy unit at z 46000 whose sphere reaches the ground.
  TestUnit* Target(int type = kTypeAITank) {
    TestUnit* o = Enter(type, 40000.0f, 46000.0f, 8, 500);
    o->m_radius = 300.0f;
    o->m_extents = Vector3{300.0f, 300.0f, 300.0f};
    o->m_placement.position.y = 300.0f;
    return o;
  }
  void SeeEverything() {
    gVisibleCells.count = 0;
    for (int cx = 8; cx <= 11; ++cx)
      for (int cz = 8; cz <= 12; ++cz) {
        gVisibleCells.cells[gVisibleCells.count][0] = int16_t(cx);
        gVisibleCells.cells[gVisibleCells.count][1] = int16_t(cz);
        ++gVisibleCells.count;
      }
  }
  void TearDown() override {
    gVisibleCells.count = 0;
    PlayerTankTest::TearDown();
  }
};

TEST_F(PlayerTankAimAtObject, AnObjectHalfHiddenByARidgeIsHitHigherUpInOneTick) {
  terrain.height = [](float, float z) { return z > 42000.0f && z < 44000.0f ? 120.0f : 0.0f; };
  HumanTankObject* tank = Driver();
  TestUnit* target = Target();
  SeeEverything();
  // From behind and above, looking down at the target's lower part over the ridge.
  const float down = std::atan2(550.0f, 8000.0f) * 1024.0f / float(M_PI);
  UseCamera(Vector3{40000.0f, 600.0f, 38000.0f}, 0, int16_t(down));
  Ray ray;
  GameObject* object = nullptr;
  float distance = 0.0f;
  Vector3 point;
  ASSERT_TRUE(tank->CastAimRay(&ray, &object, &distance, &point));
  EXPECT_EQ(object, target);
  ASSERT_LT(point.y, 150.0f) << "the ray meets the lower part";
  Tick();
  // Aimed straight at the ray's point the gun would hit the ridge; the search found a higher
  // point and the gun went there in one tick.
  const ArticulatedPart& gun = tank->m_parts[1];
  EXPECT_LT(gun.angles[kGunPitch], 0);
  int16_t yaw = 0, pitch = 0;
  const Matrix34 turret = tank->PredictedTurretMatrix();
  Vector3 hinge;
  TransformPoint(&hinge, turret, Vector3{gun.pivot.x + gun.hinge.x, gun.pivot.y + gun.hinge.y, gun.pivot.z + gun.hinge.z});
  EXPECT_FALSE(tank->SolveGunAngles(1, point, target, hinge, turret, &yaw, &pitch));
  EXPECT_LT(gun.angles[kGunPitch], pitch) << "higher than the direct aim";
  EXPECT_EQ(GetSight()->GetTarget(), target);
  EXPECT_EQ(GetSight()->GetRelation(), kSightEnemyInRange);
}

TEST_F(PlayerTankAimAtObject, TheOwnTankAndPowerUpsAreNeverPicked) {
  HumanTankObject* tank = Driver(40000.0f, 43000.0f);
  TestUnit* powerup = Target();
  powerup->m_type = kTypePowerup;  // a unit that reads as a power-up
  SeeEverything();
  // Looking along the ground through the tank and the power-up.
  UseCamera(Vector3{40000.0f, 100.0f, 41000.0f}, 0, 0);
  Ray ray;
  GameObject* object = nullptr;
  float distance = 0.0f;
  Vector3 point;
  EXPECT_FALSE(tank->CastAimRay(&ray, &object, &distance, &point));
  EXPECT_EQ(object, nullptr);
  powerup->m_type = kTypeAITank;
  EXPECT_TRUE(tank->CastAimRay(&ray, &object, &distance, &point));
  EXPECT_EQ(object, powerup);
  // The ray passes 200 below the sphere's centre: it enters sqrt(300^2 - 200^2) before it.
  EXPECT_NEAR(distance, 5000.0f - std::sqrt(300.0f * 300.0f - 200.0f * 200.0f), 1.0f);
}

}  // namespace
}  // namespace player_tank_test
