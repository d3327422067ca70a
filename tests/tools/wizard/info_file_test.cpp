// DravokInfo.cfg as the wizard writes it and as its readers take it, byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fake_display.h"
#include "platform/os/registry.h"
#include "tools/wizard/info_file.h"

namespace {

using fake_display::Machine;

// Checks DravokInfo.cfg from both sides: WriteInfoFile's output is compared with bytes put
// together by Le32, Text and Cat, and hand-made files are given to ReadBuildIndex and
// ParseVimboInfo. A file starts with version 1, the code length 8 and the eight characters of the
// code. A Direct3D build adds the driver name with its length, the record with its size 196, and
// two flags, each followed by a GUID when it is 1. ParseVimboInfo reports on stdout, which is why
// the tests capture it.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Lowest byte first whatever the host's byte order: 196 becomes C4 00 00 00.
std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The characters alone, without a terminating zero or a length; a length field has to be put in
// front with Le32.
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

class BuildSelectInfoFileBuilds : public ::testing::TestWithParam<int> {};

TEST_P(BuildSelectInfoFileBuilds, TheFileOfEachBuildIsExactAndNamesItsProgram) {
  const int build = GetParam();
  const os::BuildEntry& b = os::kBuilds[build];
  fake_display::TempFolder folder;
  Machine m;
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  // Only the Direct3D variant stores the record, so it must be filled before WriteInfoFile is
  // called.
  if (b.vi == 1) {
    ASSERT_TRUE(d.FillGfxGuts());
  }
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(wizard::WriteInfoFile("DravokInfo.cfg", b.ci, b.vi, d));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // the read-back finds nothing wrong
  const std::vector<uint8_t> bytes = ReadBytes("DravokInfo.cfg");
  // One digit each for ci and vi and a closing blank, eight characters without a terminator: build
  // 4 has ci 1 and vi 1 and gives "EXE0101 ".
  const char code[] = {'E', 'X', 'E', '0', char('0' + b.ci), '0', char('0' + b.vi), ' '};
  const std::vector<uint8_t> head = Cat({Le32(1), Le32(8), std::vector<uint8_t>(code, code + 8)});
  if (b.vi != 1) {
    EXPECT_EQ(bytes, head);
  } else {
    // Primary display driver (no driver GUID), the device GUID, the record.
    ASSERT_EQ(bytes.size(), 228u + 7u + 16u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    // The head takes 16 bytes, the name length 4 and "Primary" 7, so the record size stands at 27
    // and the record itself at 31.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 27), Cat({Le32(7), Text("Primary")}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 27, bytes.begin() + 31), Le32(196));
    const os::GfxGuts guts = os::DecodeGfxGuts(bytes.data() + 31);
    EXPECT_EQ(guts.valid, 1);
    EXPECT_EQ(guts.driverGuidRef, 0);
    EXPECT_EQ(guts.deviceGuidRef, 1);
    // The record ends at 31 + 196 = 227. The driver flag 0 has no GUID after it, so the device
    // flag follows at once and the device GUID starts at 235.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 227, bytes.begin() + 235), Cat({Le32(0), Le32(1)}));
    // Driver() seeds its device with its own seed plus 0x20, here 0x40 + 0x20.
    const os::Guid device = fake_display::GuidOf(0x60);
    EXPECT_TRUE(std::equal(device.bytes, device.bytes + 16, bytes.begin() + 235));
  }
  std::string value;
  ASSERT_TRUE(os::RegGetString(os::kBuildRegistryKey, "File", &value));
  EXPECT_EQ(value, b.path);
  EXPECT_EQ(wizard::ReadBuildIndex("DravokInfo.cfg"), build);
}

INSTANTIATE_TEST_SUITE_P(BuildSelectInfoFileTable, BuildSelectInfoFileBuilds, ::testing::Range(0, os::kBuildCount));

TEST(BuildSelectInfoFile, BothGuidsAndAnEmptyDriverName) {
  fake_display::TempFolder folder;
  Machine m;
  m.display.drivers = {fake_display::Driver("", false, 0x50)};
  wizard::Detection d(m.Sources());
  d.EnumerateDrivers();
  ASSERT_TRUE(d.FillGfxGuts());
  ASSERT_TRUE(wizard::WriteInfoFile("DravokInfo.cfg", 1, 1, d));
  const std::vector<uint8_t> bytes = ReadBytes("DravokInfo.cfg");
  ASSERT_EQ(bytes.size(), 228u + 32u);
  // An empty name still has its length field, so the record size moves up to 20 and the record to
  // 24. It ends at 220, where the driver flag is now 1 and pushes the device flag to 240, behind
  // 16 bytes of driver GUID.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 24), Cat({Le32(0), Le32(196)}));
  const os::GfxGuts guts = os::DecodeGfxGuts(bytes.data() + 24);
  EXPECT_EQ(guts.driverGuidRef, 1);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 220, bytes.begin() + 224), Le32(1));
  const os::Guid driver = fake_display::GuidOf(0x50);
  EXPECT_TRUE(std::equal(driver.bytes, driver.bytes + 16, bytes.begin() + 224));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 240, bytes.begin() + 244), Le32(1));
  const os::InfoRead read = os::ReadInfoFile("DravokInfo.cfg", os::InfoDepth::kDirect3D);
  EXPECT_EQ(read.status, os::InfoStatus::kOk);
  EXPECT_EQ(read.info.driverGuid, driver);
  EXPECT_EQ(read.info.deviceGuid, fake_display::GuidOf(0x70));
}

