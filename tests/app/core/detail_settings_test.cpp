/*
 * Exercises the numbered detail options and the view values derived from them. The settings are
 * global, so the fixture resets them before a test runs; the reset leaves the model draw distance
 * alone, so a test that reads it sets option 5 first. Options 1, 3, 4, 5 and 8 follow rules of
 * their own (limits, derived values, ignored writes), while the others read back what was stored.
 */
#include "app/core/detail_settings.h"

#include <gtest/gtest.h>

#include <cstdint>

class DetailSettings : public ::testing::Test {
 protected:
  void SetUp() override { ResetDetailSettings(); }
};

TEST_F(DetailSettings, DefaultsAfterReset) {
  const int want[kNumDetailOptions] = {1, 100, 0, 60, 22000, 22000, 1, 0, 2, 1, 1, 2, 1, 1, 1, 2};
  for (int option = 0; option < kNumDetailOptions; ++option)
    EXPECT_EQ(GetDetailOption(option), want[option]) << option;
  EXPECT_FLOAT_EQ(GetViewSizeFactor(), 1.0f);
  EXPECT_FLOAT_EQ(GetHalfFieldOfView(), 30.0f);
  // The depth constants work from a near distance of 512: 22000 - 512 = 21488, and -(22000² -
  // 512²) / 4 = -120934464.
  EXPECT_EQ(*GetViewDepthRecip(), 1.0f / 21488.0f);
  EXPECT_EQ(*GetViewDepthScale(), -120934464.0f);
}

TEST_F(DetailSettings, ViewSizeInverseIsTakenBeforeLimiting) {
  struct Case {
    int value;
    float factor;
    float inverse;
    int readBack;
  };
  const Case cases[] = {
      {5, 0.1f, 20.0f, 10},  // limited below, inverse of 0.05
      {50, 0.5f, 2.0f, 50},
      {100, 1.0f, 1.0f, 100},
      {200, 1.0f, 0.5f, 100},  // limited above, inverse of 2.0
      {0, 0.1f, 10.0f, 10},    // no inverse of 0: the limited factor's
      {-30, 0.1f, 10.0f, 10},  // nor of a negative factor
  };
  // The option is a percentage held to 10..100, and it reads back limited. A 5 becomes 0.05, whose
  // inverse 20 is taken first; then the factor is raised to 0.1.
  for (const Case& c : cases) {
    SetDetailOption(1, c.value);
    EXPECT_FLOAT_EQ(GetViewSizeFactor(), c.factor) << c.value;
    EXPECT_FLOAT_EQ(GetViewSizeInverse(), c.inverse) << c.value;
    EXPECT_EQ(GetDetailOption(1), c.readBack) << c.value;
  }
}

TEST_F(DetailSettings, FieldOfViewKeepsItsHalf) {
  SetDetailOption(3, 75);
  EXPECT_EQ(GetDetailOption(3), 75);
  EXPECT_FLOAT_EQ(GetFieldOfView(), 75.0f);
  EXPECT_FLOAT_EQ(GetHalfFieldOfView(), 37.5f);
}

// A profile can hold any int here; the float it becomes reads back held to the int range.
TEST_F(DetailSettings, AnExtremeFieldOfViewReadsBackWithinTheIntRange) {
  // INT32_MAX rounds up to 2^31 as a float, one past the int range, so the way back has to be
  // clamped. INT32_MIN is exact as a float.
  SetDetailOption(3, INT32_MAX);
  EXPECT_EQ(GetDetailOption(3), INT32_MAX);
  SetDetailOption(3, INT32_MIN);
  EXPECT_EQ(GetDetailOption(3), INT32_MIN);
}

