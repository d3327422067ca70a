/*
 * Tests the table that maps scan codes to game actions, its reverse, the stick button table and
 * the settings file that stores both maps. The tables are globals that the setters fill and that
 * saving and loading copy to and from settings/keymap.cfg under the current folder. After a change
 * to the key map the reverse map has to be built again; loading a file does that by itself. A load
 * that answers 0 has left the keys alone, while 1 means a usable map is in place, either from the
 * file or the built-in one.
 */
#include "app/input/keymap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/files/string_table.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "platform/os/msgbox.h"
#include "shell/profile.h"

namespace {

namespace stdfs = std::filesystem;

// A game folder with a settings folder, made current for the test.
class KeyMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/sarnhold_keymap_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    folder_ = pattern;
    stdfs::create_directories(folder_ / "settings");
    // The key map file is found by a relative path, so the old folder is remembered before the
    // switch.
    old_ = stdfs::current_path();
    stdfs::current_path(folder_);
    // The map setters reset stickLayout through this pointer.
    gPlayerProfile = &profile_;
  }
  void TearDown() override {
    gPlayerProfile = nullptr;
    // A capture string may be a test's local variable, so the log is detached here even if the
    // test did not do it.
    os::SetDebugCapture(nullptr);
    // The process leaves the folder before it is deleted.
    stdfs::current_path(old_);
    stdfs::remove_all(folder_);
  }

  // A missing file gives an empty vector, so callers check the size before reading words.
  static std::vector<unsigned char> FileBytes() {
    std::vector<unsigned char> bytes;
    FILE* f = std::fopen("settings/keymap.cfg", "rb");
    if (!f) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
  }
  // Opening with "wb" cuts the old content, so an empty vector leaves a file of 0 bytes.
  static void WriteFile(const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen("settings/keymap.cfg", "wb");
    ASSERT_TRUE(f);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Words are stored low byte first: 92 BA DC FE reads as 0xFEDCBA92. There is no range check,
  // unlike PutWord, where at() throws.
  static uint32_t Word(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  }
  static void PutWord(std::vector<unsigned char>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->at(at + i) = static_cast<unsigned char>(v >> (8 * i));
  }
  static std::vector<int32_t> Keys() { return std::vector<int32_t>(gKeyMap, gKeyMap + kKeyMapSize); }
  static std::vector<int32_t> Buttons() { return std::vector<int32_t>(gButtonMap, gButtonMap + kButtonMapSize); }

  stdfs::path folder_, old_;
  PlayerProfile profile_;
};

struct Bound {
  int code;
  int action;
};

// Compares the whole table, so a code missing from the list must hold 0; a stray binding fails as
// well as a lost one.
void ExpectMap(const std::vector<Bound>& bound) {
  std::vector<int32_t> want(kKeyMapSize, 0);
  for (const Bound& b : bound) want[b.code] = b.action;
  for (int code = 0; code < kKeyMapSize; ++code) EXPECT_EQ(gKeyMap[code], want[code]) << "scan code " << code;
}

