#include "render/weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "platform/os/debug.h"
#include "render/screen_triangle.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "world/level_file.h"

namespace {

class WeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    ResetDetailSettings();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    LookFrom(Vector3{20000, 500, 20000});
    InitScreenTriangles();
    SetScreenClipRect(0, 0, 640, 480, 10, 22000);
    os::SetDebugCapture(&log_);
    gLevelVars.rain = 1;
    gLevelVars.snow = 0;
    InitWeather();
    AdvanceWeather(0);  // the first frame with a viewport turns the weather on
    ASSERT_EQ(WeatherOn(), 1);
  }
  void TearDown() override {
    FreeWeather();
    FlushScreenTriangles();
    FreeScreenTriangles();
    os::SetDebugCapture(nullptr);
    gLevelVars.rain = gLevelVars.snow = 0;
  }
  static void LookFrom(const Vector3& eye) {
    eye_ = eye;
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, eye, 0, 0, 0);
  }
  // Camera space of a particle (the camera looks along +z with no rotation).
  static Vector3 Camera(const WeatherParticle* p) {
    return Vector3{p->position.x - eye_.x, p->position.y - eye_.y, p->position.z - eye_.z};
  }
  static float TanX() { return 320.0f / gViewProjection.scale; }
  static float TanY() { return 240.0f / gViewProjection.scale; }
  static void Frame(int ticks) {
    AdvanceWeather(ticks);
    UpdateWeather();
    FlushScreenTriangles();
  }

  // The wind angle carries over from earlier levels, so the full count is reached by steps of
  // one angle unit: a coarser step can skip the single angle where the sine is 1.
  static void RiseToFullRain() {
    for (int f = 0; f < 2100 && RainDrawCount() < 50; ++f) Frame(5);
  }

  static Vector3 eye_;
  std::string log_;
};
Vector3 WeatherTest::eye_;

TEST_F(WeatherTest, OffUntilTheFirstFrameWithAViewport) {
  FreeWeather();
  InitWeather();
  const ViewProjection saved = gViewProjection;
  gViewProjection.right = 0.0f;
  AdvanceWeather(5);
  EXPECT_EQ(WeatherOn(), 0);
  gViewProjection = saved;
  AdvanceWeather(5);
  EXPECT_EQ(WeatherOn(), 1);
  EXPECT_EQ(RainVelocity().y, 0.0f);  // nothing else moves in that frame
}

TEST_F(WeatherTest, RainDensityFollowsTheTurningWind) {
  float angle = 0.0f;
  bool sawNone = false, sawAll = false;
  for (int frame = 0; frame < 200; ++frame) {
    AdvanceWeather(100);
    angle += 100 * 2 * 0.1f;
    while (angle > 2048.0f) angle -= 2048.0f;
    const float s = TableSin(int(angle));
    EXPECT_EQ(RainDrawCount(), std::max(0, int(s * 40.0f) + 10)) << frame;
    EXPECT_LE(RainDrawCount(), 50);
    if (s < -0.25f) {
      EXPECT_EQ(RainDrawCount(), 0);
    }
    sawNone |= RainDrawCount() == 0;
    sawAll |= RainDrawCount() == 50;
  }
  EXPECT_TRUE(sawNone);
  EXPECT_TRUE(sawAll);
  EXPECT_EQ(RainVelocity().y, -40.0f);
}

TEST_F(WeatherTest, DropsStayAroundTheCameraWhereverItGoes) {
  UpdateWeather();  // the reset: every drop in the view
  for (int step = 0; step < 3; ++step) {
    for (int i = 0; i < kRainDrops; ++i) {
      const Vector3 c = Camera(WeatherRainDrop(i));
      EXPECT_GE(c.z, kWeatherNear - 1.0f) << i;
      EXPECT_LE(c.z, float(*GetViewDistance()) / 2.0f + 1.0f) << i;
      EXPECT_LE(std::fabs(c.x), c.z * TanX() + 1.0f) << i;
    }
    LookFrom(Vector3{eye_.x + 30000.0f, eye_.y, eye_.z - 20000.0f});  // a camera change
    RequestWeatherReset();
    Frame(1);
  }
  // Falling for a long time, every drawn drop wraps back into the view from below.
  for (int f = 0; f < 200; ++f) Frame(3);
  for (int i = 0; i < RainDrawCount(); ++i) {
    const Vector3 c = Camera(WeatherRainDrop(i));
    EXPECT_LE(std::fabs(c.y), c.z * TanY() * 3.0f + 200.0f) << i;
  }
}