// The registry value must follow only a successful write; otherwise it would name a build that no
// file records.
TEST(BuildSelectInfoFile, AFileThatCannotBeWrittenSaysSoAndSetsNoRegistryValue) {
  fake_display::TempFolder folder;
  Machine m;
  wizard::Detection d(m.Sources());
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(wizard::WriteInfoFile("no/such/folder/DravokInfo.cfg", 1, 2, d));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "KELVANE:  File no/such/folder/DravokInfo.cfg not found.\n");
  std::string value;
  EXPECT_FALSE(os::RegGetString(os::kBuildRegistryKey, "File", &value));
}

// The first call records build 3 in the file and the registry. The second must fail without
// touching either, so the old bytes and the old path are both still there afterwards.
TEST(BuildSelectInfoFile, AFailedWriteKeepsTheOldFile) {
  fake_display::TempFolder folder;
  Machine m;
  wizard::Detection d(m.Sources());
  ASSERT_TRUE(wizard::WriteInfoFile("DravokInfo.cfg", 1, 0, d));
  const std::vector<uint8_t> before = ReadBytes("DravokInfo.cfg");
  std::filesystem::create_directory("DravokInfo.cfg.tmp");  // the temporary name cannot be made
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(wizard::WriteInfoFile("DravokInfo.cfg", 1, 2, d));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadBytes("DravokInfo.cfg"), before);
  std::string value;
  ASSERT_TRUE(os::RegGetString(os::kBuildRegistryKey, "File", &value));
  EXPECT_EQ(value, "exes\\velt3.exe");
}

struct ReaderCase {
  const char* what;
  std::vector<uint8_t> bytes;  // empty: no file
  bool recorded;               // ReadBuildIndex finds a build
  const char* readBack;        // the read-back check's words
};

class BuildSelectReaders : public ::testing::TestWithParam<ReaderCase> {};

// The two readers differ in reach: ReadBuildIndex needs only the version and a known code, while
// ParseVimboInfo also checks the record of a Direct3D build. A file can therefore name a build and
// still draw a complaint.
TEST_P(BuildSelectReaders, TheWizardReadersJudgeTheFile) {
  const ReaderCase& c = GetParam();
  fake_display::TempFolder folder;
  if (!c.bytes.empty()) WriteBytes("DravokInfo.cfg", c.bytes);
  EXPECT_EQ(wizard::ReadBuildIndex("DravokInfo.cfg").has_value(), c.recorded) << c.what;
  ::testing::internal::CaptureStdout();
  wizard::ParseVimboInfo("DravokInfo.cfg");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.readBack) << c.what;
}

// Codes with ci 2 or vi 3 name no build, yet the read-back check stays silent about them. A code
// length beyond the end of the file gets the same words as a wrong version; 0xFFFFFFF0 is near
// enough to the 32-bit limit that adding 16 would wrap to 0. Size 195 is one short of the record's
// 196.
INSTANTIATE_TEST_SUITE_P(
    BuildSelectReadersTable, BuildSelectReaders,
    ::testing::Values(
        ReaderCase{"missing", {}, false, "KELVANE:  File DravokInfo.cfg not found.\n"},
        ReaderCase{"good", Cat({Le32(1), Le32(8), Text("EXE0102 ")}), true, ""},
        ReaderCase{"version 2", Cat({Le32(2), Le32(8), Text("EXE0102 ")}), false,
                   "ParseVimboInfo:  Version mismatch.  Please run Kelvane.\n"},
        ReaderCase{"CI 2", Cat({Le32(1), Le32(8), Text("EXE0200 ")}), false, ""},
        ReaderCase{"VI 3", Cat({Le32(1), Le32(8), Text("EXE0003 ")}), false, ""},
        ReaderCase{"unparsable", Cat({Le32(1), Le32(8), Text("EXEabcd ")}), false, ""},
        ReaderCase{"code past the end", Cat({Le32(1), Le32(80), Text("EXE0102 ")}), false,
                   "ParseVimboInfo:  Version mismatch.  Please run Kelvane.\n"},
        ReaderCase{"huge code length", Cat({Le32(1), Le32(0xFFFFFFF0u), Text("EXE0102 ")}), false,
                   "ParseVimboInfo:  Version mismatch.  Please run Kelvane.\n"},
        ReaderCase{"record size 195", Cat({Le32(1), Le32(8), Text("EXE0101 "), Le32(0), Le32(195)}), true,
                   "KELVANE:  Error grx_guts not in sync.\n"},
        ReaderCase{"no Direct3D part", Cat({Le32(1), Le32(8), Text("EXE0101 ")}), true,
                   "KELVANE:  Error grx_guts not in sync.\n"}));

}  // namespace
