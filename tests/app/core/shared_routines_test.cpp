/*
 * Covers the shared matrix and angle routines, a few constant-returning functions, the release of
 * owned text and the player command values. The matrix tests build transforms from Placement
 * angles, 2048 steps to a turn, and need the trig tables, which their fixture builds once. Where a
 * routine may write over its own input, the tests call it that way and expect the same result as
 * with separate storage.
 */
#include "app/core/shared_routines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/core/lookup_tables.h"
#include "app/core/orientation.h"
#include "app/core/transform.h"
#include "app/input/command_controls.h"
#include "app/memory/memory.h"

namespace {

class Transforms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildTrigTables(); }
};

// Fills the rows with consecutive numbers, so Make(1) is (1 2 3 4), (5 6 7 8), (9 10 11 12).
// Distinct entries expose swapped indices, and small whole numbers stay exact in float, so results
// can be compared for equality.
Matrix34 Make(float base) {
  Matrix34 m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = base + static_cast<float>(i * 4 + j);
  return m;
}

TEST_F(Transforms, MultiplyComposesAndMayWriteAnOperand) {
  const Matrix34 a = Make(1), b = Make(-3);
  Matrix34 dst;
  MultiplyTransforms(&dst, a, b);
  // Row 0 of a is (1 2 3 | 4); columns of b: (-3 1 5), (-2 2 6), (-1 3 7), translation (0 4 8).
  EXPECT_EQ(dst.m[0][0], 1 * -3 + 2 * 1 + 3 * 5);
  EXPECT_EQ(dst.m[0][1], 1 * -2 + 2 * 2 + 3 * 6);
  // The last column also adds the left operand's own translation: 0 + 8 + 24 + 4 = 36.
  EXPECT_EQ(dst.m[0][3], 1 * 0 + 2 * 4 + 3 * 8 + 4);
  EXPECT_EQ(dst.m[2][2], 9 * -1 + 10 * 3 + 11 * 7);

  // The destination is first the left operand, then the right one. Writing entries before all
  // inputs are read would spoil later sums.
  Matrix34 inA = a, inB = b;
  MultiplyTransforms(&inA, inA, b);
  MultiplyTransforms(&inB, a, inB);
  EXPECT_EQ(std::memcmp(&inA, &dst, sizeof dst), 0);
  EXPECT_EQ(std::memcmp(&inB, &dst, sizeof dst), 0);

  // A child's world matrix is the parent's times the child's local matrix: a point seen
  // through the composition lands where it lands through both in turn.
  Placement parent, child;
  parent.yaw = 300;
  parent.pitch = 40;
  parent.position = {10, 20, 30};
  child.roll = 700;
  child.position = {1, -2, 5};
  Matrix34 pm, cm, world;
  parent.ToMatrix(&pm);
  child.ToMatrix(&cm);
  MultiplyTransforms(&world, pm, cm);
  const Vector3 p{3, 4, -6};
  Vector3 direct, stepwise;
  TransformPoint(&direct, world, p);
  TransformPoint(&stepwise, cm, p);
  TransformPoint(&stepwise, pm, stepwise);  // out may be the input
  // The two routes round differently, so they agree only within a tolerance.
  EXPECT_NEAR(direct.x, stepwise.x, 1e-4f);
  EXPECT_NEAR(direct.y, stepwise.y, 1e-4f);
  EXPECT_NEAR(direct.z, stepwise.z, 1e-4f);
}

TEST_F(Transforms, RotateAboutAxis) {
  const Vector3 in{1, 2, 3};
  struct Case {
    int axis;
    Vector3 out;
  };
  // A quarter turn about axis 1 takes +z to -x, the opposite sense to a positive Placement yaw,
  // which takes +z to +x.
  const Case cases[] = {{0, {1, -3, 2}}, {1, {-3, 2, 1}}, {2, {-2, 1, 3}}};
  for (const Case& c : cases) {
    Vector3 out;
    RotateAboutAxis(&out, in, 512, c.axis);
    EXPECT_NEAR(out.x, c.out.x, 1e-6f) << c.axis;
    EXPECT_NEAR(out.y, c.out.y, 1e-6f) << c.axis;
    EXPECT_NEAR(out.z, c.out.z, 1e-6f) << c.axis;
  }
  // An axis other than 0, 1 or 2 leaves the output unwritten, so the caller keeps its old value.
  Vector3 untouched{7, 8, 9};
  RotateAboutAxis(&untouched, in, 512, 3);
  EXPECT_EQ(untouched.x, 7);
  EXPECT_EQ(untouched.z, 9);
}

