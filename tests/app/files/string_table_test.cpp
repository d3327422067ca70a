/*
 * Checks how a string table turns an id into text, using small string files written into a
 * temporary folder. The high 16 bits of an id pick the file and the low 16 bits the string in it,
 * so 0x40001 is string 1 of file 4. Each test writes its files first, because the table reads a
 * file only when a string of it is asked for or it is preloaded. Ids that lead nowhere give empty
 * text, and the reason can be looked up in the captured debug log.
 */
#include "app/files/string_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/fs/temp_folder.h"
#include "platform/os/debug.h"

namespace {

// A string file with header, then the given body.
std::string File(const std::string& body) { return "3\t0\r\n" + body; }

class StringTableTest : public ::testing::Test {
 protected:
  fs::TempFolder dir;
};

// Comment lines take no index, while an empty line does: it is string 4 here.
TEST_F(StringTableTest, CommentsEscapesAndEmptyLines) {
  ASSERT_TRUE(dir.WriteFile("fonts/strcamp.txt",
                            File("A\r\n#comment\r\nB\r\nfirst\\nsecond\r\n\\#1\r\n\r\n"
                                 "tab\\vstop\r\nback\\\\slash\\x\r\nend\\\r\nlast without newline")));
  StringTable table;
  EXPECT_STREQ(table.GetString(MakeStringId(0, 0)), "A");
  EXPECT_STREQ(table.GetString(MakeStringId(0, 1)), "B");
  EXPECT_STREQ(table.GetString(2), "first \nsecond");
  // An escape is two characters and so is its replacement: backslash-n becomes a space and a
  // newline, so the length stays the same.
  EXPECT_EQ(std::strlen(table.GetString(2)), std::strlen("first\\nsecond"));
  EXPECT_STREQ(table.GetString(3), "# 1");
  EXPECT_STREQ(table.GetString(4), "");
  EXPECT_STREQ(table.GetString(5), "tab \vstop");
  // Unknown escapes, a doubled backslash and a backslash at the line end stay as written.
  EXPECT_STREQ(table.GetString(6), "back\\\\slash\\x");
  EXPECT_STREQ(table.GetString(7), "end\\");
  std::string capture;
  os::SetDebugCapture(&capture);
  EXPECT_STREQ(table.GetString(8), "");  // the last line had no newline
  os::SetDebugCapture(nullptr);
  EXPECT_NE(capture.find("0x8"), std::string::npos);
}

TEST_F(StringTableTest, FilesAreReadOnceOnDemand) {
  ASSERT_TRUE(dir.WriteFile("fonts/strshell.txt", File("Shell zero\nShell one\n")));
  StringTable table;
  EXPECT_STREQ(table.GetString(0x40001), "Shell one");
  ASSERT_TRUE(dir.WriteFile("fonts/strshell.txt", File("changed\nchanged\n")));
  EXPECT_STREQ(table.GetString(0x40000), "Shell zero");  // not read again
  table.Preload(4);                                      // a preload reads it at once
  EXPECT_STREQ(table.GetString(0x40000), "changed");
}

TEST_F(StringTableTest, BadIdsAndMissingFilesGiveEmptyText) {
  ASSERT_TRUE(dir.WriteFile("fonts/strerror.txt", File("e0\ne1\ne2\ne3 beyond the count\n")));
  StringTable table;
  std::string capture;
  os::SetDebugCapture(&capture);
  EXPECT_STREQ(table.GetString(0x10002), "e2");
  // The file does have a fourth line; the fixed count of 3 decides, not the file's length.
  EXPECT_STREQ(table.GetString(0x10003), "");  // strerror holds 3 strings
  EXPECT_STREQ(table.GetString(0x80000), "");  // no file 8
  EXPECT_STREQ(table.GetString(0x20000), "");  // strgame.txt is missing
  EXPECT_STREQ(table.GetString(0xFFFFFFFF), "");
  table.Preload(9);
  table.Preload(-1);
  os::SetDebugCapture(nullptr);
  EXPECT_NE(capture.find("strgame.txt"), std::string::npos);
}

TEST(StringTableCounts, MatchTheFilesTheGameIndexes) {
  const int counts[kStringFileCount] = {84, 3, 153, 183, 232, 429, 21, 65};
  for (int i = 0; i < kStringFileCount; ++i) {
    EXPECT_EQ(static_cast<int>(kStringFileCounts[i] & 0xFFFF), counts[i]);
    if (i >= 2) {
      // From entry 2 on, the high half repeats the file number: entry 4 is 4 << 16 | 232.
      EXPECT_EQ(kStringFileCounts[i] >> 16, static_cast<uint32_t>(i));
    }
  }
}

}  // namespace
