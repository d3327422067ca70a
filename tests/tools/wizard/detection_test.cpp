// The build detection on made-up machines: which builds are offered, the preselection, the
// driver list and the `gfx_guts` record.

#include <gtest/gtest.h>

#include <fstream>

#include "fake_display.h"
#include "tools/wizard/detection.h"
#include "tools/wizard/info_file.h"

namespace {

using fake_display::Driver;
using fake_display::Machine;

// Drives wizard::Detection on fake_display::Machine objects that a test can alter before the
// detection asks them. DetectBuilds sets the available flags, which Offered lists as build numbers
// and from which PreselectBuild takes one. The driver tests fill the driver list through
// EnumerateDrivers or HasDirect3D, and FillGfxGuts then turns the current driver, device and mode
// into the record that Guts returns. Sources() keeps a pointer to its Machine, so the machine is
// declared before the detection and must outlive its use.
std::vector<int> Offered(const wizard::Detection& d) {
  std::vector<int> out;
  for (int i = 0; i < os::kBuildCount; ++i)
    if (d.available[i]) out.push_back(i);
  return out;
}

// The temporary folder has to be current before PreselectBuild runs: a DravokInfo.cfg found in the
// current folder could decide the choice, and with none the order puts build 2 first.
TEST(BuildSelectDetect, AnAmdWith3DNowGetsBothGroupsAndThe3DNowGlideBuildFirst) {
  Machine m;
  wizard::Detection d(m.Sources());
  d.DetectBuilds();
  EXPECT_EQ(Offered(d), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  fake_display::TempFolder folder;
  EXPECT_EQ(d.PreselectBuild("DravokInfo.cfg"), 2);
}

TEST(BuildSelectDetect, WithoutTheIdentificationInstructionNothingIsOffered) {
  Machine m;
  m.cpuid.hasCpuid = false;
  wizard::Detection d(m.Sources());
  d.DetectBuilds();
  EXPECT_TRUE(Offered(d).empty());
  EXPECT_EQ(d.PreselectBuild("DravokInfo.cfg"), std::nullopt);
}

// The vendor alone does not decide: the next test keeps signature (5, 8) under the same vendor and
// still gets build 3, while (6, 2) leaves even the software builds out.
TEST(BuildSelectDetect, AnUnknownProcessorWithout3DNowOffersNothing) {
  Machine m;
  m.cpuid.SetVendor("GenuineIntel");
  m.cpuid.SetSignature(6, 2);
  wizard::Detection d(m.Sources());
  d.DetectBuilds();
  EXPECT_TRUE(Offered(d).empty());
}

// The vendor rules out builds 0 to 2, the missing Glide board 5 and the empty driver list 4.
// Software rendering needs neither, so 3 stays.
TEST(BuildSelectDetect, RenderersDecideWithinEachGroup) {
  Machine m;
  m.glide = false;
  m.display.drivers.clear();
  m.cpuid.SetVendor("GenuineIntel");
  wizard::Detection d(m.Sources());
  d.DetectBuilds();
  EXPECT_EQ(Offered(d), (std::vector<int>{3}));  // the software build of the generic group
  EXPECT_FALSE(d.HasDirect3D());
}

struct PreselectCase {
  std::vector<int> available;
  int recorded;  // -1: no file
  int expected;  // -1: none
};

class BuildSelectPreselect : public ::testing::TestWithParam<PreselectCase> {};

TEST_P(BuildSelectPreselect, TakesTheRecordedBuildOrTheFirstOfTheOrder) {
  const PreselectCase& c = GetParam();
  fake_display::TempFolder folder;
  if (c.recorded >= 0) {
    os::BuildInfo info;
    // The file holds a code and not the index: index 3 goes in as ci 1, vi 0 and has to be mapped
    // back.
    info.code = os::BuildCode(os::kBuilds[c.recorded].ci, os::kBuilds[c.recorded].vi);
    ASSERT_TRUE(os::WriteInfoFileBytes("DravokInfo.cfg", os::EncodeInfoFile(info, false)));
  }
  Machine m;
  wizard::Detection d(m.Sources());
  for (int i : c.available) d.available[i] = true;
  const std::optional<int> got = d.PreselectBuild("DravokInfo.cfg");
  EXPECT_EQ(got.value_or(-1), c.expected);
}

// Rows two to six each take away the winner of the row before, which spells out the order 2, 1, 0,
// 5, 4, 3. The last two rows record build 3: it beats that order while available, and with only 2
// and 5 on offer the order decides again and gives 2.
INSTANTIATE_TEST_SUITE_P(BuildSelectPreselectTable, BuildSelectPreselect,
                         ::testing::Values(PreselectCase{{0, 1, 2, 3, 4, 5}, -1, 2}, PreselectCase{{0, 1, 3, 4, 5}, -1, 1},
                                           PreselectCase{{0, 3, 4, 5}, -1, 0}, PreselectCase{{3, 4, 5}, -1, 5},
                                           PreselectCase{{3, 4}, -1, 4}, PreselectCase{{3}, -1, 3},
                                           PreselectCase{{}, -1, -1}, PreselectCase{{0, 1, 2, 3, 4, 5}, 3, 3},
                                           PreselectCase{{2, 5}, 3, 2}));

TEST(BuildSelectDetect, TheSecondKeptDriverIsCurrentAndAThirdChangesNothing) {
  Machine m;
  m.display.drivers = {Driver("first", true), Driver("second", false, 0x50)};
  wizard::Detection two(m.Sources());
  ASSERT_TRUE(two.HasDirect3D());
  EXPECT_EQ(two.CurrentDriver()->name, "second");
  m.display.drivers.push_back(Driver("third", false, 0x60));
  wizard::Detection three(m.Sources());
  three.EnumerateDrivers();
  ASSERT_EQ(three.Drivers().size(), 3u);
  EXPECT_EQ(three.CurrentDriver()->name, "second");
}

// Each of the first four drivers has one reason to go. In three of them it sits on their only
// device, and a driver left without a device is dropped too.
TEST(BuildSelectDetect, DriversAndDevicesThatFailAreDropped) {
  Machine m;
  wizard::SourceDriver broken = Driver("broken", false, 0x50);
  broken.direct3dFails = true;
  wizard::SourceDriver softOnly = Driver("soft only", false, 0x60);
  softOnly.devices[0].hardware.flags = 0;  // a software rasteriser
  wizard::SourceDriver failing = Driver("failing", false, 0x70);
  failing.devices[0].testFails = true;
  wizard::SourceDriver nullDevice = Driver("null", false, 0x80);
  nullDevice.devices[0].guid = d3d::NullDeviceGuid();
  m.display.drivers = {broken, softOnly, failing, nullDevice, Driver("good", true)};
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  ASSERT_EQ(d.Drivers().size(), 1u);
  EXPECT_EQ(d.Drivers()[0]->name, "good");
}

TEST(BuildSelectDetect, ModesKeepTheDeviceDepthsAnd640x480x16IsCurrent) {
  Machine m;
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  const wizard::DeviceInfo& dev = *d.CurrentDriver()->currentDevice;
  std::vector<std::string> texts;
  for (const auto& mode : dev.modes) texts.push_back(mode->text);
  EXPECT_EQ(texts, (std::vector<std::string>{"640 x 480 x 16", "800 x 600 x 16", "640 x 480 x 32"}));
  EXPECT_EQ(dev.currentMode->text, "640 x 480 x 16");
}

TEST(BuildSelectDetect, WithoutA640x480x16ModeTheFirstKeptModeIsCurrentAndGivesTheDepth) {
  Machine m;
  m.display.drivers[0].modes = {{640, 480, 8}, {800, 600, 32}, {640, 480, 32}};
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  const wizard::DeviceInfo& dev = *d.CurrentDriver()->currentDevice;
  EXPECT_EQ(dev.currentMode->text, "800 x 600 x 32");
  ASSERT_TRUE(d.FillGfxGuts());
  EXPECT_EQ(d.Guts().summary[0].bpt, 32);
  // ARGB 8888 is the only 32-bit format in the device's list, so the depth of the current mode has
  // picked it over the 16-bit alpha formats.
  EXPECT_EQ(d.Guts().pixelFormat[1], os::PixelFormatArgb8888());
}

TEST(BuildSelectDetect, GfxGutsOfOurDevice) {
  Machine m;
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  ASSERT_TRUE(d.FillGfxGuts());
  const os::GfxGuts& g = d.Guts();
  EXPECT_EQ(g.valid, 1);
  EXPECT_EQ(g.pixelFormat[0], os::PixelFormatRgb565());  // the last format without alpha
  EXPECT_EQ(g.summary[0], (os::FormatSummary{16, 0, 5, 6, 5}));
  // Slot 1 takes the format with four alpha bits and slot 2 the one with a single bit, although
  // the device lists ARGB 1555 first.
  EXPECT_EQ(g.pixelFormat[1], os::PixelFormatArgb4444());
  EXPECT_EQ(g.summary[1], (os::FormatSummary{16, 4, 4, 4, 4}));
  EXPECT_EQ(g.pixelFormat[2], os::PixelFormatArgb1555());
  EXPECT_EQ(g.summary[2], (os::FormatSummary{16, 1, 5, 5, 5}));
  EXPECT_EQ(g.driverGuidRef, 0);  // the primary display driver
  EXPECT_EQ(g.deviceGuidRef, 1);
}

TEST(BuildSelectDetect, OnlyWideAlphaFormatsAt16BitsGiveNoRecord) {
  Machine m;
  os::PixelFormat a8r8 = os::PixelFormatArgb4444();
  // Eight alpha bits in a 16-bit format, against four in ARGB 4444 and one in ARGB 1555. The
  // opaque RGB 565 beside it is not enough for a record.
  a8r8.alphaMask = 0xFF00;
  a8r8.redMask = 0xE0;
  m.display.drivers[0].devices[0].textureFormats = {os::PixelFormatRgb565(), a8r8};
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  EXPECT_FALSE(d.FillGfxGuts());
  EXPECT_EQ(d.Guts().valid, 0);
}

TEST(BuildSelectDetect, OneAlphaFormatIsBothAlphaFormats) {
  Machine m;
  m.display.drivers[0].devices[0].textureFormats = {os::PixelFormatRgb565(), os::PixelFormatArgb1555()};
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  ASSERT_TRUE(d.FillGfxGuts());
  EXPECT_EQ(d.Guts().pixelFormat[1], os::PixelFormatArgb1555());
  EXPECT_EQ(d.Guts().pixelFormat[2], os::PixelFormatArgb1555());
}

TEST(BuildSelectDetect, WithoutACurrentDriverTheRecordStaysAsItWas) {
  Machine m;
  m.display.drivers.clear();
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  EXPECT_FALSE(d.FillGfxGuts());
  EXPECT_EQ(d.Guts(), os::GfxGuts{});
}

// Zeros below the run are skipped and the first zero above it ends the count: 0xF800 skips eleven
// and gives 5, 0x0F0F gives 4 without its upper run. The masks 0 and 0xFFFFFFFF lack the set bit
// or the zero that such a search waits for.
TEST(BuildSelectDetect, CountMaskBitsCountsTheLowestRun) {
  EXPECT_EQ(os::CountMaskBits(0), 0);
  EXPECT_EQ(os::CountMaskBits(0xF800), 5);
  EXPECT_EQ(os::CountMaskBits(0x0F0F), 4);
  EXPECT_EQ(os::CountMaskBits(0xFFFFFFFFu), 32);
}

TEST(BuildSelectDetect, TheRealMachineOffersTheGenericBuildsOnOurDevices) {
  wizard::Detection d;
  d.DetectBuilds();
  EXPECT_TRUE(d.available[3]);
  EXPECT_TRUE(d.available[4]);
  EXPECT_TRUE(d.available[5]);
  ASSERT_NE(d.CurrentDriver(), nullptr);
  ASSERT_TRUE(d.FillGfxGuts());
  EXPECT_EQ(d.Guts().summary[0], (os::FormatSummary{16, 0, 5, 6, 5}));
}

}  // namespace