TEST_F(KeyMapTest, TheDefaultMap) {
  // Filled with 7 beforehand to show that the setter also clears the codes it does not bind.
  std::fill(gKeyMap, gKeyMap + kKeyMapSize, 7);
  profile_.stickLayout = 2;
  SetDefaultKeyMap();
  ExpectMap({{1, 23}, {28, 24}, {50, 26}, {82, 11}, {183, 21}, {200, 1}, {203, 3}, {205, 4}, {207, 16}, {208, 2}, {209, 9}, {211, 17}});
  EXPECT_EQ(Buttons(), (std::vector<int32_t>{5, 0, 1, 6, 4, 3, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(profile_.stickLayout, 0);
  BuildKeyReverseMap();
  EXPECT_EQ(gKeyReverseMap[1], 200);
  EXPECT_EQ(gKeyReverseMap[24], 28);
  EXPECT_EQ(gKeyReverseMap[3], 203);
}

TEST_F(KeyMapTest, TheAlternateMapAndTheSecondButtonLayout) {
  profile_.stickLayout = 1;
  SetAlternateKeyMap();
  ExpectMap({{1, 23}, {17, 1}, {19, 16}, {20, 17}, {28, 24}, {30, 3}, {31, 2}, {32, 4}, {46, 9}, {50, 26}, {57, 11}, {183, 21}, {201, 20}, {209, 19}});
  EXPECT_EQ(profile_.stickLayout, 0);
  RebuildButtonMap(1);
  EXPECT_EQ(std::vector<int32_t>(gButtonMap, gButtonMap + 8), (std::vector<int32_t>{5, 3, 4, 1, 2, 6, 0, 0}));
  RebuildButtonMap(7);  // no such layout: unchanged
  EXPECT_EQ(std::vector<int32_t>(gButtonMap, gButtonMap + 8), (std::vector<int32_t>{5, 3, 4, 1, 2, 6, 0, 0}));
}

// Only the key named by the reverse map is tested when the opposite turn key is released.
TEST_F(KeyMapTest, TheHighestScanCodeOfAnActionWins) {
  SetDefaultKeyMap();
  gKeyMap[30] = 3;  // A as well as Left arrow (203)
  gKeyMap[210] = 3;
  // Codes 30, 203 and 210 now all carry action 3, but the reverse map has one slot per action.
  BuildKeyReverseMap();
  EXPECT_EQ(gKeyReverseMap[3], 210);
}

TEST_F(KeyMapTest, AMissingFileLeavesTheMapAlone) {
  SetDefaultKeyMap();
  const auto before = Keys();
  EXPECT_EQ(LoadKeyMap(), 0);
  EXPECT_EQ(Keys(), before);
}

TEST_F(KeyMapTest, TheFileRoundTrips) {
  SetAlternateKeyMap();
  gKeyMap[59] = 12;
  gButtonMap[20] = 4;
  ASSERT_EQ(SaveKeyMap(), 1);
  const auto bytes = FileBytes();
  // Three words of head (tag, version 9, tag) make 12 bytes, 256 keys follow up to 1036, then a
  // tag and 32 buttons from 1040: 1040 + 128 = 1168.
  ASSERT_EQ(bytes.size(), 1168u);
  EXPECT_EQ(Word(bytes, 0), 0xFEDCBA92u);
  EXPECT_EQ(Word(bytes, 4), 9u);
  EXPECT_EQ(Word(bytes, 8), 0xFEDCBA98u);
  EXPECT_EQ(Word(bytes, 12 + 4 * 59), 12u);
  EXPECT_EQ(Word(bytes, 1036), 0xFEDCBA98u);
  EXPECT_EQ(Word(bytes, 1040 + 4 * 20), 4u);
  // No .new file may stay behind once the save is done.
  EXPECT_FALSE(stdfs::exists("settings/keymap.cfg.new"));
  const auto keys = Keys();
  const auto buttons = Buttons();
  // Puts other values in the live map, so the comparison below can only hold if the file was read.
  SetDefaultKeyMap();
  ASSERT_EQ(LoadKeyMap(), 1);
  EXPECT_EQ(Keys(), keys);
  EXPECT_EQ(Buttons(), buttons);
  // Nobody called BuildKeyReverseMap here: the load did it.
  EXPECT_EQ(gKeyReverseMap[12], 59);
}

// Only the numbers count: tags that are not the usual ones are read past.
TEST_F(KeyMapTest, TheTagsAreNotTested) {
  SetDefaultKeyMap();
  ASSERT_EQ(SaveKeyMap(), 1);
  auto bytes = FileBytes();
  // The version word at offset 4 is left at 9, since that one is tested.
  PutWord(&bytes, 0, 0);
  PutWord(&bytes, 8, 0x12345678);
  PutWord(&bytes, 12 + 4 * 44, 5);  // Z fires
  WriteFile(bytes);
  ASSERT_EQ(LoadKeyMap(), 1);
  EXPECT_EQ(gKeyMap[44], 5);
  EXPECT_EQ(gKeyReverseMap[5], 44);
}

// A cut file is not read: the map stays as it is (the caller keeps the built-in keys) and
// the file is left for the player's next save.
TEST_F(KeyMapTest, ACutFileIsNotRead) {
  SetDefaultKeyMap();
  ASSERT_EQ(SaveKeyMap(), 1);
  auto bytes = FileBytes();
  // The file holds the default keys and memory the alternate ones, so even a partly applied file
  // would show.
  SetAlternateKeyMap();
  const auto before = Keys();
  std::string log;
  os::SetDebugCapture(&log);
  // The sizes end in turn before any data, inside the version word, right after it, inside the key
  // table and one byte short of the end.
  for (size_t size : {0, 6, 8, 600, 1167}) {
    WriteFile(std::vector<unsigned char>(bytes.begin(), bytes.begin() + size));
    EXPECT_EQ(LoadKeyMap(), 0) << size;
    EXPECT_EQ(Keys(), before) << size;
  }
  EXPECT_NE(log.find("is damaged (600 bytes)"), std::string::npos) << log;
}

// A file the game cannot use is shown to the player in the system's words, kept beside the new
// file, and the game goes on with the built-in keys (written as the new file).
TEST_F(KeyMapTest, AnOldOrObsoleteFileIsKeptBesideTheBuiltInKeys) {
  SetAlternateKeyMap();
  ASSERT_EQ(SaveKeyMap(), 1);
  const auto good = FileBytes();
  auto oldFormat = good;
  PutWord(&oldFormat, 4, 8);
  auto obsolete = good;
  // The built-in maps bind action 26, so 27 is the nearest number above a valid one.
  PutWord(&obsolete, 12 + 4 * 100, 27);
  auto negative = good;
  PutWord(&negative, 12 + 4 * 3, 0xFFFFFFFFu);
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* text;
  } cases[] = {
      {"old format", oldFormat, "Old \"fonts\\KEYMAP.CFG\" version 8 not compatible with 9"},
      {"obsolete action", obsolete, "ERROR: Obsolete \"fonts\\KEYMAP.CFG\" file."},
      {"negative action", negative, "ERROR: Obsolete"},
  };
  os::SetMessageBoxAnswer(os::IDOK);
  for (const auto& k : cases) {
    // Without this the second case would find the name taken and be kept as .old1.
    stdfs::remove("settings/keymap.cfg.old");
    WriteFile(k.bytes);
    // Starts from the alternate keys, so finding the default ones afterwards proves that the load
    // reset the map.
    SetAlternateKeyMap();
    os::ClearRecordedMessageBoxes();
    EXPECT_EQ(LoadKeyMap(), 1) << k.what;
    ASSERT_EQ(os::RecordedMessageBoxes().size(), 1u) << k.what;
    EXPECT_NE(os::RecordedMessageBoxes()[0].text.find(k.text), std::string::npos) << os::RecordedMessageBoxes()[0].text;
    // Copied first, because SetDefaultKeyMap overwrites the live map it is compared with.
    const auto keys = Keys();
    SetDefaultKeyMap();
    EXPECT_EQ(keys, Keys()) << k.what << ": the built-in keys are in use";
    std::ifstream kept("settings/keymap.cfg.old", std::ios::binary);
    EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(kept), {}), k.bytes) << k.what;
    const auto fresh = FileBytes();
    ASSERT_EQ(fresh.size(), 1168u) << k.what;
    EXPECT_EQ(Word(fresh, 4), 9u);
  }
  // A second old file does not replace the first one kept.
  WriteFile(oldFormat);
  // The last case's .old file is still there, so this one gets the next name.
  EXPECT_EQ(LoadKeyMap(), 1);
  EXPECT_TRUE(stdfs::exists("settings/keymap.cfg.old1"));
  os::SetMessageBoxAnswer(0);
}

