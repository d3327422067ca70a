// The scan tables and the colour tables: reciprocals, colour key, shade rows, fog tables and
// their depths, remap tables and the flash palettes with their stepper.

#include <gtest/gtest.h>

#include <cstdint>

#include "app/display/screen_flash.h"
#include "platform/os/clock.h"
#include "render/soft/flash_palettes.h"
#include "soft_fixture.h"
#include "app/core/game_clock.h"

using namespace soft_test;

namespace {

// Checks the lookup tables behind the software scan code by indexing them directly and comparing
// entries with worked values. SetUp builds the tables from one ramp palette and TearDown frees
// them, so a test can rebuild or retune the shared globals without passing its changes on. Shade,
// fog and remap tables share one layout, 256 bytes per row, addressed as row * 256 + colour. The
// flash tests build their own palettes on top, and the last one drives the stepper with the
// virtual clock.
class SoftScanTables : public ::testing::Test {
 protected:
  void SetUp() override {
    palette = RampPalette();
    BuildTables(palette);
  }
  void TearDown() override {
    FreeFogTables();
    FreeScanTables();
  }
  uint8_t Shade(int row, int colour) const { return gShadeTable[row * 256 + colour]; }
  std::vector<dd::PaletteEntry> palette;
};

TEST_F(SoftScanTables, ReciprocalsMaskAndKey) {
  // Entry i holds 1 / (i + 1), so entry 641 is 1 / 642. The two entries before the pointer are
  // readable and hold 0.
  EXPECT_EQ(gScanReciprocals[-2], 0.0f);
  EXPECT_EQ(gScanReciprocals[-1], 0.0f);
  EXPECT_EQ(gScanReciprocals[0], 1.0f);
  EXPECT_EQ(gScanReciprocals[1], 0.5f);
  EXPECT_EQ(gScanReciprocals[641], 1.0f / 642.0f);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(gShadeTable) % 256, 0u);
  for (int i = 0; i < kSpanLineSize; ++i) ASSERT_EQ(gAllPassMask[i], 0xFF);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(gColourKeyTable[i], i == 254 ? 0 : 0xFF) << i;
}

TEST_F(SoftScanTables, BrightnessRowsDarkenToNearerColours) {
  // Row 0 is the palette itself: every entry of the ramp palette is distinct.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Shade(0, i), i) << i;
  // Darker rows never give a brighter colour.
  for (int i = 0; i < 240; ++i) {
    // Brightness is compared as the sum of the three channels. The slack of 3 allows for rows that
    // can pick just an existing palette entry, which may be slightly brighter than the exact
    // shade.
    const auto sum = [&](int c) { return palette[c].red + palette[c].green + palette[c].blue; };
    EXPECT_LE(sum(Shade(8, i)), sum(i) + 3) << i;
    EXPECT_LE(sum(Shade(15, i)), sum(Shade(8, i)) + 3) << i;
  }
}

struct RampCase {
  int row, colour, expected;
};
class SoftScanRampRows : public SoftScanTables, public ::testing::WithParamInterface<RampCase> {};

TEST_P(SoftScanRampRows, ShiftAlongTheRamp) {
  const RampCase c = GetParam();
  // The shift stops at the ends of the 16-colour ramp: row 47 would move 0x23 by 15 to 0x32 but
  // gives 0x2F, and row 20 would move 0x75 down by 12 but gives 0x70. Colours such as 0x9A, 150
  // and 254 lie outside the ramps and keep their value.
  EXPECT_EQ(Shade(c.row, c.colour), c.expected);
}

// Row r moves colour i to i + (r − 32) within its ramp: rows 33 … 47 step up it (lighter),
// 16 … 31 down it (darker).
INSTANTIATE_TEST_SUITE_P(SoftScanRampRows, SoftScanRampRows,
                         ::testing::Values(RampCase{32, 0x23, 0x23}, RampCase{47, 0x23, 0x2F}, RampCase{47, 0x2F, 0x2F},
                                           RampCase{33, 0x2F, 0x2F}, RampCase{33, 0x20, 0x21}, RampCase{31, 0x23, 0x22},
                                           RampCase{16, 0x2F, 0x20}, RampCase{16, 0x20, 0x20}, RampCase{20, 0x75, 0x70}, RampCase{40, 0x9A, 0x9A},
                                           RampCase{16, 150, 150}, RampCase{47, 191, 191}, RampCase{16, 240, 240},
                                           RampCase{47, 254, 254}, RampCase{64, 0x23, 0x23}, RampCase{255, 7, 7}),
                         [](const ::testing::TestParamInfo<RampCase>& info) {
                           // Test names must be unique within the suite, which the pair of row and
                           // colour guarantees for these cases.
                           return "Row" + std::to_string(info.param.row) + "Colour" + std::to_string(info.param.colour);
                         });

TEST_F(SoftScanTables, GlowRowsBlendTowardEntry240) {
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Shade(63, i), 240) << i;
  // Half way: nearer to the glow colour than the colour itself, never entry 253.
  for (int i = 0; i < 256; ++i) EXPECT_NE(Shade(55, i), 253);
  EXPECT_EQ(Shade(48, 240), 240);
}

