#include "app/core/orientation.h"

#include <gtest/gtest.h>

#include "app/core/lookup_tables.h"

namespace {

class Orientation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildTrigTables(); }
};

void ExpectVector(const Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}

TEST_F(Orientation, ZeroAnglesGiveIdentityWithPosition) {
  Placement p;
  p.position = {1, 2, 3};
  Matrix34 m;
  EXPECT_EQ(p.ToMatrix(&m), &m);
  const float expected[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], expected[i][j]) << i << j;
}

TEST_F(Orientation, AxesFollowYawAndPitch) {
  Placement p;
  Vector3 v;
  p.yaw = 512;  // a quarter turn from +z towards +x
  p.ForwardVector(&v);
  ExpectVector(v, 1, 0, 0);
  p.RightVector(&v);
  ExpectVector(v, 0, 0, -1);
  p.UpVector(&v);
  ExpectVector(v, 0, 1, 0);

  p.yaw = 0;
  p.pitch = 512;  // positive pitch tips the nose down
  p.ForwardVector(&v);
  ExpectVector(v, 0, -1, 0);

  // The axis helpers are the matrix columns, for any angles.
  p = Placement{};
  p.yaw = 300;
  p.pitch = -77;
  p.roll = 1900;
  Matrix34 m;
  p.ToMatrix(&m);
  Vector3 right, up, forward;
  p.RightVector(&right);
  p.UpVector(&up);
  p.ForwardVector(&forward);
  ExpectVector(right, m.m[0][0], m.m[1][0], m.m[2][0]);
  ExpectVector(up, m.m[0][1], m.m[1][1], m.m[2][1]);
  ExpectVector(forward, m.m[0][2], m.m[1][2], m.m[2][2]);
  // ... and they form a rotation: unit length, right x up = forward.
  EXPECT_NEAR(right.x * right.x + right.y * right.y + right.z * right.z, 1.0f, 1e-5f);
  ExpectVector({right.y * up.z - right.z * up.y, right.z * up.x - right.x * up.z, right.x * up.y - right.y * up.x},
               forward.x, forward.y, forward.z);
}

TEST_F(Orientation, ForwardSpeedIsVelocityAlongTheNose) {
  Placement p;
  p.velocity = {3, 4, 5};
  EXPECT_FLOAT_EQ(p.ForwardSpeed(), 5.0f);
  p.yaw = 512;
  EXPECT_FLOAT_EQ(p.ForwardSpeed(), 3.0f);
  p.yaw = 0;
  p.pitch = -512;  // nose up
  EXPECT_FLOAT_EQ(p.ForwardSpeed(), 4.0f);
}

TEST_F(Orientation, PointVelocity) {
  Placement p;
  p.position = {100, 10, 200};
  p.velocity = {1, 2, 3};
  Vector3 out;
  p.PointVelocity({150, -20, 7}, &out);  // no turning: every point moves with the body
  ExpectVector(out, 1, 2, 3);

  p.yawRate = 512;                        // a quarter turn per tick
  p.PointVelocity({100, 10, 201}, &out);  // one unit in front
  ExpectVector(out, 2, 2, 2);
}

}  // namespace