TEST_F(Transforms, MatrixToAngles) {
  // Starting from -1 proves that the zeros below were really written.
  int16_t yaw = -1, pitch = -1, roll = -1;
  MatrixToYawPitchRoll(IdentityMatrix34(), &yaw, &pitch, &roll);
  EXPECT_EQ(yaw, 0);
  EXPECT_EQ(pitch, 0);
  EXPECT_EQ(roll, 0);

  // The forward column becomes (1, 0, 0), a yaw of 512. With r22 at 0, a plain quotient r02 / r22
  // would divide by zero.
  Matrix34 quarter = IdentityMatrix34();  // r02 = 1, r22 = 0
  quarter.m[0][0] = 0;
  quarter.m[0][2] = 1;
  quarter.m[2][0] = -1;
  quarter.m[2][2] = 0;
  MatrixToYawPitch(quarter, &yaw, &pitch);
  EXPECT_EQ(yaw, 512);
  EXPECT_EQ(pitch, 0);

  // Angles survive the way to a matrix and back within a step or two (pitch and roll within a
  // quarter turn: beyond it the same rotation comes back as the other equivalent triple).
  struct Case {
    int16_t yaw, pitch, roll;
  };
  // Pitch and roll stay inside -512..512 for the reason above, with -480 close to the limit. Yaw
  // comes back in 0..2047, so 1900 is not returned as -148.
  const Case cases[] = {{100, 50, -30}, {1000, -200, 400}, {1900, 300, -500}, {700, 0, 0}, {1500, -480, 10}};
  for (const Case& c : cases) {
    Placement p;
    p.yaw = c.yaw;
    p.pitch = c.pitch;
    p.roll = c.roll;
    Matrix34 m;
    p.ToMatrix(&m);
    MatrixToYawPitchRoll(m, &yaw, &pitch, &roll);
    EXPECT_NEAR(yaw, c.yaw, 2) << c.yaw;
    EXPECT_NEAR(pitch, c.pitch, 2) << c.yaw;
    EXPECT_NEAR(roll, c.roll, 2) << c.yaw;
  }
}

TEST(SharedRoutines, ConstantsAndOwnedText) {
  NullMethod();
  NullMethodWithArg(5);
  EXPECT_EQ(ReturnTrue(), 1);
  EXPECT_EQ(ReturnZeroFourArgs(1, 2, 3, 4), 0);
  EXPECT_EQ(SquareRoot(2.25f), 1.5f);

  // Five letters and the terminator fill the six bytes. The release takes the pointer's address so
  // that it can null it.
  char* text = static_cast<char*>(MemAlloc(6));
  std::strcpy(text, "hello");
  ReleaseOwnedText(&text);
  EXPECT_EQ(text, nullptr);
  ReleaseOwnedText(&text);  // releasing twice is harmless
}

TEST(SharedRoutines, CommandControls) {
  CommandControls q;
  q.SetMoveXY(1, 2);
  q.SetTurnXY(3, 4);
  q.SetAimX(6);
  q.SetAimY(9);
  // The single-axis setters must leave the other axis alone: move becomes (-1, 2) and turn (3,
  // -4).
  q.SetMoveX(-1);
  q.SetTurnY(-4);
  EXPECT_EQ(q.m_moveX, -1);
  EXPECT_EQ(q.m_moveY, 2);
  EXPECT_EQ(q.m_turnX, 3);
  EXPECT_EQ(q.m_turnY, -4);

  q.AverageAim(1);  // one tick or none: unchanged
  q.AverageAim(0);
  EXPECT_EQ(q.m_aimX, 6);
  q.AverageAim(3);
  // The expected value multiplies by the reciprocal, since dividing by 3 could round differently
  // and break the exact comparison.
  EXPECT_EQ(q.m_aimX, 6 * (1.0f / 3));
  EXPECT_EQ(q.m_aimY, 9 * (1.0f / 3));

  // Clearing the aim leaves movement as it was; ClearControls below zeroes movement and turn as
  // well.
  q.ClearAim();
  EXPECT_EQ(q.m_aimX, 0);
  EXPECT_EQ(q.m_moveY, 2);
  q.SetThrottle(7);
  q.SetTurn(8);
  q.ClearControls();
  const float values[] = {q.m_moveX, q.m_moveY, q.m_turnX, q.m_turnY, q.m_aimX, q.m_aimY};
  for (float v : values) EXPECT_EQ(v, 0.0f);
}

}  // namespace
