/*
 * Checks the random, sine, arc and startup tables against known entries and edge inputs. Angles
 * count 2048 steps to a turn, so 512 is a quarter turn. The trig tables are built once for the
 * suite, while the random tests rebuild their table because reading it advances a shared index.
 * The startup tables are built and freed within their own test.
 */
#include "app/core/lookup_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

class LookupTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildTrigTables(); }
};

// The first draws of the level-start generator: 16807 * s mod (2^31 - 1) of s = 7^k * 12341234.
TEST_F(LookupTables, RandomTableFirstValues) {
  BuildRandomTable(0);
  const double first[] = {234893494, 1644254458, 772362971, 1111371819, 1336950108, 768648940};
  // The integers are generator states; scaling by 2^-31 brings them below 1. The expected value is
  // narrowed to float in the same way, so an exact comparison holds.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(RandomTable[i], static_cast<float>(first[i] * 0x1p-31)) << i;
  EXPECT_EQ(RandomTable[1023], static_cast<float>(459954516 * 0x1p-31));
  for (float v : RandomTable) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 0.99999988f);
  }
}

TEST_F(LookupTables, RandomReadsWrapAndLevelStartsRepeat) {
  BuildRandomTable(0);
  float copy[kRandomTableSize];
  std::memcpy(copy, RandomTable, sizeof copy);
  EXPECT_EQ(gRandomTableIndex, 0);
  const float first = NextRandom();
  for (int i = 1; i < kRandomTableSize; ++i) NextRandom();
  // The index rests at the table size after the last entry and wraps on the next read, which
  // returns entry 0 and leaves the index at 1.
  EXPECT_EQ(gRandomTableIndex, kRandomTableSize);
  EXPECT_EQ(NextRandom(), first);  // the 1025th read
  EXPECT_EQ(gRandomTableIndex, 1);

  BuildRandomTable(0);
  EXPECT_EQ(gRandomTableIndex, 0);
  EXPECT_EQ(std::memcmp(copy, RandomTable, sizeof copy), 0);

  BuildRandomTable(5);  // the tick counter feeds the state
  EXPECT_NE(std::memcmp(copy, RandomTable, sizeof copy), 0);
}

TEST_F(LookupTables, SineEntries) {
  // Entries 512, 1024 and 1536 are the quarter, half and three-quarter turns, and 256 is 45
  // degrees.
  EXPECT_EQ(SinTable[0], 0.0f);
  EXPECT_EQ(SinTable[512], 1.0f);
  EXPECT_EQ(SinTable[1024], 0.0f);
  EXPECT_EQ(SinTable[1536], -1.0f);
  EXPECT_EQ(SinTable[256], 0.70710677f);
  EXPECT_FLOAT_EQ(SinTable[1], 0.0030679568f);
  EXPECT_FLOAT_EQ(SinTable[1800], static_cast<float>(std::sin(1800 * 2 * M_PI / 2048)));
  EXPECT_EQ(TableCos(0), 1.0f);
  // Angles outside one turn wrap: -512 reads as 1536, and 2560 as 512.
  EXPECT_EQ(TableCos(-512), 0.0f);
  EXPECT_EQ(TableSin(2048 + 512), 1.0f);
}

TEST_F(LookupTables, AngleTableEntries) {
  // Entry i stands for i / 1024 - 1, so 0.5 is entry 1536. Steps are cut toward zero, and the ends
  // hold 511, not the full quarter turn of 512.
  EXPECT_EQ(gAsinTable[0], -511);
  EXPECT_EQ(gAsinTable[1024], 0);
  EXPECT_EQ(gAsinTable[2048], 511);
  EXPECT_EQ(gAsinTable[1536], 170);  // asin(0.5) = 170.66 steps
  EXPECT_EQ(gAsinFineTable[0], 364);
  EXPECT_EQ(gAsinFineTable[2048], 511);
  EXPECT_EQ(gAtanTable[0], -255);
  EXPECT_EQ(gAtanTable[2048], 255);
  EXPECT_EQ(gAtanTable[1536], 151);  // atan(0.5) = 151.1 steps
}

TEST_F(LookupTables, TableAsin) {
  struct Case {
    float v;
    int angle;
  };
  // clang-format off
  const Case cases[] = {
      {1.0f, 511}, {-1.0f, -511}, {0.0f, 0}, {0.5f, 170}, {-0.5f, -170},
      {0.9f, 364},                 // 0.9 reads the coarse table (entry 1945)
      {1.5f, 511}, {-7.0f, -511},  // out of range: clamped
      {NAN, 0},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(TableAsin(c.v), c.angle) << c.v;
}

// The angle runs from +z towards +x and is brought into 0..2047, so a small negative angle comes
// back near 2048: (-0.5, 1) gives 2048 - 151 = 1897. Diagonals can be one step off the exact
// value, as 257 for 256 shows. Input without a usable direction, such as (0, 0) or NaN, gives
// 1792.
TEST_F(LookupTables, TableAtan2) {
  struct Case {
    float x, z;
    int angle;
  };
  // clang-format off
  const Case cases[] = {
      {0, 1, 0},      {1, 0, 512},     {0, -1, 1024},    {-1, 0, 1536}, {1, 1, 257},
      {-1, 1, 1791},  {0, 0, 1792},    {1, -1, 767},     {-1, -1, 1281},
      {0.5f, 1, 151}, {-0.5f, 1, 1897}, {1e-30f, 0, 512}, {0, 1e-30f, 0},
      {INFINITY, INFINITY, 1792}, {NAN, 1, 1792},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(TableAtan2(c.x, c.z), c.angle) << c.x << "," << c.z;
  EXPECT_EQ(TableAtan(0.0f), 0);
  EXPECT_EQ(TableAtan(-1.0f), 1791);
}

TEST_F(LookupTables, StartupTables) {
  // The build must succeed before the buffer is touched, hence the assert.
  ASSERT_TRUE(BuildStartupTables());
  EXPECT_EQ(gReciprocalTable[0], 1.0f);
  // Entry i holds 1 / (i + 1), so the table has no division by zero at its start.
  EXPECT_EQ(gReciprocalTable[641], 1.0f / 642.0f);
  EXPECT_EQ(gStartupMaskTable[0], -1);
  EXPECT_EQ(gStartupMaskTable[160], -1);
  EXPECT_EQ(gStartupWords[0], 0);
  ASSERT_NE(gStartupBuffer, nullptr);
  // The usable pointer is the raw one moved up to a multiple of 256, by at most 255 bytes.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(gStartupBuffer) % 256, 0u);
  EXPECT_GE(gStartupBuffer, gStartupBufferRaw);
  EXPECT_LT(gStartupBuffer, gStartupBufferRaw + 256);
  gStartupBuffer[kStartupBufferSize - 1] = 7;  // the whole 64 KB is usable
  FreeStartupTables();
  EXPECT_EQ(gStartupBuffer, nullptr);
  EXPECT_EQ(gStartupBufferRaw, nullptr);
  FreeStartupTables();  // twice is harmless
}

}  // namespace
