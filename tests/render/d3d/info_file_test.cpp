// DravokInfo.cfg: the file's bytes, and the Direct3D back-end's reader, whose failures end the
// program (run in child processes).

#include <sys/stat.h>

#include "d3d_backend_fixture.h"

namespace d3d_backend_test {
namespace {

// Without the Direct3D part a file can be written out by hand: two little-endian 32-bit words, 1
// and the code length 8, then the code. BuildCode(1, 2) gives "EXE0102 " with its trailing space,
// so 16 bytes in all.
TEST(D3dDeviceInfoFile, TheFileOfEachKindHasItsLength) {
  os::BuildInfo glide;
  glide.code = os::BuildCode(1, 2);
  const std::vector<uint8_t> g = os::EncodeInfoFile(glide, false);
  const std::vector<uint8_t> want = {1, 0, 0, 0, 8, 0, 0, 0, 'E', 'X', 'E', '0', '1', '0', '2', ' '};
  EXPECT_EQ(g, want);
  os::BuildInfo d3d = DeviceInfo();
  // The 228 bytes are 16 for version, code length and code, 4 for the driver name's length, 4 for
  // the record's size, 196 for the record and 4 for each of two GUID flags. The name "display"
  // adds 7 and one GUID 16.
  EXPECT_EQ(os::EncodeInfoFile(d3d, true).size(), 228u + 7 + 16);  // primary driver, device GUID
  d3d.hasDriverGuid = true;
  // An empty name puts the record at the fixed offset 24 used below; the two GUIDs then add 32
  // bytes.
  d3d.driverName.clear();
  const std::vector<uint8_t> both = os::EncodeInfoFile(d3d, true);
  ASSERT_EQ(both.size(), 228u + 32);
  // Record at 24: valid 1, the summaries, the 565 record at 80, the GUID references.
  const uint8_t* rec = both.data() + 16 + 4 + 4;
  EXPECT_EQ(rec[0], 1);
  EXPECT_EQ(rec[16], 16);
  EXPECT_EQ(rec[28], 6);  // green bits of the standard format
  EXPECT_EQ(os::DecodePixelFormat(rec + 80), os::PixelFormatRgb565());
  EXPECT_EQ(rec[188], 1);
  EXPECT_EQ(rec[192], 1);
  const os::InfoRead back = os::DecodeInfoFile(both.data(), both.size(), os::InfoDepth::kDirect3D);
  ASSERT_EQ(back.status, os::InfoStatus::kOk);
  EXPECT_EQ(back.ci, 1);
  EXPECT_EQ(back.vi, 1);
  EXPECT_EQ(back.info.guts, os::DecodeGfxGuts(rec));
  EXPECT_EQ(back.info.deviceGuid, d3d::HalDeviceGuid());
}

TEST(D3dDeviceInfoFile, BuildCodesParseAsTheirFormatDoes) {
  // A code needs two numbers after EXE. The trailing space may be missing and a space may stand
  // for a leading zero, while EXE01 fails for want of the second number.
  struct Case {
    const char* code;
    bool ok;
    int ci, vi;
  } cases[] = {{"EXE0101 ", true, 1, 1}, {"EXE0002", true, 0, 2}, {"EXE 1 2", true, 1, 2}, {"EXE0799 ", true, 7, 99}, {"EXE01", false, 0, 0}, {"XYZ0101 ", false, 0, 0}, {"", false, 0, 0}};
  for (const Case& c : cases) {
    // No case expects -1, so a parse that reports success without storing a number is caught.
    int ci = -1, vi = -1;
    EXPECT_EQ(os::ParseBuildCode(c.code, &ci, &vi), c.ok) << c.code;
    if (c.ok) {
      EXPECT_EQ(ci, c.ci) << c.code;
      EXPECT_EQ(vi, c.vi) << c.code;
    }
  }
  EXPECT_EQ(os::CountMaskBits(0xF800), 5);
  // Eight bits are set but the answer is 4: the count covers one unbroken run, not the whole word.
  EXPECT_EQ(os::CountMaskBits(0xF0F0), 4);
  EXPECT_EQ(os::CountMaskBits(0), 0);
}

TEST(D3dDeviceInfoFile, WritingGoesThroughATemporaryFile) {
  char pattern[] = "/tmp/d3dinfo_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/DravokInfo.cfg";
  const std::vector<uint8_t> bytes = os::EncodeInfoFile(DeviceInfo(), true);
  ASSERT_TRUE(os::WriteInfoFileBytes(path, bytes));
  const os::InfoRead read = os::ReadInfoFile(path, os::InfoDepth::kDirect3D);
  EXPECT_EQ(read.status, os::InfoStatus::kOk);
  EXPECT_EQ(read.info.driverName, "display");
  EXPECT_FALSE(os::WriteInfoFileBytes(std::string(pattern) + "/no/such/folder/x.cfg", bytes));
  std::string command = std::string("rm -rf '") + pattern + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

class D3dDeviceParseVimboInfo : public D3dBackendTest {
 protected:
  void SetUp() override {
    D3dBackendTest::SetUp();
    // The threadsafe style starts the test binary anew for each death test and runs the test again
    // up to that statement, so the file a case needs must be written by the test body ahead of
    // EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  std::vector<uint8_t> Bytes() const { return os::EncodeInfoFile(DeviceInfo(), true); }
  static void Put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = uint8_t(v >> (8 * i));
  }
};

TEST_F(D3dDeviceParseVimboInfo, BadFilesEndTheProgramWithStatusOne) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // A regular expression searched for in the child's stderr, so the start of a message is
    // enough.
    const char* text;
  };
  std::vector<Case> cases;
  cases.push_back({"missing", {}, "ParseVimboInfo:  File DravokInfo.cfg not found"});
  std::vector<uint8_t> v2 = Bytes();
  Put32(&v2, 0, 2);
  cases.push_back({"version 2", v2, "ParseVimboInfo:  Version mismatch.  Please run Kelvane."});
  std::vector<uint8_t> size = Bytes();
  // Offset 27 holds the record size: 8 bytes of header, 8 of code, 4 of name length and 7 of
  // "display". The true size is 196, so 195 is one short.
  Put32(&size, 8 + 8 + 4 + 7, 195);
  cases.push_back({"record size 195", size, "ParseVimboInfo:  size of gfx_guts changed."});
  std::vector<uint8_t> glideOnly = os::EncodeInfoFile(DeviceInfo(), false);
  cases.push_back({"no Direct3D part", glideOnly, "ParseVimboInfo:  size of gfx_guts changed."});
  std::vector<uint8_t> hugeCode = Bytes();
  Put32(&hugeCode, 4, 0x7FFFFFFF);
  cases.push_back({"huge code length", hugeCode, "ParseVimboInfo:  Version mismatch"});
  std::vector<uint8_t> hugeName = Bytes();
  // The name length sits at offset 16, after header and code; as a signed number this value is
  // -16.
  Put32(&hugeName, 16, 0xFFFFFFF0u);
  cases.push_back({"negative name length", hugeName, "ParseVimboInfo:  Version mismatch"});
  std::vector<uint8_t> cut = Bytes();
  // The record starts at 31, so 100 of its 196 bytes remain.
  cut.resize(8 + 8 + 4 + 7 + 4 + 100);
  cases.push_back({"record cut short", cut, "ParseVimboInfo:  Version mismatch"});
  std::vector<uint8_t> guidCut = Bytes();
  guidCut.resize(guidCut.size() - 5);
  cases.push_back({"device GUID cut short", guidCut, "ParseVimboInfo:  Version mismatch"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.bytes.empty()) std::remove(kVimboInfoFile);
    else WriteBytes(kVimboInfoFile, c.bytes);
    EXPECT_EXIT(ParseVimboInfo(), ::testing::ExitedWithCode(1), c.text);
  }
  // A FIFO in the file's place is refused at once, naming the file, instead of waiting for a
  // writer that never comes.
  std::remove(kVimboInfoFile);
  ASSERT_EQ(mkfifo(kVimboInfoFile, 0600), 0);
  EXPECT_EXIT(ParseVimboInfo(), ::testing::ExitedWithCode(1), "Version mismatch.*DravokInfo.cfg");
  std::remove(kVimboInfoFile);
}

TEST_F(D3dDeviceParseVimboInfo, ShortAndPrimaryFilesReadWhatTheyHold) {
  // The GUID flags missing after the record read 0: the primary driver and no device GUID.
  std::vector<uint8_t> bytes = Bytes();
  // Takes off the 16-byte device GUID and the two 4-byte flags, so the file ends exactly with the
  // record.
  bytes.resize(bytes.size() - 24);
  WriteBytes(kVimboInfoFile, bytes);
  ParseVimboInfo();
  EXPECT_EQ(gPrimaryDriver, 1);
  EXPECT_EQ(D3dDeviceGuid(), os::Guid{});
  EXPECT_EQ(gGfxGuts.valid, 1);
  EXPECT_EQ(gGfxGuts.deviceGuidRef, 0);
  // A driver GUID: no longer the primary driver; the code's numbers are never compared.
  os::BuildInfo info = DeviceInfo();
  info.code = "EXE9999 ";
  info.hasDriverGuid = true;
  WriteInfo(info);
  ParseVimboInfo();
  EXPECT_EQ(gPrimaryDriver, 0);
  EXPECT_EQ(D3dDeviceGuid(), d3d::HalDeviceGuid());
  EXPECT_EQ(gGfxGuts.driverGuidRef, 1);
}

TEST_F(D3dDeviceParseVimboInfo, Init3DReportsTheFormats) {
  log.clear();
  ASSERT_EQ(Init3D(), 1);
  // rfind with position 0 can match only at the start, so the log must begin with this text.
  // Clearing it before Init3D drops whatever was logged during SetUp.
  EXPECT_EQ(log.rfind("****************** D3D Info:\n*\n* Selected DDrawDriver Description: display\n*\n"
                      "* Standard tex format - \n* bpt - 16\n* aph - 0\n* red - 5\n* grn - 6\n* blu - 5\n*\n"
                      "* Alpha-havin' tex format - \n* bpt - 16\n* aph - 4\n* red - 4\n* grn - 4\n* blu - 4\n"
                      "*\n*\n****************** D3D Info:\n",
                      0),
            0u)
      << log;
  EXPECT_EQ(Shutdown3D(), 1);
  // Shutting down again with nothing left open must still report success.
  EXPECT_EQ(Shutdown3D(), 1);
  EXPECT_EQ(Release3DDevice(), 1);
}

}  // namespace
}  // namespace d3d_backend_test
