// The player profile against hand-made files: byte-exact round trip, the defaults of a
// missing file, files cut short, clamped and damaged fields.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/detail_settings.h"
#include "app/files/string_table.h"
#include "shell/profile.h"
#include "ui/headsup.h"
#include "world/game_object.h"

namespace {

namespace fsys = std::filesystem;

// The file, built field by field as the format lays it out.
struct ProfileBytes {
  // The file image so far, in which every number is stored as four bytes, lowest byte first.
  std::vector<uint8_t> b;
  std::vector<size_t> rows;  // offset where each of the 38 rows starts
  void Row() { rows.push_back(b.size()); }
  // Shifting an unsigned copy gives the same low-byte-first order on every host: 22000 is 0x55F0
  // and becomes F0 55 00 00. Each call opens one row, so Float and Text, which go through here,
  // must not call Row themselves.
  void Int(int32_t v) {
    Row();
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  }
  // Copies the bit pattern instead of converting the value, so 0.125f comes back as exactly the
  // same float.
  void Float(float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    Int(v);
  }
  // A text is a single row: its byte count, then the characters with no terminator. "demo" takes 4
  // + 4 = 8 bytes and an empty text just the 4 of its count.
  void Text(const std::string& s) {
    Int(int32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  }
};

// Builds a complete valid file whose values mostly differ from the defaults, so a field that was
// not read shows up in a test. The order of calls is the format. The rows come to 15 numbers, 3
// texts, 6 numbers, 2 floats, 1 number, 1 float, 4 numbers and 6 floats, which makes 38.
ProfileBytes HandMade(const std::string& name, int word9 = 1) {
  ProfileBytes p;
  for (int v : {1, 0, 60, 22000, 22000, 1}) p.Int(v);  // words 0-5
  p.Int(1);                                            // word 6: 3D sound
  p.Int(0);                                            // word 7: reverb
  for (int v : {0, word9, 1, 1, 2, 1, 1}) p.Int(v);    // words 8-14
  p.Text(name);
  p.Text("demo");
  p.Text("");
  for (int v : {1, 100, 2, 0, 14000, 1}) p.Int(v);  // words 15-20
  p.Float(0.125f);                                  // second mouse factor
  p.Float(0.75f);                                   // first mouse factor
  p.Int(2);                                         // word 21
  p.Float(0.25f);                                   // CD volume
  for (int v : {4000, 2, 2, 0}) p.Int(v);           // words 23-26
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) p.Float(f);
  return p;
}

class ShellCoreProfile : public ::testing::Test {
 protected:
  // Gives each test a folder of its own, named by process id and test name so that parallel runs
  // do not collide. It becomes the current folder because LoadPlayerProfile takes no path. The
  // string file is copied before the table is built, as the default player name comes from it.
  void SetUp() override {
    dir = fsys::temp_directory_path() / ("sarnhold_profile_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fsys::remove_all(dir);
    fsys::create_directories(dir / "settings");
    fsys::create_directories(dir / "fonts");
    fsys::copy_file(fsys::path(SARNHOLD_GAME_DIR) / "fonts" / "strgame.txt", dir / "fonts" / "strgame.txt");
    old = fsys::current_path();
    fsys::current_path(dir);
    gStringTable = new StringTable();
    ResetDetailSettings();
    // A marker that no test expects, so a later match proves that loading set the name.
    std::strcpy(gPlayerName, "Unset player name");
  }
  void TearDown() override {
    // A test that saved and freed its profile leaves null here. Otherwise FreeTexts has to run
    // before the delete, while the object still exists.
    if (gPlayerProfile) {
      gPlayerProfile->FreeTexts();
      delete gPlayerProfile;
      gPlayerProfile = nullptr;
    }
    delete gStringTable;
    gStringTable = nullptr;
    ResetDetailSettings();
    SetHudDisplay(1);
    // Leaves the folder before removing it, so the process does not stay in a deleted directory.
    fsys::current_path(old);
    fsys::remove_all(dir);
  }
  // The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
  // the file closed before a test loads it.
  void WriteFile(const std::vector<uint8_t>& bytes) {
    std::ofstream(dir / "settings" / "settings.cfg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A file that cannot be opened gives an empty vector, which fails a comparison with the expected
  // bytes.
  std::vector<uint8_t> ReadFile() {
    std::ifstream in(dir / "settings" / "settings.cfg", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  fsys::path dir, old;
};

TEST_F(ShellCoreProfile, AHandMadeFileLoadsAndIsWrittenBackByteForByte) {
  const ProfileBytes file = HandMade("Commander");
  ASSERT_EQ(file.rows.size(), 38u);
  // The fixed part is 38 rows of 4 bytes, 152 in all; the 9 and 4 are the characters of
  // "Commander" and "demo".
  ASSERT_EQ(file.b.size(), size_t(kProfileFixedBytes) + 9 + 4);
  WriteFile(file.b);
  ASSERT_EQ(LoadPlayerProfile(), 1);
  const PlayerProfile& p = *gPlayerProfile;
  EXPECT_STREQ(gPlayerName, "Commander");
  EXPECT_STREQ(p.lastLevelName, "demo");
  ASSERT_NE(p.extraText, nullptr);  // a text of length 0 comes back empty, not null
  EXPECT_STREQ(p.extraText, "");
  EXPECT_EQ(p.sound3D, 1);
  EXPECT_EQ(p.soundNotProbed, 0);
  EXPECT_FLOAT_EQ(p.mouseScale, 0.75f);
  // The two mouse factors are easily swapped: the file holds the acceleration first and the scale
  // after it.
  EXPECT_FLOAT_EQ(p.mouseAcceleration, 0.125f);
  EXPECT_EQ(p.stickLayout, 2);
  EXPECT_FLOAT_EQ(p.cdVolume, 0.25f);
  EXPECT_EQ(p.waveVolume, 4000);
  EXPECT_EQ(p.difficulty, 2);
  EXPECT_EQ(gDifficulty, 2);
  // The profile keeps the 2 from the file although the display uses 1. Storing the limited value
  // here would break the byte-exact round trip below.
  EXPECT_EQ(p.hudDisplay, 2);
  EXPECT_EQ(GetHudDisplay(), 1);  // the display level is at most 1
  EXPECT_EQ(GetDetailOption(3), 60);
  EXPECT_FLOAT_EQ(p.cockpitEnvironment[2], 3.0f);
  EXPECT_FLOAT_EQ(p.chaseEnvironment[0], 4.0f);
  // Deletes the object that p refers to, so p must not be used after this line.
  ASSERT_EQ(SaveAndFreePlayerProfile(), 1);
  EXPECT_EQ(gPlayerProfile, nullptr);
  EXPECT_EQ(ReadFile(), file.b);
  EXPECT_FALSE(fsys::exists(dir / "settings" / "settings.tmp"));
  // With no profile left there is nothing to write, and the call reports 0.
  EXPECT_EQ(SaveAndFreePlayerProfile(), 0);
}

TEST_F(ShellCoreProfile, AMissingFileGivesTheDefaultsAndANewProfile) {
  // Differs from the default 60, so the check below can tell a reset from an option that was never
  // touched.
  SetDetailOption(3, 75);
  LoadPlayerProfile();
  const PlayerProfile& p = *gPlayerProfile;
  EXPECT_STREQ(gPlayerName, "Player");  // the game text 2:2
  EXPECT_EQ(p.lastLevelName, nullptr);
  EXPECT_EQ(p.soundNotProbed, 1);
  EXPECT_EQ(GetDetailOption(3), 60);  // the options are reset
  EXPECT_EQ(p.detailA[2], 60);
  EXPECT_EQ(p.viewPercent, 100);
  EXPECT_EQ(p.reserved19, 14000);
  EXPECT_FLOAT_EQ(p.mouseScale, 0.5f);
  EXPECT_FLOAT_EQ(p.mouseAcceleration, 0.25f);
  EXPECT_FLOAT_EQ(p.cdVolume, 0.5f);
  EXPECT_EQ(p.waveVolume, 32767);
  EXPECT_EQ(p.difficulty, 1);
  EXPECT_EQ(p.cdMusicOn, 1);
  EXPECT_EQ(p.stickLayout, 1);
}

// A file cut at the start of a row keeps the rows before it and defaults the rest.
TEST_F(ShellCoreProfile, FilesCutShortKeepWhatTheyHold) {
  // Rows count from 1 here but from 0 in the vector, hence row - 1. Row 10 starts at byte 36,
  // after nine numbers; row 26 starts after the second mouse factor and before the first.
  for (int row : {10, 26}) {
    SCOPED_TRACE(row);
    const ProfileBytes full = HandMade("Cut");
    WriteFile(std::vector<uint8_t>(full.b.begin(), full.b.begin() + long(full.rows[size_t(row - 1)])));
    LoadPlayerProfile();
    const PlayerProfile& p = *gPlayerProfile;
    EXPECT_EQ(p.soundNotProbed, 0);
    EXPECT_EQ(p.detailA[2], 60);
    EXPECT_EQ(p.sound3D, 1);
    if (row == 10) {
      EXPECT_EQ(p.detailB[0], 0);  // row 9 was read
      // A field without a row takes the current detail option, not a fixed number.
      EXPECT_EQ(p.detailB[1], GetDetailOption(8));
      EXPECT_STREQ(gPlayerName, "Player");
      EXPECT_EQ(p.lastLevelName, nullptr);
      EXPECT_FLOAT_EQ(p.mouseScale, 0.5f);
    } else {
      EXPECT_STREQ(gPlayerName, "Cut");
      EXPECT_FLOAT_EQ(p.mouseAcceleration, 0.125f);  // row 25 was read
      EXPECT_FLOAT_EQ(p.mouseScale, 0.5f);           // row 26 was not
    }
    EXPECT_EQ(p.stickLayout, 1);
    EXPECT_EQ(p.waveVolume, 32767);
    EXPECT_FLOAT_EQ(p.chaseEnvironment[2], 0.0f);
    // Each turn loads a new profile into the global, so the previous one is released first.
    gPlayerProfile->FreeTexts();
    delete gPlayerProfile;
    gPlayerProfile = nullptr;
  }
}

// The 5 in the file is lowered to 2 on loading.
TEST_F(ShellCoreProfile, WordNineIsAtMostTwo) {
  WriteFile(HandMade("Nine", 5).b);
  LoadPlayerProfile();
  EXPECT_EQ(gPlayerProfile->detailB[1], 2);
}

TEST_F(ShellCoreProfile, AHugeCountIsADamagedTextAndTheRestTakesDefaults) {
  ProfileBytes file = HandMade("Name");
  const size_t count = file.rows[15];
  // The count is stored low byte first, so offset 3 is its top byte: 4 becomes 0x7F000004, still
  // positive as a signed number but far more than the file holds.
  file.b[count + 3] = 0x7F;  // the name's count far beyond the file
  WriteFile(file.b);
  LoadPlayerProfile();
  EXPECT_STREQ(gPlayerName, "Player");
  EXPECT_EQ(gPlayerProfile->lastLevelName, nullptr);
  EXPECT_EQ(gPlayerProfile->waveVolume, 32767);
  EXPECT_EQ(gPlayerProfile->detailA[2], 60);  // what came before is kept
}

// The profile's own text keeps all 40 characters; just the copy in gPlayerName is shortened, to
// the first 31.
TEST_F(ShellCoreProfile, AFortyCharacterNameIsCutToThirtyOneInThePlayerName) {
  const std::string forty(40, 'n');
  WriteFile(HandMade(forty).b);
  LoadPlayerProfile();
  EXPECT_EQ(std::string(gPlayerProfile->playerName), forty);
  EXPECT_EQ(std::string(gPlayerName), forty.substr(0, 31));
}

TEST_F(ShellCoreProfile, AFailedWriteReturnsZeroAndKeepsTheOldFile) {
  WriteFile(HandMade("Old").b);
  LoadPlayerProfile();
  // A folder that already has the temporary's name makes opening it as a file fail, whatever
  // rights the test runs with.
  fsys::create_directories(dir / "settings" / "settings.tmp");  // the temporary cannot be made
  EXPECT_EQ(gPlayerProfile->Write(), 0);
  EXPECT_EQ(ReadFile(), HandMade("Old").b);
}

TEST_F(ShellCoreProfile, SetLastLevelReplacesTheText) {
  LoadPlayerProfile();
  gPlayerProfile->SetLastLevel("alpha");
  // The second text is longer than the first, so writing over the old one in place would not be
  // enough.
  gPlayerProfile->SetLastLevel("beta level");
  EXPECT_STREQ(gPlayerProfile->lastLevelName, "beta level");
  // Null clears the text, giving the same state as a profile that never had a last level.
  gPlayerProfile->SetLastLevel(nullptr);
  EXPECT_EQ(gPlayerProfile->lastLevelName, nullptr);
}

}  // namespace