TEST_F(SoftScanTables, FogTablesBlendTowardTheFogColour) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(gFogTables[i], i) << i;
    EXPECT_EQ(gFogTables[7 * 256 + i], 10) << i;
  }
  // An index out of range fogs toward index 10.
  ASSERT_EQ(BuildFogTablesFrom(palette.data(), 300), 1);
  EXPECT_EQ(gFogTables[7 * 256 + 200], 10);
}

TEST_F(SoftScanTables, FogDistanceOfTheDefaultViewDistance) {
  SetFogDistance(17000);
  // 15104 is 59 * 256, one step before the last step that still uses table 0.
  EXPECT_EQ(gFogStartDepth, 15104);
  EXPECT_EQ(gFogTableByDepth[60], gFogTables);
  EXPECT_EQ(gFogTableByDepth[15615 >> 8], gFogTables);
  // The depth table has one entry per 256 units. Step 60 keeps table 0, each further step takes
  // the next table, and from step 67 on the last one stays.
  EXPECT_EQ(gFogTableByDepth[15616 >> 8], gFogTables + 256);
  EXPECT_EQ(gFogTableByDepth[17151 >> 8], gFogTables + 6 * 256);
  EXPECT_EQ(gFogTableByDepth[17152 >> 8], gFogTables + 7 * 256);
  EXPECT_EQ(gFogTableByDepth[255], gFogTables + 7 * 256);
  SetFogDistance(1500);
  EXPECT_EQ(gFogStartDepth, -256);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(gFogTableByDepth[k], gFogTables + k * 256) << k;
  SetFogDistance(1000);  // s = -2: step 0 already uses table 2
  EXPECT_EQ(gFogTableByDepth[0], gFogTables + 2 * 256);
}

TEST_F(SoftScanTables, RemapTableStepsDownWithinTheRamp) {
  uint8_t table[2048];
  const uint8_t indices[] = {0x12, 0x13, 0x95};
  const uint8_t colours[] = {0x55, 0x50, 0x22};
  BuildRemapTable(table, 3, colours, indices);
  EXPECT_EQ(table[0x12], 0x55);
  EXPECT_EQ(table[0x13], 0x50);
  EXPECT_EQ(table[0x14], 0x14);
  // Level k lowers the replacement colour by k and stops at the bottom of its ramp: 0x55 gives
  // 0x54 at level 1 and 0x50 at level 7.
  EXPECT_EQ(table[1 * 256 + 0x12], 0x54);
  EXPECT_EQ(table[7 * 256 + 0x12], 0x50);
  EXPECT_EQ(table[7 * 256 + 0x13], 0x50);
  EXPECT_EQ(table[7 * 256 + 0x95], 0x22);  // a fixed colour copies row 0
  for (int level = 1; level < 8; ++level)
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[level * 256 + i] & 0xF0, table[i] & 0xF0) << level << " " << i;
}

TEST_F(SoftScanTables, FlashPalettesTintTowardRedAndWhite) {
  ASSERT_EQ(BuildFlashPalettesFrom(palette.data()), 1);
  const dd::PaletteEntry& c = palette[0x23];
  for (int b = 0; b < 4; ++b) {
    const dd::PaletteEntry& red = FlashPalette(0, b)[0x23];
    // The product is truncated, not rounded. With 100 left to full red, strength 3 adds int(42.86)
    // = 42; the same distance in green adds int(9.375) = 9.
    EXPECT_EQ(red.red, c.red + int(float(b * (255 - c.red)) * 0.14285715f));
    EXPECT_EQ(red.green, c.green + int(float(b * (255 - c.green)) * 0.03125f));
    const dd::PaletteEntry& white = FlashPalette(1, b)[0x23];
    EXPECT_EQ(white.blue, c.blue + b * (255 - c.blue) / 3);
  }
  EXPECT_EQ(FlashPalette(1, 3)[0].red, 255);
  EXPECT_EQ(FlashPalette(0, 0)[77].green, palette[77].green);
  EXPECT_EQ(FlashPalette(2, 0), nullptr);
  FreeFlashPalettes();
  EXPECT_EQ(FlashPalette(0, 0), nullptr);
}

TEST_F(SoftScanTables, AFlashStepsAtMostEverySecondTick) {
  ASSERT_EQ(BuildFlashPalettesFrom(palette.data()), 1);
  os::UseVirtualClock(true);
  // Ticks count from the level start, so it is read after the switch to the virtual clock; a time
  // from the real clock would shift every tick below.
  gLevelStartTime = os::GetTimeMs();
  StartAltFlash();
  EXPECT_EQ(gScreenFlash.steps, 3);
  StepPaletteFlash();  // tick 0
  EXPECT_EQ(gScreenFlash.steps, 3);
  os::AdvanceVirtualClock(32);  // tick 1
  StepPaletteFlash();
  EXPECT_EQ(gScreenFlash.steps, 3);
  os::AdvanceVirtualClock(32);  // tick 2
  StepPaletteFlash();
  EXPECT_EQ(gScreenFlash.steps, 2);
  EXPECT_EQ(gScreenFlash.startTick, 2);
  // One late call makes up for the missed steps: ten ticks are worth five, and the count stops at
  // 0.
  os::AdvanceVirtualClock(32 * 10);  // far on: down to the unchanged palette
  StepPaletteFlash();
  EXPECT_EQ(gScreenFlash.steps, 0);
  os::UseVirtualClock(false);
  FreeFlashPalettes();
}

}  // namespace
