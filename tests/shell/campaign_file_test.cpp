// The campaign file's reading (header, chapters, lists and ranges, long lines, hostile files),
// the playable rule, and the progress files (sizes, round trip, a save with a mission, hostile
// progress files that must leave the campaign as it was).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/campaign_file.h"
#include "platform/fs/replace_file.h"
#include "shell/campaign_progress.h"

namespace {

namespace fsys = std::filesystem;

// Stands in for the mission writer that SaveCampaignWithMission calls with the open file. Its
// return value reports whether the write worked, and its four bytes make the size of a save easy
// to work out: progress part plus 4.
bool WriteBody(FILE* f) { return std::fwrite("BODY", 1, 4, f) == 4; }
// Reports failure without writing anything, to drive the path where a save has to be given up
// after it was started.
bool FailBody(FILE*) { return false; }

// A failed parse is recorded here with its error text but does not stop the test, and the result
// is then null. Callers therefore assert on it before they use it.
std::unique_ptr<Campaign> Parse(const std::string& text) {
  std::string error;
  std::unique_ptr<Campaign> c = ParseCampaignText(text, &error);
  EXPECT_TRUE(c) << error;
  return c;
}

// Turns a mission list into plain ids so that order and duplicates can be compared. A null entry
// shows up as -1, which is no mission's id.
std::vector<int> Ids(const std::vector<CampaignMission*>& list) {
  std::vector<int> ids;
  for (const CampaignMission* m : list) ids.push_back(m ? m->m_id : -1);
  return ids;
}

// The comment line, the blank line and the spaces before the 3 are passed over. The fields are
// then mission count 3, chapter count 1, entry mission 0, end mission 2 and chapter value 7. With
// no entry mission chosen yet, the entry id stays at kCampaignNoEntry while the current mission
// starts at 0.
TEST(ShellCampaignFile, AHeaderAloneGivesItsMissionsChaptersAndValues) {
  auto c = Parse("# a comment\n   \n  3\t1\t0\t2\t7\n");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->m_numMissions, 3);
  EXPECT_EQ(c->m_numChapters, 1);
  for (int id = 0; id < 3; ++id) EXPECT_EQ(c->Mission(id)->m_chapter, 0);
  EXPECT_EQ(Ids(c->m_entryMissions), std::vector<int>{0});
  EXPECT_EQ(Ids(c->m_endMissions), std::vector<int>{2});
  EXPECT_EQ(c->m_chapterValues, std::vector<int32_t>{7});
  EXPECT_EQ(c->m_currentMission, c->Mission(0));
  EXPECT_EQ(c->m_entryMissionId, kCampaignNoEntry);
}