TEST_F(KeyMapTest, AnObsoleteActionInTheLiveMapEndsTheProgram) {
  // In this style the check runs in a newly started process, so the exit does not end the test
  // run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetDefaultKeyMap();
  gKeyMap[3] = -1;  // read as unsigned: out of range too
  EXPECT_EXIT(BuildKeyReverseMap(), ::testing::ExitedWithCode(1), "Obsolete");
}

TEST_F(KeyMapTest, KeyLegendsAndActionNames) {
  EXPECT_STREQ(gKeyNames[1], "ESCAPE");
  EXPECT_STREQ(gKeyNames[28], "ENTER");
  EXPECT_STREQ(gKeyNames[57], "SPACE");
  EXPECT_STREQ(gKeyNames[156], "NUM ENTER");
  EXPECT_STREQ(gKeyNames[200], "UP");
  EXPECT_STREQ(gKeyNames[220], "RIGHT WINDOWS");
  EXPECT_STREQ(gKeyNames[84], "");
  // Actions outside this set exist and have names, but must be marked as not bindable.
  const std::set<int> bindable = {1, 2, 3, 4, 9, 10, 11, 16, 17, 18, 21, 24, 26};
  // The names come from the data kit's game strings.
  stdfs::create_directories("fonts");
  // The string table looks for fonts/ under the current folder, which is the test's own.
  stdfs::copy_file(stdfs::path(SARNHOLD_SOURCE_DIR) / "data" / "fonts" / "strgame.txt", "fonts/strgame.txt");
  StringTable strings;
  std::set<std::string> names;
  for (int i = 0; i < kKeyActionCount; ++i) {
    EXPECT_EQ(gKeyActions[i].action, i);
    EXPECT_EQ(gKeyActions[i].bindable != 0, bindable.count(i) == 1) << i;
    const std::string name = strings.GetString(gKeyActions[i].nameId);
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_EQ(name.find("Game text"), std::string::npos) << i;
    names.insert(name);
  }
  // As many different names as actions: no two actions share a name.
  EXPECT_EQ(names.size(), static_cast<size_t>(kKeyActionCount));
  EXPECT_EQ(std::string(strings.GetString(gKeyActions[1].nameId)), "Forward");
  EXPECT_EQ(std::string(strings.GetString(gKeyActions[24].nameId)), "Chat");
}

}  // namespace