TEST_F(DetailSettings, ViewDistanceDerivesTheModelDistanceAndConstants) {
  // The model distance is two thirds of the view distance plus 2333.33: 14666.67 + 2333.33 =
  // 17000, and its reciprocal uses 17000 - 512 = 16488.
  SetDetailOption(5, 22000);
  EXPECT_EQ(*GetModelDrawDistance(), 17000);
  EXPECT_EQ(*GetModelDepthRecip(), 1.0f / 16488.0f);
  EXPECT_EQ(*GetModelDepthTerm(), static_cast<float>((17000.0 * 17000.0 - 262144.0) * -0.25));

  const int d = 30000;
  SetViewDistance(&d);
  EXPECT_EQ(*GetViewDistance(), 30000);
  EXPECT_EQ(GetDetailOption(4), 30000);
  EXPECT_EQ(GetDetailOption(5), 30000);
  // 20000 + 2333.33 is cut to 22333.
  EXPECT_EQ(*GetModelDrawDistance(), static_cast<int>(30000 * 0.6666667 + 2333.3333));
  EXPECT_EQ(*GetViewDepthRecip(), 1.0f / 29488.0f);
  EXPECT_EQ(*GetViewDepthScale(), static_cast<float>(-(30000.0 * 30000.0 - 262144.0) / 4.0));

  // A reset alone brings the view constants back but keeps the model distance.
  ResetDetailSettings();
  EXPECT_EQ(*GetViewDistance(), 22000);
  EXPECT_EQ(*GetViewDepthScale(), -120934464.0f);
  EXPECT_EQ(*GetModelDrawDistance(), static_cast<int>(30000 * 0.6666667 + 2333.3333));
}

TEST_F(DetailSettings, ViewDistanceNeverDividesByZero) {
  // A distance of exactly 512 would make the divisor zero and a smaller one would turn it
  // negative, so the setter has to end up above 512 for all three.
  for (int d : {512, 0, -4000}) {
    SetDetailOption(5, d);
    EXPECT_GT(*GetViewDistance(), 512) << d;
    EXPECT_GT(*GetViewDepthRecip(), 0.0f) << d;
    EXPECT_GT(*GetModelDepthRecip(), 0.0f) << d;
  }
}

TEST_F(DetailSettings, SettingOptionFourDoesNothing) {
  // Option 4 reports the view distance but cannot set it; option 5 does that.
  SetDetailOption(4, 1234);
  EXPECT_EQ(GetDetailOption(4), 22000);
  EXPECT_EQ(*GetViewDistance(), 22000);
}

TEST_F(DetailSettings, SkyOptionReadsTwoWhenOn) {
  SetDetailOption(8, 1);
  EXPECT_EQ(GetDetailOption(8), 2);
  SetDetailOption(8, 0);
  EXPECT_EQ(GetDetailOption(8), 0);
  SetDetailOption(8, 7);
  EXPECT_EQ(GetDetailOption(8), 2);
}

TEST_F(DetailSettings, OptionNumbersOutsideTheTableAreIgnored) {
  // 16 is the first number past the table. No default equals 99, so the loop below would expose a
  // write that landed on a real option.
  for (int option : {16, 100, -1, -1000}) {
    SetDetailOption(option, 99);
    EXPECT_EQ(GetDetailOption(option), 0) << option;
  }
  for (int option = 0; option < kNumDetailOptions; ++option)
    EXPECT_NE(GetDetailOption(option), 99) << option;
}

TEST_F(DetailSettings, StoredOptionsKeepTheirValues) {
  // Adding 40 gives the options different values, so two of them sharing storage-by-mistake with a
  // default would not read back correctly.
  for (int option : {0, 2, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
    SetDetailOption(option, option + 40);
    EXPECT_EQ(GetDetailOption(option), option + 40) << option;
  }
}

// This test is outside the fixture, so it does its own reset. Sky detail 0 must leave option 8 at
// its default of 2.
TEST(SkyDetail, IsKeptApartFromTheSkyOption) {
  ResetDetailSettings();
  SetSkyDetail(0);
  EXPECT_EQ(GetSkyDetail(), 0);
  EXPECT_EQ(GetDetailOption(8), 2);
  SetSkyDetail(2);
  EXPECT_EQ(GetSkyDetail(), 2);
}