// The end ids 1 and 3 close chapters 0 and 1, so missions 0-1 and 2-3 fall into them. Missions 4
// and 5 lie behind the last end and each take the next number, 2 and 3. Those numbers are not
// chapters of the campaign, which has two, so ChapterRange refuses chapter 2.
TEST(ShellCampaignFile, ChaptersFollowTheEndIdsAndMissionsBeyondCountOn) {
  auto c = Parse("6\t2\t0,2\t1,3\t5,6\n");
  ASSERT_TRUE(c);
  const int expected[] = {0, 0, 1, 1, 2, 3};
  for (int id = 0; id < 6; ++id) EXPECT_EQ(c->Mission(id)->m_chapter, expected[id]) << id;
  int first = -1, last = -1;
  ASSERT_TRUE(ChapterRange(*c, 1, &first, &last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
  EXPECT_FALSE(ChapterRange(*c, 2, &first, &last));
}

TEST(ShellCampaignFile, ListsAndRangesAsEachFieldReadsThem) {
  // The two fields read the same text differently. In the related field a range expands at any
  // position, so "6,2-4" gives 6, 2, 3, 4; in the unlock field a range after a comma gives only
  // its start, so the same text gives 6, 2. A range that runs backwards gives nothing, a missing
  // start counts as 0, and a huge end stops at the last mission, 7.
  const struct {
    const char* related;
    const char* unlocks;
    std::vector<int> relatedIds, unlockIds;
  } cases[] = {
      {"1", "2-4,6", {1}, {2, 3, 4, 6}},
      {"6,2-4", "6,2-4", {6, 2, 3, 4}, {6, 2}},
      {"5-3", "5-3,1", {}, {1}},
      {"-2", "7", {0, 1, 2}, {7}},
      {"0-999999999", "99,1", {0, 1, 2, 3, 4, 5, 6, 7}, {1}},  // ids outside the campaign skipped
  };
  for (const auto& k : cases) {
    const std::string text = std::string("8\t1\t0\t7\t0\n0\tm00.lfl\t") + k.related + "\t" + k.unlocks +
                             "\tThe text\t3,4\t9\n";
    auto c = Parse(text);
    ASSERT_TRUE(c);
    const CampaignMission* m = c->Mission(0);
    EXPECT_EQ(Ids(m->m_related), k.relatedIds) << k.related;
    EXPECT_EQ(Ids(m->m_unlocks), k.unlockIds) << k.unlocks;
    EXPECT_EQ(m->m_numUnlocks, static_cast<int>(k.unlockIds.size()));
    EXPECT_STREQ(m->m_name, "m00.lfl");
    EXPECT_STREQ(m->m_text, "The text");
    EXPECT_EQ(m->m_pairFirst, 3);
    EXPECT_EQ(m->m_pairSecond, 4);
    EXPECT_EQ(m->m_extraValue, 9);
  }
}

// A run of tabs counts as one separator, so an empty field cannot be written as two tabs in a row.
// A second line for mission 1 replaces its name but adds to its unlocks, which gives 2 and then 0.
// The line for id 7 has no mission to go to in a campaign of three and is ignored.
TEST(ShellCampaignFile, MissionLinesInAnyOrderTabRunsAndASecondLineForAnId) {
  auto c = Parse(
      "3\t1\t0\t2\t0\n2\t\t\tlast.lfl\t0\t\t\tx\t0,0\t0\n1\tfirst.lfl\t0\t2\n1\tagain.lfl\t0\t0\n"
      "7\toutside.lfl\t0\t0\n");
  ASSERT_TRUE(c);
  EXPECT_STREQ(c->Mission(2)->m_name, "last.lfl");
  EXPECT_STREQ(c->Mission(1)->m_name, "again.lfl");
  EXPECT_EQ(Ids(c->Mission(1)->m_unlocks), (std::vector<int>{2, 0}));
}

// The limit counts entries, not distinct ids. With 5 missions, "0-3,0-3,0-3" yields 0, 1, 2, 3 and
// then one repeated 0 before the list is full. The limit holds across repeated lines too, since
// they append to the same list.
TEST(ShellCampaignFile, RangesMakeNoMoreEntriesThanTheCampaignHasMissions) {
  const struct {
    std::string lines;
    std::vector<int> relatedIds;
  } cases[] = {
      {"0\tm.lfl\t0-3,0-3,0-3\t0\n", {0, 1, 2, 3, 0}},
      {"0\tm.lfl\t-999,-999\t0\n", {0, 1, 2, 3, 4}},
      // A second line for the mission adds only what the first left room for.
      {"0\tm.lfl\t1-2\t0\n0\tm.lfl\t0-4\t0\n0\tm.lfl\t3\t0\n", {1, 2, 0, 1, 2}},
      {"0\tm.lfl\t4,3,2,1,0\t0\n", {4, 3, 2, 1, 0}},
  };
  for (const auto& k : cases) {
    auto c = Parse("5\t1\t0\t4\t0\n" + k.lines);
    ASSERT_TRUE(c);
    EXPECT_EQ(Ids(c->Mission(0)->m_related), k.relatedIds) << k.lines;
    EXPECT_EQ(c->Mission(0)->m_numRelated, static_cast<int>(k.relatedIds.size())) << k.lines;
  }
  // Every line for one mission repeating the widest ranges: the lists stay at the mission count.
  std::string text = "9000\t1\t0\t8999\t0\n";
  // Without the limit the related list alone would grow by 27000 entries a line, 5.4 million over
  // the 200 lines.
  for (int i = 0; i < 200; ++i) text += "0\tm.lfl\t0-8999,0-8999,0-8999\t0-8999,0-8999,0\n";
  auto c = Parse(text);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Mission(0)->m_related.size(), 9000u);
  EXPECT_EQ(c->Mission(0)->m_unlocks.size(), 9000u);
}

TEST(ShellCampaignFile, LongLinesAreSplitAndTheLastLineKeepsItsLastCharacter) {
  // The first 127 characters are one line (a name cut to 49), the rest the next one.
  auto c = Parse("3\t1\t0\t2\t0\n0\t" + std::string(125, 'a') + "2\tsplit.lfl\n1\tend.lfl");
  // The zero, the tab and 125 letters are exactly 127 characters, so the remainder "2", tab,
  // "split.lfl" is read as a line of its own for mission 2. The name keeps 49 of the 125 letters.
  ASSERT_TRUE(c);
  EXPECT_EQ(std::strlen(c->Mission(0)->m_name), 49u);
  EXPECT_STREQ(c->Mission(2)->m_name, "split.lfl");
  // This line ends the text without a newline, so cutting off a last character unconditionally
  // would give "end.lf".
  EXPECT_STREQ(c->Mission(1)->m_name, "end.lfl");
}

TEST(ShellCampaignFile, UnplayableFilesAreRefusedAndHugeHeadersBounded) {
  // No header at all, a mission count of zero, a negative one and one that is too large are each
  // refused with an error text. The 9000 missions of the range test are still accepted.
  for (const char* text : {"", "# only a comment\n\n", "0\t1\t0\t0\t0\n", "-4\t1\n", "20000\t1\t0\t0\t0\n"}) {
    std::string error;
    EXPECT_FALSE(ParseCampaignText(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  auto c = ParseCampaignText("4\t900\t0,1\t1,99\t0\n", &error);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->m_numChapters, kCampaignMaxChapters);
  // 99 is no mission and is left out; the 48 ends the header does not give read 0.
  ASSERT_EQ(c->m_endMissions.size(), 49u);
  // The ids read are 1, 99 and 48 zeros, 50 in all; dropping 99 leaves 49, so the first zero moves
  // up to index 1.
  EXPECT_EQ(c->m_endMissions[0]->m_id, 1);
  EXPECT_EQ(c->m_endMissions[1]->m_id, 0);
}

// The middle arguments of IsMissionPlayable are the first and last id of the range, the last one
// is the mission asked about. Completing mission 0 opens mission 2, which it unlocks, but not
// mission 1, and mission 0 itself is then no longer playable. With nothing completed, mission 0 is
// open as the start, and an id outside the range is refused.
TEST(ShellCampaignFile, AMissionOpensOnlyThroughTheUnlocksOfCompletedOnes) {
  auto c = Parse("4\t1\t0\t3\t0\n0\ta.lfl\t0\t2\n");
  ASSERT_TRUE(c);
  c->Mission(0)->m_completed = 1;
  EXPECT_TRUE(IsMissionPlayable(*c, 0, 3, 2));
  EXPECT_FALSE(IsMissionPlayable(*c, 0, 3, 1));
  EXPECT_FALSE(IsMissionPlayable(*c, 0, 3, 0));
  c->Mission(0)->m_completed = 0;
  EXPECT_TRUE(IsMissionPlayable(*c, 0, 3, 0));
  EXPECT_FALSE(IsMissionPlayable(*c, 0, 3, 99));
  SelectMission(c.get(), 2);
  EXPECT_EQ(c->m_currentMission->m_id, 2);
  // Choosing an entry mission replaces the whole list from the header, not just the stored id.
  SetEntryMission(c.get(), 1);
  EXPECT_EQ(Ids(c->m_entryMissions), std::vector<int>{1});
  EXPECT_EQ(c->m_entryMissionId, 1);
}

// Runs each test in a folder of its own with a campaign of ten missions in two chapters, 0-4 and
// 5-9. The campaign code works with paths relative to the current folder and with globals, so both
// are set up before a test and put back after it.
class ShellCampaignProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    dir = fsys::temp_directory_path() / ("sarnhold_campaign_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fsys::remove_all(dir);
    fsys::create_directories(dir / "settings" / "saves");
    fsys::create_directories(dir / "fonts");
    // The old folder has to be noted before the change, as TearDown returns to it.
    old = fsys::current_path();
    fsys::current_path(dir);
    std::ofstream(dir / "fonts" / "camp.cmp") << "10\t2\t0,5\t4,9\t0,0\n0\tcamp01.lfl\t0\t1\n";
    ASSERT_EQ(ParseCampaignFile(), 1);
    // The chapter is a global that an earlier test may have left at another value.
    gCurrentChapter = 0;
  }
  void TearDown() override {
    FreeCampaign();
    // Leave the folder before deleting it, or the process would be left with a current folder that
    // is gone.
    fsys::current_path(old);
    fsys::remove_all(dir);
  }
  // A file that cannot be opened reads as an empty vector, so a missing file shows up as a wrong
  // size or content.
  std::vector<char> Bytes(const char* file) {
    std::ifstream in(dir / "settings" / "saves" / file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteTemp(const std::vector<char>& bytes) {
    std::ofstream(dir / "settings" / "saves" / "temp", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  fsys::path dir, old;
};

// The second parse between save and load resets the campaign, so the values checked at the end can
// only come from the file.
TEST_F(ShellCampaignProgress, ProgressRoundTripsThroughTheTemporaryFile) {
  gCampaign->Mission(0)->m_completed = 1;
  gCampaign->Mission(3)->m_completed = 1;
  SelectMission(gCampaign, 3);
  gCampaign->m_entryMissionId = 0;
  gCampaignVariables[7] = 1234;
  gCurrentChapter = 1;
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  // Four bytes each for L, the name length and the mission count, 40 for ten states, 4 for the
  // current mission, 400 for the variables, and 4 each for the entry mission and the chapter: 464.
  EXPECT_EQ(Bytes("temp").size(), 464u);  // 10 missions, no name
  ASSERT_EQ(ParseCampaignFile(), 1);
  gCurrentChapter = 0;
  EXPECT_EQ(gCampaignVariables[7], 0);
  ASSERT_EQ(LoadCampaignProgress(), 1);
  EXPECT_EQ(gCampaign->Mission(3)->m_completed, 1);
  EXPECT_EQ(gCampaign->Mission(1)->m_completed, 0);
  EXPECT_EQ(gCampaign->m_currentMission->m_id, 3);
  EXPECT_EQ(gCampaign->m_entryMissionId, 0);
  EXPECT_EQ(gCampaignVariables[7], 1234);
  EXPECT_EQ(gCurrentChapter, 1);
}

TEST_F(ShellCampaignProgress, ASaveWithAMissionStartsWithTheProgressPart) {
  std::strcpy(gCampaign->m_name, "Ann");
  // SaveCampaignWithMission takes the progress part from the temporary file, so that file has to
  // be written first.
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  const std::vector<char> temp = Bytes("temp");
  ASSERT_EQ(temp.size(), 467u);
  ASSERT_EQ(SaveCampaignWithMission("Slot1", WriteBody), 1);
  std::vector<char> save = Bytes("Slot1.sav");
  ASSERT_EQ(save.size(), temp.size() + 4);
  EXPECT_EQ(std::string(save.end() - 4, save.end()), "BODY");
  int32_t l = 0;
  std::memcpy(&l, save.data(), 4);
  // L is the offset at which the mission body starts: 464 bytes of progress plus the three letters
  // of the name. The comparison below skips these first four bytes because L differs between the
  // two files.
  EXPECT_EQ(l, 467);
  EXPECT_TRUE(std::equal(temp.begin() + 4, temp.end(), save.begin() + 4));
  EXPECT_EQ(SaveHoldsMission("Slot1"), 467);
  EXPECT_EQ(SaveHoldsMission("Missing"), 0);

  // A temporary file that already holds a mission gives only its progress part again.
  ASSERT_TRUE(CopySaveToTemp("Slot1"));
  ASSERT_EQ(SaveCampaignWithMission("Slot2", WriteBody), 1);
  const std::vector<char> again = Bytes("Slot2.sav");
  // Had the whole temporary file been copied, Slot2 would hold the body twice and be four bytes
  // longer.
  EXPECT_EQ(again, save);
  // A mission that cannot be saved leaves no save behind.
  EXPECT_EQ(SaveCampaignWithMission("Slot3", FailBody), 0);
  EXPECT_FALSE(fsys::exists(dir / "settings" / "saves" / "Slot3.sav"));
  // The progress reader skips L and reads the progress part.
  ASSERT_EQ(LoadCampaignProgress(), 1);
  EXPECT_STREQ(gCampaign->m_name, "Ann");
}

TEST_F(ShellCampaignProgress, HostileProgressFilesChangeNothing) {
  // This state is the witness: the good file has mission 2 completed, the fresh parse in the loop
  // clears it, and a reader that applied states before checking the later fields would leave it
  // set.
  gCampaign->Mission(2)->m_completed = 1;
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  const std::vector<char> good = Bytes("temp");
  // Overwrites one 32-bit field in place. Without a name the count is at 8, the ten states at 12,
  // the current mission at 52, the variables at 56, the entry mission at 456 and the chapter at
  // 460.
  auto word = [](std::vector<char>* b, size_t at, int32_t v) { std::memcpy(b->data() + at, &v, 4); };
  // The length 31 is set without adding any name bytes, so it no longer fits the rest of the file.
  // A long name that is really present is accepted and cut, as the next test shows.
  const struct {
    const char* what;
    std::function<void(std::vector<char>*)> spoil;
  } cases[] = {
      {"another mission count", [&](std::vector<char>* b) { word(b, 8, 11); }},
      {"a huge name length", [&](std::vector<char>* b) { word(b, 4, 0x7FFFFFF0); }},
      {"a name over 30 bytes", [&](std::vector<char>* b) { word(b, 4, 31); }},
      {"a current id outside", [&](std::vector<char>* b) { word(b, 12 + 40, 10); }},
      {"an entry id outside", [&](std::vector<char>* b) { word(b, 16 + 40 + 400, 77); }},
      {"a chapter outside", [&](std::vector<char>* b) { word(b, 20 + 40 + 400, -1); }},
      {"cut short", [&](std::vector<char>* b) { b->resize(100); }},
  };
  for (const auto& k : cases) {
    std::vector<char> bytes = good;
    k.spoil(&bytes);
    WriteTemp(bytes);
    ASSERT_EQ(ParseCampaignFile(), 1);
    EXPECT_EQ(LoadCampaignProgress(), 0) << k.what;
    EXPECT_EQ(gCampaign->Mission(2)->m_completed, 0) << k.what;
  }
  fsys::remove(dir / "settings" / "saves" / "temp");
  EXPECT_EQ(LoadCampaignProgress(), 0);
}

TEST_F(ShellCampaignProgress, ALongNameIsCutTo30BytesAndTheChapterMustBeOneOfTheCampaigns) {
  gCampaign->Mission(2)->m_completed = 1;
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  std::vector<char> bytes = Bytes("temp");                         // no name
  const std::string name = "The Long Road West Through The Ford";  // 35 bytes
  const int32_t n = int32_t(name.size());
  std::memcpy(bytes.data() + 4, &n, 4);
  // The name sits between its length and the mission count, so inserting it at 8 moves the later
  // fields by 35 bytes. The reader has to step over all 35 although it keeps 30, "The Long Road
  // West Through The"; mission 2 read as completed shows that it did.
  bytes.insert(bytes.begin() + 8, name.begin(), name.end());
  WriteTemp(bytes);
  ASSERT_EQ(ParseCampaignFile(), 1);
  ASSERT_EQ(LoadCampaignProgress(), 1);
  EXPECT_EQ(std::string(gCampaign->m_name), name.substr(0, 30));
  EXPECT_EQ(gCampaign->Mission(2)->m_completed, 1);

  // The campaign has two chapters, 0 and 1.
  const size_t chapterAt = bytes.size() - 4;
  for (const int32_t chapter : {1, 2}) {
    std::memcpy(bytes.data() + chapterAt, &chapter, 4);
    WriteTemp(bytes);
    ASSERT_EQ(ParseCampaignFile(), 1);
    gCurrentChapter = 0;
    EXPECT_EQ(LoadCampaignProgress(), chapter < 2 ? 1 : 0) << chapter;
    EXPECT_EQ(gCurrentChapter, chapter < 2 ? chapter : 0) << chapter;
  }
}

TEST_F(ShellCampaignProgress, SavesWithAnLOutsideTheFileOrABadNameAreRefused) {
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  std::vector<char> bytes = Bytes("temp");
  // An L of 2 points into the L field itself, 5000 lies behind the end of the 464-byte file, and
  // -8 lies before its start.
  for (int32_t l : {2, 5000, -8}) {
    std::memcpy(bytes.data(), &l, 4);
    WriteTemp(bytes);
    EXPECT_EQ(SaveCampaignWithMission("Slot", WriteBody), 0) << l;
  }
  EXPECT_FALSE(fsys::exists(dir / "settings" / "saves" / "Slot.sav"));
  // A save name must be a plain file name: an empty one, or one with a slash, backslash or colon,
  // is refused for writing and for copying alike.
  for (const char* name : {"", "..\\up", "a/b", "c:d"}) {
    EXPECT_EQ(SaveCampaignProgress(name, false), 0) << name;
    EXPECT_FALSE(CopySaveToTemp(name)) << name;
  }
}

// The pretend disk of the file layer, for as long as the object lives.
struct FullDisk {
  explicit FullDisk(long long space) { fs::SetReplacingFileSpaceForTests(space); }
  // Passing -1 lifts the limit again. Doing it in the destructor keeps the limit from reaching
  // later saves, even when a test returns early.
  ~FullDisk() { fs::SetReplacingFileSpaceForTests(-1); }
};

TEST_F(ShellCampaignProgress, AFullDiskKeepsEveryOldProgressFileAndSaysWhy) {
  gCampaign->Mission(1)->m_completed = 1;
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  ASSERT_EQ(SaveCampaignProgress("Named", false), 1);
  ASSERT_EQ(SaveCampaignWithMission("Held", WriteBody), 1);
  const std::vector<char> temp = Bytes("temp"), named = Bytes("Named.sav"), held = Bytes("Held.sav");
  // Changes the progress after the files were written, so an old file that was replaced would
  // differ from the bytes kept above.
  gCampaign->Mission(2)->m_completed = 1;
  // No space at all, room for the first few bytes, and one byte less than the 464 that the
  // progress needs.
  for (long long space : {0LL, 10LL, 463LL}) {
    FullDisk disk(space);
    EXPECT_EQ(SaveCampaignProgress(nullptr, true), 0) << space;
    EXPECT_NE(std::string(CampaignSaveError()).find("No space left"), std::string::npos) << CampaignSaveError();
    EXPECT_EQ(SaveCampaignProgress("Named", false), 0) << space;
    EXPECT_EQ(SaveCampaignWithMission("Held", WriteBody), 0) << space;
    EXPECT_EQ(SaveCampaignProgress("Fresh", false), 0) << space;
  }
  EXPECT_EQ(Bytes("temp"), temp);
  EXPECT_EQ(Bytes("Named.sav"), named);
  EXPECT_EQ(Bytes("Held.sav"), held);
  EXPECT_FALSE(fsys::exists(dir / "settings" / "saves" / "Fresh.sav"));
  // A failed write must also clear away its own temporary file.
  for (const auto& e : fsys::directory_iterator(dir / "settings" / "saves"))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  // The automatic save after a won mission is written once there is room again.
  SaveCampaignProgressIfAbsent("Fresh.lfl");
  // The level name's extension gives way to .sav, and the file has the full size of a progress
  // without a name.
  EXPECT_EQ(Bytes("Fresh.sav").size(), 464u);
}

TEST_F(ShellCampaignProgress, DamagedSavesAreNotCopiedOverTheProgress) {
  gCampaign->Mission(3)->m_completed = 1;
  ASSERT_EQ(SaveCampaignProgress(nullptr, true), 1);
  const std::vector<char> temp = Bytes("temp");
  ASSERT_EQ(SaveCampaignWithMission("Whole", WriteBody), 1);
  const std::vector<char> whole = Bytes("Whole.sav");
  auto write = [&](const char* name, const std::vector<char>& bytes) {
    std::ofstream(dir / "settings" / "saves" / name, std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size()));
  };
  std::vector<char> otherCount = temp;
  // Changes the low byte of the mission count from 10 to 9, which no longer matches the campaign.
  otherCount[8] = 9;
  std::vector<char> bodyOutside = whole;
  // L was 464, or 0x1D0; with the low byte 0xF0 it becomes 0x1F0, 496, which is past the end of
  // the 468-byte file.
  bodyOutside[0] = char(0xF0);
  // "NoBody" is cut at 464, exactly where its L says the body starts, so it promises a mission but
  // has no bytes for it.
  const struct {
    const char* name;
    std::vector<char> bytes;
  } cases[] = {
      {"Empty", {}},
      {"Short", std::vector<char>(temp.begin(), temp.begin() + 100)},
      {"Count", otherCount},
      {"NoBody", std::vector<char>(whole.begin(), whole.begin() + 464)},
      {"Outside", bodyOutside},
  };
  for (const auto& k : cases) {
    const std::string file = std::string(k.name) + ".sav";
    write(file.c_str(), k.bytes);
    EXPECT_FALSE(CopySaveToTemp(k.name)) << k.name;
    EXPECT_NE(std::string(CampaignSaveError()).find(k.name), std::string::npos) << CampaignSaveError();
    std::string reason;
    EXPECT_FALSE(CheckCampaignSave(k.name, &reason)) << k.name;
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(Bytes("temp"), temp) << k.name;
    EXPECT_EQ(Bytes(file.c_str()), k.bytes) << k.name;  // kept on disk
  }
  // Without a campaign in play the save is checked against the campaign file.
  FreeCampaign();
  // The count of 9 is still refused because the campaign file itself names ten missions.
  EXPECT_FALSE(CopySaveToTemp("Count"));
  EXPECT_TRUE(CopySaveToTemp("Whole"));
  EXPECT_EQ(Bytes("temp"), whole);
}

// A failed parse also drops the campaign that SetUp had loaded, leaving gCampaign null. The second
// half tells the two failures apart by their text: a file that cannot be opened, and one that
// opens but has no missions.
TEST_F(ShellCampaignProgress, AMissingCampaignFileFailsTheParse) {
  fsys::remove(dir / "fonts" / "camp.cmp");
  EXPECT_EQ(ParseCampaignFile(), 0);
  EXPECT_EQ(gCampaign, nullptr);
  EXPECT_NE(gCampaignFileError.find("cannot be opened"), std::string::npos) << gCampaignFileError;
  std::ofstream(dir / "fonts" / "camp.cmp") << "0\t1\t0\t0\t0\n";
  EXPECT_EQ(ParseCampaignFile(), 0);
  EXPECT_NE(gCampaignFileError.find("missions"), std::string::npos) << gCampaignFileError;
}

}  // namespace
