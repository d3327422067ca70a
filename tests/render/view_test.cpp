/*
 * Checks the camera mathematics: the projection made from a view rectangle, the two camera
 * matrices, the view axis flag, and the culling pyramid with its sphere and box tests. Many
 * expected values come from separate trigonometry in double and are compared with the float
 * results within a tolerance. Tests start with fresh trig tables and default detail settings. The
 * frustum tests add one pyramid at the origin and ask it about spheres and boxes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "render/view_pyramid.h"

namespace {

// One angle step in radians: a full turn is 2048 steps, so 512 is a quarter turn and 30 steps are
// about 5.3 degrees.
constexpr double kStep = 3.14159265358979323846 * 2 / 2048;

class View : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    ResetDetailSettings();
  }
};

// The scale follows from the width and a half angle of 30 degrees: 320 / tan 30 is about 554.3,
// and half of that for the half-sized view. That view keeps its centre: (1 - 0.5) * 480 / 2 = 120
// comes off top and bottom, 160 off each side.
TEST_F(View, ProjectionOfTheFullScreenAndOfAHalfSizedView) {
  const double fullScale = 640 * 0.5 / std::tan(30.0 * 3.141595 / 180.0);
  struct Case {
    float k;
    float top, bottom, left, right, scale;
  } cases[] = {{1.0f, 0, 480, 0, 640, static_cast<float>(fullScale)},
               {0.5f, 120, 360, 160, 480, static_cast<float>(fullScale / 2)}};
  for (const Case& c : cases) {
    ViewProjection v;
    const float W = 640, H = 480, k = c.k;
    SetupProjection(&v, W / 2, H / 2, k * W, k * H, (1 - k) * H / 2, H - (1 - k) * H / 2,
                    (1 - k) * W / 2, W - (1 - k) * W / 2);
    EXPECT_EQ(v.centreX, 320.0f);
    EXPECT_EQ(v.centreY, 240.0f);
    EXPECT_EQ(v.top, c.top);
    EXPECT_EQ(v.bottom, c.bottom);
    EXPECT_EQ(v.left, c.left);
    EXPECT_EQ(v.right, c.right);
    EXPECT_EQ(v.topInt, static_cast<int>(c.top));
    EXPECT_EQ(v.rightInt, static_cast<int>(c.right));
    EXPECT_EQ(v.aspect, 1.0f);
    EXPECT_NEAR(v.scale, c.scale, 1e-3f) << k;
  }
}

// -0.5 is the telling bound: truncation gives 0 where rounding down would give -1. The aspect
// works out as 1200 / 2400 = 0.5.
TEST_F(View, BoundsAreTruncatedTowardZeroAndAWideViewHasASmallerAspect) {
  ViewProjection v;
  SetupProjection(&v, 400, 150, 800, 300, 10.75f, 299.5f, -0.5f, 799.9f);
  EXPECT_EQ(v.topInt, 10);
  EXPECT_EQ(v.bottomInt, 299);
  EXPECT_EQ(v.leftInt, 0);
  EXPECT_EQ(v.rightInt, 799);
  EXPECT_FLOAT_EQ(v.aspect, 300.0f * 4 / (800.0f * 3));
}

TEST_F(View, ClearedProjectionIsZeroButForTheAspect) {
  ViewProjection v;
  SetupProjection(&v, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(v.centreX, 0.0f);
  EXPECT_EQ(v.right, 0.0f);
  EXPECT_EQ(v.rightInt, 0);
  EXPECT_EQ(v.scale, 0.0f);
  // With no width and no height the aspect is 0 / 0. NaN compares unequal even to itself, so only
  // isnan can test for it.
  EXPECT_TRUE(std::isnan(v.aspect));
}

TEST_F(View, ZeroAnglesGiveTheIdentityWithTheEye) {
  Matrix34 w2c, c2w;
  BuildRotationMatrix(&w2c, &c2w, Vector3{100, 200, 300}, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(c2w.m[i][j], i == j ? 1.0f : 0.0f);
      EXPECT_EQ(w2c.m[i][j], i == j ? 1.0f : 0.0f);
    }
  }
  EXPECT_EQ(c2w.m[0][3], 100.0f);
  EXPECT_EQ(c2w.m[2][3], 300.0f);
  EXPECT_EQ(w2c.m[0][3], -100.0f);
  EXPECT_EQ(w2c.m[1][3], -200.0f);
  EXPECT_EQ(w2c.m[2][3], -300.0f);
}

TEST_F(View, CameraLooksAlongColumnTwoAndTheMatricesAreInverse) {
  struct Case {
    int16_t roll, pitch, yaw;
  } cases[] = {{0, 0, 512}, {0, 100, 0}, {37, -200, 1500}, {1024, 10, 300}};
  const Vector3 eye{1000, 50, -2000};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.roll << " " << c.pitch << " " << c.yaw);
    Matrix34 w2c, c2w;
    BuildRotationMatrix(&w2c, &c2w, eye, c.roll, c.pitch, c.yaw);
    // The view axis: yaw turns it from +z towards +x, a positive pitch tilts it down.
    const double b = c.pitch * kStep, y = c.yaw * kStep;
    EXPECT_NEAR(c2w.m[0][2], std::cos(b) * std::sin(y), 1e-5);
    EXPECT_NEAR(c2w.m[1][2], -std::sin(b), 1e-5);
    EXPECT_NEAR(c2w.m[2][2], std::cos(b) * std::cos(y), 1e-5);
    // World to camera after camera to world is the identity.
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        // The translation of the product is w2c's own column plus its rotation applied to the eye,
        // and the two must cancel. Column 3 gets the looser tolerance because float rounding grows
        // with the eye's coordinates, here up to 2000.
        double sum = j == 3 ? w2c.m[i][3] : 0.0;
        for (int k = 0; k < 3; ++k) sum += double(w2c.m[i][k]) * c2w.m[k][j];
        EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, j == 3 ? 2e-3 : 1e-5) << i << j;
      }
    }
  }
}

TEST_F(View, RollTurnsTheCameraAboutItsViewAxis) {
  Matrix34 w2c, c2w;
  BuildRotationMatrix(&w2c, &c2w, Vector3{}, 512, 0, 0);
  // A quarter roll: the camera's x axis (column 0) is the world's up axis.
  EXPECT_NEAR(c2w.m[0][0], 0, 1e-6f);
  EXPECT_NEAR(c2w.m[1][0], 1, 1e-6f);
  EXPECT_NEAR(c2w.m[2][2], 1, 1e-6f);
}

// The diagonals 256, 768, 1280 and 1792 themselves count as 1. The last row pins a yaw below zero:
// -512 is the same angle as 1536, which lies among the zeros, but 1 is expected, so the yaw is not
// wrapped first.
TEST_F(View, AxisFlagIsZeroWhenTheViewRunsNearerTheWorldXAxis) {
  struct Case {
    int16_t yaw;
    int flag;
  } cases[] = {{0, 1}, {256, 1}, {257, 0}, {512, 0}, {767, 0}, {768, 1}, {1024, 1}, {1280, 1}, {1281, 0}, {1791, 0}, {1792, 1}, {-512, 1}};
  for (const Case& c : cases) {
    SetViewAxisFlag(c.yaw);
    EXPECT_EQ(gViewAxisFlag, c.flag) << c.yaw;
  }
}

void ExpectPoint(const Vector3& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 0.05);
  EXPECT_NEAR(p.y, y, 0.05);
  EXPECT_NEAR(p.z, z, 0.05);
}

TEST_F(View, PyramidCornersAtTheViewDepthLeanTowardsTheGround) {
  const Vector3 eye{500, 100, 600};
  // g is half the side of the square far face: the same half angle applies across and up, so it is
  // about 12702 at a depth of 22000.
  const double d = 22000, g = std::tan(30.0 * 3.141595 / 180.0) * d;
  // A pitch of 10 steps builds the pyramid as if pitched by 30; so does 0 and -29.
  for (int16_t pitch : {int16_t(10), int16_t(0), int16_t(-29)}) {
    ViewPyramid pyr;
    BuildViewPyramid(&pyr, eye, 0, pitch, 0, static_cast<float>(d));
    const double b = 30 * kStep, cb = std::cos(b), sb = std::sin(b);
    ExpectPoint(pyr.points[0], eye.x, eye.y, eye.z);
    const double cornerXY[4][2] = {{g, g}, {-g, g}, {-g, -g}, {g, -g}};
    for (int i = 0; i < 4; ++i) {
      const double cx = cornerXY[i][0], cy = cornerXY[i][1];
      ExpectPoint(pyr.points[1 + i], eye.x + cx, eye.y + cb * cy - sb * d, eye.z + sb * cy + cb * d);
    }
  }
  // A pitch outside (-30, 30) is kept, and a yaw of 512 turns the pyramid towards +x.
  ViewPyramid pyr;
  BuildViewPyramid(&pyr, eye, 0, 200, 512, static_cast<float>(d));
  const double b = 200 * kStep, cb = std::cos(b), sb = std::sin(b);
  // points[3] is the corner (-g, -g). At yaw 512 the camera's x axis is the world's -z, so its -g
  // becomes +g in z, while the depth runs along +x.
  ExpectPoint(pyr.points[3], eye.x + sb * -g + cb * d, eye.y + cb * -g - sb * d, eye.z - -g);
}

class Frustum : public View {
 protected:
  void SetUp() override {
    View::SetUp();
    // A pitch of 0 is built as 30 steps, so the view axis dips by about 5.3 degrees. The sphere at
    // z = 1005 therefore lies at a depth of about 1000.7, and the distances noted in the cases are
    // approximate.
    BuildViewPyramid(&pyr_, Vector3{0, 0, 0}, 0, 0, 0, 1000.0f);
  }
  ViewPyramid pyr_;
};

TEST_F(Frustum, SpheresInsideTouchingAndOutside) {
  struct Case {
    Vector3 centre;
    float radius;
    bool touches;
  } cases[] = {
      {{0, 0, 500}, 1, true},      // on the axis
      {{0, 0, -100}, 10, false},   // behind the eye
      {{0, 0, 1500}, 10, false},   // beyond the view depth
      {{0, 0, 1005}, 10, true},    // reaching back over the far face
      {{800, 0, 500}, 10, false},  // beside the view (half-width 289 at 500)
      {{800, 0, 500}, 500, true},  // big enough to reach in (443 from the side face)
      {{0, 600, 500}, 10, false},  // above
      {{0, 0, 0}, 1, true},        // around the eye
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SphereTouchesViewPyramid(pyr_, c.centre, c.radius), c.touches)
        << c.centre.x << ", " << c.centre.y << ", " << c.centre.z << " r " << c.radius;
  }
}

TEST_F(Frustum, BoxesInsideTouchingAndOutside) {
  struct Case {
    Vector3 min, max;
    bool touches;
  } cases[] = {
      {{-10, -10, 490}, {10, 10, 510}, true},
      {{-5, -5, -5}, {5, 5, 5}, true},
      {{2000, 0, 0}, {2100, 10, 10}, false},
      {{-50, -50, 1200}, {50, 50, 1300}, false},
      {{-50, -50, -300}, {50, 50, -200}, false},
      {{200, -10, 400}, {1000, 10, 420}, true},  // straddles a side face
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxTouchesViewPyramid(pyr_, c.min, c.max), c.touches) << c.min.x << " " << c.min.z;
  }
  // At a depth of 0 all five points fall on the eye, so no face has a direction to test against.
  // Such a pyramid must not reject even a sphere 5000 away.
  ViewPyramid flat;
  BuildViewPyramid(&flat, Vector3{0, 0, 0}, 0, 0, 0, 0.0f);
  EXPECT_TRUE(SphereTouchesViewPyramid(flat, Vector3{5000, 0, 0}, 1));
}

}  // namespace