TEST_F(WeatherTest, RetiredDropsFinishTheirFallAndComeBack) {
  RiseToFullRain();
  ASSERT_EQ(RainDrawCount(), 50);
  // The wind turns on and the count falls to 0: drops beyond it keep falling until they leave
  // the view, and only then finish.
  bool retiredStillFalling = false;
  for (int f = 0; f < 600; ++f) {
    Frame(20);
    for (int i = 0; i < kRainDrops; ++i) {
      const WeatherParticle* p = WeatherRainDrop(i);
      retiredStillFalling |= p->retired && !p->finished;
      if (i < RainDrawCount()) {
        EXPECT_EQ(p->finished, 0) << i;
      }
    }
    if (RainDrawCount() == 0 && f > 300) break;
  }
  EXPECT_TRUE(retiredStillFalling);
  ASSERT_EQ(RainDrawCount(), 0);
  for (int i = 0; i < kRainDrops; ++i) EXPECT_EQ(WeatherRainDrop(i)->finished, 1) << i;
  // The count rises again: the finished drops come back.
  RiseToFullRain();
  ASSERT_EQ(RainDrawCount(), 50);
  for (int i = 0; i < kRainDrops; ++i) EXPECT_EQ(WeatherRainDrop(i)->finished, 0) << i;
}

TEST_F(WeatherTest, DrawnDropsAreLinesInTheViewport) {
  AdvanceWeather(1);
  UpdateWeather();
  PooledList& lines = gScreenTriangleManager->m_line;
  EXPECT_GT(lines.Count(), 0);
  EXPECT_LE(lines.Count(), kRainDrops);  // retired drops are drawn until they leave the view
  for (ListNode* n = lines.Begin(); n != lines.End(); n = n->next) {
    const ScreenTriangle* t = static_cast<ScreenTriangle*>(n->value);
    EXPECT_EQ(t->flags & kTriLine, kTriLine);
    for (const ScreenVertex& v : t->v) {
      EXPECT_GE(v.x, -0.01f);
      EXPECT_LE(v.x, 640.01f);
      EXPECT_NEAR(v.oow * v.z, 1.0f, 1e-5f);
    }
    EXPECT_EQ(t->v[0].a, 0.0f);
    EXPECT_EQ(t->v[2].a, 200.0f);
  }
}

TEST_F(WeatherTest, SnowBehindTheNearDepthReappearsAtTheFarEnd) {
  gLevelVars.rain = 0;
  gLevelVars.snow = 1;
  RequestWeatherReset();
  UpdateWeather();
  WeatherParticle* flake = WeatherSnowFlake(0);
  flake->position = Vector3{eye_.x, eye_.y, eye_.z + 500.0f};  // 100 behind the near depth
  UpdateWeather();
  const float farDepth = float(*GetViewDistance()) / 2.0f;
  EXPECT_NEAR(Camera(flake).z, 500.0f + (farDepth - kWeatherNear), 1e-2f);
  EXPECT_GT(gScreenTriangleManager->m_textured.Count(), 0);
  EXPECT_NE(log_.find("Error: Texture 'bitmaps\\effects\\snow.3df' not found for snowflakes"), std::string::npos);
  EXPECT_NE(log_.find("\nCALLING MR. YUK MAN !!!\n"), std::string::npos);
}

TEST_F(WeatherTest, SnowFlakesDriftAndRetiredOnesFinish) {
  gLevelVars.snow = 1;
  RequestWeatherReset();
  UpdateWeather();
  SetSnowDrawCount(5);
  EXPECT_EQ(SnowDrawCount(), 5);
  const Vector3 before = WeatherSnowFlake(1)->position;
  AdvanceWeather(1);
  EXPECT_NE(WeatherSnowFlake(1)->position.y, before.y);
  for (int f = 0; f < 600; ++f) Frame(2);
  int finished = 0;
  for (int i = 5; i < kSnowFlakes; ++i) finished += WeatherSnowFlake(i)->finished;
  EXPECT_EQ(finished, kSnowFlakes - 5);
  SetSnowDrawCount(999);
  EXPECT_EQ(SnowDrawCount(), kSnowFlakes);
}

// A view distance whose half is nearer than the weather's near depth leaves no depth range to
// draw from: the respawns still find a place and never divide by zero.
TEST_F(WeatherTest, NoRangeLeftIsNoDivisionByZero) {
  int distance = 513;
  SetViewDistance(&distance);
  gLevelVars.snow = 1;
  RequestWeatherReset();
  for (int f = 0; f < 10; ++f) Frame(1);
  gViewProjection.scale = 0.0f;  // and a view without a projection
  RequestWeatherReset();
  Frame(1);
  SUCCEED();
}

}  // namespace
